// Opening question cards: families, counts and the open request; the four
// opening tabs; the confirmation before an open.
#include "client/screens/cards/cardopen.h"

#include "client/core/app/log.h"
#include "client/core/app/translatedformat.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/useritems.h"
#include "client/data/static/itemlimits.h"
#include "client/core/app/services.h"
#include "client/net/packet.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <iterator>

namespace {

// The position is the kind number. Kind 5 has an empty name, matching its -1 entry in
// QuestionCount, so the later kinds keep their numbers: 6 is the black card and 7 the legendary
// one.
char16_t const* const kQuestionNames[] = {u"파란색", u"녹색", u"빨간색", u"보라색", u"오렌지색", u"", u"블랙", u"전설의"};
char16_t const* const kLeagueNames[] = {u"프리미어리그", u"세리에 A", u"리가 BBVA", u"분데스리가",
                                        u"대한민국 K리그", u"기타리그", u"국가 대표", u"AFC 챔피언스리그"};
char16_t const* const kWNames[] = {u"W 전체", u"W 블랙", u"W 우승", u"W 결승", u"W 4강",
                                   u"W 8강", u"W 16강", u"W 32강", u"W 조별"};
// Tables are indexed by kind, not by the order of rows on a tab. The seven entries here match the
// index < 7 limit in GetOwnedCardCount, so a new season needs both changed together.
char16_t const* const kSeasonNames[] = {u"2010 시즌 블루",     u"2010 시즌 프리미어", u"2010 시즌 세리에A",
                                        u"2010 시즌 리가 BBVA", u"2010 시즌 분데스리가", u"2010 시즌 리게1",
                                        u"2010 시즌 K리그"};

// N is deduced from the table, so the bound follows when names are added. An index past the end
// gives an empty text instead of a read outside the array.
template <std::size_t N>
char16_t const* NameAt(char16_t const* const (&names)[N], std::uint32_t index)
{
    return index < N ? names[index] : u"";
}

std::int32_t ItemCount(std::uint32_t code)
{
    // An item the user does not hold has no inventory entry, so a null result counts as zero.
    OBUserInventory const* item = CUserItemPool::GetInstance()->FindItem(code);
    return item ? item->Count() : 0;
}

// The question counters as the count message 243 stores them: kinds 0-4,
// then 6 and 7.
std::int32_t QuestionCount(std::uint32_t index)
{
    // Translates a kind into a position in the packed counter array. Kind 6 reads counter 5 and
    // kind 7 reads counter 6, while kind 5 has no counter and yields 0.
    static const int slot[] = {0, 1, 2, 3, 4, -1, 5, 6};
    // The range test has to come first, because the second test already reads slot[index].
    if (index >= std::size(slot) || slot[index] < 0)
        return 0;
    return static_cast<std::int32_t>(CMyInfo::GetInstance()->m_questionCardCounts[slot[index]]);
}

constexpr char16_t kOpenQuestion[] = u"<font color='blue'>%s 카드</font> 한 장을 오픈하시겠습니까?";
constexpr char16_t kTooFewForTen[] =
    u"남아있는 %s 카드가 <font color='red'> 10장</font> 이하입니다.\n <font color='red'>10장</font>을 채워서 다시 시도해주세요";
constexpr char16_t kUseRandomItem[] = u"<font color='blue'>%s </font> 아이템을 사용합니다.";
constexpr char16_t kOpenAtOnce[] = u"%d개 한 번에 열기";
constexpr char16_t kTooFewSlots[] = u"남아있는 <font color='red'>카드 슬롯이 부족</font>하여\n 10장을 한번에 열 수 없습니다.\n 카드 슬롯을 비우신 후 다시 시도해 주세요.";

std::u16string FormatName(char16_t const* format, std::u16string const& name)
{
    std::u16string out;
    // The type string describes the arguments that follow: "s" goes with a text pointer here, and
    // "i" goes with an int in CMessageRandomItemOpen.
    FormatTranslated(out, format, "s", name.c_str());
    return out;
}

// A yes/no question: OK and Cancel (a box of kind 2 shows the second button
// alone, so its question could never be confirmed).
bool AskOpen(char16_t const* text) { return ShowMessageBox(text, 3); }

// Both confirmations without their third button: it hides, and the other
// two move to x = 100 and 168.
void KeepTwoButtons(CPane* popup)
{
    // The lookup may give null, so each button is tested before it is touched. Both confirmations
    // pass through here, so the child numbers of CMessageCardOpen must also fit
    // CMessageRandomItemOpen.
    if (CPane* third = popup->GetChildByIndex(CMessageCardOpen::kOpenTen))
        third->Show(0, 0);
    for (auto [child, x] : {std::pair {int(CMessageCardOpen::kOpenOne), CMessageCardOpen::kOneX},
                            std::pair {int(CMessageCardOpen::kCancel), CMessageCardOpen::kCancelX}})
        if (CPane* b = popup->GetChildByIndex(child)) {
            // Only the horizontal position changes. The right edge is rebuilt from the old width:
            // a button spanning 20 to 80 that moves to 100 ends at 160.
            PANERECT r = b->GetRect();
            b->SetRect(0, x, r.top, x + (r.right - r.left), r.bottom);
        }
}

// Null until SetRandomItemBarSwitch stores a function. CMessageRandomItemOpen calls it just before
// it sends a single use.
void (*g_barSwitch)() = nullptr;

} // namespace

namespace {

// Returns an empty text, not null, for family 4, for families above 6 and for an index outside its
// table. GetCardFamilyName relies on this when it looks at the first character. Families 5 and 6
// are single items, so their index is ignored.
char16_t const* FamilyName(std::uint32_t family, std::uint32_t index)
{
    switch (family) {
    case 0: return NameAt(kQuestionNames, index);
    case 1: return NameAt(kLeagueNames, index);
    case 2: return NameAt(kWNames, index);
    case 3: return NameAt(kSeasonNames, index);
    case 5: return u"2011' 대한민국대표";
    case 6: return u"2010' 시즌 오렌지";
    default: return u"";
    }
}

} // namespace

// The names are texts of the string table: translated outside Korea.
std::u16string GetCardFamilyName(std::uint32_t family, std::uint32_t index)
{
    char16_t const* name = FamilyName(family, index);
    // An empty name skips the translation and comes back as an empty string.
    return *name ? Localized(name) : std::u16string();
}

// Gives an empty name both when no shop has been published yet and when the shop does not know the
// item, so a caller cannot tell the two apart.
std::u16string CatalogueItemName(std::uint32_t item)
{
    CShop* shop = CShop::Published();
    OBItemInfo const* info = shop ? shop->FindItemInfoByCode(static_cast<std::int32_t>(item)) : nullptr;
    return info ? ToU16String(info->GetName()) : std::u16string();
}

// Families 0 to 3 read counters held in CMyInfo, while 5 and 6 count an inventory item and ignore
// the index. Unknown families and indexes count as zero, which leaves their buttons disabled.
std::int32_t GetOwnedCardCount(std::uint32_t family, std::uint32_t index)
{
    switch (family) {
    case 0: return QuestionCount(index);
    case 1: return index < 8 ? static_cast<std::int32_t>(CMyInfo::GetInstance()->m_leagueCardCounts[index]) : 0;
    case 2: return index < 9 ? CMyInfo::GetInstance()->m_wCardCounts[index] : 0;
    case 3: return index < 7 ? CMyInfo::GetInstance()->m_seasonCardCounts[index] : 0;
    case 5: return ItemCount(kItemCardKorea);
    case 6: return ItemCount(kItemCardOrange);
    default: return 0;
    }
}

// Each owned item 410100 adds one slot to the base number. With 5 of them and 12 cards the result
// is kBaseCardSlots - 7. It can be negative when the cards outnumber the slots, so compare it with
// the number needed and do not test for zero alone.
int GetFreeCardSlots()
{
    ZList<SCard> cards;
    CMyCardPool::GetInstance()->CopyCards(cards);
    return kBaseCardSlots + ItemCount(410100) - cards.GetCount();
}

// Builds the whole request, beginning with the two bytes of the message type, low byte first.
// Family 2 with index 3 gives type 182 and the bytes 182, 0, 3, 3.
std::vector<std::uint8_t> CardOpenRequestBytes(std::uint32_t family, std::uint32_t index)
{
    // An empty result is the sign for "no request"; SendCardOpenRequest recognises it by its size.
    if (family > 6 || family == 4)
        return {};
    CSendPacket p(static_cast<std::uint16_t>(family <= 3 ? 180 + family : 89));
    if (family <= 3) {
        p.WriteU8(static_cast<std::uint8_t>(index));
        // The W request carries its sub-choice: the index again here.
        if (family == 2)
            p.WriteU8(static_cast<std::uint8_t>(index));
    } else {
        // Families 5 and 6 are opened by item code with a count of 1. The index is not sent for
        // them.
        p.WriteU8(7);
        p.WriteU32(family == 5 ? kItemCardKorea : kItemCardOrange);
        p.WriteU32(1);
    }
    return {p.GetPayload(), p.GetPayload() + p.GetLength()};
}

// With a pane the request goes through that pane, which is given the reply type and a timeout.
// Without one it goes straight to the connection, with neither. The result true means that the
// family has a request, not that a connection was there to take it.
bool SendCardOpenRequest(CPane* pane, std::uint32_t family, std::uint32_t index)
{
    const std::vector<std::uint8_t> bytes = CardOpenRequestBytes(family, index);
    if (bytes.size() < 2) {
        LogInfo("[SendCardOpenRequest] family %u has no open request", family);
        return false;
    }
    // The constructor takes the type itself, so the first two bytes are joined back into a number
    // (182 and 0 give 182) and only the rest is written as the body.
    CSendPacket p(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
    p.WriteBytes(bytes.data() + 2, static_cast<std::uint32_t>(bytes.size() - 2));
    // Families 0 to 3 are answered by messages 224 to 227. The item request 89 is answered under
    // its own number.
    const int reply = family <= 3 ? static_cast<int>(224 + family) : 89;
    LogInfo("[SendCardOpenRequest] family %u, index %u", family, index);
    if (pane) {
        pane->SendPacket(p, reply, kCardOpenTimeoutMs);
    } else if (IClientConnection* c = GetClientConnection()) {
        c->SendMessage(static_cast<WORD>(bytes[0] | bytes[1] << 8), bytes.data() + 2,
                       static_cast<std::uint32_t>(bytes.size() - 2));
    }
    return true;
}

// The result tells whether the packet could be read, not whether the open succeeded. A refusal
// returns true with accepted unset and the server's text filled in, so test accepted before using
// the card. After false, out may be partly filled.
bool ReadCardOpenAnswer(CInPacket& in, SCardOpenAnswer& out)
{
    try {
        out.accepted = in.ReadU8() != 0;
        // A refusal carries only a text. Reading on for an open type and a card would run past
        // what was sent.
        if (!out.accepted) {
            out.text = ToU16String(in.ReadString());
            return true;
        }
        out.openType = in.ReadU8();
        out.card.ReadWithStdPrice(in);
        return true;
    } catch (ZException const&) {
        return false;
    }
}

// ------------------------------------------------------------ the tabs

PCardOpenBase::PCardOpenBase(std::uint32_t family, std::uint16_t countMessage, bool refreshOn223,
                             std::vector<SCardOpenRow> rows)
    : m_family(family), m_countMessage(countMessage), m_refreshOn223(refreshOn223), m_rows(std::move(rows))
{
    // Child 1 is the card list on every tab, so no row may use that number for its text or button.
    RegisterChildCreator([]() -> CPane* { return new TCardView<POpenList>(); }, SStaticID {1});
    // The loop has to use the member, because the parameter was moved from in the initialiser list
    // and no longer holds the rows.
    for (SCardOpenRow const& r : m_rows) {
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {r.text});
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {r.button});
    }
}

// Brings each row's number and button in line with the current counts. A kind with no cards has
// its button disabled, which is what normally keeps the click handler from being asked to open
// nothing.
void PCardOpenBase::OnUpdate()
{
    for (SCardOpenRow const& r : m_rows) {
        const std::int32_t count = GetOwnedCardCount(m_family, r.kind);
        if (auto* t = GetChild<CTxtCtrl>(r.text)) {
            // The number consists of ASCII characters, so widening it one character at a time
            // gives correct UTF-16.
            const std::string s = std::to_string(count);
            t->SetText(std::u16string(s.begin(), s.end()), 1);
        }
        if (auto* b = GetChild<CBtnCtrl>(r.button))
            b->Enable(count > 0 ? 1 : 0);
    }
    CInrCtrl::OnUpdate();
}

// The base class sees each packet first and its result is dropped. The tab then returns 1 for its
// count message and its open answer, and 0 for the rest.
int PCardOpenBase::OnPacket(int type, CInPacket& packet)
{
    CPane::OnPacket(type, packet);
    if (type == m_countMessage) {
        UpdateAll();
        return 1;
    }
    // The refresh still returns 0, as for a message the tab does not know, unlike the tab's own
    // count message above.
    if (type == 223 && m_refreshOn223) {
        UpdateAll();
        return 0;
    }
    if (type != AnswerMessage())
        return 0;
    SCardOpenAnswer answer;
    // An answer that cannot be read still counts as handled. It is logged and no card is shown.
    if (!ReadCardOpenAnswer(packet, answer)) {
        LogError("[PCardOpen] open answer %d ends early", type);
        return 1;
    }
    if (!answer.accepted) {
        ShowMessageBox(answer.text, 1);
        return 1;
    }
    LogInfo("[PCardOpen] family %u, type %u opened: card of player %u, grade %u", m_family, answer.openType,
            answer.card.playerId, answer.card.grade);
    // Virtual, so a tab can pick another dialog for certain open types.
    ShowOpened(answer);
    return 1;
}

// Finds the row that owns the clicked button and lets OpenSpecial go first. Only when that
// declines does the common confirmation appear. Clicks on other children go to the base class.
int PCardOpenBase::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    for (SCardOpenRow const& r : m_rows) {
        if (child != r.button)
            continue;
        // True means the click is dealt with, even if the user said no or nothing was opened.
        // Returning false after asking would bring up a second question.
        if (!OpenSpecial(r.button, r.kind)) {
            // Modal: the confirmation sends the request for this pane.
            ZRef<CMessageCardOpen> ask = new CMessageCardOpen(m_family, static_cast<std::uint8_t>(r.kind), this);
            if (ask->Create())
                ask->DoModal();
            else
                LogError("[PCardOpen] the open confirmation did not load");
        }
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

bool PCardOpenBase::OpenSpecial(int, std::uint32_t) { return false; }

// Reaches dialogs through their registered names, so this code needs no knowledge of their
// classes. What each value means depends on its position, and a name that does not open is only
// logged.
void PCardOpenBase::OpenByName(char const* name, std::vector<std::int64_t> values)
{
    SDialogRequest r;
    r.name = name;
    r.values = std::move(values);
    if (!OpenRegisteredDialog(r))
        LogInfo("[PCardOpen] %s is not in this client", name);
}

namespace {

// Both card dialogs receive these six values last and in this order, so a change here alters the
// request for each of them.
std::vector<std::int64_t> CardFields(SCard const& c)
{
    return {c.cardId, c.cardSerial, c.playerId, c.grade, c.remainingGames, c.kind};
}

void OpenContinued(std::uint32_t family, SCardOpenAnswer const& a)
{
    // The request holds eight values: the family, the open type and the six card fields.
    std::vector<std::int64_t> v {family, a.openType};
    for (std::int64_t f : CardFields(a.card)) v.push_back(f);
    SDialogRequest r {"CCardContinueOpenDetailDlg", v, {}};
    if (!OpenRegisteredDialog(r))
        LogInfo("[PCardOpen] CCardContinueOpenDetailDlg is not in this client");
}

// The single-card dialog: the open type, whether an effect block follows,
// the block, then the card.
void OpenDetail(SCardOpenAnswer const& a, bool effect)
{
    std::vector<std::int64_t> v {a.openType, effect ? 1 : 0};
    // The block adds four values, the second being a flag for a grade above zero and the fourth
    // the grade. The card fields therefore start at position 2 without it and at position 6 with
    // it, and the flag at position 1 tells which.
    if (effect)
        v.insert(v.end(), {0, a.card.grade > 0 ? 1 : 0, 0, a.card.grade});
    for (std::int64_t f : CardFields(a.card)) v.push_back(f);
    SDialogRequest r {"CCardOpenDetailDlg", v, {}};
    if (!OpenRegisteredDialog(r))
        LogInfo("[PCardOpen] CCardOpenDetailDlg is not in this client");
}

} // namespace

void PCardOpenBase::ShowOpened(SCardOpenAnswer const& answer) { OpenContinued(m_family, answer); }

// The W group card dialog's opened card.
void ShowCardOpenDetail(SCardOpenAnswer const& answer) { OpenDetail(answer, false); }

// Each row gives the text child, the button child and the kind, so {7, 14, 6} is kind 6 with its
// count in child 7 and its button in child 14. Kind 5 has no row. OpenSpecial tests buttons by
// number, so renumbering here must be carried over there.
PCardOpen::PCardOpen()
    : PCardOpenBase(0, 243, true, {{2, 9, 0}, {3, 10, 1}, {4, 11, 2}, {5, 12, 3}, {6, 13, 4}, {7, 14, 6}, {8, 15, 7}})
{
}

bool PCardOpen::OpenSpecial(int button, std::uint32_t kind)
{
    if (button != 14 && button != 15)
        return false;
    // Returning true ends the click quietly when the card is gone. False would lead to the
    // ordinary confirmation for a kind that has its own dialog.
    if (GetOwnedCardCount(0, kind) < 1)
        return true;
    const bool black = button == 14;
    // No open request is sent from here; after a yes, control passes to the named dialog.
    if (AskOpen(black ? u"<font color='blue'>블랙 물음표카드</font> 한 장을 오픈하시겠습니까?"
                      : u"<font color='blue'>전설의 물음표카드</font> 한 장을 오픈하시겠습니까?"))
        OpenByName(black ? "CBlackCardPane" : "CLegendaryCardPane", {black ? 0 : 1});
    return true;
}

void PCardOpen::ShowOpened(SCardOpenAnswer const& answer)
{
    // The open types of the black and legendary cards use the single-card dialog with the effect
    // block; the others use the common one.
    if (answer.openType == 6 || answer.openType == 7)
        OpenDetail(answer, true);
    else
        PCardOpenBase::ShowOpened(answer);
}

PCardOpen2::PCardOpen2()
    : PCardOpenBase(1, 244, true,
                    {{2, 10, 0}, {3, 11, 1}, {4, 12, 2}, {5, 13, 3}, {6, 14, 4}, {7, 15, 5}, {8, 16, 6}, {9, 17, 7}})
{
}

// Button 16 is kind 6 and opens its dialog without a question. Button 17 is kind 7 and asks first.
// Both return true whatever the user answers, so the common confirmation stays away.
bool PCardOpen2::OpenSpecial(int button, std::uint32_t)
{
    if (button == 16) {
        OpenByName("CNationalCardDialog", {});
        return true;
    }
    if (button == 17) {
        if (AskOpen(u"<font color='blue'>AFC 물음표카드</font> 한 장을 오픈하시겠습니까?"))
            OpenByName(kAfcCardDialog, {});
        return true;
    }
    return false;
}

PCardOpenW::PCardOpenW()
    : PCardOpenBase(2, 245, false,
                    {{2, 11, 2}, {3, 12, 3}, {4, 13, 4}, {5, 14, 5}, {6, 15, 6}, {7, 16, 7}, {8, 17, 8}, {9, 18, 0},
                     {10, 19, 1}})
{
}

// Button 17 belongs to kind 8 and button 19 to kind 1, because the rows list kinds 2 to 8 before 0
// and 1. The black card dialog gets 1 here and 0 from PCardOpen, which tells the two uses apart.
bool PCardOpenW::OpenSpecial(int button, std::uint32_t)
{
    if (button == 17) {
        OpenByName("CWGroupCardDialog", {});
        return true;
    }
    if (button == 19) {
        if (AskOpen(u"<font color='blue'>W 블랙 물음표카드</font> 한 장을 오픈하시겠습니까?"))
            OpenByName("CBlackCardPane", {1});
        return true;
    }
    return false;
}

void PCardOpenW::ShowOpened(SCardOpenAnswer const& answer)
{
    // These are the kinds that OpenSpecial handles on this tab. They use the single-card dialog,
    // but without the effect block PCardOpen asks for.
    if (answer.openType == 1 || answer.openType == 8)
        OpenDetail(answer, false);
    else
        PCardOpenBase::ShowOpened(answer);
}

// The child numbers do not run in sequence and the kinds are not in order, so read each row as a
// whole: {8, 9, 3} puts the count of kind 3 in child 8 and its button in child 9. The false
// argument means message 223 does not refresh this tab.
PCardOpenSS2010::PCardOpenSS2010()
    : PCardOpenBase(3, 246, false, {{2, 3, 1}, {5, 6, 4}, {8, 9, 3}, {11, 13, 2}, {14, 15, 6}})
{
}

// ------------------------------------------------------------ confirmation

CMessageCardOpen::CMessageCardOpen(std::uint32_t family, std::uint8_t index, CPane* screen)
    : Base(kMessageCardOpenLayout, kPopupDepth), m_family(family), m_index(index), m_screen(screen)
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kFrame});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kQuestion});
    for (int b : {kOpenOne, kCancel, kOpenTen}) RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {b});
}

std::u16string CMessageCardOpen::Question(std::uint32_t family, std::uint32_t index)
{
    return FormatName(kOpenQuestion, GetCardFamilyName(family, index));
}

int CMessageCardOpen::OnInitialUpdate()
{
    if (auto* q = GetChild<CTxtCtrl>(kQuestion))
        q->SetText(Question(m_family, m_index), 1);
    // With fewer than ten cards the ten-card button is hidden. With exactly ten it stays.
    if (GetOwnedCardCount(m_family, m_index) < kTen)
        KeepTwoButtons(this);
    LogInfo("[CMessageCardOpen] family %u, index %u asked", m_family, m_index);
    return Base::OnInitialUpdate();
}

int CMessageCardOpen::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child != kOpenOne && child != kCancel && child != kOpenTen)
        return Base::OnChildBtnClicked(id, param);
    // Close may release the last other reference to this popup. The extra one keeps the members
    // read below valid until the method returns.
    ZRef<CMessageCardOpen> keep(this);
    Close();
    if (child == kOpenOne) {
        // The request goes through the tab that asked, so the answer arrives in its OnPacket. A
        // null screen makes the request go straight to the connection.
        SendCardOpenRequest(m_screen.get(), m_family, m_index);
    } else if (child == kOpenTen) {
        const std::u16string name = GetCardFamilyName(m_family, m_index);
        // The count is checked again because it may have changed while the popup was open. Cards
        // are tested before free slots, so a user short of both sees only the message about cards.
        // Family 0 has a multiple-open dialog of its own.
        if (GetOwnedCardCount(m_family, m_index) < kTen)
            ShowMessageBox(FormatName(kTooFewForTen, name), 1);
        else if (GetFreeCardSlots() < kTen)
            ShowMessageBox(kTooFewSlots, 1);
        else
            PCardOpenBase::OpenByName(m_family == 0 ? "CCardOpenMultipleDialogEx" : "CCardOpenMultipleDialog",
                                      {m_family, m_index});
    }
    return 1;
}

// ------------------------------------------------------------ random items

CMessageRandomItemOpen::CMessageRandomItemOpen(std::uint32_t item)
    : Base(kMessageCardOpenLayout, CMessageCardOpen::kPopupDepth), m_item(item)
{
    // The popup shares its layout with CMessageCardOpen, so its child numbers must name the same
    // positions there.
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kFrame});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kQuestion});
    for (int b : {kUseOne, kCancel, kUseSeveral}) RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {b});
}

bool CMessageRandomItemOpen::HasFreeUseBenefit(std::uint32_t item)
{
    const SItemAllowanceFacts f = ItemAllowanceFactsOf(item);
    return f.premiumDays > 0 || f.membership;
}

// What remains of the allowance after the item counter is taken off, never below zero. An
// allowance of 3 with a counter at 1 leaves 2; with a counter at 5 it leaves 0. Without a premium
// or membership benefit the allowance is not consulted.
int CMessageRandomItemOpen::FreeUses(std::uint32_t item)
{
    const SItemAllowanceFacts f = ItemAllowanceFactsOf(item);
    if (!HasFreeUseBenefit(item))
        return 0;
    return std::max(0, GetItemFreeAllowance(static_cast<int>(item), f.premiumGrade) - f.itemCounter);
}

int CMessageRandomItemOpen::OnInitialUpdate()
{
    const std::u16string name = CatalogueItemName(m_item);
    if (auto* q = GetChild<CTxtCtrl>(kQuestion))
        q->SetText(FormatName(kUseRandomItem, name), 1);
    const int owned = std::max(0, ItemCount(m_item));
    // Owned items and free uses are added and then capped at kMostAtOnce: 2 owned and 3 free give
    // 5 if the cap allows it. The number is kept for the click, so the caption and the request to
    // the next dialog agree.
    m_atOnce = static_cast<std::uint32_t>(std::min(kMostAtOnce, owned + FreeUses(m_item)));
    if (auto* several = GetChild<CBtnCtrl>(kUseSeveral)) {
        std::u16string caption;
        FormatTranslated(caption, kOpenAtOnce, "i", static_cast<int>(m_atOnce));
        several->SetText(caption, 0);
    }
    // Opening one at once would repeat the single-use button, and zero would offer nothing, so the
    // third button goes.
    if (m_atOnce <= 1)
        KeepTwoButtons(this);
    LogInfo("[CMessageRandomItemOpen] item %u, %u at once", m_item, m_atOnce);
    return Base::OnInitialUpdate();
}

int CMessageRandomItemOpen::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child != kUseOne && child != kCancel && child != kUseSeveral)
        return Base::OnChildBtnClicked(id, param);
    // m_item and m_atOnce are still read after Close, so the popup has to outlive it.
    ZRef<CMessageRandomItemOpen> keep(this);
    Close();
    if (child == kUseOne) {
        // The switch runs before the request is built and sent, and only for a single use.
        if (g_barSwitch)
            g_barSwitch();
        CSendPacket p(kUseItemMessage);
        p.WriteU8(kUseItemPlain);
        p.WriteU32(m_item);
        p.WriteU32(1);
        p.WriteU8(0);
        // The payload starts with the two-byte type, which SendMessage takes as a separate
        // argument, so both pointer and length skip it. Without a connection nothing is sent.
        if (IClientConnection* c = GetClientConnection())
            c->SendMessage(kUseItemMessage, p.GetPayload() + 2, p.GetLength() - 2);
    } else if (child == kUseSeveral) {
        PCardOpenBase::OpenByName("CRandomItemMultiDlg", {m_item, m_atOnce});
    }
    return 1;
}

// Holds one function at a time: a later call replaces the earlier one, and null turns the call
// off.
void SetRandomItemBarSwitch(void (*switchOff)()) { g_barSwitch = switchOff; }

// Must run before the popup can be opened by name. The first value of the request is the item
// code, and a request without values is ignored.
void RegisterRandomItemOpen()
{
    RegisterDialogOpener("CMessageRandomItemOpen", [](SDialogRequest const& r) {
        if (r.values.empty())
            return;
        ZRef<CMessageRandomItemOpen> ask = new CMessageRandomItemOpen(static_cast<std::uint32_t>(r.values[0]));
        if (!ask->Create())
            LogError("[CMessageRandomItemOpen] the layout did not load");
    });
}
