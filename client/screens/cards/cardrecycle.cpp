// The recycling tab, its side list and its preview.
#include "client/screens/cards/cardrecycle.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/cardqueries.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/screens/cards/cardview.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

namespace {

// Lets the user tick cards in a list, shows them in a side list with a preview of the result, and
// sends them to the server to be turned into one new card. The ticks in the card list are the
// single source: the side list and the preview are rebuilt from them on each update, so a change
// of ticks has to be followed by UpdateAll. Pressing recycle checks the count, asks, and sends the
// request; the answer comes back through OnPacket and ends in a refusal text or the opened card.
// Boxes and the result dialog can be replaced through a seam shared by the whole program.
constexpr char16_t kAsk[] =
    u"선택한 <font color='blue'> 5장</font>의 유니폼 카드를 재활용하여 <font color='blue'> 새로운</font>\n카드를 만듭니다. "
    u"사용한 재료 카드는 <font color='red'> 사라집니다.</font>\n\n정말 <font color='blue'> 재활용</font> 하시겠습니까?";
constexpr char16_t kNeedFive[] =
    u"<font color='green'>카드 재활용</font>을 하려면 총<font color='red'> %d장</font>의 유니폼 카드가 필요 합니다.";
constexpr char16_t kRecycling[] = u"카드를 재활용하고 있습니다.";
constexpr char16_t kOrHigher[] = u"%s 이상";
char16_t const* const kColourNames[] = {u"파란색 유니폼 카드", u"녹색 유니폼 카드", u"빨간색 유니폼 카드", u"보라색 유니폼 카드"};

// A static inside the function is built on first use, so it exists however early another file's
// start-up code sets it. Members left empty mean the real box or dialog is used.
SCardRecycleSeam& Seam()
{
    static SCardRecycleSeam seam;
    return seam;
}

std::u16string U16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
std::u16string Decimal(std::int64_t n)
{
    const std::string s = std::to_string(n);
    // Copying byte by byte is enough, because the digits and the minus sign have the same values
    // in UTF-16.
    return std::u16string(s.begin(), s.end());
}

void SetText(CPane* pane, std::u16string const& text)
{
    // A missing child and a child that is not a text control both give null here, so callers pass
    // GetChildByIndex results on unchecked.
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// The first attribute set of a player: the sum of its attributes and bonus.
bool FirstSetTotal(COBPermanentData const& data, std::uint32_t player, int& total)
{
    OBPlayer* p = data.FindPlayer(static_cast<std::int32_t>(player));
    if (!p || p->blocks.GetCount() == 0)
        return false;
    // The loop returns in its first pass; it is just the way to reach the first entry of the map.
    // The return value keeps "no attributes" apart from a total that happens to be 0.
    for (auto it = p->blocks.begin(); it != p->blocks.end(); ++it) {
        total = SumPlayerStats(it->value.block, false);
        return true;
    }
    return false;
}

} // namespace

void SetCardRecycleSeam(SCardRecycleSeam seam) { Seam() = std::move(seam); }

std::u16string CardTypeName(std::int32_t type)
{
    switch (type) {
    case 0: return u"일반 카드";
    case 1: return u"월드컵 카드";
    case 2: return u"W 카드";
    case 3: return u"전설 카드";
    case 4: return u"오르바 월드 일레븐 카드";
    case 10:
    case 11: return u"시즌 카드";
    default: return u"";
    }
}

// Grades are stored from 0 and shown from 1: 0 gives "+1", 9 gives "+10", and from 10 on the name
// is empty.
std::u16string CardGradeName(std::uint32_t grade) { return grade < 10 ? u"+" + Decimal(grade + 1) : u""; }

SRecyclePreview RecyclePreview(std::vector<SCardData> const& ticked, COBPermanentData const& data)
{
    SRecyclePreview out;
    // With nothing ticked the three texts stay empty, which also clears the preview. The steps
    // below rely on at least one card: players[0], the minimum grade and the division.
    if (ticked.empty())
        return out;
    std::vector<std::int32_t> players;
    std::vector<std::uint32_t> grades;
    int sum = 0;
    bool complete = true;
    for (SCardData const& c : ticked) {
        OBPlayer* p = data.FindPlayer(static_cast<std::int32_t>(c.playerId));
        players.push_back(static_cast<std::int32_t>(c.playerId));
        grades.push_back(c.grade);
        int total = 0;
        if (FirstSetTotal(data, c.playerId, total))
            sum += total;
        else
            complete = false;
    }
    // The lowest rank: a plain minimum search, the season types drawing
    // their rank again at each comparison.
    std::int32_t lowest = players[0];
    // A player replaces the current lowest when it compares strictly below it, so among equals the
    // card ticked first stays. Five cards make four comparisons.
    for (std::size_t i = 1; i < players.size(); ++i)
        if (CompareRecycleOrder(players[i], lowest, &data) < 0)
            lowest = players[i];
    OBPlayer* first = data.FindPlayer(lowest);
    // A player missing from the data counts as type 0, the ordinary card.
    out.typeText = U16(FormatLocalized(kOrHigher, CardTypeName(first ? first->playerClass : 0)));
    out.gradeText = CardGradeName(*std::min_element(grades.begin(), grades.end()));
    // Integer division drops the fraction: five totals adding up to 352 show 70. If one player had
    // no attributes the average is shown as 0, since a sum over the others would mislead.
    out.averageText = Decimal(complete ? sum / static_cast<int>(ticked.size()) : 0);
    return out;
}

// The layout is a four-byte count, then twelve bytes a card: both halves of the serial and the
// player. Five cards make 64 bytes. The count written is the constant, not the size of the list,
// so the caller must pass exactly that many cards, which Recycle checks.
std::vector<std::uint8_t> RecycleRequestBody(std::vector<SCardData> const& ticked)
{
    CSendPacket p;
    // Without a message id, the result is the bare body; Recycle puts it behind the id of its own
    // packet.
    p.Init(-1);
    p.WriteU32(static_cast<std::uint32_t>(kRecycleCards));
    for (SCardData const& c : ticked) {
        p.WriteU32(c.serialLow);
        p.WriteU32(c.serialHigh);
        p.WriteU32(c.playerId);
    }
    return std::vector<std::uint8_t>(p.GetPayload(), p.GetPayload() + p.GetLength());
}

// ------------------------------------------------------------ side list

PCardRecycleList::PCardRecycleList()
{
    for (int i = 0; i < kRecycleCards; ++i)
        RegisterChildCreator([]() -> CPane* { return new PCardRecycleListItem(); }, SStaticID {i});
}

int PCardRecycleListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A non-null id speaks of a child further down; null means that this row itself got new data.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    SCardData const* row = PCardList::GetRowData(this);
    const bool empty = !row || row->marked == 0;
    // The comparison flips with the row's state: an empty row shows its kEmpty child and hides the
    // rest, a filled one does the opposite.
    for (int i = 0; i < static_cast<int>(m_children.size()); ++i)
        if (CPane* c = GetChildByIndex(i))
            c->Show(empty == (i == kEmpty) ? 1 : 0, 0);
    if (empty)
        return CInrCtrl::OnChildItemData(id, param);
    COBPermanentData* data = GetPermanentData();
    OBPlayer* player = data ? data->FindPlayer(static_cast<std::int32_t>(row->playerId)) : nullptr;
    if (!player)
        return CInrCtrl::OnChildItemData(id, param);
    SCard card;
    // The frame needs the card's kind and remaining games, taken from the user's card pool, where
    // the two halves of the serial identify the card.
    CMyCardPool::GetInstance()->FindCard(row->serialLow, row->serialHigh, card);
    const bool applied = SquadTeamBonus(row->playerId);
    if (auto* frame = GetChild<CImgCtrl>(kFrame))
        frame->SetState(GetCardFrameIndex(card.grade, card.kind, card.remainingGames, applied));
    if (auto* grade = GetChild<CTxtCtrl>(kGrade)) {
        // Black while the card has games left and no team bonus applies, white in the other cases.
        grade->SetFontColor(card.remainingGames > 0 && !applied ? 0xff000000u : 0xffffffffu);
        // Grade 3 reads "+4", and "+6" when the team bonus adds its two steps.
        grade->SetText(u"+" + Decimal(row->grade + 1 + (applied ? 2 : 0)), 1);
    }
    const std::int32_t team = data->FindTeamOfPlayer(static_cast<std::int32_t>(row->playerId), -1);
    if (OBPlayerVarAttrAndPosition* in = data->FindTeamPlayer(static_cast<std::int32_t>(row->playerId), team)) {
        if (auto* line = GetChild<CImgCtrl>(kLine))
            line->SetState(GetPositidaZuri(in->position) + 1);
        SetText(GetChildByIndex(kPosition), ToU16String(GetPositionName(in->position, true)));
        SetText(GetChildByIndex(kTotal), Decimal(SumPlayerStats(in->block, false)));
    }
    SetText(GetChildByIndex(kName), ToU16String(GetPlayerNameWithIcon(static_cast<int>(row->playerId))));
    SetText(GetChildByIndex(kTeam), ToU16String(GetTeamNameOrCustom(team, nullptr)));
    return CInrCtrl::OnChildItemData(id, param);
}

int PCardRecycleListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kGiveBack) {
        SCardData* row = PCardList::GetRowData(this);
        // The row does not know its tab, so it climbs the parents until it meets the recycling
        // tab. Without row data the loop does not start and the click is simply used up.
        for (CPane* p = GetParent(); p && row; p = p->GetParent())
            if (auto* screen = dynamic_cast<PCardRecycle*>(p)) {
                // The row belongs to the side list, which is emptied and refilled on an update;
                // the copy keeps the card independent of it.
                const SCardData copy = *row;
                if (PRecycleList* list = screen->List())
                    list->ToggleCard(copy);
                // Toggling changes the tick in the card list alone; this brings the side list and
                // the preview back in line with it.
                screen->UpdateAll();
                break;
            }
        return 0;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ the tab

PCardRecycle::PCardRecycle()
{
    RegisterChildCreator([]() -> CPane* { return new TCardView<PRecycleList>(); }, SStaticID {kView});
    RegisterChildCreator([]() -> CPane* { return new PCardRecycleList(); }, SStaticID {kSide});
    RegisterChildCreator([]() -> CPane* { return new PCardRecycleResult(); }, SStaticID {kPreview});
}

PRecycleList* PCardRecycle::List()
{
    CPane* view = GetChildByIndex(kView);
    // The list sits inside the view, so it is null until the view exists, and callers check for
    // that.
    return view ? view->GetChild<PRecycleList>(PCardView::kList) : nullptr;
}

std::vector<SCardData> PCardRecycle::Ticked()
{
    std::vector<SCardData> out;
    if (PRecycleList* list = List()) {
        ZList<SCardData> marked;
        list->CollectMarked(marked);
        // GetNext returns the current element and moves the position on, so the loop needs no step
        // of its own.
        for (SCardData* p = marked.GetHeadPosition(); p;) out.push_back(*marked.GetNext(p));
    }
    return out;
}

void PCardRecycle::FillSide(std::vector<SCardData> const& ticked)
{
    PCardRecycleList* side = Side();
    if (!side)
        return;
    side->Items().RemoveAll();
    // The side list gets one entry for each of its rows whatever the number of ticks. With two
    // ticked, rows 0 and 1 carry cards and the others a fresh record, which the row draws as
    // empty. Ticks beyond the last row are not shown here.
    for (int i = 0; i < side->Rows(); ++i) {
        ZRef<SCardData> row = new SCardData();
        if (i < static_cast<int>(ticked.size()))
            *row = ticked[static_cast<std::size_t>(i)];
        side->Items().Add(row);
    }
    side->RefreshItems(0);
}

int PCardRecycle::OnInitialUpdate()
{
    if (auto* box = GetChild<CComboCtrl>(kColours)) {
        box->ResetContent();
        for (int i = 0; i < 4; ++i) box->AddItem(kColourNames[i], i, 0, 0, u"");
        box->SetCurSel(0, 0);
    }
    FillSide({});
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

void PCardRecycle::OnUpdate()
{
    const std::vector<SCardData> ticked = Ticked();
    FillSide(ticked);
    CPane* preview = GetChildByIndex(kPreview);
    COBPermanentData* data = GetPermanentData();
    // Without the player data there is nothing to compute from, and the preview keeps its texts.
    if (preview && data) {
        const SRecyclePreview p = RecyclePreview(ticked, *data);
        SetText(preview->GetChildByIndex(5), p.typeText);
        SetText(preview->GetChildByIndex(6), p.gradeText);
        SetText(preview->GetChildByIndex(7), p.averageText);
    }
    CInrCtrl::OnUpdate();
}

int PCardRecycle::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kColours)
        return 0;
    return CInrCtrl::OnChildSelChanged(id, param);
}

int PCardRecycle::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int length = CPaneID::Length(id);
    // A path of four parts is view, list, row and the row's child 0: a click inside the card list
    // that may have changed a tick. After the update it still goes on to the base class, since the
    // switch takes paths of one part and turns the others into -1.
    if (length == 4 && CPaneID::GetIndex(id, 0) == kView && CPaneID::GetIndex(id, 1) == PCardView::kList &&
        CPaneID::GetIndex(id, 3) == 0)
        UpdateAll();
    switch (length == 1 ? CPaneID::GetIndex(id, 0) : -1) {
    case kReload:
        if (PRecycleList* list = List())
            list->Reload(0);
        UpdateAll();
        return 1;
    case kRecycle: Recycle(); return 1;
    default: return CInrCtrl::OnChildBtnClicked(id, param);
    }
}

void PCardRecycle::Recycle()
{
    const std::vector<SCardData> ticked = Ticked();
    // Exactly the required number, neither fewer nor more, because the request states that count
    // as a constant.
    if (ticked.size() != static_cast<std::size_t>(kRecycleCards)) {
        const std::u16string text = U16(FormatLocalized(kNeedFive, kRecycleCards));
        if (Seam().box)
            Seam().box(text);
        else
            ShowMessageBoxNoDimmer(text);
        LogInfo("[PCardRecycle] %zu cards ticked: nothing sent", ticked.size());
        return;
    }
    if (!(Seam().ask ? Seam().ask(kAsk) : ShowMessageBox(kAsk, 3)))
        return;
    const std::vector<std::uint8_t> body = RecycleRequestBody(ticked);
    CSendPacket p(kRecycleRequest);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    // Names the message that answers the request and how long to wait for it; OnPacket picks that
    // answer up.
    SendPacket(p, kRecycleAnswer, kRecycleTimeoutMs);
    LogInfo("[PCardRecycle] five cards sent to be recycled");
}

int PCardRecycle::OnPacket(int type, CInPacket& packet)
{
    if (type == PCardList::kCardListMessage) {
        // The card list's contents have changed, so the side list and the preview are rebuilt.
        // Returning 0 leaves the message open to others.
        UpdateAll();
        return 0;
    }
    if (type != kRecycleAnswer)
        return CInrCtrl::OnPacket(type, packet);
    CInrCtrl::OnPacket(type, packet);
    // Taken after the base class has seen the packet, so a failed read goes back to where this
    // handler started, not to the packet's beginning.
    const std::uint32_t at = packet.GetReadPos();
    try {
        // The first byte decides the rest: 0 is followed by the server's refusal text, another
        // value by the new card and four effect bytes. The reads must keep this order.
        if (packet.ReadU8() == 0) {
            const std::u16string text = U16(packet.ReadString());
            LogInfo("[PCardRecycle] refused");
            if (Seam().box)
                Seam().box(text);
            else
                ShowMessageBox(text, 1);
            return 0;
        }
        SCard card;
        card.ReadWithStdPrice(packet);
        std::uint8_t extra[4] = {};
        for (std::uint8_t& b : extra) b = packet.ReadU8();
        LogInfo("[PCardRecycle] recycled into card %u of player %u", card.cardId, card.playerId);
        if (Seam().openResult) {
            Seam().openResult(card, extra);
        } else {
            ZRef<CCardOpenDetailDlg> dialog = new CCardOpenDetailDlg();
            const SCardOpenEffect effect {extra[0], extra[1], extra[2], extra[3]};
            // The status line is set after a successful Open, when the detail pane can be asked
            // for.
            if (dialog->Open(0, &effect, card))
                if (PCardOpenDetail* detail = dialog->Detail())
                    SetText(detail->GetChildByIndex(CCardOpenDetailDlg::kStatusLine), kRecycling);
        }
        return 1;
    } catch (ZException const&) {
        // A read past the end throws, which lands here before a dialog has been opened. The
        // position is put back and the message counts as handled.
        packet.SetReadPos(at);
        LogError("[PCardRecycle] answer 238 cut short");
        return 1;
    }
}
