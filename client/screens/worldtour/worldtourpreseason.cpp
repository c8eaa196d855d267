// The world tour's pre-season (see worldtourpreseason.h).
#include "client/screens/worldtour/worldtourpreseason.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/worldcupmessages.h"
#include "client/net/packet.h"
#include "client/screens/rooms/findmatch.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/screens/worldtour/worldtourlobby.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/screens/worldtour/worldtourpanes.h"

#include <algorithm>
#include <sstream>

namespace {

// Draws the pre-season screen and its popups, and carries a start request through to a match.
// Static tables and the player's points become band and event-match records; these go into list
// controls, whose rows draw themselves in OnChildItemData. The screen asks for entry on event 2050
// and goes on only when the reply reaches OnPacket, which either asks for a match by packet or
// opens the find-match dialog. The win-point bar is shared by the screen and the reward popups,
// but only the screen searches for the next reward. The popups are opened by name through the
// openers registered at the end, which check the number of values first.
constexpr char16_t kWtsDescription[] =
    u"프리시즌에는 다른 사용자들은 물론, 다양한 인공지능 플레이어들과 함께\n시즌을 진행합니다. 승점  <font "
    u"color='blue'>%d</font>점을 모으면 월드투어 정규시즌이 시작됩니다.";
constexpr char16_t kWtsGoal[] = u"%d 점";
constexpr char16_t kWtsRewardTitle[] = u"승점  <font color='red'>%d</font>점 보상";
constexpr char16_t kWtsLP[] = u"%s LP";
constexpr char16_t kWtsNoItem[] = u"itemslot\\noitem.tga";
constexpr char16_t kWtsReward[] = u"승점 +%d   <img>worldtour\\lp_s.tga</img> %sLP";
constexpr char16_t kWtsChallenge[] = u"%s 팀에게 도전하시겠습니까?";
constexpr char16_t kWtsWon[] = u"이벤트 매치에서  <font color='red'>%s 팀</font>을 상대로 승리했습니다.";
constexpr char16_t kWtsWonPoints[] = u"승점  <font color='red'>%d</font>점";
constexpr char16_t kWtsPassed[] = u"승점  <font color='red'>%d점</font>을 돌파했습니다.";
// Indexed by level, so 0 is E and 4 is A. The order must match the descriptions below, since both
// are read with the same level.
constexpr char16_t const* kWtsLetters[] = {u"E", u"D", u"C", u"B", u"A"};
constexpr char16_t const* kWtsDescriptions[] = {u"게임을 막 시작하는 수준의 팀", u"프리시즌에서 적응하는 단계",
                                                u"프리시즌에서 좋은 성적을 거둘만한 팀",
                                                u"다른 사람들과도 경쟁할 수 있는 실력",
                                                u"정규시즌에서 충분한 실력을 발휘할 수 있는 수준"};

std::u16string WtsCommas(std::int32_t v) { return ToU16String(FormatNumberWithCommas(v)); }
COBPermanentData const* WtsData() { return COBPermanentData::Published(); }
// Looks the computer team up by the record's first two values together. Null means that the static
// data is not published or has no such pair, so callers test the result before they use the name
// or the stage.
SWorldTourPreSeasonAiTeam const* WtsTeam(SWorldTourPreSeasonEventMatch const& m)
{
    COBPermanentData const* data = WtsData();
    return data ? data->FindPreSeasonAiTeam(m.values[0], m.values[1]) : nullptr;
}


// The factory for the main screen switch. A failed Create gives null, and the log line is written
// only for a screen that was created.
CPane* WtsNewPreSeason()
{
    ZRef<CWorldTourPreSeason> pane = new CWorldTourPreSeason();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CWorldTourPreSeason] shown");
    return pane.get();
}

} // namespace

std::u16string MakePreSeasonAnalysisLine(COBPermanentData const& data, std::int32_t points, std::int32_t matches,
                                         std::int32_t teamPoints)
{
    std::u16string line;
    // The position is the table's key: 0 for points, 1 for matches, 2 for team points. Reordering
    // these would test a value against another kind's bounds.
    const std::int32_t values[3] = {points, matches, teamPoints};
    for (std::int32_t kind = 0; kind < 3; ++kind) {
        ZArray<SWorldTourPreSeasonAnalysis> const* table = data.m_preSeasonAnalysis.Lookup(kind);
        // A kind without a table adds nothing, and the other kinds still get their text.
        if (!table)
            continue;
        // Both bounds are inclusive. Where entries overlap, the earlier one in the table wins, and
        // a value that no entry holds adds neither text nor space.
        for (SWorldTourPreSeasonAnalysis const& a : *table)
            if (a.value1 <= values[kind] && values[kind] <= a.value2) {
                line += u" " + ToU16String(a.text);
                break;
            }
    }
    return line;
}

SPreSeasonBands MakePreSeasonBands(std::int32_t current, std::int32_t rewarded,
                                   std::vector<SWorldTourPreSeasonReward> const& rewards, bool search)
{
    SPreSeasonBands out;
    const int rows = PWorldTourPreSeasonWinPointList::kRows;
    // 40 / 4 gives steps of 10, so the bands are 0-10, 10-20, 20-30 and 30-40. The division is
    // whole, so a goal that is not a multiple of the row count would leave the last band short of
    // it.
    const int step = kPreSeasonGoal / rows;
    for (int i = 0; i < rows; ++i) {
        SWorldTourMainStatusPoint b;
        b.from = i * step;
        b.to = (i + 1) * step;
        b.width = PWorldTourPreSeasonWinPoint::kBandWidth;
        b.current = current;
        // The kind tells the row how to treat totals outside the bar: the first band takes in what
        // lies below it, the last what lies above.
        b.kind = i == 0 ? SWorldTourMainStatusPoint::kFirst
                        : i == rows - 1 ? SWorldTourMainStatusPoint::kLast : SWorldTourMainStatusPoint::kMiddle;
        // Bands ending at or below the rewarded total are passed over, and the search ends with
        // the first hit, so at most one band is marked. With rewarded 10 and rewards at 20 and 40,
        // band 0-10 is skipped, since 10 < 10 is false, and band 10-20 takes the reward at 20 as
        // index 0.
        if (search && out.rewardIndex < 0 && rewarded < b.to) {
            for (std::size_t r = 0; r < rewards.size(); ++r) {
                // The walk relies on rewards sorted by rising points. It stops at the first one
                // that reaches the band's end; were 40 listed before 20, band 10-20 would stop at
                // 40 and miss its own reward.
                const std::int32_t points = rewards[r].values[0];
                if (points < b.to)
                    continue;
                // Only a reward exactly on the band's end counts. One at 15 would be passed over
                // for band 10-20 and match no other band.
                if (points == b.to) {
                    out.rewardIndex = static_cast<int>(r);
                    b.rewardMark = 1;
                }
                break;
            }
        }
        out.bands.push_back(b);
    }
    return out;
}

// ------------------------------------------------------------ win points

int PWorldTourPreSeasonWinPointListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The parameter is taken as row data only when the id is null. The cast then turns away items
    // of another type.
    auto* b = id ? nullptr : dynamic_cast<SWorldTourMainStatusPoint*>(reinterpret_cast<CTRLDATA*>(param));
    // A zero width or equal ends leave the row as it is, which also keeps the division below from
    // a zero divisor.
    if (!b || b->width == 0 || b->to == b->from)
        return CInrCtrl::OnChildItemData(id, param);
    // The lower end belongs to the band and the upper end to the next, so exactly one of the four
    // bands shows the marker. At 10 points band 0-10 hides it and band 10-20 shows it. Totals
    // below 0 stay with the first band and those of 40 and more with the last.
    const bool visible = b->kind == SWorldTourMainStatusPoint::kFirst  ? b->current < b->to
                         : b->kind == SWorldTourMainStatusPoint::kLast ? b->current >= b->from
                                                                       : b->from <= b->current && b->current < b->to;
    wtpane::Show(this, kMarker, visible);
    wtpane::Show(this, kText, visible);
    // Pixels from the band's left edge. With 14 points in band 10-20 and a width of 103 this is 4
    // * 103 / 10 = 41.2, so the marker goes to 41. For the other bands the result lies outside 0
    // to 103.
    double pos = (static_cast<double>(b->current) - b->from) * b->width / (b->to - b->from);
    if (b->kind == SWorldTourMainStatusPoint::kFirst && pos < 0)
        pos = 0;
    if (b->kind == SWorldTourMainStatusPoint::kLast && pos > b->width)
        pos = b->width;
    // Only the horizontal place changes, each child keeping its own top. The text stands two
    // pixels to the right of the marker.
    for (int c : {int(kMarker), int(kText)})
        if (CPane* p = GetChildByIndex(c))
            p->SetPosition(static_cast<int>(pos) + (c == kText ? 2 : 0), p->GetRect().top, 1);
    wtpane::Text(this, kText, LobbyFormat(kWtsGoal, b->current));
    if (auto* bar = GetChild<CPrgCtrl>(kBar)) {
        bar->SetRange(b->width);
        // The clamp is what makes the rows read as one bar. At 14 points band 0-10 computes 144.2
        // and is filled to 103, while band 20-30 computes -61.8 and stays empty.
        bar->SetPos(static_cast<std::int32_t>(std::clamp<double>(pos, 0, b->width)), PWorldTourPointItem::kFillMs, 0);
    }
    wtpane::Show(this, kMark, b->rewardMark != 0);
    return CInrCtrl::OnChildItemData(id, param);
}

PWorldTourPreSeasonWinPointList::PWorldTourPreSeasonWinPointList()
{
    // The ids 0 to 3 are the row positions. The band builder uses the same row count, so each band
    // has a row.
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PWorldTourPreSeasonWinPointListItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

PWorldTourPreSeasonWinPoint::PWorldTourPreSeasonWinPoint()
{
    RegisterChildCreator(&NewPane<PWorldTourPreSeasonWinPointList>, SStaticID {kList});
}

int PWorldTourPreSeasonWinPoint::OnInitialUpdate()
{
    wtpane::Text(this, kGoal, LobbyFormat(kWtsGoal, kPreSeasonGoal));
    return CInrCtrl::OnInitialUpdate();
}

namespace {
// Copies the reward table into a vector so that it can be indexed. Without static data it is
// empty, and the bar is drawn without a reward.
std::vector<SWorldTourPreSeasonReward> WtsRewards()
{
    std::vector<SWorldTourPreSeasonReward> v;
    if (COBPermanentData const* data = WtsData())
        for (SWorldTourPreSeasonReward const& r : data->m_preSeasonRewards)
            v.push_back(r);
    return v;
}
void WtsFill(PWorldTourPreSeasonWinPointList* list, std::vector<SWorldTourMainStatusPoint> const& bands)
{
    if (!list)
        return;
    // The old items go first, so a second call replaces the bands instead of adding four more.
    // Each band is copied into an object of its own, because the list holds references and the
    // vector dies with the caller.
    list->Items().RemoveAll();
    for (SWorldTourMainStatusPoint const& b : bands)
        list->Items().Add(ZRef<SWorldTourMainStatusPoint>(new SWorldTourMainStatusPoint(b)));
    list->RefreshItems(1);
}
} // namespace

// The total won so far and the total already rewarded are separate, as points can fall while
// rewards stay taken. When no band has a reward, the reward's picture and texts are left
// untouched.
void PWorldTourPreSeasonWinPoint::Set(std::int32_t current, std::int32_t rewarded)
{
    const std::vector<SWorldTourPreSeasonReward> rewards = WtsRewards();
    const SPreSeasonBands b = MakePreSeasonBands(current, rewarded, rewards, true);
    WtsFill(List(), b.bands);
    if (b.rewardIndex >= 0) {
        // The index refers to the vector that was searched, so both steps must use the same copy.
        // A record holds points, item and LP in that order.
        SWorldTourPreSeasonReward const& r = rewards[static_cast<std::size_t>(b.rewardIndex)];
        ShowReward(r.values[0], r.values[1], r.values[2]);
    }
}

// The popup already knows its reward, so no search runs and no band is marked. The reward's own
// threshold serves as the current total: at 20 the first two bands are full and the marker stands
// at the left edge of the third.
void PWorldTourPreSeasonWinPoint::SetForPopup(std::int32_t points, std::int32_t item, std::int32_t lp)
{
    WtsFill(List(), MakePreSeasonBands(points, 0, {}, false).bands);
    ShowReward(points, item, lp);
}

void PWorldTourPreSeasonWinPoint::ShowReward(std::int32_t points, std::int32_t item, std::int32_t lp)
{
    CPane* image = GetChildByIndex(kItem);
    // Zero or negative points mean no reward: the empty slot picture is set and the four texts are
    // emptied, so nothing of an earlier reward remains.
    if (points <= 0) {
        wtpane::Text(this, kRewardTitle, u"");
        if (image)
            image->SetBkImage(kWtsNoItem, 0, 0);
        wtpane::Text(this, kItemLabel, u"");
        wtpane::Text(this, kLP, u"");
        return;
    }
    wtpane::Text(this, kRewardTitle, LobbyFormat(kWtsRewardTitle, points));
    // An item the shop does not know gets the empty slot picture and no label, but the title and
    // the LP are still shown.
    OBItemInfo const* info = CShop::GetInstance()->FindItemInfo(item);
    if (image)
        image->SetBkImage(info ? u"item\\" + ToU16String(info->GetIconName()) + u"_s.tga" : std::u16string(kWtsNoItem), 0, 0);
    wtpane::Text(this, kItemLabel, info ? ToU16String(info->GetName()) + u"x" + ToU16String(info->GetIconName2()) : std::u16string());
    wtpane::Text(this, kLP, LobbyFormat(kWtsLP, WtsCommas(lp).c_str()));
}

// ------------------------------------------------------------ event matches

std::u16string PreSeasonLevelLetter(int level)
{
    // The range test guards the array index. A level outside 0 to 4 gives an empty text, not a
    // neighbouring letter.
    return level >= 0 && level < 5 ? LobbyText(kWtsLetters[level]) : std::u16string();
}

std::u16string PreSeasonLevelDescription(int level)
{
    return level >= 0 && level < 5 ? LobbyText(kWtsDescriptions[level]) : std::u16string();
}

std::int32_t PreSeasonProgress()
{
    FreeData const* f = CMyInfo::GetInstance()->FindFreeData(kPreSeasonProgressKey);
    // The added 1 keeps a stored 0 apart from no record at all: the first gives 1, the second 0.
    return f ? f->m_nArg1 + 1 : 0;
}

// Stages are cleared in order, so only the one equal to the progress can be challenged. With
// progress 2, stage 1 is cleared, stage 2 available and stage 3 locked.
EEventMatchState PreSeasonEventMatchState(std::int32_t progress, std::int32_t stage)
{
    return progress < stage ? EEventMatchState::Locked
                            : progress == stage ? EEventMatchState::Available : EEventMatchState::Cleared;
}

int PWorldTourPreSeasonEventMatchListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* m = id ? nullptr : dynamic_cast<SWorldTourPreSeasonEventMatch*>(reinterpret_cast<CTRLDATA*>(param));
    // A record whose second value is not positive names no team, and the row keeps what it shows.
    if (!m || m->values[1] <= 0)
        return CInrCtrl::OnChildItemData(id, param);
    SWorldTourPreSeasonAiTeam const* team = WtsTeam(*m);
    if (!team) {
        // Counts on the letter, name, description and reward having consecutive child numbers, 1
        // to 4. A child numbered between them would be emptied too.
        for (int c = kLetter; c <= kReward; ++c)
            wtpane::Text(this, c, u"");
        wtpane::Show(this, kAvailable, false);
        wtpane::Show(this, kCleared, false);
        return CInrCtrl::OnChildItemData(id, param);
    }
    wtpane::Text(this, kLetter, PreSeasonLevelLetter(m->values[0]));
    wtpane::Text(this, kName, ToU16String(team->name));
    wtpane::Text(this, kDescription, PreSeasonLevelDescription(m->values[0]));
    // The text names the points before the LP, while the record holds the LP at 2 and the points
    // at 3, hence the reversed order.
    wtpane::Text(this, kReward, LobbyFormat(kWtsReward, m->values[3], WtsCommas(m->values[2]).c_str()));
    // The progress is read anew whenever a row is drawn, so refilling the list is enough to show a
    // change. The team's valueD is its stage.
    const EEventMatchState s = PreSeasonEventMatchState(PreSeasonProgress(), team->valueD);
    wtpane::Show(this, kAvailable, s == EEventMatchState::Available);
    wtpane::Show(this, kChallenge, s == EEventMatchState::Available);
    wtpane::Show(this, kCleared, s == EEventMatchState::Cleared);
    return CInrCtrl::OnChildItemData(id, param);
}

int PWorldTourPreSeasonEventMatchListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The click carries no record, so the match comes from the item this row holds. An empty row,
    // or a click on something else, goes to the base.
    auto* m = dynamic_cast<SWorldTourPreSeasonEventMatch*>(m_itemData.get());
    if (!wtpane::IsDirect(id, kChallenge) || !m)
        return CInrCtrl::OnChildBtnClicked(id, param);
    if (SWorldTourPreSeasonAiTeam const* team = WtsTeam(*m)) {
        // Nothing is sent unless the question is answered with a non-zero result. The click counts
        // as dealt with either way, and the base does not see it.
        if (LobbyHost().ShowMessage(LobbyFormat(kWtsChallenge, ToU16String(team->name).c_str()), 3)) {
            CSendPacket p(kWorldTourPreSeasonRequest);
            // The body is the request's kind, 8, then the level. The screen's start sends the same
            // message with kind 7 and no level.
            p.WriteU32(8);
            p.WriteU32(static_cast<std::uint32_t>(m->values[0]));
            SendPacket(p, kWorldTourPreSeasonRequest, kWorldTourReplyTimeoutMs);
            LogInfo("[PWorldTourPreSeasonEventMatch] level %d challenged (230 {8})", m->values[0]);
        }
    }
    return 0;
}

PWorldTourPreSeasonEventMatchList::PWorldTourPreSeasonEventMatchList()
{
    // Five rows, one for each key from 4 to 0 that Refresh looks up.
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PWorldTourPreSeasonEventMatchListItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

PWorldTourPreSeasonEventMatch::PWorldTourPreSeasonEventMatch()
{
    RegisterChildCreator(&NewPane<PWorldTourPreSeasonEventMatchList>, SStaticID {kList});
}

int PWorldTourPreSeasonEventMatch::OnInitialUpdate()
{
    Refresh();
    return CInrCtrl::OnInitialUpdate();
}

// Rebuilds the list from the static table, both when the pane opens and when message 130 arrives.
// Clearing first keeps a repeated call from doubling the rows, and without static data the list
// stays empty.
void PWorldTourPreSeasonEventMatch::Refresh()
{
    PWorldTourPreSeasonEventMatchList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    list->RefreshItems(0);
    if (COBPermanentData const* data = WtsData())
        for (std::int32_t key = 4; key >= 0; --key)
            if (SWorldTourPreSeasonEventMatchValues const* v = data->m_preSeasonEventMatches.Lookup(key)) {
                ZRef<SWorldTourPreSeasonEventMatch> m = new SWorldTourPreSeasonEventMatch();
                // Copies five values, so both arrays must hold at least that many.
                std::copy(v->values, v->values + 5, m->values);
                list->Items().Add(m);
            }
    list->RefreshItems(1);
    LogInfo("[PWorldTourPreSeasonEventMatch] %d event matches, progress %d",
            static_cast<int>(list->Items().GetCount()), PreSeasonProgress());
}

// ------------------------------------------------------------ the screen

CWorldTourPreSeason::CWorldTourPreSeason()
    : CPartedPane(kWorldTourPreSeasonLayout, SCREEN_MESSENGER_VISIBLE | SCREEN_ACCEPTS_INVITATIONS | SCREEN_SHOWS_MAIN_BAR,
                  2, 1)
{
    // The classes made here must be the ones that RefreshPoints and OnPacket ask GetChild for, or
    // those calls would not find their pane.
    RegisterChildCreator(&NewPane<PWorldTourPreSeasonWinPoint>, SStaticID {kWinPoint});
    RegisterChildCreator(&NewPane<PWorldTourPreSeasonEventMatch>, SStaticID {kEventMatch});
}

int CWorldTourPreSeason::OnInitialUpdate()
{
    PrepareWorldTourGameContext(*this);
    // The texts after the base's update, which gives the layout's back.
    const int r = CPartedPane::OnInitialUpdate();
    wtpane::Text(this, kDescription, LobbyFormat(kWtsDescription, kPreSeasonGoal));
    RefreshPoints();
    LogInfo("[CWorldTourPreSeason] opened: win points %d", WorldTourStatus().Points());
    return r;
}

void CWorldTourPreSeason::RefreshPoints()
{
    SWorldTourStatus const& s = WorldTourStatus();
    // The best total stands for what has been rewarded. After a fall from 22 to 15 the bar shows
    // 15, yet the bands ending at 10 and 20 are skipped and the next reward is looked for from 30
    // on.
    if (auto* w = GetChild<PWorldTourPreSeasonWinPoint>(kWinPoint))
        w->Set(s.Points(), s.BestPoints());
    SMyWorldTour const& d = MyWorldTour();
    // The match count is the sum of both beginner counters. Without static data the line keeps its
    // text.
    if (COBPermanentData const* data = WtsData())
        wtpane::Text(this, kAnalysis,
                MakePreSeasonAnalysisLine(*data, s.Points(), d.beginnerMatches[0] + d.beginnerMatches[1],
                                          static_cast<std::int32_t>(LobbyHost().TeamPoints())));
}

int CWorldTourPreSeason::OnAppEvent2049(std::uint32_t)
{
    LeaveWorldTour();
    return 1;
}

// Only asks for entry, and only with an own CSN other than 0. The match itself is chosen in
// OnPacket once the reply has come.
int CWorldTourPreSeason::OnAppEvent2050(std::uint32_t)
{
    // Unlike the lobby's, this start goes on with a search dialog open.
    if (WorldTourOwnCsn() != 0)
        RequestWorldTourEntry(this);
    return 1;
}

int CWorldTourPreSeason::OnPacket(int type, CInPacket& packet)
{
    // The base may read from the packet even when it does not take the message. The position is
    // put back so that the reply's code is read from the start of the body.
    const std::uint32_t start = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    if (type == 116 || type == 117 || type == kWorldTourStatusMessage) {
        // The local user is rebuilt before the repaint, so that the panes are drawn from the new
        // state.
        RebuildWorldTourLocalUser();
        UpdateAll();
        RefreshPoints();
    } else if (type == 130) {
        if (auto* e = GetChild<PWorldTourPreSeasonEventMatch>(kEventMatch))
            e->Refresh();
    } else if (type == kWorldTourEnterReply) {
        // Set before the code is looked at, so a refusal counts as an answer too.
        MyWorldTour().enterAnswered = true;
        const std::uint32_t code = packet.ReadU32();
        LogInfo("[CWorldTourPreSeason] start answered (278): code %u", static_cast<unsigned>(code));
        // Any code but 0 refuses the entry: its reason is shown and the world tour is left.
        if (code != 0) {
            ShowWorldTourRefusal(code);
            LeaveWorldTour();
            return 0;
        }
        const int contracts = LobbyHost().CheckExpiringContracts(this);
        // Results 0 and 4 of the contract check end the start here: no match is asked for and no
        // dialog opens.
        if (contracts == 0 || contracts == 4)
            return 0;
        // Picks the way to a match. At -2 or below the server is asked directly with kind 7; at -1
        // or above the player gets the find-match dialog.
        if (WorldTourStatus().Get(SWorldTourStatus::kPreSeasonValue) <= -2) {
            CSendPacket p(kWorldTourPreSeasonRequest);
            p.WriteU32(7);
            SendPacket(p, kWorldTourPreSeasonRequest, kWorldTourReplyTimeoutMs);
            LogInfo("[CWorldTourPreSeason] pre-season match asked (230 {7})");
        } else if (!FindOpenFindMatchDialog(nullptr)) {
            // Reached only with no such dialog open, since a start is let through even while one
            // is, and a second must not be put on top.
            OpenFindMatchDialog(0, 0, 0, kWorldTourPreSeasonMatchKind);
        }
    }
    return 0;
}

// ------------------------------------------------------------ popups

PWorldTourPreSeasonEventMatchWinPopup::PWorldTourPreSeasonEventMatchWinPopup(SWorldTourPreSeasonEventMatch const& m)
    : WorldTourPopupBase(u"xml\\_worldtour_preseason_eventmatch_win_popup.xml", 2)
{
    // Kept as a copy, because the opener's record is a local that ends with the opener while the
    // popup stays.
    std::copy(m.values, m.values + 5, m_match.values);
}

int PWorldTourPreSeasonEventMatchWinPopup::OnInitialUpdate()
{
    // Without the team the three texts are left alone, as there is no name to put in the sentence.
    if (SWorldTourPreSeasonAiTeam const* team = WtsTeam(m_match)) {
        wtpane::Text(this, kText, LobbyFormat(kWtsWon, ToU16String(team->name).c_str()));
        wtpane::Text(this, kPoints, LobbyFormat(kWtsWonPoints, m_match.values[3]));
        wtpane::Text(this, kLP, LobbyFormat(kWtsLP, WtsCommas(m_match.values[2]).c_str()));
    }
    return WorldTourPopupBase::OnInitialUpdate();
}

int PWorldTourPreSeasonEventMatchWinPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (wtpane::IsDirect(id, kOk)) {
        Close();
        LogInfo("[PWorldTourPreSeasonEventMatchWinPopup] closed");
        return 1;
    }
    return WorldTourPopupBase::OnChildBtnClicked(id, param);
}

// One class serves both popups. The flag picks the layout here and decides later whether the
// threshold text is written.
PWorldTourPreSeasonRewardPopup::PWorldTourPreSeasonRewardPopup(bool end, std::int32_t points, std::int32_t item,
                                                               std::int32_t lp)
    : WorldTourPopupBase(end ? u"xml\\_worldtour_preseason_end_popup.xml" : u"xml\\_worldtour_preseason_reward_popup.xml",
                         2),
      m_end(end), m_points(points), m_item(item), m_lp(lp)
{
    RegisterChildCreator(&NewPane<PWorldTourPreSeasonWinPoint>, SStaticID {kWinPoint});
}

int PWorldTourPreSeasonRewardPopup::OnInitialUpdate()
{
    if (!m_end)
        wtpane::Text(this, kText, LobbyFormat(kWtsPassed, m_points));
    const int r = WorldTourPopupBase::OnInitialUpdate();
    // Filled after the base's update, the same order as on the screen.
    if (auto* w = GetChild<PWorldTourPreSeasonWinPoint>(kWinPoint))
        w->SetForPopup(m_points, m_item, m_lp);
    return r;
}

int PWorldTourPreSeasonRewardPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (wtpane::IsDirect(id, kOk)) {
        Close();
        LogInfo("[PWorldTourPreSeasonRewardPopup] closed");
        return 1;
    }
    return WorldTourPopupBase::OnChildBtnClicked(id, param);
}

void RegisterWorldTourPreSeason()
{
    RegisterMainScreenSwitch(EMainScreen::WorldTourPreSeason, &IsPaneOfClass<CWorldTourPreSeason>, &WtsNewPreSeason);
    RegisterWorldCupOpener("PWorldTourPreSeasonEventMatchWinPopup", [](SDialogRequest const& r) {
        // A request with too few values opens nothing, which keeps the loop below inside the
        // vector.
        if (r.values.size() < 5)
            return;
        SWorldTourPreSeasonEventMatch m;
        for (int i = 0; i < 5; ++i)
            m.values[i] = static_cast<std::int32_t>(r.values[static_cast<std::size_t>(i)]);
        ZRef<PWorldTourPreSeasonEventMatchWinPopup> p = new PWorldTourPreSeasonEventMatchWinPopup(m);
        if (p->Create())
            LogInfo("[PWorldTourPreSeasonEventMatchWinPopup] shown: level %d", m.values[0]);
    });
    for (char const* name : {"PWorldTourPreSeasonEndPopup", "PWorldTourPreSeasonRewardPopup"}) {
        // Compared as a string, since comparing the pointers would not compare the names. The flag
        // is captured by value, so each opener keeps its own after the loop ends.
        const bool end = std::string(name) == "PWorldTourPreSeasonEndPopup";
        RegisterWorldCupOpener(name, [end](SDialogRequest const& r) {
            if (r.values.size() < 3)
                return;
            // The request's order is points, item, LP, as in the reward table.
            const auto points = static_cast<std::int32_t>(r.values[0]), item = static_cast<std::int32_t>(r.values[1]),
                       lp = static_cast<std::int32_t>(r.values[2]);
            ZRef<PWorldTourPreSeasonRewardPopup> p = end ? new PWorldTourPreSeasonEndPopup(points, item, lp)
                                                         : new PWorldTourPreSeasonRewardPopup(false, points, item, lp);
            if (p->Create())
                LogInfo("[PWorldTourPreSeasonRewardPopup] shown: %d points%s", static_cast<int>(r.values[0]),
                        end ? ", the end" : "");
        });
    }
    wtpane::RegisterFinder<CWorldTourPreSeason>("wtpreseason");
    wtpane::RegisterFinder<PWorldTourPreSeasonEventMatchWinPopup>("wteventwin");
    wtpane::RegisterFinder<PWorldTourPreSeasonRewardPopup>("wtpsreward");
}
