// The card transfer dialog: the card rows (display, pick, lock menu), the
// receiving manager's rows, the confirmation's checks and the item use
// that carries the move to the server.
#include "client/screens/cards/cardtransferdialog.h"

#include "client/core/app/log.h"
#include "client/core/app/localizedtext.h"
#include "client/data/managers/names.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kBonusBlack = 0xff000000, kBonusWhite = 0xffffffff;
// The two kinds that get a picture in the mark column; TransferCardMark returns an empty path for
// the others.
constexpr int kLegendaryKind = 3, kWorldElevenKind = 4;
constexpr int kMenuOffset = 10;

constexpr char16_t kCardsNote[] = u"같은 계정 내 다른 감독으로 이동 시킬 카드를 선택해 주세요.\n"
                                  u"(잠긴 카드는 선택 할 수 없습니다. 잠금을 해제해 주세요.)";
constexpr char16_t kViewNote[] = u"옮겨 받을 감독을 선택 해 주세요.";
constexpr char16_t kBlockedKind[] = u"%s는 옮길 수 없습니다.";
constexpr char16_t kBlockedLocked[] =
    u"잠겨있는 유니폼 카드는 옮길 수 없습니다. 먼저 카드를 잠금 해제해 주세요.";
constexpr char16_t kLockMenuTitle[] = u"유니폼카드";
constexpr char16_t kLockEntry[] = u"카드 잠금 설정";
constexpr char16_t kUnlockEntry[] = u"카드 잠금 해제";
constexpr char16_t kNoTeamData[] = u"이동 할 감독의 팀 정보가 없어 선수를 이동 할 수 없습니다.";
constexpr char16_t kPickCard[] = u"이동 할 카드를 선택 해 주세요.";
constexpr char16_t kNoCardSlotLeft[] = u"이동 할 감독의 카드 슬롯에 더 이상 카드를 이동 할 수 없습니다.";
// The arguments go in as player name, grade bonus, manager name. The text is markup, so whatever
// is inserted is read as markup too unless it has been escaped.
constexpr char16_t kQuestion[] = u"<font color='green'>%s</font><font color='red'> +%d</font> 유니폼 카드를\n"
                                 u"<font color='blue'>%s</font> 감독에게 이동 하시겠습니까?";
constexpr char16_t kOneManager[] = u"계정 내에 옮겨 받을 감독이 없어 아이템을 사용 할 수 없습니다.";
constexpr char16_t kNoCards[] = u"이동 할 카드가 없어 아이템을 사용 할 수 없습니다.";

// These paths are compared as whole strings with the entries of a control's image list, so
// spelling, case and the backslash must agree with the layout.
constexpr char16_t kCardLegendary[] = u"teammanagement\\cardtransfer_legendary.tga";
constexpr char16_t kCardWorldEleven[] = u"teammanagement\\cardtransfer_orbaworld11.tga";
constexpr char16_t kPlayerLegendary[] = u"teammanagement\\transfer_legendary.tga";
constexpr char16_t kPlayerStar[] = u"teammanagement\\transfer_star.tga";
constexpr char16_t kPlayerSemiStar[] = u"teammanagement\\transfer_semistar.tga";

// Replacements for the message box, the popup menu and sending. Each member is tested on its own
// when used, so setting one leaves the other two on their real path.
SCardTransferSeam g_seam;

std::u16string Text(ZXStringW const& s) { return ToU16String(s); }

template <class... A>
std::u16string Format(char16_t const* source, A const&... args)
{
    return Text(FormatLocalized(source, args...));
}

// Takes text controls and buttons alike. A null pane or another type fails both casts and is left
// alone, so callers can pass the result of GetChildByIndex unchecked.
void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
    else if (auto* b = dynamic_cast<CRawBtnCtrl*>(pane))
        b->SetText(text, 0);
}

void SetColour(CPane* pane, std::uint32_t colour)
{
    if (auto* t = dynamic_cast<CFontCtrl*>(pane))
        t->SetFontColor(colour);
}

void ShowPane(CPane* pane, bool show)
{
    if (pane)
        pane->Show(show ? 1 : 0, 0);
}

// An image control shows one of the pictures of its list: the one named,
// or none (hidden) when the name is empty or not in the list.
void ShowNamedImage(CPane* pane, std::u16string const& path)
{
    auto* img = dynamic_cast<CImgCtrl*>(pane);
    if (!img)
        return;
    const std::u16string& list = img->ImageList();
    int index = 0;
    std::size_t start = 0;
    // With the list "a.tga;b.tga" and the path "b.tga", the first round compares characters 0 to 5
    // and moves on to start 6, index 1; the second matches and sets state 1. An empty path skips
    // the loop and hides the control.
    while (!path.empty() && start <= list.size()) {
        // For the last entry find returns npos; min turns that into the end of the list, and start
        // then passes the size and ends the loop.
        const std::size_t end = std::min(list.find(u';', start), list.size());
        if (list.compare(start, end - start, path) == 0) {
            img->TStateTrigger<int>::SetState(index);
            img->Show(1, 0);
            return;
        }
        start = end + 1;
        ++index;
    }
    img->Show(0, 0);
}

void SetState(CPane* pane, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(pane))
        img->TStateTrigger<int>::SetState(state);
}

bool DefaultBox(std::u16string const& text, int kind) { return ShowMessageBox(text, kind); }

// Gives back the index of the chosen entry, counted from 0; the lock menu has one entry and
// compares with 0.
int Menu(CPane* anchor, int x, int y, std::u16string const& title, std::vector<std::u16string> const& items)
{
    if (g_seam.menu)
        return g_seam.menu(anchor, x, y, title, items);
    return CPopupMenu::Popup(anchor, x, y, 0, title, items, -1);
}

bool Box(std::u16string const& text, int kind) { return g_seam.box ? g_seam.box(text, kind) : DefaultBox(text, kind); }

// The replacement is called even for a null pane, whereas the real path needs a pane to send from.
void Send(CPane* pane, CSendPacket const& packet, int replyId, int timeoutMs)
{
    if (g_seam.send)
        g_seam.send(pane, packet, replyId, timeoutMs);
    else if (pane)
        pane->SendPacket(packet, replyId, timeoutMs);
}

// The position parts both rows show: the line state (1 keeper ... 4
// attack, 0 other), the short name, and the long name as its tooltip.
void ShowPosition(CPane* line, CPane* name, int code)
{
    // Adding one moves a result of -1, no line, to state 0 and puts the keeper on state 1.
    SetState(line, GetPositidaZuri(code) + 1);
    SetText(name, Text(GetPositionName(code, true)));
    // SetText copes with a missing pane, but this call goes through the pointer directly and needs
    // its own test.
    if (name)
        name->SetTooltipText(GetLongPositionName(code));
}

// The static player and his base block (key 0); null when either is missing.
PlayerStatBlock const* BaseBlock(std::uint32_t playerId, OBPlayer const** player = nullptr)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* p = data && playerId ? data->FindPlayer(static_cast<std::int32_t>(playerId)) : nullptr;
    // Written before the block is looked up, so the caller gets null for an unknown player and a
    // valid pointer for a known one without a base block.
    if (player)
        *player = p;
    OBPlayerVarAttrAndPosition const* base = p ? p->blocks.Lookup(0) : nullptr;
    return base ? &base->block : nullptr;
}

} // namespace

// Kinds 4 to 9 share a name in pairs. Kind 0, the plain card, and anything above 9 give an empty
// string.
std::u16string CardKindName(std::uint32_t kind)
{
    switch (kind) {
    case 1: return u"금색 물음표 카드 (명예)";
    case 2: return u"금색 물음표 카드 (명예) 2";
    case 3: return u"은색 물음표 카드 (체험판)";
    case 4:
    case 5: return u"유니폼 카드 +10";
    case 6:
    case 7: return u"W 유니폼 카드 +10";
    case 8:
    case 9: return u"프리미엄 유니폼 카드 +10";
    default: return {};
    }
}

// Replaces the whole set at once; passing a default SCardTransferSeam brings back the real box,
// menu and sending.
void SetCardTransferSeam(SCardTransferSeam seam) { g_seam = std::move(seam); }

// These three open helpers of the unnamed namespace to other source files; boxes shown through
// TransferBox therefore obey the seam as well.
bool TransferBox(std::u16string const& text, int kind) { return Box(text, kind); }
void ShowTransferPosition(CPane* line, CPane* name, int code) { ShowPosition(line, name, code); }
void ShowTransferNamedImage(CPane* pane, std::u16string const& path) { ShowNamedImage(pane, path); }

// Turns a card into the record a row displays. The tick starts off, so rebuilding the records from
// the cards drops an earlier pick.
SCardTransferData CardTransferRow(SCard const& card)
{
    SCardTransferData row;
    row.playerId = card.playerId;
    // The field carries the games left, whatever its name says. Readers cast it back to a signed
    // number, which restores a negative count.
    row.cardLevel = static_cast<std::uint32_t>(card.remainingGames);
    row.grade = card.grade;
    row.checked = 0;
    row.cardId = card.Key();
    row.locked = card.inUse ? 1 : 0;
    row.cardType = card.kind;
    row.further = 0;
    // The card must be unlocked, of kind 0 and without further flags. A card of kind 4 stays put
    // even when it is unlocked.
    row.movable = !card.inUse && card.kind == 0 && card.furtherFlags == 0 ? 1 : 0;
    return row;
}

// The kind is tested before the lock, so a locked card of kind 4 is explained by its kind, which
// unlocking would not change. Empty text does not prove that a card can move; the movable flag
// decides that.
std::u16string CardTransferBlockedText(SCardTransferData const& row)
{
    if (row.cardType >= 2 && row.cardType <= 9)
        return Format(kBlockedKind, ZXStringW(CardKindName(row.cardType).c_str()));
    if (row.locked)
        return Format(kBlockedLocked);
    return {};
}

// Keeps at most one row ticked. With row 0 ticked, a click on row 2 clears 0 and ticks 2; a second
// click on row 2 leaves none. A refused click changes nothing and returns false, so the caller can
// skip its refresh.
bool ToggleTransferCard(std::vector<SCardTransferData*> const& rows, int clicked)
{
    // The range tests come first because the last one indexes the vector.
    if (clicked < 0 || clicked >= static_cast<int>(rows.size()) || !rows[static_cast<std::size_t>(clicked)]->movable)
        return false;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        SCardTransferData& r = *rows[static_cast<std::size_t>(i)];
        r.checked = i == clicked ? !r.checked : 0;
    }
    return true;
}

CSendPacket MakeCardLock(std::uint64_t card, bool lock)
{
    // The body is the 64-bit card key followed by one byte, 1 to lock and 0 to unlock; the write
    // order is the wire order.
    CSendPacket p(kCardLockMessage);
    p.WriteU64(card);
    p.WriteU8(lock ? 1 : 0);
    return p;
}

// The first match wins: a legend gets his own picture whatever his total, and the star limit has
// to be tried before the semi-star limit.
std::u16string TransferPlayerMark(bool legendary, std::int32_t statTotal)
{
    if (legendary)
        return kPlayerLegendary;
    if (statTotal >= kTransferStarTotal)
        return kPlayerStar;
    if (statTotal >= kTransferSemiStarTotal)
        return kPlayerSemiStar;
    return {};
}

std::u16string TransferCardMark(std::uint32_t kind)
{
    if (kind == kLegendaryKind)
        return kCardLegendary;
    if (kind == kWorldElevenKind)
        return kCardWorldEleven;
    return {};
}

STransferBonus TransferGradeBonus(std::uint32_t grade, std::int32_t remaining, bool further)
{
    STransferBonus b;
    // A further card counts two more: where the grade alone gives 3, the text reads +5.
    b.text = Format(u"+%d", UniformCardBonus(grade) + (further ? 2 : 0));
    // Black needs at least one game left and no further mark. A card with 0 games left, or a
    // further one, is written in white.
    b.colour = remaining >= 1 && !further ? kBonusBlack : kBonusWhite;
    return b;
}

// ------------------------------------------------------------ card rows

PCardTransferLeftListItem::PCardTransferLeftListItem()
{
    // Registered in the constructor so that the creator is in place when Create builds the row's
    // children.
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kCardRowButton});
}

int PCardTransferLeftListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // An id means that the data is for something inside the row; without one it is for the row
    // itself.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The parameter is a CTRLDATA pointer carried as an integer. It has to be cast back to exactly
    // that type before dynamic_cast can tell whether it is a card record.
    auto* row = dynamic_cast<SCardTransferData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    // Player 0 marks a row without a card, for instance the unused rows of a last page, and hides
    // it.
    if (row->playerId == 0) {
        Show(0, 0);
        return 1;
    }
    // Position and total both come from the base block, so it is looked up before the row is shown
    // or filled.
    OBPlayer const* player = nullptr;
    PlayerStatBlock const* base = BaseBlock(row->playerId, &player);
    if (!base)
        return 1;
    Show(1, 0);
    // The tick may be a check button or a two-state picture, depending on the layout; both are
    // served.
    if (auto* check = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kCardRowCheck)))
        check->SetCheck(row->checked ? 1 : 0, 0);
    else
        SetState(GetChildByIndex(kCardRowCheck), row->checked ? 1 : 0);
    SetState(GetChildByIndex(kCardRowFrame),
             GetCardFrameIndex(row->grade, row->cardType, static_cast<std::int32_t>(row->cardLevel), false));
    const STransferBonus bonus = TransferGradeBonus(row->grade, static_cast<std::int32_t>(row->cardLevel), row->further);
    SetText(GetChildByIndex(kCardRowBonus), bonus.text);
    SetColour(GetChildByIndex(kCardRowBonus), bonus.colour);
    ShowPosition(GetChildByIndex(kCardRowLine), GetChildByIndex(kCardRowPosition), base->preferredPosition);
    ShowNamedImage(GetChildByIndex(kCardRowMark), TransferCardMark(row->cardType));
    SetText(GetChildByIndex(kCardRowName), Text(GetPlayerNameWithIcon(static_cast<int>(row->playerId))));
    SetText(GetChildByIndex(kCardRowTotal), Format(u"%d", static_cast<int>(SumPlayerStats(*base, false))));
    // Term cards are not counted in games, so a dash stands in place of the number.
    SetText(GetChildByIndex(kCardRowGames),
            IsTermCardType(row->cardType) ? std::u16string(u"-") : Format(u"%d", static_cast<int>(row->cardLevel)));
    ShowPane(GetChildByIndex(kCardRowLock), row->locked != 0);
    // Greys out what the toggle would refuse anyway; ToggleTransferCard still tests movable
    // itself.
    if (CPane* button = GetChildByIndex(kCardRowButton))
        button->Enable(row->movable ? 1 : 0);
    // The row passes itself as the place where the buff texts are kept; the name pane is the one
    // whose hover shows them.
    FillRowPlayerBuff(static_cast<std::int32_t>(row->playerId), *this, GetChildByIndex(kCardRowBuff),
                      GetChildByIndex(kCardRowName), nullptr);
    // Row panes are reused from page to page, so the text is set on each fill, and an empty one
    // removes what the previous card left.
    SetTooltipText(CardTransferBlockedText(*row));
    return 1;
}

// Offers the opposite of the card's present lock. Nothing is changed in the row here: the list
// rebuilds its records when the lock reply arrives.
int PCardTransferLeftListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    auto const* row = dynamic_cast<SCardTransferData const*>(m_itemData.get());
    if (!row || row->cardId == 0)
        return CInrCtrl::OnChildRClicked(id, param);
    const std::u16string entry = Format(row->locked ? kUnlockEntry : kLockEntry);
    const int chosen = Menu(this, kMenuOffset, kMenuOffset, Format(kLockMenuTitle), {entry});
    // Any other value, such as that of a dismissed menu, sends nothing.
    if (chosen == 0)
        SendCardLock(!row->locked);
    return 1;
}

// Tests the record again, so a call that does not come from the menu is ignored on a row without a
// card.
void PCardTransferLeftListItem::SendCardLock(bool lock)
{
    auto const* row = dynamic_cast<SCardTransferData const*>(m_itemData.get());
    if (row && row->cardId)
        Send(this, MakeCardLock(row->cardId, lock), kCardLockReply, kCardLockTimeoutMs);
}

// ------------------------------------------------------------ player rows

PCardTransferListItem::PCardTransferListItem() = default;

// Works like the card row, but position and total are taken from the record, so no base block is
// needed to show the player.
int PCardTransferListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* row = dynamic_cast<STransferData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    if (row->playerId == 0) {
        Show(0, 0);
        return 1;
    }
    Show(1, 0);
    ShowPosition(GetChildByIndex(kPlayerRowLine), GetChildByIndex(kPlayerRowPosition), row->position);
    SetText(GetChildByIndex(kPlayerRowName), Text(GetPlayerNameWithIcon(static_cast<int>(row->playerId))));
    SetText(GetChildByIndex(kPlayerRowTotal), Format(u"%d", static_cast<int>(row->statTotal)));
    ShowNamedImage(GetChildByIndex(kPlayerRowMark), TransferPlayerMark(row->legend != 0, row->statTotal));
    const bool card = row->isCard != 0;
    // Frame and bonus are filled for cards alone. The two ShowPane calls below run in both cases,
    // because a pane that showed a card may next show a plain player.
    if (card) {
        SetState(GetChildByIndex(kPlayerRowFrame),
                 GetCardFrameIndex(row->cardGrade, row->cardType, static_cast<std::int32_t>(row->cardLevel), false));
        const STransferBonus bonus =
            TransferGradeBonus(row->cardGrade, static_cast<std::int32_t>(row->cardLevel), false);
        SetText(GetChildByIndex(kPlayerRowBonus), bonus.text);
        SetColour(GetChildByIndex(kPlayerRowBonus), bonus.colour);
    }
    ShowPane(GetChildByIndex(kPlayerRowFrame), card);
    ShowPane(GetChildByIndex(kPlayerRowBonus), card);
    FillRowPlayerBuff(static_cast<std::int32_t>(row->playerId), *this, GetChildByIndex(kPlayerRowBuff),
                      GetChildByIndex(kPlayerRowName), nullptr);
    return 1;
}

// ------------------------------------------------------------ lists and views

PCardTransferCardList::PCardTransferCardList()
{
    // The creator's id is the row number, and OnChildBtnClicked relies on that when it turns a
    // clicked child into an item index.
    for (int r = 0; r < kCardTransferRows; ++r)
        RegisterChildCreator([]() -> CPane* { return new PCardTransferLeftListItem(); }, SStaticID {r});
}

// Rebuilds the records from the host's present cards. Ticks are not carried over, so a refill also
// undoes a pick.
void PCardTransferCardList::Fill()
{
    Items().RemoveAll();
    for (SCard const& card : CardTransferHost().OwnCards())
        Items().Add(ZRef<SCardTransferData>(new SCardTransferData(CardTransferRow(card))));
    RefreshItems(1);
}

// Shows the buff tooltip when the pointer is on a row's name, then lets the base class do its
// usual hover work.
int PCardTransferCardList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, kCardRowName);
    return PCardTransferLeftList::OnChildMouseEnter(id, param);
}

// The records are made first so that the base class starts from a filled list.
int PCardTransferCardList::OnInitialUpdate()
{
    Fill();
    return PCardTransferLeftList::OnInitialUpdate();
}

// A lock reply changes which cards may move, so the records are made anew before the base class
// gets the packet.
int PCardTransferCardList::OnPacket(int type, CInPacket& packet)
{
    // The connection has refilled the pool already; the message is left to
    // the other panes.
    if (type == kCardLockReply)
        Fill();
    return PCardTransferLeftList::OnPacket(type, packet);
}

int PCardTransferCardList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A click on a row's button has exactly two parts, row and control. Anything else belongs to
    // the base list.
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != kCardRowButton)
        return PCardTransferLeftList::OnChildBtnClicked(id, param);
    // Turns the visible row into an index over all pages: on the second page the first index is
    // 15, so row 2 is item 17.
    const int clicked = GetFirstIndex() + CPaneID::GetIndex(id, 0);
    // Plain pointers are enough here, since the list keeps its references to the records while
    // they are in use.
    std::vector<SCardTransferData*> rows;
    for (ZRef<SCardTransferData> const& r : Items()) rows.push_back(r.get());
    if (ToggleTransferCard(rows, clicked)) {
        SCardTransferData const& r = *rows[static_cast<std::size_t>(clicked)];
        // The card's id (the serial's low word), as the card list names it.
        LogInfo("[PCardTransfer] card %u %s", static_cast<unsigned>(r.cardId & 0xFFFFFFFFu),
                r.checked ? "picked" : "dropped");
        // The toggle may have cleared a tick on another row, so the visible rows are all refreshed
        // and not just the clicked one.
        RefreshItems(1);
        if (CPane* parent = GetParent())
            parent->UpdateAll();
    }
    // The click counts as handled even when the card was refused.
    return 1;
}

PCardTransferPlayerList::PCardTransferPlayerList()
{
    // Same scheme as the card list, with the row class for the receiving manager's players.
    for (int r = 0; r < kCardTransferRows; ++r)
        RegisterChildCreator([]() -> CPane* { return new PCardTransferListItem(); }, SStaticID {r});
}

int PCardTransferPlayerList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, kPlayerRowName);
    return PCardTransfeList::OnChildMouseEnter(id, param);
}

PCardTransferCardsView::PCardTransferCardsView()
{
    // Uses the id under which the shared view expects its list, so the view works with the card
    // version without knowing its type.
    RegisterChildCreator([]() -> CPane* { return new PCardTransferCardList(); }, SStaticID {kLeftViewList});
}

PCardTransferManagerView::PCardTransferManagerView()
{
    RegisterChildCreator([]() -> CPane* { return new PCardTransferPlayerList(); }, SStaticID {kTransferViewList});
}

// ------------------------------------------------------------ dialog

PCardTransfer::PCardTransfer(SCardTransferResult& result) : Base(kCardTransferLayout, 2), m_result(result)
{
    // The layout places these four children; the creators decide their classes. The caller's
    // result is held by reference and must outlive the dialog.
    RegisterChildCreator([]() -> CPane* { return new PCardTransferCardsView(); }, SStaticID {kCardTransferCards});
    RegisterChildCreator([]() -> CPane* { return new PCardTransferManagerView(); }, SStaticID {kCardTransferView});
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kCardTransferConfirm});
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kCardTransferCancel});
}

int PCardTransfer::OnInitialUpdate()
{
    // The transfer view shows the account's managers for a card move.
    auto* view = GetChild<PTransferView>(kCardTransferView);
    // The tab is chosen before the base class runs its initial update, so that the view comes up
    // listing cards and not players.
    if (view)
        view->SetTab(kTransferTabCards);
    SetText(GetChildByIndex(kCardTransferCardsNote), Format(kCardsNote));
    SetText(GetChildByIndex(kCardTransferViewNote), Format(kViewNote));
    if (view)
        view->SetTab(kTransferTabCards);
    LogInfo("[PCardTransfer] shown");
    return Base::OnInitialUpdate();
}

// Handles the dialog's own two buttons; a click from inside one of the views is passed on to the
// base class.
int PCardTransfer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kCardTransferConfirm: Confirm(); return 1;
    case kCardTransferCancel: Close(); return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

// Checks in turn that the manager's team has arrived, that a card is ticked and that a slot is
// free, then asks. Each refusal shows its own box and leaves the dialog open with the result
// untouched.
void PCardTransfer::Confirm()
{
    auto* cards = GetChild<PTransferLeftView>(kCardTransferCards);
    auto* view = GetChild<PTransferView>(kCardTransferView);
    SCardTransferData const* card = cards ? cards->GetCheckedCard() : nullptr;
    const std::uint32_t manager = view ? view->ChosenTeam() : 0;
    // The view holds the manager's team only once its reply for him came.
    const bool teamData = view && manager != 0 && static_cast<std::uint32_t>(view->Team().profile.U32(0)) == manager;
    // Also covers the case where no manager is chosen, since 0 fails the test above.
    if (!teamData) {
        Box(Format(kNoTeamData), 3);
        return;
    }
    if (!card || card->cardId == 0) {
        Box(Format(kPickCard), 1);
        return;
    }
    const std::uint32_t held = static_cast<std::uint32_t>(view->Team().cards.GetCount());
    // The limit is the base number plus the team's extra slots, and the move adds one card. With a
    // limit of 30, a team holding 29 passes and one holding 30 is refused.
    if (held >= static_cast<std::uint32_t>(kUniformCardBase) + static_cast<std::uint32_t>(view->Team().valueB)) {
        Box(Format(kNoCardSlotLeft), 1);
        return;
    }
    // Stays empty when no slot of the account has the chosen id.
    std::u16string managerName;
    for (SManagerSlot const& slot : CardTransferHost().OwnTeams())
        if (slot.teamId == manager) {
            const std::u16string custom(slot.customTeamName);
            // A licensed id of 0 means none and is passed as -1, which leaves the custom name to
            // be used.
            const int licensed = slot.licensedTeamId ? static_cast<int>(slot.licensedTeamId) : -1;
            managerName = Text(GetTeamNameOrCustom(licensed, custom.c_str()));
        }
    // The manager's name may be one the user typed: it goes in as text.
    const std::u16string question =
        Format(kQuestion, GetPlayerNameWithIcon(static_cast<int>(card->playerId)),
               UniformCardBonus(card->grade), ZXStringW(EscapeMarkupText(managerName).c_str()));
    // Copied before the box opens: card points into the list's records, and Fill drops those when
    // a lock reply comes in.
    const std::uint64_t key = card->cardId;
    LogInfo("[PCardTransfer] card %u to manager %u: asked", static_cast<unsigned>(key & 0xFFFFFFFFu), manager);
    if (Box(question, 3) && key != 0 && manager != 0) {
        // Written after the yes and before EndDialog, whose code tells UseCardTransferItem that
        // the result can be read.
        m_result.card = key;
        m_result.manager = manager;
        EndDialog(kCardTransferConfirm);
    }
}

// ------------------------------------------------------------ item use

int UseCardTransferItem(CSendPacket& request, std::uint32_t ownManager, std::function<int(SCardTransferResult&)> run)
{
    // Each path returns 1, so the outcome lies in the request: cleared when nothing is to be used,
    // extended when the move goes ahead.
    ICardTransferHost& host = CardTransferHost();
    // A single manager is the user's own, which leaves nobody to receive the card.
    if (host.OwnTeams().size() == 1) {
        request.Clear();
        Box(Format(kOneManager), 3);
        return 1;
    }
    if (host.OwnCards().empty()) {
        request.Clear();
        Box(Format(kNoCards), 3);
        return 1;
    }
    SCardTransferResult result;
    int code = 0;
    // A caller may supply its own way of choosing. It must keep the dialog's contract: fill the
    // result and return kCardTransferConfirm.
    if (run) {
        code = run(result);
    } else {
        ZRef<PCardTransfer> dialog = new PCardTransfer(result);
        // A dialog that could not be created leaves the result's manager at 0 and so ends like a
        // cancelled one.
        code = dialog->Create() ? dialog->DoModal() : 0;
    }
    // The card is looked up again because the pool may have changed while the dialog was open.
    // FindCard takes the key in halves, low word first: 0x0000000700000064 becomes 100 and 7.
    SCard held;
    const bool inPool = result.card != 0 &&
                        CMyCardPool::GetInstance()->FindCard(static_cast<std::uint32_t>(result.card),
                                                             static_cast<std::uint32_t>(result.card >> 32), held);
    if (code != kCardTransferConfirm || result.manager == 0 || !inPool) {
        request.Clear();
        return 1;
    }
    // Appended behind what the request already holds: own manager, receiving manager, card key,
    // sixteen bytes in this order.
    request.WriteU32(ownManager);
    request.WriteU32(result.manager);
    request.WriteU64(result.card);
    return 1;
}
