// Random LP and items, the treasure chest, card auctions, the card pool and
// the bingo cards.
#include "client/bridge/gamecontext.h"
#include "client/handlers/cardmessages.h"

#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/translatedformat.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/rules/card.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/common/handlerseams.h"
#include "client/ui/common/obdialog.h"

#include <vector>

namespace {

constexpr char16_t kTreasureTitle[] = u"Treasure Chest!";
// The conversions in these source texts must agree in number, order and kind with the kinds string
// passed to Format, such as "is" for the %d and %s of kBingoPayout.
constexpr char16_t kTreasureHeading[] = u"아래의 아이템 받기 버튼을 누르시면\n 아이템이 임의로 지급됩니다.";
constexpr char16_t kTreasureText[] =
    u"<font color='red'>%s</font><font color='darkgray'> 아이템을 사용하셨습니다.</font>";
constexpr char16_t kItemUseFailed[] = u"아이템 사용에 실패하였습니다.";
constexpr char16_t kBingoLimit[] = u"빙고카드는 최대 %d장까지 보유할 수 있습니다.\n보유 중인 빙고카드를 완료하시거나 "
                                   u"삭제해주시기 바랍니다.";
constexpr char16_t kConfirm[] = u"확인";
constexpr char16_t kRefuse[] = u"받지 않기";
constexpr char16_t kBingoDone[] =
    u"빙고카드를 완료하여\n<font color='green'>%s LP</font>가 빙고은행에 적립되었습니다.\n";
constexpr char16_t kBingoPayout[] =
    u"<font color='darkgray'>빙고은행에 %d번 적립된 금액,\n<font color='green'>%s LP</font>를 지급받으셨습니다.</font>\n";
constexpr char16_t kBingoDepositsLeft[] =
    u"<font color='darkgray'><font color='green'>%d 번 더 적립</font>하시면\n빙고은행에 적립된 금액들을\n한꺼번에 "
    u"지급받으실 수 있습니다.</font>\n\n";
constexpr char16_t kBingoItems[] = u"아래의 [아이템 받기] 버튼을 클릭하시고\n아이템 선물도 받아가세요.";
constexpr char16_t kBingoTitle[] = u"빙고카드 완료를 축하드립니다.";
constexpr char16_t kBingoCaption[] = u"Congratulation!";

ICardMessageUi g_defaultUi;
// Not owned. It starts at the default and SetCardMessageUi never stores null, so the handlers use
// it without a check.
ICardMessageUi* g_ui = &g_defaultUi;


// kinds has one letter for each argument, "i" for an integer and "s" for a text. Texts go in as
// c_str() pointers; a temporary string in the call is fine, since it lives until the full
// expression ends.
template <class... A>
std::u16string Format(const char16_t* source, const char* kinds, const A&... args)
{
    std::u16string out;
    FormatTranslated(out, source, kinds, args...);
    return out;
}

// The catalogue name of the item the user holds with that code; empty when
// the user holds none.
std::u16string HeldItemName(std::uint32_t code)
{
    // The code picks an entry of the user's pool; the catalogue is then searched with that entry's
    // own ItemCode.
    const OBUserInventory* held = CUserItemPool::GetInstance()->FindItem(code);
    if (!held)
        return {};
    CShop* shop = CShop::GetInstance();
    // Taken before the search and held until the name has been copied out, so info is not used
    // outside the lock.
    std::lock_guard<std::recursive_mutex> hold(shop->GetLock());
    const OBItemInfo* info = shop->FindItemInfoByCode(static_cast<std::int32_t>(held->ItemCode()));
    // An item the catalogue does not know gives an empty name too.
    return info ? ToU16String(info->GetName()) : std::u16string();
}

} // namespace

void ICardMessageUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }
void ICardMessageUi::ShowModelessMessage(const std::u16string& text) { ShowModelessMessageBox(text); }
// The labels are passed as pointers and must stay alive during the call. OnBingoCardOffer takes a
// true result as the first button, confirm.
bool ICardMessageUi::AskTwoButtons(const std::u16string& text, const std::u16string& confirm,
                                   const std::u16string& other)
{
    return ShowMessageBox(text, 3, nullptr, &confirm, &other);
}
void ICardMessageUi::OpenDialog(const SDialogRequest& request)
{
    // When no registered dialog takes the request, a log line with its name and number of values
    // is all that remains of it.
    if (OpenRegisteredDialog(request))
        return;
    LogInfo("[CardMessages] %s (%zu values)", request.name.c_str(), request.values.size());
}
void ICardMessageUi::Send(const CSendPacket& packet) { HandlerSend(packet); }
int ICardMessageUi::NationCode() { return GetNationCode(); }
// The team instance the screens set up in the game context for the local
// user; null while none is set.
INSTANTTEAM* ICardMessageUi::LocalUserTeam() { return CGameContext::GetInstance()->ownTeam.get(); }
namespace {
// Null until SetBingoPageOpener is called; until then ShowBingoPage only logs.
void (*g_bingoPageOpener)() = nullptr;
} // namespace

void ICardMessageUi::ShowBingoPage()
{
    LogInfo("[OnBingoCardOffer] the card screen's bingo page");
    if (g_bingoPageOpener)
        g_bingoPageOpener();
}

// Null brings the default back. The caller keeps ownership and must keep ui alive until it is
// replaced.
void SetCardMessageUi(ICardMessageUi* ui) { g_ui = ui ? ui : &g_defaultUi; }
void SetBingoPageOpener(void (*open)()) { g_bingoPageOpener = open; }

// Puts the text together from up to four parts; the first and the last are always there. With
// bankPayout 0 and depositsLeft 2, the payout part is left out and the part about 2 more deposits
// is added.
std::u16string BuildBingoCompleteText(std::int32_t lp, std::int32_t bankPayout, std::int32_t depositsLeft)
{
    std::u16string text = Format(kBingoDone, "s", ToU16String(FormatNumberWithCommas(lp)).c_str());
    if (bankPayout != 0)
        text += Format(kBingoPayout, "is", kBingoBankDeposits, ToU16String(FormatNumberWithCommas(bankPayout)).c_str());
    if (depositsLeft != 0)
        text += Format(kBingoDepositsLeft, "i", depositsLeft);
    text += Localized(kBingoItems);
    return text;
}

int OnRandomLP(CInPacket& in)
{
    // Each declarator is complete before the next begins, so the three fields are read in the
    // order a, b, c. The 64-bit type keeps values above 2^31 - 1 positive.
    const std::int64_t a = in.ReadU32(), b = in.ReadU32(), c = in.ReadU32();
    const std::uint32_t n = in.ReadBoundedCount(4, 4);
    // The dialog's order differs from the message's: b and c first, then a, followed by the n
    // listed values.
    SDialogRequest request {"CRandomLPDialog", {b, c, a}, {}};
    for (std::uint32_t i = 0; i < n; ++i)
        request.values.push_back(in.ReadU32());
    // Read for every nation, because it is part of the message even where the extended dialog does
    // not exist.
    const std::uint8_t flag = in.ReadU8();
    // Both conditions are needed before the text and the two further numbers are read; otherwise
    // the plain dialog opens with what was collected so far.
    if (g_ui->NationCode() == kExtendedRandomLPNation && flag) {
        request.name = "CRandomLPDialogEx";
        request.texts.push_back(ToU16String(in.ReadString()));
        request.values.push_back(flag);
        request.values.push_back(in.ReadU32());
        request.values.push_back(in.ReadU32());
    }
    g_ui->OpenDialog(request);
    return 0;
}

// The dialog gets the two rewards followed by the n listed values, and its texts in the order
// title, heading, body. The body names the used item through the user's pool, so the name is empty
// if the item is no longer held there.
int OnTreasureChest(CInPacket& in)
{
    const std::uint32_t used = in.ReadU32();
    const std::int64_t reward1 = in.ReadU32(), reward2 = in.ReadU32();
    const std::uint32_t n = in.ReadBoundedCount(1, 4);
    SDialogRequest request {"CRewardDialog", {reward1, reward2}, {}};
    for (std::uint32_t i = 0; i < n; ++i)
        request.values.push_back(in.ReadU32());
    request.texts = {Localized(kTreasureTitle), Localized(kTreasureHeading),
                     Format(kTreasureText, "s", HeldItemName(used).c_str())};
    g_ui->OpenDialog(request);
    return 0;
}

int OnRandomItemResult(CInPacket& in)
{
    const std::uint8_t result = in.ReadU8();
    const std::uint8_t flag = in.ReadU8();
    // A result of 0 means failure, whatever the flag says; no field after the flag is read.
    if (result == 0) {
        g_ui->ShowMessage(Localized(kItemUseFailed));
        return 0;
    }
    // A successful result with a non-zero flag ends without any message or dialog.
    if (flag != 0)
        return 0;
    const std::int64_t code = in.ReadU32();
    // Not used, but it lies between code and value and must be read to reach the latter.
    in.ReadU32();
    const std::int64_t value = in.ReadU32();
    g_ui->OpenDialog({"CRandomItemDlg", {code, value}, {}});
    return 0;
}

int OnAuctionFinished(CInPacket& in)
{
    const std::uint16_t a = in.ReadU16();
    const std::uint16_t b = in.ReadU16();
    // One non-zero number is enough: 0 and 3 open the dialog, 0 and 0 do not.
    if (a != 0 || b != 0)
        g_ui->OpenDialog({"PCardAuctionFinishedDlg", {a, b}, {}});
    return 0;
}

// The pool is the primary copy and is updated even when no local team is set. A team, if there is
// one, then has its cards replaced by a list copied from the pool.
int OnMyCardPool(CInPacket& in)
{
    CMyCardPool* pool = CMyCardPool::GetInstance();
    pool->ReadCards(in);
    if (INSTANTTEAM* team = g_ui->LocalUserTeam()) {
        ZList<SCard> cards;
        pool->CopyCards(cards);
        team->ResetCards();
        team->SetCards(cards, 0);
    }
    return 0;
}

int OnBingoBoards(CInPacket& in)
{
    CMyBingoPool::GetInstance()->ReadBoards(in);
    return 0;
}

// Serves two message numbers, both of which carry just the text.
int OnServerPopupText(CInPacket& in)
{
    g_ui->ShowModelessMessage(ToU16String(in.ReadString()));
    return 0;
}

// Reads nothing from the message. Refusing answers the server at once; confirming only sets the
// offer mark and opens the bingo page, without sending anything here.
int OnBingoCardOffer(CInPacket&)
{
    LogInfo("[OnBingoCardOffer] the offer asked");
    const bool confirmed =
        g_ui->AskTwoButtons(Format(kBingoLimit, "i", kMaxBingoCards), Localized(kConfirm), Localized(kRefuse));
    if (confirmed) {
        // Set before the page opens, so that the mark is already there when the page's opener
        // runs.
        CMyInfo::GetInstance()->m_bingoCardOffer = 1;
        g_ui->ShowBingoPage();
    } else {
        LogInfo("[OnBingoCardOffer] refused (202)");
        g_ui->Send(CSendPacket(kBingoCardRefusal));
    }
    return 0;
}

// The first byte selects the layout of the rest: after 0 comes a text to show, otherwise the
// numbers of the reward dialog.
int OnBingoComplete(CInPacket& in)
{
    if (in.ReadU8() == 0) {
        g_ui->ShowModelessMessage(ToU16String(in.ReadString()));
        return 0;
    }
    // Unused, but skipping the read would shift all the following numbers by one field.
    in.ReadU32();
    const std::int64_t rewardA = in.ReadU32(), rewardB = in.ReadU32();
    const std::int32_t lp = static_cast<std::int32_t>(in.ReadU32());
    // Only 0 means that nothing was paid out; the builder tests for != 0, so a value that turns
    // negative in the cast still adds its paragraph.
    const std::int32_t payout = static_cast<std::int32_t>(in.ReadU32());
    const std::int32_t left = static_cast<std::int32_t>(in.ReadU32());
    g_ui->OpenDialog({"CRewardDialog",
                      {rewardA, rewardB},
                      {Localized(kBingoCaption), Localized(kBingoTitle), BuildBingoCompleteText(lp, payout, left)}});
    return 0;
}

void RegisterCardMessageHandlers(CClientSocket& socket)
{
    // Read is a member of the list object, so a small lambda adapts it to the handler form.
    socket.SetHandler(kItemExListMessage, [](CInPacket& in) {
        CItemExList::GetInstance()->Read(in);
        return 0;
    });
    socket.SetHandler(kRandomLPMessage, OnRandomLP);
    socket.SetHandler(kTreasureChestMessage, OnTreasureChest);
    socket.SetHandler(kRandomItemMessage, OnRandomItemResult);
    socket.SetHandler(kAuctionFinishedMessage, OnAuctionFinished);
    socket.SetHandler(kMyCardPoolMessage, OnMyCardPool);
    socket.SetHandler(kBingoBoardsMessage, OnBingoBoards);
    socket.SetHandler(kServerPopupTextMessage, OnServerPopupText);
    socket.SetHandler(kServerPopupTextMessage2, OnServerPopupText);
    socket.SetHandler(kBingoCardOfferMessage, OnBingoCardOffer);
    socket.SetHandler(kBingoCompleteMessage, OnBingoComplete);
}
