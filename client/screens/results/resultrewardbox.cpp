// The gift boxes of the evaluation page and their exchange with the server.
#include "client/screens/results/resultrewardbox.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/names.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/results/leaguevictory.h"
#include "client/screens/results/resultpane.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/sharebox.h"
#include "client/ui/text/stylefont.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <vector>

namespace {

std::u16string BoxText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// Does nothing when the pane or the child is missing, so callers can list children without testing
// for them.
void ShowChildOf(CPane* pane, int child, bool show)
{
    if (CPane* c = pane ? pane->GetChildByIndex(child) : nullptr)
        c->Show(show ? 1 : 0, 0);
}

}  // namespace

// Cards are compared by player alone. `hasCard` and `extra` take no part, so records that differ
// just there count as the same.
bool SameRecord(SResultEvaluationRewardInfo const& a, SResultEvaluationRewardInfo const& b)
{
    return a.index == b.index && a.state == b.state && a.card.playerId == b.card.playerId && a.tickets == b.tickets;
}

bool IsBoxState(int state)
{
    return state == kBoxOrdinary || state == kBoxEvent || state == kBoxUnhealthy || state == kBoxNotCompleted;
}

// The result is a child index inside the box pane. Event themes 0 to 3 map to children 2 to 5, so
// theme 2 gives 4; an ordinary box or an unknown theme gives child 0.
int RewardBoxVariant(int look, int theme)
{
    if (look != kBoxEvent)
        return 0;
    return theme >= 0 && theme <= 3 ? theme + 2 : 0;
}

// A grade outside 0 to 4 falls back to the blue frame, so the table is never read out of bounds.
std::u16string RewardGradeFrame(int grade)
{
    static char16_t const* const colours[] = {u"blue", u"green", u"orange", u"purple", u"red"};
    return BoxText(FormatLocalized(u"result\\grade_%s1_gradation.tga", colours[grade >= 0 && grade <= 4 ? grade : 0]));
}

std::u16string RewardBoxImage(int look, int theme)
{
    if (look != kBoxEvent)
        return u"result\\_gift01.tga";
    switch (theme) {
    case 1: return u"result\\chelsea\\chelseabox1.tga";
    case 2: return u"result\\mancity\\mancitybox01.tga";
    // Stored without its extension, as the layout's data names it.
    case 3: return u"result\\arsenal\\arsenalbox01";
    default: return u"result\\box1.tga";
    }
}

// ------------------------------------------------------------ row

CResultEvaluationReward* CResultEvaluationRewardListItem::Pane()
{
    // The row sits inside the list, which sits inside the pane, so the search climbs the parents
    // until one has the right type. Callers must cope with null.
    for (CPane* p = GetParent(); p; p = p->GetParent())
        if (auto* pane = dynamic_cast<CResultEvaluationReward*>(p))
            return pane;
    return nullptr;
}

// A null id marks data meant for the row itself. The integer is turned back into the common base
// first, since the dynamic_cast needs a polymorphic object to tell a reward record from another
// kind, which is then ignored.
int CResultEvaluationRewardListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id)
        if (auto* info = dynamic_cast<SResultEvaluationRewardInfo*>(reinterpret_cast<CTRLDATA*>(param)))
            Redraw(*info);
    return CInrCtrl::OnChildItemData(id, param);
}

// No pane or no event counts as theme 0.
int CResultEvaluationRewardListItem::EventTheme()
{
    CResultEvaluationReward* pane = Pane();
    return pane && pane->Event() ? pane->Event()->theme : 0;
}

// Leaves one look of the box visible and starts its animation. If the layout has no image at the
// variant's index, the box stays shown with all its looks hidden and the result is null.
CImgCtrl* CResultEvaluationRewardListItem::PlayVariant(int child)
{
    CPane* box = GetChildByIndex(child);
    if (!box)
        return nullptr;
    box->Show(1, 0);
    const int variant = RewardBoxVariant(m_look, EventTheme());
    for (CPane* c : box->Children())
        c->Show(0, 0);
    auto* image = dynamic_cast<CImgCtrl*>(box->GetChildByIndex(variant));
    if (image) {
        image->Show(1, 0);
        image->PlayFrames();
    }
    return image;
}

// Draws the row from its record. Without a card or tickets it is a closed box, with the Open
// button or a refusal text; with either, the contents are filled in while still hidden and an
// animation starts, whose timers lead to Uncovered.
void CResultEvaluationRewardListItem::Redraw(SResultEvaluationRewardInfo const& info)
{
    if (!IsBoxState(info.state) || info.index == -1)
        return;
    // A refused state says nothing about the box's look, so the look of the earlier ordinary or
    // event record is kept and used for the still image below.
    if (info.state == kBoxOrdinary || info.state == kBoxEvent)
        m_look = info.state;
    m_index = info.index;
    Show(1, 0);
    if (!info.hasCard && info.tickets == 0) {
        // The row may still show an earlier card or refusal, so all of that is hidden before the
        // closed box appears.
        for (int c : {kRowFrame, kRowOpening, kRowUncovering, kRowTicket, kRowCrest, kRowFace, kRowName, kRowStats,
                      kRowConvert, kRowAuction, kRowRefusal})
            ShowChildOf(this, c, false);
        ShowChildOf(this, kRowOpen, true);
        CImgCtrl* closed = PlayVariant(kRowClosed);
        if (info.state == kBoxUnhealthy || info.state == kBoxNotCompleted) {
            // The refused box: the look's still box, dimmed, with its reason
            // in place of the button.
            if (closed) {
                // PlayVariant has just started the animated look. Its canvases are cleared so that
                // the still image takes their place.
                if (IOBPaneLayer* layer = closed->GetLayer())
                    layer->ClearCanvases();
                closed->SetBkImage(RewardBoxImage(m_look, EventTheme()), 0, 0);
            }
            FadeResultPane(closed, kRowDimOffset, kRowDimMs);
            if (auto* t = GetChild<CTxtCtrl>(kRowRefusal)) {
                t->SetText(Localized(info.state == kBoxUnhealthy ? kRewardUnhealthyText : kRewardNotCompletedText), 1);
                t->Show(1, 0);
            }
            ShowChildOf(this, kRowOpen, false);
        }
        return;
    }
    // Kept in the row because Uncovered runs from a timer, when the record is no longer at hand.
    m_hasCard = info.hasCard;
    m_tickets = info.tickets;
    if (info.hasCard) {
        m_card = info.card;
        // The static data may not be published. The team is then 0, and the lookups below fall
        // back to empty names and a stat total of 0.
        COBPermanentData const* data = COBPermanentData::Published();
        const auto player = static_cast<std::int32_t>(info.card.playerId);
        const std::int32_t team = data ? data->FindTeamOfPlayer(player, 0) : 0;
        SetTeamCrest(GetChild<CImgCtrl>(kRowCrest), team, 0);
        if (CPane* face = GetChildByIndex(kRowFace))
            SetPlayerFaceImage(face, player, 0, 0, false);
        OBPlayerVarAttrAndPosition const* block = data && team ? data->FindTeamPlayer(player, team) : nullptr;
        SetPaneText(GetChildByIndex(kRowStats), BoxText(FormatLocalized(u"%d", block ? SumPlayerStats(block->block, false) : 0)));
        const std::u16string teamName = data && team ? BoxText(data->GetTeamName(team)) : u"";
        const std::u16string league = data && team ? BoxText(data->GetLeagueName(data->GetLeagueOfTeam(team))) : u"";
        if (auto* t = GetChild<CTxtCtrl>(kRowName)) {
            t->SetText(BoxText(FormatLocalized(kRewardCardLineFormat, BoxText(GetPlayerNameWithIcon(player)).c_str(),
                                               teamName.c_str(), league.c_str())),
                       1);
            t->SetTooltipText(Localized(kRewardCardTipTitle));
            const std::u16string full = data ? BoxText(data->GetPlayerFullName(player)) : u"";
            t->SetTooltipDesc(BoxText(FormatLocalized(kRewardCardLineFormat, full.c_str(), teamName.c_str(), league.c_str())));
        }
        // The frame's colour comes from the price class of the player at the card's grade, not
        // from the grade itself.
        const int grade = CAuctionStdPriceClient::GetInstance()->GetPriceClass(player, static_cast<int>(info.card.grade));
        if (CPane* frame = GetChildByIndex(kRowFrame))
            frame->SetBkImage(RewardGradeFrame(grade), 0, 0);
    } else {
        // Tickets reuse the name child for their text, such as the event's ticket name with the
        // count.
        CResultEvaluationReward* pane = Pane();
        const std::u16string name = pane && pane->Event() ? pane->Event()->ticketName : u"";
        SetPaneText(GetChildByIndex(kRowName), BoxText(FormatLocalized(kRewardTicketFormat, name.c_str(), info.tickets)));
    }
    ShowChildOf(this, kRowClosed, false);
    ShowChildOf(this, kRowOpen, false);
    // The pane marks a row as opened when it is clicked, before the server answers. The user's box
    // therefore plays the opening first, while the others go straight to the uncovering.
    if (m_opened) {
        PlayVariant(kRowOpening);
        SetTimer(kRowOpeningTimer, kRowOpeningMs, 0);
    } else {
        PlayVariant(kRowUncovering);
        SetTimer(kRowUncoverTimer, kRowUncoverMs, 0);
    }
}

// Opening leads to uncovering, and uncovering to Uncovered. Each timer is killed as it fires, so
// that a step runs once.
void CResultEvaluationRewardListItem::OnTimer(std::int32_t id, std::uint32_t value)
{
    CInrCtrl::OnTimer(id, value);
    if (id == kRowOpeningTimer) {
        KillTimer(kRowOpeningTimer);
        ShowChildOf(this, kRowOpening, false);
        PlayVariant(kRowUncovering);
        SetTimer(kRowUncoverTimer, kRowUncoverMs, 0);
    } else if (id == kRowUncoverTimer) {
        KillTimer(kRowUncoverTimer);
        ShowChildOf(this, kRowUncovering, false);
        Uncovered();
    }
}

// Shows the children that Redraw filled in. Convert and auction are offered just for a card in a
// box the user opened.
void CResultEvaluationRewardListItem::Uncovered()
{
    if (m_hasCard) {
        for (int c : {kRowFrame, kRowCrest, kRowFace, kRowName, kRowStats})
            ShowChildOf(this, c, true);
        if (m_opened) {
            ShowChildOf(this, kRowConvert, true);
            ShowChildOf(this, kRowAuction, true);
        } else {
            // A box uncovered because no more may be opened: dimmed, the
            // crest less and the face lit up.
            for (auto [c, offset] : {std::pair {kRowFrame, kRowDimOffset}, std::pair {kRowCrest, kRowCrestDimOffset},
                                     std::pair {kRowFace, kRowFaceDimOffset}, std::pair {kRowName, kRowDimOffset},
                                     std::pair {kRowStats, kRowDimOffset}})
                FadeResultPane(GetChildByIndex(c), offset, kRowDimMs);
        }
    } else if (m_tickets > 0) {
        CResultEvaluationReward* pane = Pane();
        // The ticket picture has one state per event theme.
        if (auto* ticket = GetChild<CImgCtrl>(kRowTicket))
            ticket->SetState(pane && pane->Event() ? pane->Event()->theme : 0);
        ShowChildOf(this, kRowTicket, true);
        ShowChildOf(this, kRowName, true);
        if (!m_opened)
            for (int c : {kRowTicket, kRowName})
                FadeResultPane(GetChildByIndex(c), kRowDimOffset, kRowDimMs);
    }
    // OpenBox took the Open buttons away. If the pane still allows another box, they come back
    // here, once the animation is over, and just on rows that are not opened yet.
    if (CResultEvaluationReward* pane = Pane(); pane && pane->MayOpen())
        for (int r = 0; r < kRewardBoxCount; ++r)
            if (CResultEvaluationRewardListItem* row = pane->Row(r); row && !row->Opened())
                row->ShowOpenButton(true);
}

// Brings a reused row back to its starting state. The timers go first, since one still running
// would uncover a row whose card has been cleared. Visibility is left to the Redraw that follows a
// new record.
void CResultEvaluationRewardListItem::Reset()
{
    KillTimer(kRowOpeningTimer);
    KillTimer(kRowUncoverTimer);
    m_look = 0;
    m_index = -1;
    m_opened = false;
    m_card = SCard {};
    m_hasCard = false;
    m_tickets = 0;
    // Undo the dimming of a refused or uncovered box.
    for (int c : {kRowFrame, kRowTicket, kRowCrest, kRowFace, kRowName, kRowStats})
        FadeResultPane(GetChildByIndex(c), 0, 0);
    // The dimming was put on a single look inside the closed box, not on the box itself, and
    // `m_look` is already cleared, so all the looks are restored.
    if (CPane* closed = GetChildByIndex(kRowClosed))
        for (CPane* look : closed->Children())
            FadeResultPane(look, 0, 0);
}

void CResultEvaluationRewardListItem::ShowOpenButton(bool show) { ShowChildOf(this, kRowOpen, show); }

// Used once the card has left the row, by conversion or auction, or is found to be gone. The grade
// frame stays.
void CResultEvaluationRewardListItem::HideCardDetails()
{
    for (int c : {kRowCrest, kRowFace, kRowStats, kRowConvert, kRowAuction, kRowName})
        ShowChildOf(this, c, false);
}

// A handled click returns 1, including one the user cancels or the host turns down; other clicks
// go to the base class.
int CResultEvaluationRewardListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CResultEvaluationReward* pane = Pane();
    IResultHost& host = ResultHost();
    if (CPaneID::IsDirect(id, kRowOpen)) {
        if (pane)
            pane->OpenBox(*this);
        return 1;
    }
    if (CPaneID::IsDirect(id, kRowConvert)) {
        if (!host.Ask(Localized(kRewardConvertQuestion)))
            return 1;
        // Looked up after the question is answered, so a card that went away in the meantime is
        // not sent for conversion.
        if (!host.FindOwnCard(m_card)) {
            host.ShowBox(Localized(kRewardCardGoneText), 1);
            HideCardDetails();
        } else if (pane) {
            pane->ConvertCard(*this);
        }
        return 1;
    }
    if (CPaneID::IsDirect(id, kRowAuction)) {
        // A non-zero feature value bars the auction before the card is even looked up.
        if (LobbyHost().FeatureValue(kRewardTestServerFeature) != 0) {
            host.ShowBox(Localized(kRewardTestServerText), 1);
            return 1;
        }
        if (!host.FindOwnCard(m_card)) {
            host.ShowBox(Localized(kRewardCardGoneText), 1);
            HideCardDetails();
            return 1;
        }
        // The row is emptied and the server told only after the host reports that the card was
        // listed. Otherwise the card and its buttons stay.
        if (host.ListCardAtAuction(m_card)) {
            HideCardDetails();
            CSendPacket p(kRewardAuctionListed);
            p.WriteU8(7);
            p.WriteU8(0);
            SendPacket(p, 0, 0);
        }
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ list and pane

CResultEvaluationRewardList::CResultEvaluationRewardList()
{
    // The static ids 0 upwards double as the row index in Row and as the `index` of the records,
    // so the three must stay in step.
    for (int r = 0; r < kRewardBoxCount; ++r)
        RegisterChildCreator(&NewPane<CResultEvaluationRewardListItem>, SStaticID {r});
}

CResultEvaluationReward::CResultEvaluationReward()
{
    RegisterChildCreator(&NewPane<CResultEvaluationRewardList>, SStaticID {kRewardList});
}

// Null while the list or the row does not exist, which is why the loops over the rows test each
// one.
CResultEvaluationRewardListItem* CResultEvaluationReward::Row(int index)
{
    auto* list = GetChild<CResultEvaluationRewardList>(kRewardList);
    return list ? dynamic_cast<CResultEvaluationRewardListItem*>(list->GetChildByIndex(index)) : nullptr;
}

// The limit is two boxes while a double-open use is left, otherwise one. The uses are asked afresh
// on each call: after one box, a remaining use allows another, and buying one can turn a no into a
// yes.
bool CResultEvaluationReward::MayOpen() { return m_opened < (ResultHost().DoubleOpenUses() > 0 ? 2 : 1); }

void CResultEvaluationReward::ShowNotice()
{
    const int n = ResultHost().DoubleOpenUses();
    ShowChildOf(this, kRewardBuyButton, n == 0);
    SetPaneText(GetChildByIndex(kRewardNotice), BoxText(FormatLocalized(kRewardNoticeText, n)));
}

// Replaces all the records with new ones that hold no card and no tickets, so rows redrawn from
// them take the closed-box branch. With a refused state this locks the whole page of boxes at
// once.
void CResultEvaluationReward::Fill(int state)
{
    auto* list = GetChild<CResultEvaluationRewardList>(kRewardList);
    if (!list)
        return;
    list->Items().RemoveAll();
    for (int r = 0; r < kRewardBoxCount; ++r) {
        ZRef<SResultEvaluationRewardInfo> info = new SResultEvaluationRewardInfo();
        info->index = r;
        info->state = state;
        list->Items().Add(info);
    }
    list->RefreshItems(1);
}

int CResultEvaluationReward::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    // The result screen is cached and its initial update runs again for
    // each match: the boxes start afresh then, rather than keep the last
    // match's cards and opened count.
    m_mode = -1;
    m_chosen = 0;
    m_converting = -1;
    m_opened = 0;
    for (int row = 0; row < kRewardBoxCount; ++row)
        if (CResultEvaluationRewardListItem* each = Row(row))
            each->Reset();
    IResultHost& host = ResultHost();
    // For this game type the pane stays hidden, no records are made and the mode stays -1.
    if (host.GameType() == 6) {
        Show(0, 0);
        return r;
    }
    Show(1, 0);
    ShowNotice();
    m_mode = kBoxOrdinary;
    m_event = host.BoxEvent();
    // Event boxes have their own notice and no purchase, so this overrides what ShowNotice has
    // just set.
    if (m_event) {
        m_mode = kBoxEvent;
        ShowChildOf(this, kRewardBuyButton, false);
        SetPaneText(GetChildByIndex(kRewardNotice), m_event->notice);
        LogInfo("[CResultEvaluationReward] event boxes: %s, up to %d per box, theme %d",
                platform::Utf16ToUtf8(m_event->ticketName).c_str(), m_event->ticketMax, m_event->theme);
    }
    Fill(m_mode);
    return r;
}

// The body is four bytes: 0 for a room match or 1 otherwise, the game type, the chosen box, and
// whether this is the second opening. `m_chosen` must be set before the call.
void CResultEvaluationReward::SendOpen(bool second)
{
    IResultHost& host = ResultHost();
    CSendPacket p(kRewardOpenRequest);
    p.WriteU8(host.RoomMatch() ? 0 : 1);
    p.WriteU8(static_cast<std::uint8_t>(host.GameType()));
    p.WriteU8(static_cast<std::uint8_t>(m_chosen));
    p.WriteU8(second ? 1 : 0);
    SendPacket(p, 0, 0);
}

// Counts and marks the box at once, ahead of the server's answer, because OnBoxResult and Redraw
// both go by these marks. Undo takes them back if the opening fails.
void CResultEvaluationReward::OpenBox(CResultEvaluationRewardListItem& row)
{
    if (!MayOpen())
        return;
    ShowChildOf(this, kRewardBuyButton, false);
    m_chosen = row.Index();
    ++m_opened;
    row.SetOpened(true);
    // The first box is requested directly. The second first spends the double-open item, and its
    // request goes out from OnPacket when the answer to that arrives.
    if (m_opened == 1) {
        SendOpen(false);
    } else if (m_opened == 2) {
        if (ResultHost().DoubleOpenUses() > 0)
            ResultHost().UseDoubleOpenItem();
    } else {
        return;
    }
    // No further box can be clicked until this one is settled; Uncovered or Undo brings the
    // buttons back.
    for (int r = 0; r < kRewardBoxCount; ++r)
        if (CResultEvaluationRewardListItem* each = Row(r))
            each->ShowOpenButton(false);
}

void CResultEvaluationReward::ConvertCard(CResultEvaluationRewardListItem& row)
{
    // OnConverted finds the row through this index.
    m_converting = row.Index();
    CSendPacket p(kRewardConvertRequest);
    // The serial fills the upper 32 bits and the card id the lower: serial 2 and id 5 make
    // 0x200000005.
    p.WriteU64((static_cast<std::uint64_t>(row.Card().cardSerial) << 32) | row.Card().cardId);
    // The player id goes through a signed type, so one with its top bit set is sent with the upper
    // half filled with ones.
    p.WriteU64(static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(row.Card().playerId))));
    SendPacket(p, 0, 0);
}

// Reverses OpenBox for the last chosen box, after a failed use of the item or a result that undoes
// the opening: the count drops from 2 to 1, for example, and the row can be opened again.
void CResultEvaluationReward::Undo()
{
    --m_opened;
    if (CResultEvaluationRewardListItem* chosen = Row(m_chosen))
        chosen->SetOpened(false);
    for (int r = 0; r < kRewardBoxCount; ++r)
        if (CResultEvaluationRewardListItem* row = Row(r); row && !row->Opened())
            row->ShowOpenButton(true);
    ResultHost().OpenCardScreen();
}

void CResultEvaluationReward::Replace(int row, SResultEvaluationRewardInfo const& info)
{
    auto* list = GetChild<CResultEvaluationRewardList>(kRewardList);
    if (!list || row >= list->Items().GetCount())
        return;
    // The list gets its own copy, since the caller's record is a local that ends with its loop
    // pass.
    list->Items()[row] = new SResultEvaluationRewardInfo(info);
}

// Reads the chosen box, the players for the other boxes and a result code, whose value decides
// what the rest of the body holds. A card or special result updates the records and refreshes the
// list; any other code is a refusal with a message.
void CResultEvaluationReward::OnBoxResult(CInPacket& packet)
{
    IResultHost& host = ResultHost();
    const int chosen = packet.ReadU8();
    std::vector<std::uint32_t> others;
    for (int i = 0; i < kRewardBoxCount - 1; ++i) {
        const std::uint32_t player = packet.ReadU32();
        const std::int32_t price = static_cast<std::int32_t>(packet.ReadU32());
        const std::uint16_t rate = packet.ReadU16();
        // The prices are entered before the rows are refreshed, because Redraw asks the same
        // client for the price class behind the frame's colour. This happens whatever the result
        // code is.
        CAuctionStdPriceClient::GetInstance()->ModifyPriceInfo(static_cast<std::int32_t>(player), 0, price, rate);
        others.push_back(player);
    }
    packet.ReadU8();
    const int code = packet.ReadU8();
    // In event mode one unopened box besides the chosen one holds tickets.
    int ticketRow = -1;
    if (m_mode == kBoxEvent) {
        std::vector<int> candidates;
        for (int r = 0; r < kRewardBoxCount; ++r)
            if (CResultEvaluationRewardListItem* row = Row(r); row && r != chosen && !row->Opened())
                candidates.push_back(r);
        // With no candidate the row stays -1, which matches no box, so no tickets are handed out.
        if (!candidates.empty())
            ticketRow = candidates[static_cast<std::size_t>(host.RandomBelow(static_cast<int>(candidates.size())))];
    }
    auto* list = GetChild<CResultEvaluationRewardList>(kRewardList);
    std::size_t next = 0;
    // The other boxes reveal their contents only when no further opening is allowed. With a
    // double-open use left after the first box, they stay shut.
    const bool closed = !MayOpen();
    // Fills the record of a box the user did not open and tells whether it should replace the old
    // one. `next` moves on only when a player is used, so the ticket box does not use one up.
    const auto fillOthers = [&](SResultEvaluationRewardInfo& info, CResultEvaluationRewardListItem* row) {
        if (!row || row->Opened() || !closed)
            return false;
        if (info.index == ticketRow && m_event) {
            // The count runs from 1 to the event's maximum, so a maximum of 5 gives 1 to 5. A
            // maximum of 0 or less is raised to 1 and gives exactly one ticket.
            info.tickets = 1 + host.RandomBelow(std::max(m_event->ticketMax, 1));
        } else if (next < others.size()) {
            info.card = SCard {};
            info.card.playerId = others[next++];
            info.hasCard = true;
        }
        return true;
    };
    if (code == kBoxResultCard || code == kBoxResultSpecial) {
        SCard won;
        int extra = 0;
        // The two results have different bodies: a card is preceded by one dropped byte, a special
        // result has a single byte instead.
        if (code == kBoxResultCard) {
            packet.ReadU8();
            won.ReadWithStdPrice(packet, CAuctionStdPriceClient::GetInstance());
        } else {
            extra = packet.ReadU8();
        }
        m_chosen = chosen;
        for (int k = 0; k < kRewardBoxCount && list; ++k) {
            SResultEvaluationRewardInfo info;
            info.index = k;
            info.state = m_mode;
            CResultEvaluationRewardListItem* row = Row(k);
            bool changed = false;
            if (k == chosen) {
                if (code == kBoxResultCard) {
                    info.card = won;
                    info.hasCard = true;
                } else {
                    info.extra = extra;
                }
                changed = true;
            } else if (code == kBoxResultCard) {
                // After a special result the other boxes get players but no tickets, even in event
                // mode.
                changed = fillOthers(info, row);
            } else if (row && !row->Opened() && closed && next < others.size()) {
                info.card.playerId = others[next++];
                info.hasCard = true;
                changed = true;
            }
            // Rows that did not change keep their old record, so a box opened earlier doesn't lose
            // its card.
            if (changed)
                Replace(k, info);
            if (changed && info.tickets > 0)
                LogInfo("[CResultEvaluationReward] box %d: %d tickets", k, info.tickets);
        }
        if (list)
            list->RefreshItems(1);
        // A special result brings no card, so a second request is sent for the same box.
        if (code == kBoxResultSpecial) {
            CSendPacket p(kRewardExtraRequest);
            p.WriteU32(kRewardExtraConstant);
            p.WriteU8(static_cast<std::uint8_t>(chosen));
            SendPacket(p, 0, 0);
        }
        LogInfo("[CResultEvaluationReward] box %d: player %u", chosen, code == kBoxResultCard ? won.playerId : 0u);
    } else {
        // Any other code carries a text for the user, which may be empty and is then not shown.
        const std::u16string message = BoxText(packet.ReadString());
        if (code == kBoxResultUnhealthy)
            Fill(kBoxUnhealthy);
        if (!message.empty())
            host.ShowBox(message, 1);
        // Comes after the message, because Undo also moves on to the card screen.
        if (code == kBoxResultUndone)
            Undo();
        LogInfo("[CResultEvaluationReward] box %d refused: code %d", chosen, code);
    }
    // Sent after a refusal just as after a win.
    SendPacket(CSendPacket(kRewardAfterResult), 0, 0);
    // ShowNotice would overwrite the event's own notice and could bring the buy button back.
    if (!m_event)
        ShowNotice();
}

void CResultEvaluationReward::OnConverted(CInPacket& packet)
{
    IResultHost& host = ResultHost();
    const std::u16string message = BoxText(packet.ReadString());
    packet.ReadU32();
    // A text in the answer means the conversion did not go through: it is shown, and the card and
    // its buttons stay on the row.
    if (!message.empty()) {
        host.ShowBox(message, 1);
        return;
    }
    CResultEvaluationRewardListItem* row = Row(m_converting);
    if (!row)
        return;
    const auto player = static_cast<std::int32_t>(row->Card().playerId);
    const std::u16string joined =
        BoxText(FormatLocalized(kRewardJoinedFormat, BoxText(GetPlayerNameWithIcon(player)).c_str()));
    // The share texts: the nickname is the user's own text, escaped into
    // their markup; the stat total is the static data's.
    COBPermanentData const* data = COBPermanentData::Published();
    // As in Redraw, missing static data or an unknown team leaves the stat total at 0 rather than
    // stopping the announcement.
    const std::int32_t team = data ? data->FindTeamOfPlayer(player, 0) : 0;
    OBPlayerVarAttrAndPosition const* block = data && team ? data->FindTeamPlayer(player, team) : nullptr;
    const std::u16string nick = EscapeMarkupText(host.ManagerNickname());
    const std::u16string name = BoxText(GetPlayerDisplayName(player));
    const std::u16string share = BoxText(FormatLocalized(kRecruitShareText, nick.c_str(), name.c_str()));
    const std::u16string shareStats = BoxText(FormatLocalized(kRecruitShareStatText, nick.c_str(), name.c_str(),
                                                              block ? SumPlayerStats(block->block, false) : 0));
    // If the host can't show the share box, the plain joined notice appears instead.
    if (!host.ShowRecruitShare(share, shareStats, joined))
        host.ShowModeless(joined);
    row->HideCardDetails();
}

int CResultEvaluationReward::OnPacket(int type, CInPacket& packet)
{
    // The base class sees the packet first and may read from it, so the position is put back
    // before this class reads the same body.
    const std::uint32_t at = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    IResultHost& host = ResultHost();
    switch (type) {
    case kRewardBoxResult: OnBoxResult(packet); return 0;
    case kRewardConverted: OnConverted(packet); return 0;
    case kRewardSwallowed: return 1;
    case kRewardEventReward: host.OpenEventReward(packet.ReadU32()); return 0;
    case kRewardPriceList: {
        // These two bytes are only a peek. For a successful list of the right kind the position is
        // rewound, so that the host reads the body from its start.
        const int kind = packet.ReadU8();
        const int ok = packet.ReadU8();
        if (ok == 0 || kind != kRewardPriceKind)
            return 0;
        packet.SetReadPos(at);
        host.HandPriceList(packet);
        return 1;
    }
    case kRewardItemUsed: {
        // Sixteen bytes come before the fields used here and are skipped.
        std::uint8_t skipped[16];
        packet.ReadBytes(skipped, sizeof skipped);
        const int kind = packet.ReadU8();
        const std::uint32_t item = packet.ReadU32();
        const std::int32_t result = static_cast<std::int32_t>(packet.ReadU32());
        // Answers about other items are left alone; acting on them would send or undo an opening
        // nobody asked for.
        if (kind != kRewardItemUseKind || item != kDoubleOpenItem)
            return 0;
        // The second half of OpenBox's second opening. A negative result takes the box back, while
        // zero or more sends the request that was held until now.
        if (result < 0)
            Undo();
        else
            SendOpen(true);
        return 0;
    }
    case 137: {
        // The settlement: an abnormal end or an AFS penalty below 1.0
        // refuses every box.
        int endCode = 0;
        // Both the end code and the manager record must be available, or the boxes stay as they
        // are. End code 0 with a penalty of 0.5 refuses them; end code 8 with 1.0 does not.
        if (host.MatchEndCode(endCode) && host.HasManagerRecord() &&
            ((endCode != 0 && endCode != 8) || host.AfsPenalty() < 1.0f))
            Fill(kBoxNotCompleted);
        return 0;
    }
    default: return 0;
    }
}

int CResultEvaluationReward::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kRewardBuyButton))
        return CInrCtrl::OnChildBtnClicked(id, param);
    // The purchase itself is the host's. A new use shows up in MayOpen without any change here,
    // since the uses are not stored in the pane.
    ResultHost().BuyDoubleOpenItem();
    return 1;
}
