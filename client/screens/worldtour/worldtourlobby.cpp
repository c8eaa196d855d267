// The world tour's lobby and its panels (see worldtourlobby.h).
#include "client/screens/worldtour/worldtourlobby.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/markupescape.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/lobbyentry.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/worldcupuser.h"
#include "client/handlers/worldcupmessages.h"
#include "client/net/packet.h"
#include "client/screens/rooms/findmatch.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/worldtour/userinfoworldtour.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/screens/worldtour/worldtourpopups.h"
#include "client/screens/worldtour/worldtourpreseason.h"
#include "client/screens/team/parts/worldtourformation.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"
#include "client/screens/worldtour/worldtourpanes.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// The number, order and type of the % places in the texts below must match the arguments at the
// LobbyFormat calls further down. The compiler cannot tie the two together through LobbyFormat, so
// a reworded text that moves a %s past a %d needs its call changed as well.
constexpr char16_t kTNoPlayers[] = u"선수가 부족하여 월드투어에 입장할 수 없습니다.";
constexpr char16_t kTNoServer[] = u"월드투어 서버에 연결 할 수 없습니다.";
constexpr char16_t kTDaily[] = u"일일 정산 중입니다.";
constexpr char16_t kTSettling[] = u"현재 기록을 정산하고 있습니다.\n기록 정산 중에는 월드투어를 이용하실 수 없습니다.";
constexpr char16_t kTGroupRank[] = u"<font color='darkgray'>%s %d조</font> <font color='blue'> %d위</font>";
// This has one place fewer than kTGroupRank, since a dash stands where the rank would be.
// PWorldTourInfo::RefreshGroupLine therefore passes just the grade name and the group.
constexpr char16_t kTGroupDormant[] = u"<font color='darkgray'>%s %d조</font> <font color='blue'>  - 위</font>";
constexpr char16_t kTRecord[] = u"%d 승  %d 패  %d Dis";
constexpr char16_t kTSeasonRunning[] = u"%s이 진행중입니다.\n시즌 종료 : %d년 %d월 %d일";
constexpr char16_t kTWelcome[] = u"월드투어에 오신 것을 환영합니다!";
constexpr char16_t kTWelcomeSponsor[] = u"%s 월드투어에 오신 것을 환영합니다!";
constexpr char16_t kTPlacementCount[] = u"자신의 실력을 측정하기 위해서, 먼저 %d경기의 배치경기를 진행합니다.";
constexpr char16_t kTPlacementResult[] = u"배치경기 결과에 따라서 시작하는 등급이 결정됩니다.";
constexpr char16_t kTExpectedGrade[] = u"예상등급";
constexpr char16_t kTPlacementLeft[] = u"남은 배치 경기수 : <font color = 'blue'> %d 경기</font>";
constexpr char16_t kTDormantTitle[] = u"휴면상태의 불이익";
constexpr char16_t kTDormantTip[] = u"휴면상태가 되면 조 순위에 표시되지 않으며, 시즌종료 보상 및 기타 보너스를 획득할 수 "
                                   u"없습니다. 경기를 진행해서 휴면상태를 해제해야 합니다.";
constexpr char16_t kTDormantName[] = u"<font color='blue'>%s</font> 감독님은 현재 휴면상태입니다.";
constexpr char16_t kTDormantLeft[] = u"휴면상태 해제까지 남은 경기 수 <font color='yellow'> %d경기</font>";
constexpr char16_t kTCurrentGrade[] = u"현재등급";
constexpr char16_t kTGradeBonusTitle[] = u"등급보너스란?";
constexpr char16_t kTGradeBonusTip[] =
    u"한 등급에서 일정수 이상의 승리를 하면 받는 보너스입니다. 등급 별로 한 시즌에 1회만 받을 수 있습니다. 보너스를 "
    u"획득할 때, 아래 등급에 대한 보너스는 자동으로 획득됩니다.";
constexpr char16_t kTGradeBonusName[] = u"%s 등급 달성보너스";
constexpr char16_t kTGradeBonusProgress[] = u"등급 달성도 (<font color='blue'>%d</font>/%d승)";
constexpr char16_t kTGradeBonusProgressTip[] = u"%s 등급에서 앞으로 %d 승을 기록하면 등급달성 보너스를 획득합니다.";
constexpr char16_t kTAllGradeBonuses[] = u"모든 등급달성 보너스 획득!!";
constexpr char16_t kTPointBonusTitle[] = u"점수보너스란?";
constexpr char16_t kTPointBonusTip[] = u"월드투어 점수가 특정 점수대를 돌파할 때마다 점수달성 보너스를 지급받습니다. "
                                      u"점수달성 보너스는 각 점수구간마다 한 시즌에 1회만 받을 수 있습니다.";
constexpr char16_t kTPointBonusName[] = u"월드투어 %d점 보너스";
constexpr char16_t kTAllPointBonuses[] = u"모든 점수달성 보너스 획득";
constexpr char16_t kTLP[] = u"%s LP";
constexpr char16_t kTTopTitle[] = u"지난 시즌\n<font color='blue'>상위 랭커</font>";
constexpr char16_t kTTopPopupText[] = u"지난 시즌 월드투어\n<font color='blue'>1~50위</font>까지의 순위입니다.";
constexpr char16_t kTNoItem[] = u"itemslot\\noitem.tga";
// The colours do not fit a signed int as written, so they are cast here and cast back to
// std::uint32_t in PWorldTourMainStatusGrade::Refresh, which keeps the bits the same.
constexpr int kTGradeLitColor = static_cast<int>(0xffdd2217u), kGradeDimColor = static_cast<int>(0xff666666u);

std::u16string WtlNum(long long v)
{
    // std::to_string gives digits and perhaps a minus sign, which have the same codes in UTF-16,
    // so copying character by character is enough.
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// Moves a pane sideways and keeps its top. A null pane is skipped, so callers can pass the result
// of GetChildByIndex straight in.
void WtlMoveX(CPane* p, int x)
{
    if (p)
        p->SetPosition(x, p->GetRect().top, 1);
}
void WtlTooltip(CPane* parent, int child, std::u16string const& title, std::u16string const& text)
{
    // A missing parent or a missing child ends here without effect, so a layout that lacks the
    // child just has no tooltip.
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr) {
        p->SetTooltipText(title);
        p->SetTooltipDesc(text);
    }
}

// The season window, the age of cached data and the sponsor period are judged by the server's
// time, so a wrong clock on the user's machine does not change what is asked or shown.
SYSTEMTIME WtlNow() { return LobbyHost().ServerTime(); }


CPane* WtlNewLobby()
{
    // The counted reference covers the failure path: if Create fails, the pane goes away with it
    // on return. On success a raw pointer is handed out, so it stays valid just as long as
    // somebody else holds the pane after Create.
    ZRef<CWorldTourLobby> pane = new CWorldTourLobby();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CWorldTourLobby] shown");
    return pane.get();
}

} // namespace

// Both comparisons are strict: the period runs from just after midnight on 1 February 2012 to just
// before midnight on 1 April 2012. 15 March gives two positive differences and passes, while 1
// April at 00:00:00 gives zero for the second and fails.
bool IsWorldTourSponsorPeriod(SYSTEMTIME const& now)
{
    SYSTEMTIME from {}, to {};
    from.wYear = 2012;
    from.wMonth = 2;
    from.wDay = 1;
    to.wYear = 2012;
    to.wMonth = 4;
    to.wDay = 1;
    return SystemTimeDiffSeconds(now, from) > 0 && SystemTimeDiffSeconds(to, now) > 0;
}

// This and MyWorldTour return references into the CMyInfo singleton, so the panels share one
// state: what a reply handler writes is what the next Refresh of another panel reads, and it
// outlives the screen.
SWorldTourStatus& WorldTourStatus() { return CMyInfo::GetInstance()->m_teamRecord.profile.WorldTour(); }
SMyWorldTour& MyWorldTour() { return CMyInfo::GetInstance()->m_worldTour; }
// The user's serial, which names the user's team in the rankings.
std::uint32_t WorldTourOwnCsn() { return LobbyHost().MyUserNumber(); }

// The season state is tested first, so a dormant count left over in another state does not matter.
// Within the season, a count of 3 gives 42 and a count of 0 gives 43.
int WorldTourScreenKind(SWorldTourStatus const& status)
{
    if (status.State() != kWorldTourSeasonState)
        return 44;
    return status.DormantLeft() > 0 ? 42 : 43;
}

void LeaveWorldTour()
{
    // Every value but 1 (the multi-play lobby) is league play: a value the
    // switch does not know would leave the user in a mode the server has
    // closed.
    CDynOptions* options = CDynOptions::GetInstance();
    // Null options take the league play branch as well, so there is a screen to go to in either
    // case.
    if (options && options->playMode == 1) {
        SwitchToMultiPlayPane();
        LogInfo("[CWorldTourLobby] left for the multi-play lobby");
    } else {
        SwitchToMainScreen(EMainScreen::LeaguePlay);
        LogInfo("[CWorldTourLobby] left for league play");
    }
}

void ShowWorldTourRefusal(std::uint32_t code)
{
    // Code 0 and codes above 3 have no text and show nothing. The lobby's callers leave the screen
    // after this call regardless, so an unknown code still takes the user out.
    char16_t const* text = code == 1 ? kTNoServer : code == 2 ? kTDaily : code == 3 ? kTSettling : nullptr;
    if (text)
        LobbyHost().ShowMessage(LobbyText(text), 1);
}

// Runs the local checks from squad to pending entry to repeated request, and sends the entry
// request when they pass. True means that the request went out, not that entry was granted: the
// answer reaches the pane given as via, which must not be null and must handle
// kWorldTourEnterReply as CWorldTourLobby::OnPacket does.
bool RequestWorldTourEntry(CPane* via)
{
    ILobbyHost& h = LobbyHost();
    if (!h.SquadPassesForMatch()) {
        LogInfo("[worldtour] start: the squad cannot play");
        if (h.IsFeatureOn(38))
            h.RunQuickStartPopup(0);
        else
            h.ShowMessage(LobbyText(kTNoPlayers), 1);
        return false;
    }
    // Zero is the blocking result here, the reverse of the usual reading of a check that returns
    // zero.
    if (h.CheckPendingInvites(0) == 0) {
        LogInfo("[worldtour] start: an entry is pending");
        return false;
    }
    SMyWorldTour& d = MyWorldTour();
    const std::uint32_t now = h.Milliseconds();
    // Stops a second request while the first is unanswered. The state behind it is written in two
    // places: MarkEntryRequest below stores the time of sending, and CWorldTourLobby::OnEnterReply
    // sets enterAnswered.
    if (!d.CanRequestEntry(now)) {
        LogInfo("[worldtour] start: the last request waits for its answer");
        return false;
    }
    CSendPacket p(kWorldTourEnterRequest);
    via->SendPacket(p, kWorldTourEnterReply, kWorldTourReplyTimeoutMs);
    d.MarkEntryRequest(now);
    LogInfo("[worldtour] start asked (227)");
    return true;
}

void RebuildWorldTourLocalUser() { CGameContext::GetInstance()->BuildLocalUser(true, OwnLocalTeamData()); }

void PrepareWorldTourGameContext(CPane& screen)
{
    CGameContext* gc = CGameContext::GetInstance();
    // Read before gc->Reset() and handed to KeepPendingWorldCupEntry at the end, so that the value
    // from before the reset is the one carried over, whatever the reset does to the field.
    const std::int32_t kind = gc->pvpTournamentKind;
    if (kind == 1 || kind == 2)
        CWorldCupRewardInfo::GetInstance();
    // The reset must come before the match settings and the local user, or it would undo them. The
    // screen is updated after both, so its panes see the finished context.
    gc->Reset();
    gc->SetMatchSettings(0, 0, 0, 0, 0, 2);
    RebuildWorldTourLocalUser();
    screen.UpdateAll();
    KeepPendingWorldCupEntry(kind);
}

// ------------------------------------------------------------ point bands

std::vector<SWorldTourMainStatusPoint> MakeWorldTourSmallBands(std::vector<std::int32_t> const& t,
                                                                std::int32_t current, std::int32_t best)
{
    // Neighbouring thresholds form a band, so n thresholds give n - 1 bands and fewer than two
    // give none. With 1000, 1200, 1500 and 2000 the bands are 1000 to 1199 (first), 1200 to 1499
    // (middle) and 1500 to 1999 (last). The final threshold serves as an upper limit and opens no
    // band of its own.
    std::vector<SWorldTourMainStatusPoint> bands;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        SWorldTourMainStatusPoint b;
        b.from = t[i];
        // One less than the next threshold, so that bands do not overlap and a score of exactly
        // 1200 belongs to the band that starts there.
        b.to = t[i + 1] - 1;
        b.current = current;
        b.best = best;
        // Tested before the last-band case, so a table of two thresholds gives a single band of
        // kind kFirst.
        if (i == 0) {
            b.kind = SWorldTourMainStatusPoint::kFirst;
            b.width = PWorldTourPointSmall::kFirstWidth;
        } else if (i + 2 == t.size()) {
            b.kind = SWorldTourMainStatusPoint::kLast;
            b.width = PWorldTourPointSmall::kLastWidth;
        } else {
            b.kind = SWorldTourMainStatusPoint::kMiddle;
            b.width = PWorldTourPointSmall::kFirstWidth;
        }
        bands.push_back(b);
    }
    return bands;
}

PWorldTourPointSmallList::PWorldTourPointSmallList()
{
    // The row number is also the child's static ID, so the layout's rows have to be numbered from
    // 0 to kRows - 1. Creators are registered in the constructor because they must be known before
    // the children are built.
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PWorldTourPointItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

PWorldTourPointSmall::PWorldTourPointSmall() { RegisterChildCreator(&NewPane<PWorldTourPointSmallList>, SStaticID {0}); }

int PWorldTourPointSmall::OnInitialUpdate()
{
    Refresh();
    return CInrCtrl::OnInitialUpdate();
}

// Runs when the panel opens and again from PWorldTourMainStatus::OnPacket once the bonus table
// arrives. With an empty table it returns early and leaves the list as it is, so opening before
// the reply is harmless.
void PWorldTourPointSmall::Refresh()
{
    PWorldTourPointSmallList* list = List();
    std::vector<SWorldTourPointBonusInfo> const& table = MyWorldTour().pointBonuses;
    if (!list || table.empty())
        return;
    std::vector<std::int32_t> thresholds;
    for (SWorldTourPointBonusInfo const& b : table)
        thresholds.push_back(b.threshold);
    // Cleared first because this method can run more than once, and the bands would otherwise pile
    // up.
    list->Items().RemoveAll();
    // The vector of bands lives just for this loop, so each band is copied into a counted object
    // of its own that the list can keep.
    for (SWorldTourMainStatusPoint const& b :
         MakeWorldTourSmallBands(thresholds, WorldTourStatus().Points(), WorldTourStatus().BestPoints()))
        list->Items().Add(ZRef<SWorldTourMainStatusPoint>(new SWorldTourMainStatusPoint(b)));
    list->RefreshItems(1);
}

// ------------------------------------------------------------ season list

PWorldTourSeasonRecordList::PWorldTourSeasonRecordList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PWorldTourSeasonRecordListItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

PWorldTourSeasonRecord::PWorldTourSeasonRecord()
{
    RegisterChildCreator(&NewPane<PWorldTourSeasonRecordList>, SStaticID {0});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {1});
}

// Takes the history by reference and fills the rows from it at once.
// PWorldTourMainHistory::Refresh calls it with a list that is not empty.
void PWorldTourSeasonRecord::SetHistory(ZList<SWorldTourUserHistory> const& history)
{
    PWorldTourSeasonRecordList* list = List();
    if (!list)
        return;
    FillWorldTourSeasonList(*list, history);
    UpdateAll();
}

// ------------------------------------------------------------ graph

SWorldTourGraph MakeWorldTourGraph(std::u16string const& text)
{
    // Reads signed differences parted by '~' and turns them into running totals. "1000~50~-30"
    // gives 1000, 1050 and 1020, a scale from 1000 to 1400 in steps of 100, and the segments
    // (60,105)-(74,92) and (74,92)-(88,100). A graph returned with drawn unset means that there is
    // nothing to show.
    SWorldTourGraph g;
    if (text.empty())
        return g;
    std::int64_t sum = 0;
    std::size_t at = 0;
    // The test allows at to equal the length, where substr still gives an empty token. A text that
    // ends in '~' thus stops at the break below, and one without it stops because at moves one
    // past the length.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(u'~', at), text.size());
        const std::u16string token = text.substr(at, end - at);
        // An empty token ends the reading but keeps what was read: "100~~50" gives the single
        // value 100.
        if (token.empty())
            break;
        const long long size = CNumFontCtrl::ParseDigits(token);
        // One token that cannot be parsed throws away the whole graph, since the later totals
        // would all be off by the missing difference.
        if (size < 0)
            return SWorldTourGraph {};
        // The sign is taken from a '-' in the token and applied to the parsed size, because a
        // negative parse result already stands for failure.
        sum += token.find(u'-') != std::u16string::npos ? -size : size;
        g.values.push_back(sum);
        at = end + 1;
    }
    // Totals of zero or less stay in the values but do not count towards the scale. The large
    // start value doubles as the mark for "no positive total found", so a line whose totals all
    // lie at 9999999 or above is not drawn either.
    std::int64_t lowest = 9999999, highest = 0;
    for (std::int64_t v : g.values)
        if (v > 0) {
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    if (highest == 0 || lowest == 0 || lowest == 9999999)
        return SWorldTourGraph {};
    g.bottom = lowest / 100 * 100;
    // Four steps have to reach past the highest value. For totals from 1230 to 2210 the bottom is
    // 1200, the highest is raised to 2300, a quarter of the 1100 between them is 275, and adding
    // 100 and rounding down gives 300, so the top is 2400. The raised highest is at least 100
    // above the bottom, so the step is never below 100 and the division by span never meets zero.
    g.step = (((highest + 100) / 100 * 100 - g.bottom) / 4 + 100) / 100 * 100;
    g.top = g.bottom + 4 * g.step;
    if (g.bottom < 0) {
        g.top = 4 * g.step;
        g.bottom = 0;
    }
    const double span = static_cast<double>(g.top - g.bottom);
    for (std::size_t i = 0; i + 1 < g.values.size(); ++i) {
        // No segment starts at a total of zero or less, so the line has a gap there, though x
        // still moves on by 14 pixels for the skipped point.
        if (g.values[i] <= 0)
            continue;
        const int x = 60 + 14 * static_cast<int>(i);
        const auto y = [&](std::int64_t v) {
            // Maps the bottom of the scale to y 105 and the top to y 5. A segment may end at a
            // total of zero or less, far below the scale, and the clamp keeps the result within
            // what an int can hold before the cast.
            return static_cast<int>(std::clamp(105 - static_cast<double>(v - g.bottom) * 100 / span, -1e6, 1e6));
        };
        g.segments.push_back({x, y(g.values[i]), x + 14, y(g.values[i + 1])});
    }
    // Set even when there is one positive total and hence no segment, so that the scale's labels
    // are still written.
    g.drawn = true;
    return g;
}

std::vector<int> WorldTourDayLabels(SYSTEMTIME const& start, SYSTEMTIME const& end)
{
    // Both ends are widened to whole days so that the count includes the first and the last day.
    // From 1 March 10:00 to 28 March 23:00 the difference is one second short of 28 days, and
    // adding 1 and truncating gives 28. An end at exactly 28 March 00:00 is left alone and gives
    // 27 + 1, the same 28.
    SYSTEMTIME from = start;
    from.wHour = from.wMinute = from.wSecond = 0;
    from.wMilliseconds = 0;
    SYSTEMTIME to = end;
    if (to.wHour != 0 || to.wMinute != 0) {
        to.wHour = 23;
        to.wMinute = 59;
        to.wSecond = 59;
    }
    const double days = std::trunc(SystemTimeDiffSeconds(to, from) / 86400.0 + 1);
    std::vector<int> labels = {1};
    // Six labels at even parts of the season, rounded to the nearest day. For 28 days they are 8,
    // 12, 16, 20, 24 and 28, after the fixed label 1, which makes the seven that RefreshDays
    // writes.
    for (int i = 1; i <= 6; ++i)
        labels.push_back(static_cast<int>((i + 1) * days / 7 + 0.5));
    return labels;
}

// Shows the text cached from an earlier visit at once and asks for a new one when it is due. No
// request is made during the placement matches. The reply comes back through OnPacket, which draws
// the line again.
int PWorldTourMainStatusGraph::OnInitialUpdate()
{
    SMyWorldTour& d = MyWorldTour();
    if (WorldTourStatus().State() != kWorldTourPlacementState && d.IsGraphDue(WtlNow())) {
        CSendPacket p(kWorldTourGraphRequest);
        SendPacket(p, kWorldTourGraphReply, kWorldTourReplyTimeoutMs);
    }
    RefreshDays();
    RefreshLine();
    return CInrCtrl::OnInitialUpdate();
}

int PWorldTourMainStatusGraph::OnPacket(int type, CInPacket& packet)
{
    // The base handler may read from the same packet and move its position, so the position is
    // saved and put back before this pane reads. Without that the text would be read from the
    // wrong place. The other OnPacket methods here do the same.
    const std::uint32_t start = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(start);
    if (type == kWorldTourGraphReply) {
        MyWorldTour().graphText = ToU16String(packet.ReadString());
        // The time of the fetch is kept beside the text so that IsGraphDue can hold back a new
        // request when the panel is reopened.
        MyWorldTour().graphFetched = WtlNow();
        RefreshLine();
    }
    return 0;
}

void PWorldTourMainStatusGraph::RefreshDays()
{
    SMyWorldTour& d = MyWorldTour();
    // The season's dates may not have arrived yet. In that case the labels keep their text, and
    // CWorldTourLobby::OnSeasonInfo calls this method again after reading them.
    if (!d.CheckWorldTourWindow(WtlNow()))
        return;
    const std::vector<int> labels = WorldTourDayLabels(d.start, d.end);
    for (std::size_t i = 0; i < labels.size(); ++i)
        wtpane::Text(this, kFirstDay + static_cast<int>(i), WtlNum(labels[i]));
}

void PWorldTourMainStatusGraph::RefreshLine()
{
    const SWorldTourGraph g = MakeWorldTourGraph(MyWorldTour().graphText);
    if (!g.drawn)
        return;
    // Five labels for four steps, from the top down. With a top of 2400 and a step of 300 they
    // read 2400, 2100, 1800, 1500 and 1200, the last being the bottom of the scale.
    for (int i = 0; i <= 4; ++i)
        wtpane::Text(this, kFirstPoint + i, WtlNum(g.top - i * g.step));
    SetColorFill(1, 0x00ffffffu);
    // Without a layer or a canvas the labels are already set, and just the line is left out.
    COBGraphCanvas* canvas = m_layer ? m_layer->GetCanvas() : nullptr;
    if (!canvas)
        return;
    for (SWorldTourGraph::SSegment const& s : g.segments)
        DrawLine(canvas, s.x0, s.y0, s.x1, s.y1, kLineColor);
}

// ------------------------------------------------------------ grade ladder and bonuses

int PWorldTourMainStatusGrade::OnInitialUpdate()
{
    if (CPane* marker = GetChildByIndex(kMarker))
        wtpane::Text(marker, 1, LobbyText(kTCurrentGrade));
    Refresh();
    return CInrCtrl::OnInitialUpdate();
}

void PWorldTourMainStatusGrade::Refresh()
{
    SWorldTourStatus const& s = WorldTourStatus();
    // Grade 0 stands at the right end, and each higher grade number moves the marker one column to
    // the left. Without a group the marker stays where it is.
    if (s.Group() > 0)
        WtlMoveX(GetChildByIndex(kMarker), kMarkerRightPx - kColumnStepPx * s.Grade());
    CPane* columns = GetChildByIndex(kColumns);
    // Carries over from entry to entry: once the wins for one grade suffice, the entries after it
    // are lit too. With the table in the order 0 to 4 and enough wins at grade 2, the columns for
    // grades 2, 3 and 4 light up and those for 0 and 1 stay dim. This matches the tooltip's
    // promise about lower grades and makes the order of the table matter.
    bool earned = false;
    for (SWorldTourGradeBonusInfo const& e : MyWorldTour().gradeBonuses) {
        // The ladder has five columns, so a grade outside 0 to 4 would give an index that belongs
        // to another child.
        if (e.grade < 0 || e.grade > 4)
            continue;
        // Turns the grade around in the same way as the marker: grade 0 is column 4, at the right,
        // and grade 4 is column 0.
        const int c = 4 - e.grade;
        CPane* column = columns ? columns->GetChildByIndex(c) : nullptr;
        if (auto* name = column ? dynamic_cast<CTxtCtrl*>(column->GetChildByIndex(1)) : nullptr)
            name->SetText(GetWorldTourGradeName(static_cast<std::uint32_t>(e.grade)), 1);
        earned = earned || s.GradeWins(e.grade) >= e.winsNeeded;
        wtpane::Show(this, kFirstMark + c, earned);
        if (CPane* icon = column ? column->GetChildByIndex(0) : nullptr)
            icon->SetBkImage(GetWorldTourGradeImage(static_cast<std::uint32_t>(e.grade), earned ? 1 : 0), 0, 0);
        if (auto* name = column ? dynamic_cast<CTxtCtrl*>(column->GetChildByIndex(1)) : nullptr)
            name->SetFontColor(static_cast<std::uint32_t>(earned ? kTGradeLitColor : kGradeDimColor));
    }
}

namespace {
// The reward item's picture and tooltip (the no-item picture when the
// shop does not know it).
void WtlShowRewardItem(CPane* parent, int child, std::int32_t itemId)
{
    CPane* p = parent ? parent->GetChildByIndex(child) : nullptr;
    if (!p)
        return;
    // The refresh methods pass -1 to get the empty slot, and so rely on the shop having no item
    // with that number.
    OBItemInfo const* item = CShop::GetInstance()->FindItemInfo(itemId);
    if (item) {
        p->SetBkImage(u"item\\" + ToU16String(item->GetIconName()) + u"_s.tga", 0, 0);
        p->SetTooltipText(ToU16String(item->GetName()) + u"x" + ToU16String(item->GetIconName2()));
    } else {
        p->SetBkImage(kTNoItem, 0, 0);
        // Clears the tooltip as well, or the name of an item shown earlier would stay on the empty
        // slot.
        p->SetTooltipText(u"");
    }
}
std::u16string WtlLPText(std::int32_t lp) { return LobbyFormat(kTLP, ToU16String(FormatNumberWithCommas(lp)).c_str()); }
} // namespace

// Returns the index of the last entry before the walk stops, or -1. The walk stops at an entry
// already earned or at a grade number above the user's. With grades 0 to 4 in order, a user in
// grade 2 and nothing earned, the result is 2. If grade 1 is earned it is 0, and if grade 0 is
// earned it is -1, which the panel shows as all bonuses earned.
int WorldTourNextGradeBonus(std::vector<SWorldTourGradeBonusInfo> const& table, SWorldTourStatus const& status)
{
    int shown = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        SWorldTourGradeBonusInfo const& e = table[i];
        if (e.grade > status.Grade() || status.GradeWins(e.grade) >= e.winsNeeded)
            break;
        shown = static_cast<int>(i);
    }
    return shown;
}

// Compares with the best points of the season, not the current ones, so a bonus once reached does
// not come back after a loss. With thresholds of 1000, 1200, 1500 and 2000 a best of 1250 gives
// index 2. A best of 1500 gives -1, because the last entry is the same upper limit that
// MakeWorldTourSmallBands uses and is not offered as a bonus.
int WorldTourNextPointBonus(std::vector<SWorldTourPointBonusInfo> const& table, std::int32_t bestPoints)
{
    for (std::size_t i = 0; i + 1 < table.size(); ++i)
        if (table[i].threshold > bestPoints)
            return static_cast<int>(i);
    return -1;
}

int PWorldTourMainStatusBonusGrade::OnInitialUpdate()
{
    WtlTooltip(this, kTitle, LobbyText(kTGradeBonusTitle), LobbyText(kTGradeBonusTip));
    Refresh();
    return CInrCtrl::OnInitialUpdate();
}

void PWorldTourMainStatusBonusGrade::Refresh()
{
    std::vector<SWorldTourGradeBonusInfo> const& table = MyWorldTour().gradeBonuses;
    // An empty table means that the reply has not been read yet, which differs from the -1 below.
    // PWorldTourMainStatus::OnPacket calls this again when the table is there.
    if (table.empty())
        return;
    SWorldTourStatus const& s = WorldTourStatus();
    const int i = WorldTourNextGradeBonus(table, s);
    // Each field is overwritten, since an earlier refresh may have left a bonus in them.
    if (i < 0) {
        wtpane::Text(this, kTitle, LobbyText(kTAllGradeBonuses));
        WtlShowRewardItem(this, kItem, -1);
        wtpane::Text(this, kLP, u"0 LP");
        wtpane::Text(this, kProgress, u"");
        return;
    }
    SWorldTourGradeBonusInfo const& e = table[static_cast<std::size_t>(i)];
    const std::u16string name = GetWorldTourGradeName(static_cast<std::uint32_t>(e.grade));
    wtpane::Text(this, kTitle, LobbyFormat(kTGradeBonusName, name.c_str()));
    WtlShowRewardItem(this, kItem, e.item);
    wtpane::Text(this, kLP, WtlLPText(e.lp));
    const std::int32_t wins = s.GradeWins(e.grade);
    wtpane::Text(this, kProgress, LobbyFormat(kTGradeBonusProgress, wins, e.winsNeeded));
    // The number of wins still missing is above zero here, because WorldTourNextGradeBonus does
    // not return an entry whose wins are reached. With 4 of 10 wins the tooltip says 6.
    if (CPane* p = GetChildByIndex(kProgress))
        p->SetTooltipText(LobbyFormat(kTGradeBonusProgressTip, name.c_str(), e.winsNeeded - wins));
}

int PWorldTourMainStatusBonusPoint::OnInitialUpdate()
{
    WtlTooltip(this, kTitle, LobbyText(kTPointBonusTitle), LobbyText(kTPointBonusTip));
    Refresh();
    return CInrCtrl::OnInitialUpdate();
}

void PWorldTourMainStatusBonusPoint::Refresh()
{
    std::vector<SWorldTourPointBonusInfo> const& table = MyWorldTour().pointBonuses;
    if (table.empty())
        return;
    const int i = WorldTourNextPointBonus(table, WorldTourStatus().BestPoints());
    // Nothing is left to offer, so the item and the amount from an earlier refresh are replaced by
    // the empty slot and zero.
    if (i < 0) {
        wtpane::Text(this, kTitle, LobbyText(kTAllPointBonuses));
        WtlShowRewardItem(this, kItem, -1);
        wtpane::Text(this, kLP, u"0 LP");
        return;
    }
    SWorldTourPointBonusInfo const& e = table[static_cast<std::size_t>(i)];
    wtpane::Text(this, kTitle, LobbyFormat(kTPointBonusName, e.threshold));
    WtlShowRewardItem(this, kItem, e.item);
    wtpane::Text(this, kLP, WtlLPText(e.lp));
}

PWorldTourMainStatus::PWorldTourMainStatus()
{
    RegisterChildCreator(&NewPane<PWorldTourMainStatusGraph>, SStaticID {kGraph});
    RegisterChildCreator(&NewPane<PWorldTourMainStatusGrade>, SStaticID {kGrade});
    RegisterChildCreator(&NewPane<PWorldTourPointSmall>, SStaticID {kPoints});
    RegisterChildCreator(&NewPane<PWorldTourMainStatusBonusGrade>, SStaticID {kBonusGrade});
    RegisterChildCreator(&NewPane<PWorldTourMainStatusBonusPoint>, SStaticID {kBonusPoint});
}

// The two tables are asked for here and not in the panels that show them, because each feeds two
// children. They stay in MyWorldTour, so reopening the screen with filled tables sends nothing.
int PWorldTourMainStatus::OnInitialUpdate()
{
    SMyWorldTour& d = MyWorldTour();
    if (d.gradeBonuses.empty()) {
        CSendPacket p(kWorldTourGradeBonusRequest);
        SendPacket(p, kWorldTourGradeBonusReply, kWorldTourReplyTimeoutMs);
    }
    if (d.pointBonuses.empty()) {
        CSendPacket p(kWorldTourPointBonusRequest);
        SendPacket(p, kWorldTourPointBonusReply, kWorldTourReplyTimeoutMs);
    }
    return CInrCtrl::OnInitialUpdate();
}

int PWorldTourMainStatus::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(start);
    if (type == kWorldTourPointBonusReply) {
        // The table is replaced as a whole before the children are refreshed, because they read it
        // from MyWorldTour and not from the packet. A child that does not exist is skipped.
        MyWorldTour().pointBonuses = ReadWorldTourPointBonuses(packet);
        if (auto* p = GetChild<PWorldTourMainStatusBonusPoint>(kBonusPoint))
            p->Refresh();
        if (auto* p = GetChild<PWorldTourPointSmall>(kPoints))
            p->Refresh();
        LogInfo("[PWorldTourMainStatus] point bonuses read (271): %d", static_cast<int>(MyWorldTour().pointBonuses.size()));
    } else if (type == kWorldTourGradeBonusReply) {
        MyWorldTour().gradeBonuses = ReadWorldTourGradeBonuses(packet);
        // The bonus panel and the grade ladder both work from this table, so both need the
        // refresh.
        if (auto* p = GetChild<PWorldTourMainStatusBonusGrade>(kBonusGrade))
            p->Refresh();
        if (auto* p = GetChild<PWorldTourMainStatusGrade>(kGrade))
            p->Refresh();
        LogInfo("[PWorldTourMainStatus] grade bonuses read (272): %d", static_cast<int>(MyWorldTour().gradeBonuses.size()));
    }
    return 0;
}

// ------------------------------------------------------------ placement, dormancy, history

int WorldTourExpectedColumn(std::int32_t rating, std::vector<std::int32_t> const& thresholds)
{
    // Exactly four thresholds are needed, which also covers the time before the reply, when there
    // are none. The result is then -1 and the marker does not move.
    if (thresholds.size() != 4)
        return -1;
    // Takes a quarter off the rating, at most 400 and never less than 0. A rating of 1200 becomes
    // 900, which with thresholds of 1500, 1100, 800 and 0 gives column 2. A rating of 2000 loses
    // 400 instead of 500 and gives column 0. The first threshold at or below the result wins, so
    // they have to run from high to low.
    const std::int32_t d = std::clamp(rating / 4, 0, 400);
    const std::int32_t v = rating - d;
    for (int j = 0; j < 4; ++j)
        if (thresholds[static_cast<std::size_t>(j)] <= v)
            return j;
    return -1;
}

int PWorldTourMainPlacement::OnInitialUpdate()
{
    // The sponsor's logo and welcome are for nation 0. The other nations get the plain welcome,
    // and the logo is hidden so that no empty picture remains.
    if (LobbyHost().Nation() != 0) {
        wtpane::Text(this, kWelcome, LobbyText(kTWelcome));
        wtpane::Show(this, kLogo, false);
    } else {
        if (CPane* logo = GetChildByIndex(kLogo))
            logo->SetBkImage(kWorldTourSponsorLogo, 0, 0);
        wtpane::Text(this, kWelcome, LobbyFormat(kTWelcomeSponsor, LobbyText(kWorldTourSponsorCup).c_str()));
    }
    wtpane::Text(this, kCount, LobbyFormat(kTPlacementCount, kPlacementMatches));
    wtpane::Text(this, kResult, LobbyText(kTPlacementResult));
    if (CPane* expected = GetChildByIndex(kExpected))
        wtpane::Text(expected, 1, LobbyText(kTExpectedGrade));
    Refresh();
    return CInrCtrl::OnInitialUpdate();
}

void PWorldTourMainPlacement::OnUpdate()
{
    Refresh();
    CInrCtrl::OnUpdate();
}

int PWorldTourMainPlacement::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(start);
    if (type == kWorldTourThresholdReply) {
        // CWorldTourLobby::OnInitialUpdate sends the request for these thresholds, and this panel
        // stores the answer, so that the marker can be placed as soon as it arrives.
        MyWorldTour().placementThresholds = ReadWorldTourThresholds(packet);
        Refresh();
    }
    return 0;
}

void PWorldTourMainPlacement::Refresh()
{
    SWorldTourStatus const& s = WorldTourStatus();
    // Outside the placement matches the panel keeps its contents, as
    // PWorldTourMain::ShowSeasonView hides it during the season.
    if (s.State() != kWorldTourPlacementState)
        return;
    const std::int32_t played = s.Get(SWorldTourStatus::kPlacementPlayed);
    // The maximum keeps the count from going below zero when more matches are recorded than
    // kPlacementMatches.
    wtpane::Text(this, kLeft, LobbyFormat(kTPlacementLeft, std::max(0, kPlacementMatches - played)));
    for (int i = 0; i < kPlacementMatches; ++i)
        wtpane::Show(this, kFirstMark + i, i < played);
    const int j = WorldTourExpectedColumn(s.Get(SWorldTourStatus::kRating), MyWorldTour().placementThresholds);
    // Column 0 is at the right, as on the grade ladder. With no column found the marker stays at
    // its last place.
    if (j >= 0)
        WtlMoveX(GetChildByIndex(kExpected), kMarkerRightPx - kMarkerStepPx * j);
}

PWorldTourMainPenalty::PWorldTourMainPenalty()
{
    RegisterChildCreator(&NewPane<PWorldTourMainStatusGraph>, SStaticID {kGraph});
}

int PWorldTourMainPenalty::OnInitialUpdate()
{
    for (int child : {int(kName), int(kCaption), int(kLeft)})
        WtlTooltip(this, child, LobbyText(kTDormantTitle), LobbyText(kTDormantTip));
    // Fills the name and the count before the first display by running the same code as a later
    // update, the base's OnUpdate included.
    OnUpdate();
    return CInrCtrl::OnInitialUpdate();
}

void PWorldTourMainPenalty::OnUpdate()
{
    const std::int32_t left = WorldTourStatus().DormantLeft();
    // With a count of zero or less the old texts stay, since ShowSeasonView hides this panel in
    // the season once the count falls below 1.
    if (left > 0) {
        // The nickname goes into a text with font tags, so it is escaped first. A '<' in the name
        // would otherwise be read as markup.
        const std::u16string name = EscapeMarkupText(ToU16String(CMyInfo::GetInstance()->GetNickname()));
        wtpane::Text(this, kName, LobbyFormat(kTDormantName, name.c_str()));
        wtpane::Text(this, kLeft, LobbyFormat(kTDormantLeft, left));
    }
    CInrCtrl::OnUpdate();
}

PWorldTourMainHistory::PWorldTourMainHistory()
{
    RegisterChildCreator(&NewPane<PWorldTourGradeBig>, SStaticID {kGrade});
    RegisterChildCreator(&NewPane<PWorldTourPointBig>, SStaticID {kPoints});
    RegisterChildCreator(&NewPane<PWorldTourSeasonRecord>, SStaticID {kSeasons});
}

int PWorldTourMainHistory::OnInitialUpdate()
{
    // Neutral values are set first, because Refresh returns early on an empty history and a user
    // without past seasons would otherwise see whatever the layout holds.
    if (auto* g = GetChild<PWorldTourGradeBig>(kGrade))
        g->SetGrade(kWorldTourNoGrade, 0);
    if (auto* p = GetChild<PWorldTourPointBig>(kPoints))
        p->SetPoints(0, 0);
    Refresh();
    return CInrCtrl::OnInitialUpdate();
}

void PWorldTourMainHistory::Refresh()
{
    ZList<SWorldTourUserHistory> const& history = CWorldTourUserHistories::GetInstance()->m_list;
    if (history.IsEmpty())
        return;
    const SWorldTourBest best = BestOfHistory(history);
    if (auto* g = GetChild<PWorldTourGradeBig>(kGrade))
        g->SetGrade(best.grade, best.rank);
    // The history has one figure to show, the best points, so it fills both arguments.
    if (auto* p = GetChild<PWorldTourPointBig>(kPoints))
        p->SetPoints(best.points, best.points);
    if (auto* r = GetChild<PWorldTourSeasonRecord>(kSeasons))
        r->SetHistory(history);
}

PWorldTourMain::PWorldTourMain()
{
    RegisterChildCreator(&NewPane<PWorldTourMainStatus>, SStaticID {kStatus});
    RegisterChildCreator(&NewPane<PWorldTourMainPlacement>, SStaticID {kPlacement});
    RegisterChildCreator(&NewPane<PWorldTourMainPenalty>, SStaticID {kPenalty});
    RegisterChildCreator(&NewPane<PWorldTourMainFormation>, SStaticID {kFormation});
    RegisterChildCreator(&NewPane<PWorldTourMainHistory>, SStaticID {kHistory});
}

// The base goes first here and in OnUpdate, so that the choice of visible panels made by Refresh
// comes last and is not undone by the base.
int PWorldTourMain::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    Refresh();
    return r;
}

void PWorldTourMain::OnUpdate()
{
    CInrCtrl::OnUpdate();
    Refresh();
}

// OnUpdate calls this too, so an update puts the panel back on its first tab, whichever tab the
// user had open.
void PWorldTourMain::Refresh()
{
    // With its notification and click, as a press of the first tab.
    if (auto* tabs = dynamic_cast<CSelCtrlBase*>(GetChildByIndex(kTabs)))
        tabs->SelectItem(0, 1, 1);
    // Hides the formation tab and moves the history tab into its place. The tab numbers do not
    // change, so history is still 2 in ShowTab.
    if (!LobbyHost().IsFeatureOn(kFormationFeature)) {
        if (CPane* tabs = GetChildByIndex(kTabs)) {
            wtpane::Show(tabs, 1, false);
            WtlMoveX(tabs->GetChildByIndex(2), kHistoryTabX);
        }
    }
    // Called directly as well, so that the right panel is shown even if the tab control is missing
    // and no selection notice arrives.
    ShowSeasonView();
}

// Picks one of three panels: the status for an active user, the penalty for one with at least one
// dormant match left, and the placement during the placement matches. In other states these three
// keep their visibility, and just formation and history are hidden.
void PWorldTourMain::ShowSeasonView()
{
    SWorldTourStatus const& s = WorldTourStatus();
    if (s.State() == kWorldTourSeasonState) {
        wtpane::Show(this, kStatus, s.DormantLeft() < 1);
        wtpane::Show(this, kPlacement, false);
        wtpane::Show(this, kPenalty, s.DormantLeft() >= 1);
    } else if (s.State() == kWorldTourPlacementState) {
        wtpane::Show(this, kStatus, false);
        wtpane::Show(this, kPlacement, true);
        wtpane::Show(this, kPenalty, false);
    }
    wtpane::Show(this, kFormation, false);
    wtpane::Show(this, kHistory, false);
}

void PWorldTourMain::ShowTab(int tab)
{
    if (tab == 0) {
        // The first tab has no panel of its own. It depends on the state, so the choice is left to
        // ShowSeasonView.
        ShowSeasonView();
    } else if (tab == 1 || tab == 2) {
        for (int c : {int(kStatus), int(kPlacement), int(kPenalty)})
            wtpane::Show(this, c, false);
        wtpane::Show(this, kFormation, tab == 1);
        wtpane::Show(this, kHistory, tab == 2);
        // The formation records as they are now in the user's state.
        if (tab == 1)
            if (auto* f = GetChild<PWorldTourMainFormation>(kFormation))
                f->Refresh();
        if (tab == 2)
            if (auto* h = GetChild<PWorldTourMainHistory>(kHistory))
                h->Refresh();
    }
    LogInfo("[PWorldTourMain] tab %d shown", tab);
}

int PWorldTourMain::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!wtpane::IsDirect(id, kTabs))
        return CInrCtrl::OnChildSelChanged(id, param);
    // The tab number is in the low byte of the parameter, and the higher bits are masked off
    // before ShowTab compares it.
    ShowTab(static_cast<int>(param & 0xFF));
    return 0;
}

// ------------------------------------------------------------ info panel

int PWorldTourInfo::OnInitialUpdate()
{
    if (LobbyHost().Nation() == 7)
        if (CPane* r = GetChildByIndex(kRecord))
            r->SetRect(0, 183, 77, 358, 91);
    RefreshRecord();
    RefreshSeasonLine();
    RefreshGroupLine();
    return CInrCtrl::OnInitialUpdate();
}

void PWorldTourInfo::OnUpdate()
{
    RefreshRecord();
    RefreshSeasonLine();
    RefreshGroupLine();
    CInrCtrl::OnUpdate();
}

void PWorldTourInfo::RefreshRecord()
{
    SWorldTourStatus const& s = WorldTourStatus();
    const bool placement = s.State() == kWorldTourPlacementState;
    if (CPane* emblem = GetChildByIndex(kEmblem))
        emblem->SetBkImage(GetWorldTourGradeImagePath(placement ? kWorldTourNoGrade : s.Grade()), 0, 0);
    // Walks over the children by number, so kGroupLine to kRecord must stay an unbroken run of
    // fields that belong to the season. A new child numbered in between would be hidden during the
    // placement matches too.
    for (int c = kGroupLine; c <= kRecord; ++c)
        wtpane::Show(this, c, !placement);
    wtpane::Show(this, kPlacementText, placement);
    if (!placement) {
        wtpane::Text(this, kTeamPoints, WtlNum(LobbyHost().TeamPoints()));
        wtpane::Text(this, kPoints, WtlNum(s.Points()));
        wtpane::Text(this, kRecord, LobbyFormat(kTRecord, s.Get(SWorldTourStatus::kWins), s.Get(SWorldTourStatus::kLosses),
                                        s.Get(SWorldTourStatus::kDisconnects)));
    }
    wtpane::Show(this, kHidden, false);
}

void PWorldTourInfo::RefreshSeasonLine()
{
    SMyWorldTour& d = MyWorldTour();
    // d.end is used below, so nothing is written until the season's dates are known and cover the
    // current time. CWorldTourLobby::OnSeasonInfo calls this again after reading them.
    if (!d.CheckWorldTourWindow(WtlNow()))
        return;
    const std::u16string name = EscapeMarkupText(ToU16String(CurrentWorldTourSeason().name));
    wtpane::Text(this, kSeasonLine, LobbyFormat(kTSeasonRunning, name.c_str(), d.end.wYear, d.end.wMonth, d.end.wDay));
}

void PWorldTourInfo::RefreshGroupLine()
{
    SWorldTourStatus const& s = WorldTourStatus();
    const std::u16string g = GetWorldTourGradeName(static_cast<std::uint32_t>(s.Grade()));
    // A dormant user has no rank to show, so this case comes before the ranking is looked at and
    // works with an empty one as well.
    if (s.DormantLeft() != 0) {
        wtpane::Text(this, kGroupLine, LobbyFormat(kTGroupDormant, g.c_str(), s.Group()));
        return;
    }
    std::vector<SWorldTourRankEntry> const& rows = MyWorldTour().groupRanking;
    // Until the ranking arrives the line keeps its text. The lobby's handler for
    // kWorldTourRankingReply stores the rows and then calls this method.
    if (rows.empty())
        return;
    // The user's current points are passed along with the rows, since the cached ranking may be
    // older than the last match.
    wtpane::Text(this, kGroupLine, LobbyFormat(kTGroupRank, g.c_str(), s.Group(), WorldTourOwnRank(rows, WorldTourOwnCsn(), s.Points())));
}

// ------------------------------------------------------------ rankings

int PWorldTourRankListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means that the data is for this row itself. The parameter has to be cast to
    // CTRLDATA first, the type it was passed as, and the dynamic_cast then turns away null and
    // other kinds of data.
    auto* r = id ? nullptr : dynamic_cast<SWorldTourRankList*>(reinterpret_cast<CTRLDATA*>(param));
    if (r) {
        wtpane::Show(this, kOwn, r->csn == WorldTourOwnCsn());
        wtpane::Text(this, kRank, WtlNum(r->rank));
        if (CPane* icon = GetChildByIndex(kGrade))
            icon->SetBkImage(GetWorldTourGradeImage(static_cast<std::uint32_t>(r->grade), 1), 0, 0);
        // Other users' names are shown as they are, markup and all.
        wtpane::Text(this, kName, EscapeMarkupText(r->name));
        wtpane::Text(this, kPoints, WtlNum(r->points));
    }
    return CInrCtrl::OnChildItemData(id, param);
}

int PWorldTourRankListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    // A row without data, such as one past the end of the list, has nobody to ask about and leaves
    // the click to the base.
    auto* r = dynamic_cast<SWorldTourRankList*>(m_itemData.get());
    if (!wtpane::IsDirect(id, kRow) || !r)
        return CInrCtrl::OnChildDblClicked(id, param);
    if (r->csn == WorldTourOwnCsn()) {
        // The services open the own information unless it is on top.
        ScreenServices().OpenUserInfo();
        LogInfo("[PWorldTourRankListItem] own information opened");
        return 1;
    }
    // The receiver reads these fields by position, so the order and width of the writes are part
    // of the message and cannot be rearranged.
    CSendPacket p(49);
    p.WriteU32(r->usn);
    p.WriteU16(11);
    p.WriteU8(1);
    p.WriteU32(r->csn);
    p.WriteU8(1);
    SendPacket(p, 41, 0);
    LogInfo("[PWorldTourRankListItem] information of user %u asked (49)", static_cast<unsigned>(r->usn));
    return 1;
}

PWorldTourRankList::PWorldTourRankList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PWorldTourRankListItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

PWorldTourTopRankerList::PWorldTourTopRankerList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PWorldTourRankListItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

template <class List>
void FillWorldTourRankList(List& list, std::vector<SWorldTourRankEntry> const& rows, std::size_t most)
{
    // Takes at most the given number of rows from the front, so the caller decides the cut and
    // supplies the rows in the order of display. An empty input leaves an empty list.
    const std::size_t n = std::min(most, rows.size());
    std::vector<std::int32_t> points;
    for (std::size_t i = 0; i < n; ++i)
        points.push_back(static_cast<std::int32_t>(rows[i].points));
    // The ranks are worked out from the points of the rows shown, because the entries are not read
    // for a rank. There must be one rank for each row, since the loop below uses the same index
    // for both.
    const std::vector<int> ranks = WorldTourCompetitionRanks(points);
    list.Items().RemoveAll();
    for (std::size_t i = 0; i < n; ++i) {
        ZRef<SWorldTourRankList> r = new SWorldTourRankList();
        r->usn = rows[i].usn;
        r->csn = rows[i].csn;
        r->rank = ranks[i];
        r->grade = static_cast<int>(rows[i].grade);
        r->name = rows[i].name;
        r->points = static_cast<int>(rows[i].points);
        list.Items().Add(r);
    }
    list.RefreshItems(1);
}
// The template's body is in this source file, so code elsewhere can link to it just for the types
// instantiated here. The version for PWorldTourTopRankerList comes from its use further down in
// this file.
template void FillWorldTourRankList<PWorldTourRankList>(PWorldTourRankList&, std::vector<SWorldTourRankEntry> const&,
                                                        std::size_t);

PWorldTourRank::PWorldTourRank()
{
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
    RegisterChildCreator(&NewPane<PWorldTourRankList>, SStaticID {kList});
}

int PWorldTourRank::OnInitialUpdate()
{
    Refresh();
    return TAutoPrevNextCtrl::OnInitialUpdate();
}

void PWorldTourRank::Refresh()
{
    SWorldTourStatus const& s = WorldTourStatus();
    PWorldTourRankList* list = List();
    // For a dormant user or before the ranking arrives, rows from an earlier fill stay in place.
    // The lobby calls this again after storing a new ranking.
    if (s.DormantLeft() >= 1 || !list || MyWorldTour().groupRanking.empty())
        return;
    // The rows pass through WorldTourShownRanking with the user's current points before display,
    // and the cached ranking itself is left unchanged.
    FillWorldTourRankList(*list, WorldTourShownRanking(MyWorldTour().groupRanking, WorldTourOwnCsn(), s.Points()),
                          MyWorldTour().groupRanking.size());
    UpdateAll();
}

PWorldTourTopRanker::PWorldTourTopRanker()
{
    RegisterChildCreator(&NewPane<PWorldTourTopRankerList>, SStaticID {kList});
}

int PWorldTourTopRanker::OnInitialUpdate()
{
    wtpane::Text(this, kTitle, LobbyText(kTTopTitle));
    // The rankers stay in MyWorldTour once read, so a filled list is shown without asking again.
    // During the placement matches nothing is asked, as the lobby hides this panel then.
    if (WorldTourStatus().State() != kWorldTourPlacementState && MyWorldTour().topRankers.empty()) {
        CSendPacket p(kWorldTourTopRankerRequest);
        SendPacket(p, kWorldTourTopRankerReply, kWorldTourReplyTimeoutMs);
    }
    Refresh();
    return CInrCtrl::OnInitialUpdate();
}

int PWorldTourTopRanker::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(start);
    if (type == kWorldTourTopRankerReply) {
        MyWorldTour().topRankers = ReadWorldTourRankEntries(packet);
        Refresh();
        LogInfo("[PWorldTourTopRanker] top rankers read (273): %d", static_cast<int>(MyWorldTour().topRankers.size()));
    }
    return 0;
}

void PWorldTourTopRanker::Refresh()
{
    if (auto* list = GetChild<PWorldTourTopRankerList>(kList))
        FillWorldTourRankList(*list, MyWorldTour().topRankers, PWorldTourTopRankerList::kRows);
}

int PWorldTourTopRanker::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Without rankers the popup would be empty, so the click goes on to the base instead.
    if (wtpane::IsDirect(id, kMore) && !MyWorldTour().topRankers.empty()) {
        ZRef<PWorldTourTopRankerPopup> popup = new PWorldTourTopRankerPopup();
        if (popup->Create())
            LogInfo("[PWorldTourTopRankerPopup] shown: %d rows", static_cast<int>(popup->List() ? popup->List()->Items().GetCount() : 0));
        return 0;
    }
    CInrCtrl::OnChildBtnClicked(id, param);
    return 0;
}

PWorldTourTopRankerPopup::PWorldTourTopRankerPopup() : Base(kWorldTourTopRankerLayout, 2)
{
    RegisterChildCreator(&NewPane<PWorldTourRankList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

int PWorldTourTopRankerPopup::OnInitialUpdate()
{
    wtpane::Text(this, kText, LobbyText(kTTopPopupText));
    // The list is filled before UpdatePager, which needs its page count, and cut to kMost rows.
    if (PWorldTourRankList* list = List())
        FillWorldTourRankList(*list, MyWorldTour().topRankers, kMost);
    UpdatePager();
    return Base::OnInitialUpdate();
}

void PWorldTourTopRankerPopup::UpdatePager()
{
    PWorldTourRankList* list = List();
    CPane* pager = GetChildByIndex(kPager);
    if (!list || !pager)
        return;
    EnablePagerButtons(*list, pager);
    const int pages = list->GetPageCount();
    // With a single page or none the page text is emptied, so the pager does not show a lone page
    // number.
    wtpane::Text(pager, 2, pages < 2 ? std::u16string() : PagerMarkup(list->GetPage(), pages));
}

int PWorldTourTopRankerPopup::OnClose()
{
    LogInfo("[PWorldTourTopRankerPopup] closed");
    return Base::OnClose();
}

int PWorldTourTopRankerPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PWorldTourRankList* list = List();
    // A path of two steps, the pager and then its button, tells a pager click from the popup's own
    // buttons. The length is checked first because the second step is read below.
    if (list && id && CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kPager) {
        const int button = CPaneID::GetIndex(id, 1);
        if (button == 0)
            list->PrevPage();
        else if (button == 1)
            list->NextPage();
        UpdatePager();
    }
    // Pager clicks are passed on too, so the base sees the same clicks as without this method.
    return Base::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ the lobby

CWorldTourLobby::CWorldTourLobby()
    : CPartedPane(kWorldTourLobbyLayout, SCREEN_MESSENGER_VISIBLE | SCREEN_ACCEPTS_INVITATIONS | SCREEN_SHOWS_MAIN_BAR, 2, 1)
{
    RegisterChildCreator(&NewPane<PWorldTourInfo>, SStaticID {kInfo});
    RegisterChildCreator(&NewPane<PWorldTourMain>, SStaticID {kMain});
    RegisterChildCreator(&NewPane<PWorldTourTopRanker>, SStaticID {kTopRanker});
    RegisterChildCreator(&NewPane<PWorldTourRank>, SStaticID {kRank});
}

int CWorldTourLobby::OnInitialUpdate()
{
    // The start button is this screen's.
    if (CMainBar* bar = CMainBar::Published())
        if (CPane* action = bar->GetChildByIndex(kBarAction))
            action->Enable(1);
    // Taken once, so that the window, the ranking's age and the title are judged by the same
    // moment.
    const SYSTEMTIME now = WtlNow();
    SMyWorldTour& d = MyWorldTour();
    SWorldTourStatus const& s = WorldTourStatus();
    std::string sent;
    // This and the next two blocks ask just for what the cached state lacks. OnPacket here handles
    // the season and ranking replies, and PWorldTourMainPlacement reads the thresholds.
    if (!d.CheckWorldTourWindow(now)) {
        CSendPacket p(kWorldTourSeasonRequest);
        SendPacket(p, kWorldTourSeasonReply, kWorldTourReplyTimeoutMs);
        sent += " 219";
    }
    if (!d.IsRankingFresh(s, now)) {
        CSendPacket p(kWorldTourRankingRequest);
        SendPacket(p, kWorldTourRankingReply, kWorldTourReplyTimeoutMs);
        sent += " 220";
    }
    if (s.State() == kWorldTourPlacementState && d.placementThresholds.empty()) {
        CSendPacket p(kWorldTourThresholdRequest);
        SendPacket(p, kWorldTourThresholdReply, kWorldTourReplyTimeoutMs);
        sent += " 221";
    }
    PrepareWorldTourGameContext(*this);
    ArrangePanels();
    LogInfo("[CWorldTourLobby] opened: state %d, asked%s", s.State(), sent.empty() ? " nothing" : sent.c_str());
    // The title after the base's update, which gives the layout's back.
    const int r = CPartedPane::OnInitialUpdate();
    if (CPane* title = GetChildByIndex(kTitle))
        title->SetBkImage(IsWorldTourSponsorPeriod(now) ? kWorldTourSponsorTitle : kWorldTourTitle, 0, 0);
    return r;
}

void CWorldTourLobby::OnUpdate()
{
    ArrangePanels();
    CPartedPane::OnUpdate();
}

void CWorldTourLobby::ArrangePanels()
{
    const bool placement = WorldTourStatus().State() == kWorldTourPlacementState;
    wtpane::Show(this, kRank, !placement);
    wtpane::Show(this, kTopRanker, !placement);
    const int x = placement ? kPlacementX : kSeasonX;
    // The move below is relative, so it must happen once per change. Without this check every
    // update would push the panels further to the side.
    if (x == m_panelsX)
        return;
    m_panelsX = x;
    for (int c : {int(kInfo), int(kMain)})
        if (CPane* p = GetChildByIndex(c)) {
            const PANERECT r = p->GetRect();
            // Shifts by the distance between the two positions, which keeps the panels' places
            // relative to each other. If kSeasonX were 10 and kPlacementX 150, a panel at 30 would
            // go to 170 for the placement and back to 30 for the season.
            p->SetPosition(r.left + x - (x == kPlacementX ? kSeasonX : kPlacementX), r.top, 1);
        }
}

int CWorldTourLobby::OnAppEvent2049(std::uint32_t)
{
    LeaveWorldTour();
    return 1;
}

// Returns 1 whether or not a request went out, so a refused start does not pass on to another
// handler.
int CWorldTourLobby::OnAppEvent2050(std::uint32_t)
{
    // The search dialog opens under the root, over the lobby.
    if (FindOpenFindMatchDialog(nullptr) || WorldTourOwnCsn() == 0) {
        LogInfo("[CWorldTourLobby] start: %s", WorldTourOwnCsn() == 0 ? "no own team" : "a search is open");
        return 1;
    }
    RequestWorldTourEntry(this);
    return 1;
}

int CWorldTourLobby::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    // The base goes first, and a nonzero result ends the handling. Otherwise the position is put
    // back, so that the cases below read the packet from its start.
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    switch (type) {
    case 116:
    case 117:
    case kWorldTourStatusMessage:
    case kWorldTourDormantMessage:
        // These messages can change the grade, the group or the points, which may make the cached
        // ranking stale. The check avoids asking again when it still fits.
        if (!MyWorldTour().IsRankingFresh(WorldTourStatus(), WtlNow())) {
            CSendPacket p(kWorldTourRankingRequest);
            SendPacket(p, kWorldTourRankingReply, kWorldTourReplyTimeoutMs);
        }
        RebuildWorldTourLocalUser();
        UpdateAll();
        LogInfo("[CWorldTourLobby] refreshed (%d): state %d", type, WorldTourStatus().State());
        // Comes last because it leaves this screen, while the steps above still work on its panes.
        if (WorldTourStatus().State() == kWorldTourPreSeasonState)
            SwitchToWorldTourPreSeason();
        break;
    case kWorldTourConnectMessage: {
        // The first value is not used, but it has to be read to get to the code behind it.
        packet.ReadU32();
        const std::uint32_t code = packet.ReadU32();
        if (code != 0) {
            ShowWorldTourRefusal(code);
            LeaveWorldTour();
        }
        break;
    }
    case kWorldTourSeasonReply: OnSeasonInfo(packet); break;
    case kWorldTourSeasonUpdate: UpdateAll(); break;
    case kWorldTourRankingReply: {
        SMyWorldTour& d = MyWorldTour();
        d.groupRanking = ReadWorldTourRankEntries(packet);
        // The rows are stored with the time, grade and group they were fetched for, so that
        // IsRankingFresh can tell a ranking of a former group from the present one.
        d.rankingFetched = WtlNow();
        d.rankingGrade = WorldTourStatus().Grade();
        d.rankingGroup = WorldTourStatus().Group();
        if (auto* info = GetChild<PWorldTourInfo>(kInfo))
            info->RefreshGroupLine();
        if (auto* rank = GetChild<PWorldTourRank>(kRank))
            rank->Refresh();
        LogInfo("[CWorldTourLobby] group ranking read (269): %d rows", static_cast<int>(d.groupRanking.size()));
        break;
    }
    case kWorldTourResetMessage:
        LobbyHost().ShowMessage(LobbyText(kTSettling), 1);
        LeaveWorldTour();
        break;
    case kWorldTourEnterReply: OnEnterReply(packet); break;
    default: break;
    }
    return 0;
}

void CWorldTourLobby::OnSeasonInfo(CInPacket& packet)
{
    ReadWorldTourSeasonInfo(packet, MyWorldTour());
    LogInfo("[CWorldTourLobby] season %d read (267)", CurrentWorldTourSeason().number);
    if (auto* info = GetChild<PWorldTourInfo>(kInfo))
        info->RefreshSeasonLine();
    // The graph sits two levels down, in the status panel inside the main panel, so it is reached
    // step by step, and a missing level ends the search.
    if (CPane* main = GetChildByIndex(kMain))
        if (CPane* status = main->GetChildByIndex(PWorldTourMain::kStatus))
            if (auto* graph = status->GetChild<PWorldTourMainStatusGraph>(PWorldTourMainStatus::kGraph))
                graph->RefreshDays();
    ZList<SWorldTourUserHistory>& history = CWorldTourUserHistories::GetInstance()->m_list;
    if (history.IsEmpty())
        return;
    // A reference into the shared list, not a copy, so the flag set further down is still there
    // the next time the season is read.
    SWorldTourUserHistory& last = *history.GetTailPosition();
    // The reward belongs to the season just before the current one. In season 5 an entry with key
    // 4 and an unset flag opens the popup, while key 3 or a set flag does nothing.
    if (static_cast<std::int32_t>(last.key) != CurrentWorldTourSeason().number - 1 ||
        last.values[kHistoryRewardShown] != 0)
        return;
    // Only a shown popup counts the reward as seen.
    if (!WorldTourRewardShower()(last))
        return;
    // Marked locally as well as reported, so that another season reply in the same session does
    // not open the popup again.
    last.values[kHistoryRewardShown] = 1;
    CSendPacket p(kWorldTourRewardSeenRequest);
    p.WriteU32(last.key);
    SendPacket(p, 0, 0);
    LogInfo("[CWorldTourLobby] reward of season %u seen (228)", static_cast<unsigned>(last.key));
}

void CWorldTourLobby::OnEnterReply(CInPacket& packet)
{
    // Set before the code is looked at, because a refusal is an answer too and must not leave the
    // request counted as pending.
    MyWorldTour().enterAnswered = true;
    const std::uint32_t code = packet.ReadU32();
    LogInfo("[CWorldTourLobby] start answered (278): code %u", static_cast<unsigned>(code));
    if (code == 0) {
        const int contracts = LobbyHost().CheckExpiringContracts(this);
        // These two results end the start without a message from here, and the user stays in the
        // lobby. Other results go on to the search.
        if (contracts == 0 || contracts == 4)
            return;
        // A search dialog may have opened while the answer was on its way, and a second one must
        // not be put over it.
        if (!FindOpenFindMatchDialog(nullptr))
            OpenFindMatchDialog(0, 0, 0, kWorldTourMatchKind);
        return;
    }
    // A refusal takes the user out of the world tour even when ShowWorldTourRefusal has no text
    // for the code.
    ShowWorldTourRefusal(code);
    LeaveWorldTour();
}

void RegisterWorldTourScreens()
{
    // Ties the screen's number to a test for an open lobby and to the function that makes one. It
    // has to run before the first switch to EMainScreen::WorldTourLobby, or the switch has nothing
    // registered to open.
    RegisterMainScreenSwitch(EMainScreen::WorldTourLobby, &IsPaneOfClass<CWorldTourLobby>, &WtlNewLobby);
    RegisterWorldTourPopups();
    RegisterWorldTourPreSeason();
    wtpane::RegisterFinder<CWorldTourLobby>("worldtour");
    wtpane::RegisterFinder<PWorldTourTopRankerPopup>("wttopranker");
}
