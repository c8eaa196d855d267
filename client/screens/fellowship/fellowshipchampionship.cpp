// The championship area of the fellowship screen, the match start popup
// and the waiting room's fellowship panel.
#include "client/screens/fellowship/fellowshipchampionship.h"

#include "client/core/app/log.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/session.h"
#include "client/handlers/fellowshipmessages.h"
#include "client/net/packet.h"
#include "client/screens/lobby/modehooks.h"
#include "client/screens/fellowship/fellowshipselect.h"
#include "client/screens/fellowship/fellowshipuserinfo.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <cmath>

namespace {

constexpr int kFcsLayoutFlags = 2;
constexpr std::uint16_t kFcsInfo = 189;
// The kinds of answer inside message 189. OnPacket reads this byte first and a result byte after
// it, and the layout of the rest depends on the kind.
constexpr std::uint8_t kFcsSeasonAnswer = 0, kFcsTeamDataAnswer = 1, kFcsRankAnswer = 4;
// Rows asked for with page 0. The championship content shows the first five of them.
constexpr std::uint8_t kFcsFirstPageRows = 14;
constexpr int kFcsSecondsPerDay = 86400;
constexpr char16_t kFcsBuffTooltip[] = u"원정대의 함성 LP 50% 혜택 적용 중";
constexpr char16_t kFcsBuffImage[] = u"  <img>common\\buff.tga</img>";
constexpr char16_t kFcsNoChampionship[] = u"현재 개최 중인 챔피언쉽이 없습니다.";

// A missing child is ignored, so a layout without the control still works.
void FcsShow(CPane* p, bool show)
{
    if (p)
        p->Show(show ? 1 : 0, 0);
}

// SystemTimeDiffSeconds gives the first time minus the second, so both tests ask for a strictly
// later moment: the season counts as running after its start second and before its end second, not
// on either. A null or invalid season is not running.
bool FcsRunning(const Fellowship::Season* s, const SYSTEMTIME& now)
{
    return s && s->IsValid() && SystemTimeDiffSeconds(s->start, now) < 0 && SystemTimeDiffSeconds(now, s->end) < 0;
}

void FcsTooltip(CPane* p, bool buff)
{
    // The text is emptied when there is no buff, because the same line later shows another
    // fellowship and would keep the old tooltip.
    if (auto* t = dynamic_cast<CTxtCtrl*>(p))
        t->SetTooltipText(buff ? LobbyText(kFcsBuffTooltip) : std::u16string());
}

std::u16string FcsMark(const char16_t* format, const ZXStringW& code)
{
    // An empty code yields an empty image name, which clears the mark, and not a file name with a
    // gap where the code belongs.
    const std::u16string c = Fellowship::MarkCode(ToU16String(code));
    return c.empty() ? std::u16string() : LobbyFormat(format, c);
}

CFellowshipClient* FcsModel() { return CFellowshipClient::GetInstance(); }

} // namespace

// Both numbers count the day under way as a whole one. For a season from 1 January 12:00 to 10
// January 12:00, at 3 January 18:00, 2.25 days have passed and 6.75 remain; cut to 2 and 6 and
// raised by one, that gives day 3 with 7 left.
std::pair<int, int> FellowshipSeasonDay(const SYSTEMTIME& now, const SYSTEMTIME& start, const SYSTEMTIME& end)
{
    const double since = static_cast<double>(SystemTimeDiffSeconds(now, start)) / kFcsSecondsPerDay;
    const double until = static_cast<double>(SystemTimeDiffSeconds(end, now)) / kFcsSecondsPerDay;
    return {1 + static_cast<int>(std::trunc(since)), 1 + static_cast<int>(std::trunc(until))};
}

// The windows are in seconds since midnight and are shown in whole hours. From 68400 to 86340
// reads as 19 to 24, since 86340 + 60 is 86400; an end at 79200 gives 79260 / 3600, still 22. A
// null or empty list leaves the opening sentence alone.
std::u16string FellowshipEntryHoursText(const std::vector<Fellowship::MatchWindow>* windows)
{
    std::u16string text = LobbyText(u"지금 원정대 경기에 입장할 수 없습니다.");
    if (!windows || windows->empty())
        return text;
    text += LobbyText(u"입장할 수 있는 시간:\n");
    // A window ending at 23:59:00 reads as ending at 24.
    for (const Fellowship::MatchWindow& w : *windows)
        text += LobbyFormat(u"%d 시부터 - %d 시까지\n", w.from / 3600, (w.to + 60) / 3600);
    return text;
}

// Decides what the frame shows without touching a pane. A member in a running season gets the
// region button with or without a chosen region, since that is how one is picked. The championship
// content also needs a region from 0 to 7, and the enter button needs a match window open at this
// moment on top of that.
SFellowshipFrameState FellowshipFrameState(std::uint32_t region, const Fellowship::Season* season,
                                           const SYSTEMTIME& now, bool member, bool canPlayNow)
{
    SFellowshipFrameState s;
    const bool running = member && FcsRunning(season, now);
    if (region <= 7 && running) {
        s.selShown = true;
        s.enterShown = canPlayNow;
        s.regionShown = true;
    } else {
        s.regionShown = running;
    }
    return s;
}

std::u16string FellowshipNoneText(const Fellowship::Season* season, const SYSTEMTIME& now)
{
    // The empty text means nothing is known yet; PFellowshipChampionshipNone::OnUpdate then keeps
    // the message already on the pane.
    if (!season)
        return {};
    // Tested before the dates are used, since an invalid season has none worth comparing or
    // printing.
    if (!season->IsValid())
        return LobbyText(kFcsNoChampionship);
    if (SystemTimeDiffSeconds(now, season->start) < 0)
        return LobbyFormat(u"현재 개최 중인 챔피언쉽이 없습니다.\n\n다음 챔피언쉽 개막 : %d년 %d월 %d일",
                           int(season->start.wYear), int(season->start.wMonth), int(season->start.wDay));
    return LobbyText(u"현재 챔피언쉽이 진행중입니다.\n원정지역 변경 버튼으로 각 지역에서 열리고 있는\n챔피언쉽에 "
                     u"참여하세요.");
}

std::u16string FellowshipPlaceLine(int place, const std::u16string& name, std::uint32_t buffCode)
{
    // The line is markup, so the name is escaped first. The buff image is appended afterwards and
    // unescaped, or its tag would show up as plain text.
    std::u16string line = LobbyFormat(u"%d위 : %s", place, EscapeMarkupText(name));
    if (buffCode == Fellowship::kShoutBuffCode)
        line += kFcsBuffImage;
    return line;
}

void FellowshipShowLeader(CPane* leader, CPane* markBack, CPane* markFront, const Fellowship::TeamData* record)
{
    // Of the record's texts, 0 is the leader's name, 1 the code of the front mark and 2 that of
    // the back mark. Without a record all three controls are emptied, so the previous leader does
    // not stay beside another fellowship.
    SetPaneText(leader, record ? LobbyFormat(u"원정대장 : %s", EscapeMarkupText(ToU16String(record->texts[0]))) : u"");
    if (markBack)
        markBack->SetBkImage(record ? FcsMark(u"fellowship\\_mark_b_59_%s.tga", record->texts[2]) : u"", 0, 0);
    if (markFront)
        markFront->SetBkImage(record ? FcsMark(u"fellowship\\_mark_f_59_%s.tga", record->texts[1]) : u"", 0, 0);
}

// Group 0 of the statistics holds the scores and group 1 the ranks, both indexed by region. A rank
// of 0 or less means none. The region is tested first because it is the array index: with rank 3
// and score 120 in region 2 the text names place 3 and 120 points.
std::u16string FellowshipRegionRankText(const Fellowship::SStatistics& scores, std::uint32_t region)
{
    // No region chosen (8) has no entry in the score block.
    if (region >= static_cast<std::uint32_t>(Fellowship::kRegions) || static_cast<std::int32_t>(scores.groups[1][region]) <= 0)
        return LobbyText(u"지역순위: 순위없음");
    return LobbyFormat(u"지역순위: %d위, %d점", static_cast<int>(scores.groups[1][region]),
                       static_cast<int>(scores.groups[0][region]));
}

// ---- the none content

int PFellowshipChampionshipNone::OnInitialUpdate()
{
    // Set once at the start, because OnUpdate leaves the message alone as long as no season is
    // known.
    SetPaneText(GetChildByIndex(kMessage), LobbyText(kFcsNoChampionship));
    return CInrCtrl::OnInitialUpdate();
}

void PFellowshipChampionshipNone::OnUpdate()
{
    const std::u16string text = FellowshipNoneText(FcsModel()->CurrentSeason(), LobbyHost().ServerTime());
    if (!text.empty())
        SetPaneText(GetChildByIndex(kMessage), text);
    CInrCtrl::OnUpdate();
}

// ---- the chosen region's championship

int PFellowshipChampionshipSel::OnInitialUpdate()
{
    // Filled before the base class finishes the opening, so the first picture already shows the
    // model's state.
    OnUpdate();
    return CInrCtrl::OnInitialUpdate();
}

// Draws the title, day counter and ranking from what the model holds and asks the server for the
// pages it lacks. The answers come back through OnPacket, which updates the pane again.
void PFellowshipChampionshipSel::OnUpdate()
{
    CFellowshipClient* model = FcsModel();
    const Fellowship::Season* season = model->CurrentSeason();
    const std::uint32_t region = model->SelectedRegion();
    // Without a season there are no dates to print, and a region above 7 means that none is
    // chosen. Everything is emptied, so a region shown before does not linger.
    if (!season || region > 7) {
        SetPaneText(GetChildByIndex(kTitle), u"");
        SetPaneText(GetChildByIndex(kDay), u"");
        FillRanking(nullptr, nullptr);
        CInrCtrl::OnUpdate();
        return;
    }
    SetPaneText(GetChildByIndex(kTitle),
                LobbyFormat(u"<font color = blue>%s</font>  지역 챔피언쉽 %s (%d/%d ~ %d/%d)",
                            CFellowshipClient::GetRegionName(static_cast<int>(region)), ToU16String(season->name),
                            int(season->start.wMonth), int(season->start.wDay), int(season->end.wMonth),
                            int(season->end.wDay)));
    const SYSTEMTIME now = LobbyHost().ServerTime();
    const auto [day, left] = FellowshipSeasonDay(now, season->start, season->end);
    const std::u16string counter = LobbyFormat(u"%d 일차 (%d일 남음)", day, left);
    SetPaneText(GetChildByIndex(kDay), counter);
    // Updates repeat with the same day, so the log line is written when the counter text changes
    // and not each time.
    if (counter != m_shownCounter) {
        m_shownCounter = counter;
        LogInfo("[PFellowshipChampionshipSel] day %d, %d left at %04u-%02u-%02u %02u:%02u:%02u (season %04u-%02u-%02u "
                "%02u:%02u:%02u to %04u-%02u-%02u %02u:%02u:%02u)",
                day, left, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, season->start.wYear,
                season->start.wMonth, season->start.wDay, season->start.wHour, season->start.wMinute,
                season->start.wSecond, season->end.wYear, season->end.wMonth, season->end.wDay, season->end.wHour,
                season->end.wMinute, season->end.wSecond);
    }
    // Two first pages are needed: the region's for the places, and the one over all regions, filed
    // under kNoRegion, for the career honour.
    const Fellowship::RankListPage* page = model->FindRankPage(static_cast<std::uint8_t>(region), 0);
    const Fellowship::RankListPage* all = model->FindRankPage(static_cast<std::uint8_t>(Fellowship::kNoRegion), 0);
    // At most one page request leaves per update, the overall page before the region's. The
    // region's page is asked for once the overall one is held and the region is open. While a page
    // is missing, a later update asks again.
    if (!all)
        SendPacket(CFellowshipClient::RankPageRequest(Fellowship::kNoRegion, 0, kFcsFirstPageRows), 0, 0);
    else if (!page && model->IsRegionOpen(static_cast<int>(region), LobbyHost().ServerTime()))
        SendPacket(CFellowshipClient::RankPageRequest(region, 0, kFcsFirstPageRows), 0, 0);
    FillRanking(page, all);
    CInrCtrl::OnUpdate();
}

// Entry 0 is the first place. Both pages must be present and the region's must have entries;
// otherwise the lines are emptied and the status line carries the settling text.
void PFellowshipChampionshipSel::FillRanking(const Fellowship::RankListPage* region, const Fellowship::RankListPage* all)
{
    if (!region || !all || region->entries.empty()) {
        for (int c : {int(kSecond), kSecond + 1, kSecond + 2, kSecond + 3, int(kFirst), int(kSeasonHonour), int(kCareerHonour)})
            SetPaneText(GetChildByIndex(c), u"");
        FillLeader(nullptr);
        SetPaneText(GetChildByIndex(kStatus), LobbyText(kFellowshipSettling));
        return;
    }
    SetPaneText(GetChildByIndex(kStatus), u"");
    // Place 2 goes to the control kSecond from entry 1, place 5 to kSecond + 3 from entry 4. With
    // three entries, places 2 and 3 are filled and 4 and 5 emptied, tooltip included.
    for (int place = 2; place <= 5; ++place) {
        CPane* line = GetChildByIndex(kSecond + place - 2);
        if (static_cast<std::size_t>(place - 1) < region->entries.size()) {
            const Fellowship::RankEntry& e = region->entries[static_cast<std::size_t>(place - 1)];
            // In a ranking entry the buff code is tail[3] and the season honour tail[1]. A
            // TeamData record keeps its buff code in tail[1], as SetTeam reads it.
            SetPaneText(line, FellowshipPlaceLine(place, ToU16String(e.text1), e.tail[3]));
            FcsTooltip(line, e.tail[3] == Fellowship::kShoutBuffCode);
        } else {
            SetPaneText(line, u"");
            FcsTooltip(line, false);
        }
    }
    const Fellowship::RankEntry& first = region->entries[0];
    SetPaneText(GetChildByIndex(kFirst), FellowshipPlaceLine(1, ToU16String(first.text1), first.tail[3]));
    FcsTooltip(GetChildByIndex(kFirst), first.tail[3] == Fellowship::kShoutBuffCode);
    // Remembered for OnPacket, which uses it to recognise the team data of the first place among
    // the other answers.
    firstTeamId = static_cast<std::int32_t>(first.values[2]);
    SetPaneText(GetChildByIndex(kSeasonHonour),
                LobbyFormat(u"시즌명예점수 :  <font color='lightblue'>%d</font>  점", static_cast<int>(first.tail[1])));
    // An overall page without entries counts as 0 points.
    const std::uint32_t career = all->entries.empty() ? 0 : all->entries[0].tail[1];
    SetPaneText(GetChildByIndex(kCareerHonour),
                LobbyFormat(u"통산명예점수 :  <font color='lightblue'>%d</font>  점", static_cast<int>(career)));
    // The leader's name and the marks are taken from the team record, not from the ranking entry.
    // If the model lacks that record, the controls are emptied and the record is requested; its
    // arrival updates the pane.
    const Fellowship::TeamData* record = FcsModel()->GetTeamData(static_cast<std::uint32_t>(firstTeamId));
    FillLeader(record);
    if (!record)
        SendPacket(CFellowshipClient::TeamDataRequest(static_cast<std::uint32_t>(firstTeamId)), 0, 0);
}

void PFellowshipChampionshipSel::FillLeader(const Fellowship::TeamData* first)
{
    FellowshipShowLeader(GetChildByIndex(kLeader), GetChildByIndex(kMarkBack), GetChildByIndex(kMarkFront), first);
}

int PFellowshipChampionshipSel::OnPacket(int type, CInPacket& packet)
{
    // The base class may read from the packet before this pane does, so the position is kept and
    // restored. Without that the bytes below would be read from wherever it stopped. A nonzero
    // result from it ends the handling here.
    const std::uint32_t start = packet.GetReadPos();
    if (const int r = CInrCtrl::OnPacket(type, packet))
        return r;
    packet.SetReadPos(start);
    if (type != kFcsInfo)
        return 0;
    const std::uint8_t sub = packet.ReadU8();
    // A zero result byte means the request failed, and no body is read.
    if (packet.ReadU8() == 0)
        return 0;
    const std::uint32_t selected = FcsModel()->SelectedRegion();
    if (sub == kFcsSeasonAnswer) {
        UpdateAll();
    } else if (sub == kFcsTeamDataAnswer) {
        // The whole record is read just to learn its id, values[0]. Unless it is the first
        // place's, nothing on this pane depends on it.
        Fellowship::TeamData data;
        data.Read(packet);
        const auto id = static_cast<std::int32_t>(data.values[0]);
        if (id > 0 && id == firstTeamId)
            UpdateAll();
    } else if (sub == kFcsRankAnswer) {
        const std::uint32_t region = packet.ReadU32();
        const std::uint8_t pageNo = packet.ReadU8();
        // Later pages hold nothing this pane draws, and neither does the page of a region other
        // than the selected one.
        if (pageNo == 0 && (region == selected || selected == Fellowship::kNoRegion))
            UpdateAll();
    }
    return 0;
}

// ---- the frame

PFellowshipChampionship::PFellowshipChampionship()
{
    // Registered in the constructor, before the layout builds the children, so that kNone and kSel
    // are created as these classes.
    RegisterChildCreator(&NewPane<PFellowshipChampionshipNone>, SStaticID {kNone});
    RegisterChildCreator(&NewPane<PFellowshipChampionshipSel>, SStaticID {kSel});
}

// The region's content and the message for no championship share the frame and exclude each other:
// one is shown exactly when the other is hidden.
void PFellowshipChampionship::OnUpdate()
{
    CFellowshipClient* model = FcsModel();
    const SYSTEMTIME now = LobbyHost().ServerTime();
    const SFellowshipFrameState s = FellowshipFrameState(model->SelectedRegion(), model->CurrentSeason(), now,
                                                         model->IsMember(), model->CanPlayMatchNow(now));
    FcsShow(GetChildByIndex(kSel), s.selShown);
    FcsShow(GetChildByIndex(kNone), !s.selShown);
    FcsShow(GetChildByIndex(kEnter), s.enterShown);
    FcsShow(GetChildByIndex(kRegion), s.regionShown);
    // The three states packed into bits, so that one comparison finds any change: content and
    // region button without the enter button give 1 + 4 = 5. The log line is written on a change.
    const int shown = (s.selShown ? 1 : 0) | (s.enterShown ? 2 : 0) | (s.regionShown ? 4 : 0);
    if (shown != m_shown) {
        m_shown = shown;
        LogInfo("[PFellowshipChampionship] region %u: %s content, enter %s, region button %s", model->SelectedRegion(),
                s.selShown ? "the region's" : "no championship", s.enterShown ? "shown" : "hidden",
                s.regionShown ? "shown" : "hidden");
    }
    CInrCtrl::OnUpdate();
}

// The checks run from the lasting obstacles to the passing one: membership, own team record,
// squad, and last the hours. The first that fails answers the click, so a user short of players is
// not told about opening times.
void PFellowshipChampionship::Enter()
{
    CFellowshipClient* model = FcsModel();
    ILobbyHost& host = LobbyHost();
    if (!model->IsMember()) {
        host.ShowMessage(LobbyText(u"원정대 경기에 입장할 수 없는 등급입니다."), 1);
        return;
    }
    // Without the own team record there is no line-up to check: the click
    // does nothing.
    if (!host.HasOwnTeamRecord()) {
        LogInfo("[PFellowshipChampionship] no own team record: entry ignored");
        return;
    }
    if (!host.SquadPassesForMatch()) {
        // With the quick start feature on, a squad that does not pass opens the popup in place of
        // the plain refusal.
        if (host.IsFeatureOn(kFellowshipQuickStartFeature))
            host.RunQuickStartPopup(0);
        else
            host.ShowMessage(LobbyText(u"선수가 부족하여 원정대 경기에 입장할 수 없습니다."), 1);
        return;
    }
    const SYSTEMTIME now = host.ServerTime();
    // Asked again at the click, because the button reflects the last update and the window may
    // have closed since.
    if (!model->CanPlayMatchNow(now)) {
        const std::uint32_t region = model->SelectedRegion();
        // The window list is indexed by region, so it is taken just for 0 to 7 and with a season
        // known. Otherwise the null gives the refusal without hours.
        const std::vector<Fellowship::MatchWindow>* windows =
            model->CurrentSeason() && region <= 7 ? &model->MatchPeriod().regions[region] : nullptr;
        host.ShowMessage(FellowshipEntryHoursText(windows), 1);
        return;
    }
    OpenFellowshipMatchStart();
}

int PFellowshipChampionship::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only ids naming a direct child belong to the frame's own buttons; deeper ones go on to the
    // base class.
    if (CPaneID::Length(id) != 1)
        return CInrCtrl::OnChildBtnClicked(id, param);
    // Holds a reference to the pane until the handler returns, in case what the click opens
    // releases it.
    ZRef<CPane> keep(this);
    switch (DirectChildIndex(id)) {
    case kEnter: Enter(); return 1;
    case kOwn:
        LogInfo("[PFellowshipChampionship] own fellowship's information");
        OpenFellowshipUserInfo(FcsModel()->MyFellowshipId());
        return 1;
    case kRegion:
        LogInfo("[PFellowshipChampionship] region selection");
        OpenFellowshipRegionSelect();
        return 1;
    default: return CInrCtrl::OnChildBtnClicked(id, param);
    }
}

// ---- the match start popup

PFellowshipMatchStart::PFellowshipMatchStart() : Base(kFellowshipMatchStartLayout, kFcsLayoutFlags) {}

int PFellowshipMatchStart::OnInitialUpdate()
{
    const std::u16string single = LobbyText(u"싱글 경기"), twin = LobbyText(u"더블 경기");
    SetPaneText(GetChildByIndex(kTitle),
                LobbyFormat(u"%s Championship", EscapeMarkupText(CFellowshipClient::GetChampionshipName())));
    const int nation = LobbyHost().Nation();
    // Nations 1 and 3 play single matches only.
    const int items = nation == 1 || nation == 3 ? 1 : 2;
    if (auto* combo = GetChild<CComboCtrl>(kCombo)) {
        combo->ResetContent();
        // The order matters: index 0 is the single match and index 1 the double. Start() and
        // OnChildSelChanged() go by these positions, not by the texts.
        for (int i = 0; i < items; ++i)
            combo->AddItem(i == 0 ? single : twin, i, 0, 0, u"");
        if (!combo->Items().empty())
            combo->SetCurSel(0, 1);
    }
    if (nation == 7)
        if (CPane* kinds = GetChildByIndex(kKinds))
            kinds->SetRect(0, 34, 201, 450, 251);
    SetPaneText(GetChildByIndex(kRules),
                LobbyText(u"원정대 챔피언쉽에 오신것을 환영합니다!\n같은 지역에서 경쟁하고 있는 팀과 자동으로 "
                          u"연결됩니다.\n하루에 3경기 이상 경기를 치른 원정대와는 다시 만날 경우\n경기를 진행할 수 "
                          u"없습니다."));
    SetPaneText(GetChildByIndex(kKinds),
                LobbyText(u"<font color = 'blue'>싱글 경기 -</font> 1:1 플레이로 하는 한판의 게임\n<font color = "
                          u"'blue'>더블 경기 -</font> 같은 원정대원과 한팀으로 하는 2:2 플레이"));
    UpdateAll();
    LogInfo("[PFellowshipMatchStart] shown: %d kinds", items);
    return Base::OnInitialUpdate();
}

// Builds the list of partners under the combo. Each item carries a number: 0 when the fellowship
// has no second member, -1 when none of the others is connected, otherwise the value Start()
// passes on as partner. OnChildSelChanged() turns away 0 and -1, so the two notices cannot stay
// chosen.
void PFellowshipMatchStart::FillPartners()
{
    auto* combo = GetChild<CComboCtrl>(kCombo);
    if (!combo)
        return;
    // Cleared first, since this runs at each click on the combo and the entries would otherwise
    // pile up. Without a team the list then stays empty.
    combo->ClearChildItems();
    CFellowshipClient* model = FcsModel();
    const Fellowship::Team* team = model->MyTeam();
    if (!team)
        return;
    if (team->members.GetCount() < 2) {
        combo->AddChildItem(LobbyText(u"원정대원이 없습니다"), 0);
        return;
    }
    const std::uint32_t own = FellowshipOwnCsn();
    for (const auto& e : team->members) {
        // The user cannot be his own partner, and an entry without a record has no csn to look up.
        if (!e.value || e.value->values[1] == own)
            continue;
        const SUserInfoResult* info = model->FindMemberInfo(e.value->values[1]);
        // A member whose record names a place is connected.
        if (!info || info->name.IsEmpty())
            continue;
        // Nicknames are written by users and the item text is markup, hence the escaping.
        combo->AddChildItem(EscapeMarkupText(ToU16String(info->profile.GetNickname())),
                            static_cast<std::int32_t>(info->header[0]));
    }
    if (combo->ChildItems().empty())
        combo->AddChildItem(LobbyText(u"접속중인 원정대원 없습니다"), -1);
}

// Checks the region, the chosen kind and the contracts in that order, then hands over to the match
// search. A false return leaves the popup open for another try; true means it has been closed.
bool PFellowshipMatchStart::Start()
{
    CFellowshipClient* model = FcsModel();
    const std::uint32_t region = model->SelectedRegion();
    if (region > 7) {
        LobbyHost().ShowModelessMessage(LobbyText(u"먼저 원정대 지역을 고른 다음 시합할 수 있습니다."));
        return false;
    }
    auto* combo = GetChild<CComboCtrl>(kCombo);
    if (!combo)
        return false;
    // The values for a single match: kind 0 and no partner. A double match sets kind 1 and takes
    // the partner from the child selection, if that points at an existing item; otherwise the
    // partner stays 0.
    std::uint8_t kind = 0;
    std::uint32_t partner = 0;
    if (combo->GetCurSel() == 1) {
        kind = 1;
        const int at = combo->GetChildSel();
        if (at >= 0 && at < static_cast<int>(combo->ChildItems().size()))
            partner = static_cast<std::uint32_t>(combo->ChildItems()[static_cast<std::size_t>(at)].data);
    } else if (combo->GetCurSel() != 0) {
        return false;
    }
    // The results 0 and 4 stop the start and leave the popup standing; any other lets it go on.
    const int contracts = LobbyHost().CheckExpiringContracts(this);
    if (contracts == 0 || contracts == 4) {
        LogInfo("[PFellowshipMatchStart] the contract check stopped the start (%d)", contracts);
        return false;
    }
    SModeHooks const& search = ModeHooks();
    // The hooks may be unset. A missing findMatchOpen counts as no search being open, and a
    // missing openFindMatch is passed over. If a search is open already, no second one is started,
    // but the popup still closes.
    if (!(search.findMatchOpen && search.findMatchOpen())) {
        LogInfo("[PFellowshipMatchStart] %s match in region %u, partner %u", kind ? "double" : "single", region, partner);
        if (search.openFindMatch)
            search.openFindMatch(kind, 0, partner, static_cast<int>(region));
    }
    Close();
    return true;
}

int PFellowshipMatchStart::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kStart)) {
        // Start() closes the popup on success, so this reference keeps the object alive until the
        // handler is done.
        ZRef<CPane> keep(this);
        Start();
        return 1;
    }
    // There is no return here on purpose of the flow: the partners are refreshed as the combo is
    // clicked, and the click then goes on to the base class.
    if (CPaneID::IsDirect(id, kCombo))
        FillPartners();
    if (CPaneID::IsDirect(id, kCancel)) {
        LogInfo("[PFellowshipMatchStart] cancelled");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int PFellowshipMatchStart::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kCombo))
        return Base::OnChildSelChanged(id, param);
    auto* combo = GetChild<CComboCtrl>(kCombo);
    if (!combo)
        return 1;
    // The low byte is the new selection and the next byte the one before, with 0xFF for none.
    // 0x0001 is a change from single to double; 0xFF01 is double chosen with nothing before it,
    // which falls back to index 0 if no partner fits.
    const int now = static_cast<int>(param & 0xFF), before = static_cast<int>((param >> 8) & 0xFF);
    if (now == 1) {
        const int at = combo->GetChildSel();
        const std::int32_t partner = at >= 0 && at < static_cast<int>(combo->ChildItems().size())
                                         ? combo->ChildItems()[static_cast<std::size_t>(at)].data
                                         : 0;
        // No usable partner: back to what was chosen before.
        if (partner == -1 || partner == 0)
            combo->SetCurSel(before == 0xFF ? 0 : before, 1);
    }
    // Set after the possible step back, so the tooltip matches the selection that stands in the
    // end.
    combo->SetTooltipText(combo->GetText());
    return 1;
}

PFellowshipMatchStart* OpenFellowshipMatchStart()
{
    ZRef<PFellowshipMatchStart> popup = new PFellowshipMatchStart();
    // A null result tells the caller that the layout could not be created. Enter() does not look
    // at it, so the log line is the trace of that failure.
    if (!popup->Create()) {
        LogError("[PFellowshipMatchStart] the layout did not open");
        return nullptr;
    }
    return popup.get();
}

// ---- the waiting room's panel

void PFellowshipChampionshipInfo::SetRegion(std::uint32_t region)
{
    SetPaneText(GetChildByIndex(kRegionName), CFellowshipClient::GetRegionName(static_cast<int>(region)));
    // Without a season the dates keep their text while the name still changes. The year is given
    // for the start alone, as in 2027. 1. 1 - 6. 1.
    if (const Fellowship::Season* s = FcsModel()->CurrentSeason())
        SetPaneText(GetChildByIndex(kDates), LobbyFormat(u"%d. %d. %d - %d. %d", int(s->start.wYear),
                                                         int(s->start.wMonth), int(s->start.wDay), int(s->end.wMonth),
                                                         int(s->end.wDay)));
}

// Side 0 is the own fellowship, with its marks in children 4 and 5, name in 8 and rank in 9; any
// other value means the opponent, in 6, 7, 10 and 11. In both pairs of marks the lower index is
// the back.
void PFellowshipChampionshipInfo::SetTeam(int side, const Fellowship::TeamData* team)
{
    const bool own = side == 0;
    CPane* front = GetChildByIndex(own ? 5 : 7);
    CPane* back = GetChildByIndex(own ? 4 : 6);
    CPane* name = GetChildByIndex(own ? 8 : 10);
    CPane* rank = GetChildByIndex(own ? 9 : 11);
    // A record with an id of 0 or less is treated like none. Marks, texts and tooltip are all
    // emptied, so an opponent who left does not remain on the panel.
    if (!team || static_cast<std::int32_t>(team->values[0]) <= 0) {
        if (front)
            front->SetBkImage(u"", 0, 0);
        if (back)
            back->SetBkImage(u"", 0, 0);
        SetPaneText(name, u"");
        SetPaneText(rank, u"");
        FcsTooltip(name, false);
        return;
    }
    if (front)
        front->SetBkImage(FcsMark(u"fellowship\\_mark_f_35_%s.tga", team->texts[1]), 0, 0);
    if (back)
        back->SetBkImage(FcsMark(u"fellowship\\_mark_b_35_%s.tga", team->texts[2]), 0, 0);
    const bool buff = team->tail[1] == Fellowship::kShoutBuffCode;
    // Text 3 is the fellowship's name. It is escaped before the buff image is added, for the same
    // reason as in FellowshipPlaceLine.
    std::u16string shown = EscapeMarkupText(ToU16String(team->texts[3]));
    if (buff)
        shown += kFcsBuffImage;
    SetPaneText(name, shown);
    FcsTooltip(name, buff);
    // The rank is the one in the region selected in the model, not a region handed to this panel;
    // with none selected the text says there is no rank.
    SetPaneText(rank, FellowshipRegionRankText(team->statistics, FcsModel()->SelectedRegion()));
}
