// The World Cup broadcast views: the venue and stage names, the collecting
// steps and the four views.
#include "client/screens/worldcup/worldcupbroadcast.h"

#include "client/core/app/log.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

// Indexed by the stage number of the schedule table, where the third-place match (3) comes before
// the semifinal (4). FillBracketRows uses the same numbers to place its rows, so an entry moved
// here would mislabel the bracket.
constexpr char16_t const* kStageNames[] = {u"예선전", u"16강전", u"8강전", u"3,4위전", u"준결승전", u"결승전"};
// Each name starts with a space. The group combo shows it as it is, and the schedule view puts the
// stage name directly after it. WbFillGroupCombo's loop of 8 counts on these eight entries.
constexpr char16_t const* kGroupNames[] = {u" A조", u" B조", u" C조", u" D조", u" E조", u" F조", u" G조", u" H조"};
// Indexes 3 and 6 are the two grounds named after persons.
constexpr char16_t const* kVenueNames[] = {u"사커 시티",     u"그린 포인트", u"로프터스 버스펠드", u"넬슨 만델라 베이",
                                           u"로얄 바포켕",   u"엘리스 파크", u"피터 모카바",       u"프리 스테이트",
                                           u"더반",          u"음봄벨라"};
// Month, day, hour and minute: 6, 11, 20 and 5 give "6/11 20:05".
constexpr char16_t kDateFormat[] = u"%d/%d %d:%02d";
constexpr char16_t kDayTitle[] = u"%d년 %d월 %d일";
// The minute is padded with a blank, not a zero, and the line break puts the time below the date
// in a bracket box.
constexpr char16_t kBracketTime[] = u"%d월 %d일\n%d시 %2d분";

// N comes from the array itself, so a longer or shorter table moves the bound with it. An index
// below 0 or past the end gives an empty string; that makes raw stage, group and venue numbers
// from a record acceptable arguments.
template <std::size_t N>
std::u16string WbPick(char16_t const* const (&names)[N], int i)
{
    return i >= 0 && i < static_cast<int>(N) ? LobbyText(names[i]) : std::u16string();
}

// An ordered key from year down to millisecond. The weekday field of SYSTEMTIME is left out: the
// days made in BuildMatchDays leave it at zero, and it says nothing about order.
auto WbTimeKey(SYSTEMTIME const& t) { return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds); }

// The map's keys in order: a defined order for the views.
template <class M>
std::vector<std::int32_t> WbSortedKeys(M const& map)
{
    // The keys are copied out first, so the callers look every entry up again by key. Those
    // lookups are dereferenced without a test because the key was just read from the same map,
    // which must not change in between.
    std::vector<std::int32_t> keys;
    for (auto const& e : map)
        keys.push_back(e.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Built from the stored length rather than by searching for a terminator.
std::u16string WbText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// Null both when no permanent data is published yet and when the id has no country. The list rows
// treat the two alike and stop filling in.
OBCountry const* WbCountry(std::uint32_t id)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data ? data->FindCountry(static_cast<std::int32_t>(id)) : nullptr;
}

// A negative score: the match is not played yet.
std::u16string WbScoreText(std::int32_t score) { return score < 0 ? std::u16string() : LobbyFormat(u"%d", score); }

std::u16string WbSmallFlag(std::uint32_t country)
{
    ZXStringW path;
    GetWorldCupFlagPath(path, 0, static_cast<std::int32_t>(country));
    return WbText(path);
}

// A layout without the image pane is accepted; the call then does nothing.
void WbSetFlag(CPane* image, std::uint32_t country)
{
    if (image)
        image->SetBkImage(WbSmallFlag(country), 0, 0);
}

// Each item carries its group number as data, which WbComboValue later reads back, so the
// selection does not depend on the item's text. The list is emptied first, so a second call does
// not double the eight groups, and group 0 ends up selected.
void WbFillGroupCombo(CPane* combo)
{
    auto* c = dynamic_cast<CComboCtrl*>(combo);
    if (!c)
        return;
    c->ResetContent();
    for (int i = 0; i < 8; ++i)
        c->AddItem(GetWorldCupGroupName(i), i, 0, 0, {});
    c->SelectByData(0, 0);
}

// The data value of the selected item, or -1 when the child is no combo, nothing is selected or
// the selection lies past the items. ShowGroup passes that -1 on as a group key, and if the table
// has no such key the rows on screen stay.
int WbComboValue(CPane* owner, int child)
{
    auto* c = dynamic_cast<CComboCtrl*>(owner->GetChildByIndex(child));
    if (!c || c->GetCurSel() < 0 || c->GetCurSel() >= static_cast<int>(c->Items().size()))
        return -1;
    return c->Items()[static_cast<std::size_t>(c->GetCurSel())].data;
}

// True for a path of exactly one step that names this child. A notification from deeper inside the
// child has a longer path and is left to the base class, as is a null id.
bool WbIsDirectChild(CPaneID* id, int index) { return id && CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == index; }

} // namespace

std::u16string GetWorldCupStageName(int stage) { return WbPick(kStageNames, stage); }
std::u16string GetWorldCupGroupName(int group) { return WbPick(kGroupNames, group); }
std::u16string GetVenueName(int venue) { return WbPick(kVenueNames, venue); }

// Unpacks one raw schedule entry: the shorts are code, stage, venue and group, the longs are the
// two teams and the two scores. The cast to 16 unsigned bits stops a sign from spreading into a
// wider field, so -1 becomes 65535. The scores stay signed, since a negative one means that the
// match has not been played.
SWorldCupMatch WorldCupMatchOf(OBWorldCupLobbySchedule const& s)
{
    SWorldCupMatch m;
    m.code = static_cast<std::uint16_t>(s.s[0]);
    m.stage = static_cast<std::uint16_t>(s.s[1]);
    m.venue = static_cast<std::uint16_t>(s.s[2]);
    m.group = static_cast<std::uint16_t>(s.s[3]);
    m.team1 = static_cast<std::uint32_t>(s.v[0]);
    m.team2 = static_cast<std::uint32_t>(s.v[1]);
    m.score1 = s.v[2];
    m.score2 = s.v[3];
    // The kick-off lies in the entry as raw bytes. They are copied rather than read through a cast
    // pointer, which avoids alignment and aliasing trouble, and the assertion stops the build if
    // the two sizes ever differ.
    static_assert(sizeof m.kickOff == sizeof s.raw);
    std::memcpy(&m.kickOff, s.raw, sizeof m.kickOff);
    return m;
}

// Stable, so matches that kick off at the same moment keep the order in which they were collected,
// that is by ascending stage and group key where the collector walks sorted keys.
void SortByKickOff(std::vector<SWorldCupMatch>& matches)
{
    std::stable_sort(matches.begin(), matches.end(),
                     [](SWorldCupMatch const& a, SWorldCupMatch const& b) { return WbTimeKey(a.kickOff) < WbTimeKey(b.kickOff); });
}

bool SameRecord(SWorldCupBroadCastGroupData const& a, SWorldCupBroadCastGroupData const& b)
{
    return a.day == b.day && a.hour == b.hour && a.team1 == b.team1 && a.team2 == b.team2 && a.score1 == b.score1 &&
           a.score2 == b.score2 && a.venue == b.venue;
}

bool SameRecord(SWorldCupBroadCastScheduleData const& a, SWorldCupBroadCastScheduleData const& b)
{
    return a.group == b.group && a.stage == b.stage && a.code == b.code && a.day == b.day && a.hour == b.hour &&
           a.team1 == b.team1 && a.team2 == b.team2 && a.score1 == b.score1 && a.score2 == b.score2 && a.venue == b.venue;
}

// The form shared by the schedule list and the bracket. Year and seconds of the kick-off are not
// carried over; a view that needs the year has to take it from elsewhere, as ShowDay does from
// m_shownDay.
SWorldCupBroadCastScheduleData ScheduleRecordOf(SWorldCupMatch const& m)
{
    SWorldCupBroadCastScheduleData r;
    r.group = m.group;
    r.stage = m.stage;
    r.code = m.code;
    r.team1 = m.team1;
    r.team2 = m.team2;
    r.score1 = m.score1;
    r.score2 = m.score2;
    r.venue = m.venue;
    r.month = m.kickOff.wMonth;
    r.day = m.kickOff.wDay;
    r.hour = m.kickOff.wHour;
    r.minute = m.kickOff.wMinute;
    return r;
}

// The result tells whether the group has any entries in stage 0, not whether some are left over: a
// group whose matches are all undecided returns true with an empty list, and ShowGroup then clears
// its rows. On false, out is empty as well.
bool CollectGroupMatches(CWorldCupInfo const& info, int group, std::vector<SWorldCupMatch>& out)
{
    out.clear();
    auto const* stage = info.m_schedules.Lookup(0);
    if (!stage || stage->GetCount() == 0)
        return false;
    ZArray<OBWorldCupLobbySchedule> const* matches = stage->Lookup(group);
    if (!matches || matches->GetCount() == 0)
        return false;
    // Growable: a group may list more matches than the six it plays.
    for (OBWorldCupLobbySchedule const& s : *matches)
        out.push_back(WorldCupMatchOf(s));
    SortByKickOff(out);
    // Removing after the sort is fine because remove_if keeps the order of what remains.
    out.erase(std::remove_if(out.begin(), out.end(), [](SWorldCupMatch const& m) { return !m.Decided(); }), out.end());
    return true;
}

// Gathers the distinct calendar days that have a decided match, in ascending order, and picks the
// one to open with. If the last day is already before now, that last day is taken; otherwise it is
// the first day later than now. With days 11, 14 and 16 and now on the 12th, index 1 (the 14th) is
// chosen. The field found stays unset when no day qualifies.
SMatchDays BuildMatchDays(CWorldCupInfo const& info, SYSTEMTIME now)
{
    SMatchDays r;
    for (std::int32_t stageKey : WbSortedKeys(info.m_schedules)) {
        auto const& stage = *info.m_schedules.Lookup(stageKey);
        for (std::int32_t groupKey : WbSortedKeys(stage))
            for (OBWorldCupLobbySchedule const& s : *stage.Lookup(groupKey)) {
                const SWorldCupMatch m = WorldCupMatchOf(s);
                if (!m.Decided())
                    continue;
                // Only the date is copied and the rest stays zero, so two matches on one day at
                // 16:00 and 20:30 produce equal keys and count as one day.
                SYSTEMTIME d {};
                d.wYear = m.kickOff.wYear;
                d.wMonth = m.kickOff.wMonth;
                d.wDay = m.kickOff.wDay;
                // Insertion into a sorted list: the walk stops at an equal day or at the first
                // later one. With 11 and 14 stored, the 13th stops at 14 and goes in before it; a
                // day later than all reaches end() and is appended. The iterator is fetched anew
                // for each match because an insert may invalidate it.
                auto at = r.days.begin();
                bool dup = false;
                for (; at != r.days.end(); ++at) {
                    if (WbTimeKey(*at) == WbTimeKey(d)) {
                        dup = true;
                        break;
                    }
                    if (WbTimeKey(d) < WbTimeKey(*at))
                        break;
                }
                if (!dup)
                    r.days.insert(at, d);
            }
    }
    // Must come before the back() below, which needs at least one day.
    if (r.days.empty())
        return r;
    now.wHour = 0;
    now.wMinute = 0;
    if (WbTimeKey(r.days.back()) < WbTimeKey(now)) {
        r.index = static_cast<int>(r.days.size()) - 1;
        r.found = true;
        return r;
    }
    for (std::size_t i = 0; i < r.days.size(); ++i)
        if (WbTimeKey(now) < WbTimeKey(r.days[i])) {
            r.index = static_cast<int>(i);
            r.found = true;
            break;
        }
    return r;
}

// Takes the decided matches whose month and day equal the given day, over all stages, sorted by
// kick-off. It returns false only for an empty table; true may still come with an empty list, when
// neither the day nor the fallback yields a decided match.
bool CollectDayMatches(CWorldCupInfo const& info, SYSTEMTIME const& day, std::vector<SWorldCupMatch>& out)
{
    out.clear();
    if (info.m_schedules.GetCount() == 0)
        return false;
    const std::vector<std::int32_t> stages = WbSortedKeys(info.m_schedules);
    for (std::int32_t stageKey : stages) {
        auto const& stage = *info.m_schedules.Lookup(stageKey);
        for (std::int32_t groupKey : WbSortedKeys(stage))
            for (OBWorldCupLobbySchedule const& s : *stage.Lookup(groupKey)) {
                const SWorldCupMatch m = WorldCupMatchOf(s);
                if (m.Decided() && m.kickOff.wMonth == day.wMonth && m.kickOff.wDay == day.wDay)
                    out.push_back(m);
            }
    }
    // Nothing on that day: the list is filled instead with the first stored entry of each group in
    // the stage with the lowest key. An undecided first entry is skipped, and no later entry of
    // the group is tried in its place.
    if (out.empty()) {
        auto const& first = *info.m_schedules.Lookup(stages.front());
        for (std::int32_t groupKey : WbSortedKeys(first)) {
            ZArray<OBWorldCupLobbySchedule> const& matches = *first.Lookup(groupKey);
            if (matches.GetCount() == 0)
                continue;
            const SWorldCupMatch m = WorldCupMatchOf(matches[0]);
            if (m.Decided())
                out.push_back(m);
        }
    }
    SortByKickOff(out);
    return true;
}

// Turns a group's raw rank rows into records ordered by rank. False means that the group has no
// rows at all; if every row is dropped as blank, the result is true with an empty list.
bool CollectGroupRanks(CWorldCupInfo const& info, int group, std::vector<SWorldCupBroadCastGroupRankData>& out)
{
    out.clear();
    if (info.m_ranks.GetCount() == 0)
        return false;
    ZArray<OBWorldCupLobbyRank> const* rows = info.m_ranks.Lookup(group);
    if (!rows || rows->GetCount() == 0)
        return false;
    for (OBWorldCupLobbyRank const& row : *rows) {
        const std::uint16_t country = static_cast<std::uint16_t>(row.s[0]), rank = static_cast<std::uint16_t>(row.s[1]);
        // A row without a country or a rank is an empty slot. The list row also refuses such
        // records, so letting them through would only take up list positions.
        if (country == 0 || rank == 0)
            continue;
        SWorldCupBroadCastGroupRankData r;
        r.country = country;
        r.rank = rank;
        // Wins, draws, losses and points are narrowed to unsigned shorts, while the goal
        // difference is taken over unnarrowed and can be negative.
        r.wins = static_cast<std::uint16_t>(row.s[3]);
        r.draws = static_cast<std::uint16_t>(row.s[4]);
        r.losses = static_cast<std::uint16_t>(row.s[5]);
        r.points = static_cast<std::uint16_t>(row.s[6]);
        r.goalDiff = row.v;
        out.push_back(r);
    }
    // Teams sharing a rank keep the order of the table.
    std::stable_sort(out.begin(), out.end(),
                     [](SWorldCupBroadCastGroupRankData const& a, SWorldCupBroadCastGroupRankData const& b) { return a.rank < b.rank; });
    return true;
}

// Lays the knockout stages out in the fixed row order that the bracket panes expect, the final
// first. Each row takes the first entry of one tie. Undecided ties are copied too; the row pane
// checks the teams itself.
void FillBracketRows(CWorldCupInfo const& info, SWorldCupBroadCastScheduleData (&rows)[kBracketRows])
{
    struct SStageRows {
        int stage, first, count;
    };
    // Stage, first row and number of rows: the final is row 0, the semifinals 1 and 2, the
    // third-place match 3, the quarterfinals 4 to 7 and the round of 16 rows 8 to 15. The ranges
    // must neither overlap nor pass kBracketRows, since the write below does not check its index.
    constexpr SStageRows kStages[] = {{1, 8, 8}, {2, 4, 4}, {3, 3, 1}, {4, 1, 2}, {5, 0, 1}};
    // Clears everything first, so a stage missing from the table, or one with too few ties, leaves
    // blank records rather than what the caller had there.
    for (auto& r : rows)
        r = SWorldCupBroadCastScheduleData();
    for (SStageRows const& st : kStages) {
        auto const* stage = info.m_schedules.Lookup(st.stage);
        if (!stage)
            continue;
        int used = 0;
        for (std::int32_t tie : WbSortedKeys(*stage)) {
            // Ties beyond the stage's share are ignored; otherwise a ninth tie in the round of 16
            // would be written to row 16, and a third semifinal would overwrite the third-place
            // row.
            if (used >= st.count)
                break;
            ZArray<OBWorldCupLobbySchedule> const& matches = *stage->Lookup(tie);
            // A tie without entries uses up no row: with keys 1, 2 and 3 in the round of 16 and 2
            // empty, tie 3 lands in row 9, directly after tie 1.
            if (matches.GetCount() == 0)
                continue;
            rows[st.first + used++] = ScheduleRecordOf(WorldCupMatchOf(matches[0]));
        }
    }
}

// ---- group matches

int PWorldCupBroadCastGroupListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means that param carries the record for this row itself; anything with a path is
    // passed to the base class.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The integer holds a CTRLDATA pointer, so it is turned back into exactly that type before the
    // dynamic_cast looks for the derived record. A null or another kind of record gives null and
    // goes to the base class.
    auto* r = dynamic_cast<SWorldCupBroadCastGroupData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r || r->team1 == 0 || r->team2 == 0)
        return CInrCtrl::OnChildItemData(id, param);
    SetPaneText(GetChildByIndex(0), LobbyFormat(kDateFormat, r->month, r->day, r->hour, r->minute));
    OBCountry const* c1 = WbCountry(r->team1);
    OBCountry const* c2 = WbCountry(r->team2);
    // With either country unknown the row stops here: the date is already written, but names,
    // scores, venue and flags are not touched and the base class is not called.
    if (!c1 || !c2)
        return 0;
    SetPaneText(GetChildByIndex(1), WbText(c1->name));
    SetPaneText(GetChildByIndex(2), WbText(c2->name));
    SetPaneText(GetChildByIndex(3), WbScoreText(r->score1));
    SetPaneText(GetChildByIndex(4), WbScoreText(r->score2));
    SetPaneText(GetChildByIndex(5), GetVenueName(static_cast<int>(r->venue)));
    WbSetFlag(GetChildByIndex(6), r->team1);
    WbSetFlag(GetChildByIndex(7), r->team2);
    return CInrCtrl::OnChildItemData(id, param);
}

// One pane per visible row. The records are kept apart from the panes in Items(), so a group may
// hold more matches than there are rows.
PWorldCupBroadCastGroupList::PWorldCupBroadCastGroupList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PWorldCupBroadCastGroupListItem>, SStaticID {r});
}

PWorldCupBroadCastGroupInfo::PWorldCupBroadCastGroupInfo()
{
    RegisterChildCreator(&NewPane<PWorldCupBroadCastGroupList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<CComboCtrl>, SStaticID {kCombo});
}

int PWorldCupBroadCastGroupInfo::OnInitialUpdate()
{
    constexpr char16_t const* kTitles[] = {u"일정", u"대진", u"스코어", u"경기장"};
    // The column titles are children 2 to 5, in the order of the table above.
    for (int i = 0; i < 4; ++i)
        SetPaneText(GetChildByIndex(2 + i), LobbyText(kTitles[i]));
    WbFillGroupCombo(GetChildByIndex(kCombo));
    return CInrCtrl::OnInitialUpdate();
}

int PWorldCupBroadCastGroupInfo::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!WbIsDirectChild(id, kCombo))
        return CInrCtrl::OnChildSelChanged(id, param);
    ShowGroup(WbComboValue(this, kCombo));
    return 1;
}

// Collects into a local list first, so a group without entries leaves the rows on screen as they
// are. Only after that succeeds are the old records dropped, the new ones added and the row panes
// refreshed.
void PWorldCupBroadCastGroupInfo::ShowGroup(int group)
{
    std::vector<SWorldCupMatch> matches;
    auto* list = GetChild<PWorldCupBroadCastGroupList>(kList);
    if (!list || !CollectGroupMatches(*CWorldCupInfo::GetInstance(), group, matches))
        return;
    list->Items().RemoveAll();
    for (SWorldCupMatch const& m : matches) {
        ZRef<SWorldCupBroadCastGroupData> r = new SWorldCupBroadCastGroupData();
        r->team1 = m.team1;
        r->team2 = m.team2;
        r->score1 = m.score1;
        r->score2 = m.score2;
        r->venue = m.venue;
        r->month = m.kickOff.wMonth;
        r->day = m.kickOff.wDay;
        r->hour = m.kickOff.wHour;
        r->minute = m.kickOff.wMinute;
        list->Items().Add(r);
    }
    // The panes are filled from Items(), so this has to follow the last Add.
    list->RefreshItems(1);
    LogInfo("[PWorldCupBroadCastGroupInfo] group %d: %d matches", group, static_cast<int>(matches.size()));
}

// ---- schedule

int PWorldCupBroadCastScheduleListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* r = dynamic_cast<SWorldCupBroadCastScheduleData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r || r->team1 == 0 || r->team2 == 0)
        return CInrCtrl::OnChildItemData(id, param);
    const int stage = static_cast<int>(r->stage);
    // A group match needs its group as well: group 0 in stage 0 joins " A조" and "예선전". From stage
    // 1 on the stage name stands alone.
    SetPaneText(GetChildByIndex(0), stage == 0 ? GetWorldCupGroupName(static_cast<int>(r->group)) + GetWorldCupStageName(0)
                                               : GetWorldCupStageName(stage));
    SetPaneText(GetChildByIndex(1), LobbyFormat(kDateFormat, r->month, r->day, r->hour, r->minute));
    OBCountry const* c1 = WbCountry(r->team1);
    OBCountry const* c2 = WbCountry(r->team2);
    if (!c1 || !c2)
        return 0;
    SetPaneText(GetChildByIndex(2), WbText(c1->name));
    SetPaneText(GetChildByIndex(3), WbText(c2->name));
    SetPaneText(GetChildByIndex(4), WbScoreText(r->score1));
    SetPaneText(GetChildByIndex(5), WbScoreText(r->score2));
    SetPaneText(GetChildByIndex(6), GetVenueName(static_cast<int>(r->venue)));
    WbSetFlag(GetChildByIndex(7), r->team1);
    WbSetFlag(GetChildByIndex(8), r->team2);
    return CInrCtrl::OnChildItemData(id, param);
}

PWorldCupBroadCastScheduleList::PWorldCupBroadCastScheduleList()
{
    for (int r = 0; r < 4; ++r)
        RegisterChildCreator(&NewPane<PWorldCupBroadCastScheduleListItem>, SStaticID {r});
}

PWorldCupBroadCastSchedule::PWorldCupBroadCastSchedule()
{
    RegisterChildCreator(&NewPane<PWorldCupBroadCastScheduleList>, SStaticID {kList});
    // A starting value for the shown day. BuildDays replaces it only when it finds a match day, so
    // ShowDay has a valid date in either case.
    m_shownDay = LobbyHost().ServerTime();
}

int PWorldCupBroadCastSchedule::OnInitialUpdate()
{
    constexpr char16_t const* kTitles[] = {u"경기분류", u"일정", u"대진", u"스코어", u"경기장", u"다음 경기 일정"};
    for (int i = 0; i < 6; ++i)
        SetPaneText(GetChildByIndex(2 + i), LobbyText(kTitles[i]));
    return CInrCtrl::OnInitialUpdate();
}

// Only works out the days and the index; nothing on screen changes until ShowDay runs, so the two
// belong together in this order.
void PWorldCupBroadCastSchedule::BuildDays()
{
    const SYSTEMTIME now = LobbyHost().ServerTime();
    const SMatchDays d = BuildMatchDays(*CWorldCupInfo::GetInstance(), now);
    LogInfo("[PWorldCupBroadCastSchedule] %d match days on %d-%d-%d", static_cast<int>(d.days.size()), now.wYear, now.wMonth,
            now.wDay);
    m_days = d.days;
    m_dayIndex = d.index;
    // The index is valid only with found set, hence the test before using it on m_days.
    if (d.found)
        m_shownDay = m_days[static_cast<std::size_t>(m_dayIndex)];
}

// Shows m_shownDay, whichever way it was set. With an empty table it returns early and leaves both
// the list and the date title alone. The title shows m_shownDay even when CollectDayMatches has
// fallen back to matches of other days.
void PWorldCupBroadCastSchedule::ShowDay()
{
    std::vector<SWorldCupMatch> matches;
    if (!CollectDayMatches(*CWorldCupInfo::GetInstance(), m_shownDay, matches))
        return;
    if (auto* list = GetChild<PWorldCupBroadCastScheduleList>(kList)) {
        list->Items().RemoveAll();
        for (SWorldCupMatch const& m : matches)
            list->Items().Add(ZRef<SWorldCupBroadCastScheduleData>(new SWorldCupBroadCastScheduleData(ScheduleRecordOf(m))));
        list->RefreshItems(1);
    }
    SetPaneText(GetChildByIndex(kDate), LobbyFormat(kDayTitle, m_shownDay.wYear, m_shownDay.wMonth, m_shownDay.wDay));
    LogInfo("[PWorldCupBroadCastSchedule] day %d/%d: %d matches", m_shownDay.wMonth, m_shownDay.wDay,
            static_cast<int>(matches.size()));
}

// Steps through m_days one day at a time. The index is changed only after its bound has been
// tested, so it stays within the list; a click on previous at the first day, or on next at the
// last, goes to the base class like any other button.
int PWorldCupBroadCastSchedule::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (WbIsDirectChild(id, kPrev) && m_dayIndex > 0) {
        m_shownDay = m_days[static_cast<std::size_t>(--m_dayIndex)];
        ShowDay();
    } else if (WbIsDirectChild(id, kNext) && m_dayIndex < DayCount() - 1) {
        m_shownDay = m_days[static_cast<std::size_t>(++m_dayIndex)];
        ShowDay();
    } else {
        CInrCtrl::OnChildBtnClicked(id, param);
    }
    return 0;
}

// ---- standings

int PWorldCupBroadCastRankListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* r = dynamic_cast<SWorldCupBroadCastGroupRankData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r || r->rank == 0 || r->country == 0)
        return CInrCtrl::OnChildItemData(id, param);
    CPane* rank = GetChildByIndex(0);
    SetPaneText(rank, LobbyFormat(u"%d", r->rank));
    // A row shows other groups' rows in turn: only a first place is red,
    // the others keep the layout's colour.
    if (auto* f = dynamic_cast<CFontCtrl*>(rank)) {
        // The colour is read once, before the first SetFontColor on this pane. Read again later,
        // it could be the red left by a first-placed team, and every team shown in the row after
        // that would turn red.
        if (!m_layoutColourKept) {
            m_layoutColour = f->m_fontColor;
            m_layoutColourKept = true;
        }
        f->SetFontColor(r->rank == 1 ? PWorldCupBroadCastGroupRank::kFirstColour : m_layoutColour);
    }
    OBCountry const* c = WbCountry(r->country);
    // The rank and its colour are already set at this point; an unknown country leaves the other
    // columns unchanged.
    if (!c)
        return 0;
    SetPaneText(GetChildByIndex(1), WbText(c->name));
    WbSetFlag(GetChildByIndex(7), r->country);
    SetPaneText(GetChildByIndex(2), LobbyFormat(u"%d", r->wins));
    SetPaneText(GetChildByIndex(3), LobbyFormat(u"%d", r->draws));
    SetPaneText(GetChildByIndex(4), LobbyFormat(u"%d", r->losses));
    SetPaneText(GetChildByIndex(5), LobbyFormat(u"%d", r->points));
    SetPaneText(GetChildByIndex(6), LobbyFormat(u"%d", r->goalDiff));
    return CInrCtrl::OnChildItemData(id, param);
}

PWorldCupBroadCastRankList::PWorldCupBroadCastRankList()
{
    for (int r = 0; r < 4; ++r)
        RegisterChildCreator(&NewPane<PWorldCupBroadCastRankListItem>, SStaticID {r});
}

PWorldCupBroadCastGroupRank::PWorldCupBroadCastGroupRank()
{
    RegisterChildCreator(&NewPane<PWorldCupBroadCastRankList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<CComboCtrl>, SStaticID {kCombo});
}

int PWorldCupBroadCastGroupRank::OnInitialUpdate()
{
    constexpr char16_t const* kTitles[] = {u"순위", u"국가", u"승", u"무", u"패", u"점수", u"골득실"};
    // Seven titles, in children 2 to 8.
    for (int i = 0; i < 7; ++i)
        SetPaneText(GetChildByIndex(2 + i), LobbyText(kTitles[i]));
    WbFillGroupCombo(GetChildByIndex(kCombo));
    return CInrCtrl::OnInitialUpdate();
}

int PWorldCupBroadCastGroupRank::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!WbIsDirectChild(id, kCombo))
        return CInrCtrl::OnChildSelChanged(id, param);
    ShowGroup(WbComboValue(this, kCombo));
    return 1;
}

// Works like the group match list: the old rows stay unless the chosen group has rank rows, and
// the records are replaced before the refresh.
void PWorldCupBroadCastGroupRank::ShowGroup(int group)
{
    std::vector<SWorldCupBroadCastGroupRankData> rows;
    auto* list = GetChild<PWorldCupBroadCastRankList>(kList);
    if (!list || !CollectGroupRanks(*CWorldCupInfo::GetInstance(), group, rows))
        return;
    list->Items().RemoveAll();
    for (SWorldCupBroadCastGroupRankData const& r : rows)
        list->Items().Add(ZRef<SWorldCupBroadCastGroupRankData>(new SWorldCupBroadCastGroupRankData(r)));
    list->RefreshItems(1);
    LogInfo("[PWorldCupBroadCastGroupRank] group %d: %d rows", group, static_cast<int>(rows.size()));
}

// ---- bracket

int PWorldCupTournamentInfoItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* r = dynamic_cast<SWorldCupBroadCastScheduleData*>(reinterpret_cast<CTRLDATA*>(param));
    // A record without both teams skips the whole block and changes no pane here, which is how
    // blank rows from FillBracketRows are passed over.
    if (r && r->team1 != 0 && r->team2 != 0) {
        SetPaneText(GetChildByIndex(0), GetWorldCupStageName(static_cast<int>(r->stage)));
        SetPaneText(GetChildByIndex(3), LobbyFormat(kBracketTime, r->month, r->day, r->hour, r->minute));
        // Child 1 shows the first team's flag and child 2 the second's. Both are made visible
        // explicitly once there is a flag to show.
        for (int i : {1, 2})
            if (CPane* img = GetChildByIndex(i)) {
                WbSetFlag(img, i == 1 ? r->team1 : r->team2);
                img->Show(1, 0);
            }
        // 0 : 0 and a match not played yet (negative scores) show the venue.
        const bool scored = (r->score1 != 0 || r->score2 != 0) && r->score1 >= 0 && r->score2 >= 0;
        SetPaneText(GetChildByIndex(4), scored ? LobbyFormat(u"%d : %d", r->score1, r->score2)
                                               : GetVenueName(static_cast<int>(r->venue)));
    }
    return CInrCtrl::OnChildItemData(id, param);
}

// The first half of the rows gets the big pane. With 16 rows that is 0 to 7, the final through the
// quarterfinals by FillBracketRows' order, and the round of 16 gets the small one.
PWorldCupTournamentInfoList::PWorldCupTournamentInfoList()
{
    for (int r = 0; r < kBracketRows; ++r)
        RegisterChildCreator(r < kBracketRows / 2 ? &NewPane<PWorldCupTournamentInfoBigItem>
                                                  : &NewPane<PWorldCupTournamentInfoSmallItem>,
                             SStaticID {r});
}

int PWorldCupTournamentInfoList::OnInitialUpdate()
{
    const int r = TSelCtrl::OnInitialUpdate();
    // The layout's rectangle is kept the first time only. LayoutToScroll moves this pane, so
    // saving it again after a scroll would take the shifted place for the origin.
    if (!m_savedOnce) {
        m_saved = GetRect();
        m_savedOnce = true;
    }
    CPane* frame = GetParent();
    CPane* down = frame ? frame->GetChildByIndex(PWorldCupTournamentInfo::kDown) : nullptr;
    CPane* thumb = frame ? frame->GetChildByIndex(PWorldCupTournamentInfo::kThumb) : nullptr;
    if (frame && frame->GetChildByIndex(PWorldCupTournamentInfo::kUp) && down && thumb) {
        // The bracket opens at its bottom, the final's end: the thumb sits
        // on the down end.
        m_x = 0;
        m_y = PWorldCupTournamentInfo::kPositions;
        const PANERECT d = down->GetRect(), th = thumb->GetRect();
        const int height = th.bottom - th.top;
        thumb->SetRect(0, th.left, d.top - height, th.right, d.top);
    }
    // Reads the thumb's rectangle, so it must come after the thumb has been placed. With the thumb
    // on the down end the share is 1 and the list is shifted by the whole overflow.
    LayoutToScroll();
    AnnounceScroll();
    return r;
}

// Tells the parent that the position changed, which PWorldCupTournamentInfo answers in
// OnChildScrolled by placing the thumb. Without a pane id there is nothing to route and the call
// does nothing.
void PWorldCupTournamentInfoList::AnnounceScroll()
{
    if (CPaneID* id = GetPaneID())
        CPaneMan::GetInstance()->RouteNotify(id, NK_SCROLLED, nullptr, 0);
}

void PWorldCupTournamentInfoList::SetScrollPos(int x, int y)
{
    m_x = x;
    // Both ends are included, so there are kPositions + 1 places for the thumb.
    m_y = std::clamp(y, 0, PWorldCupTournamentInfo::kPositions);
    AnnounceScroll();
    LayoutToScroll();
}

// Derives the list's place from the thumb's, not from m_y, so whoever changes the position has to
// move the thumb first. It does nothing until all three scroll panes exist and the original
// rectangle has been saved.
void PWorldCupTournamentInfoList::LayoutToScroll()
{
    CPane* frame = GetParent();
    CPane* up = frame ? frame->GetChildByIndex(PWorldCupTournamentInfo::kUp) : nullptr;
    CPane* down = frame ? frame->GetChildByIndex(PWorldCupTournamentInfo::kDown) : nullptr;
    CPane* thumb = frame ? frame->GetChildByIndex(PWorldCupTournamentInfo::kThumb) : nullptr;
    if (!up || !down || !thumb || !m_savedOnce)
        return;
    const PANERECT u = up->GetRect(), d = down->GetRect(), th = thumb->GetRect();
    const int h = m_saved.bottom - m_saved.top;
    const int span = d.bottom - u.top;
    // How far the list has to move between the two ends. If its height plus the margin is 1000 and
    // the track from up to down spans 400, the overflow is 600; with the thumb halfway the list's
    // top goes 300 above the saved one.
    const int overflow = std::abs(h + PWorldCupTournamentInfo::kOverflowMargin - span);
    // The distance the thumb's top can cover between the buttons. With the up button ending at 20,
    // the down button starting at 220 and a thumb 40 high, it is 160. Without room to travel the
    // share is taken as 0, which also avoids a division by zero.
    const int travel = d.top - (th.bottom - th.top) - u.bottom;
    const int offset = th.top - u.bottom;
    const double share = travel > 0 ? static_cast<double>(offset) / travel : 0.0;
    // Measured from the saved top, not the current one, so repeated calls with the same thumb give
    // the same place and shifts do not add up.
    const int top = m_saved.top - static_cast<int>(share * overflow);
    SetRect(0, m_saved.left, top, m_saved.right, top + h);
    // The frame pane takes the list's new top and keeps its own height, so the two scroll
    // together.
    if (CPane* f = frame->GetChildByIndex(PWorldCupTournamentInfo::kFrame)) {
        const PANERECT fr = f->GetRect();
        f->SetRect(0, fr.left, top, fr.right, top + (fr.bottom - fr.top));
    }
}

PWorldCupTournamentInfo::PWorldCupTournamentInfo()
{
    RegisterChildCreator(&NewPane<PWorldCupTournamentInfoList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<TMovingPane<CBtnCtrl, 2>>, SStaticID {kThumb});
}

PWorldCupTournamentInfoList* PWorldCupTournamentInfo::List() { return GetChild<PWorldCupTournamentInfoList>(kList); }

// Moves the thumb to match the list's position, the reverse of OnChildMoved, and then has the list
// follow the thumb.
void PWorldCupTournamentInfo::PlaceThumb()
{
    PWorldCupTournamentInfoList* list = List();
    CPane* up = GetChildByIndex(kUp);
    CPane* down = GetChildByIndex(kDown);
    CPane* thumb = GetChildByIndex(kThumb);
    if (!list || !up || !down || !thumb)
        return;
    const PANERECT u = up->GetRect(), d = down->GetRect(), th = thumb->GetRect();
    // In the line for top the product is formed before the division because these are integers: if
    // kPositions were 10, position 3 on a free track of 200 gives 600 / 10 = 60, while 3 / 10
    // would already be 0. A track too short for the thumb counts as 0, which leaves the thumb
    // below the up button.
    const int height = th.bottom - th.top;
    // The scroll pane's own placement: the free track shared out over the
    // positions, the last one on the down end.
    const int top = u.bottom + list->ScrollY() * std::max(0, d.top + kBracketThumbPastDownEnd - u.bottom - height) / kPositions;
    thumb->SetRect(0, th.left, top, th.right, top + height);
    // The list reads the thumb's rectangle, so it must be laid out after the SetRect above.
    list->LayoutToScroll();
}

int PWorldCupTournamentInfo::OnChildScrolled(CPaneID* id, std::intptr_t param)
{
    // A null id is accepted as well as the list's own announcement. The base class is called in
    // both cases.
    if (!id || WbIsDirectChild(id, kList))
        PlaceThumb();
    return CInrCtrl::OnChildScrolled(id, param);
}

int PWorldCupTournamentInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PWorldCupTournamentInfoList* list = List();
    const bool upClick = WbIsDirectChild(id, kUp), downClick = WbIsDirectChild(id, kDown);
    if (!list || (!upClick && !downClick))
        return CInrCtrl::OnChildBtnClicked(id, param);
    // One position per click, held between 0 and kPositions.
    int y = list->ScrollY() + (upClick ? -1 : 1);
    if (y < 0)
        y = 0;
    else if (y > kPositions - 1)
        y = kPositions;
    list->SetScrollPos(0, y);
    // SetScrollPos may already have led here through its announcement, but that one is skipped
    // when the list has no pane id. Placing the thumb again gives the same result for the same
    // position.
    PlaceThumb();
    LogInfo("[PWorldCupTournamentInfo] scrolled to %d", y);
    return 1;
}

// Turns a dragged thumb into a scroll position. The thumb is first held between the two buttons,
// then its offset is scaled to positions and given to the list, whose announcement can in turn
// settle the thumb on that position.
int PWorldCupTournamentInfo::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    PWorldCupTournamentInfoList* list = List();
    CPane* up = GetChildByIndex(kUp);
    CPane* down = GetChildByIndex(kDown);
    CPane* thumb = GetChildByIndex(kThumb);
    if (!WbIsDirectChild(id, kThumb) || !list || !up || !down || !thumb)
        return CInrCtrl::OnChildMoved(id, param);
    const PANERECT u = up->GetRect(), d = down->GetRect(), th = thumb->GetRect();
    const int height = th.bottom - th.top;
    const int travel = d.top - height - u.bottom;
    // std::clamp needs its lower bound not to exceed the upper. The inner max ensures that when
    // the thumb is taller than the free track, and the thumb then stays at the up button's end.
    const int top = std::clamp(th.top, u.bottom, std::max(u.bottom, d.top - height));
    if (top != th.top)
        thumb->SetRect(0, th.left, top, th.right, top + height);
    // Rounded down: if kPositions were 10, an offset of 85 on a travel of 160 gives 850 / 160 = 5.
    // The last position is reached only with the thumb right at the down button.
    const int y = travel > 0 ? (top - u.bottom) * kPositions / travel : 0;
    list->SetScrollPos(0, y);
    return 1;
}

// Brings the bracket's records in line with the current World Cup data. It can be called
// repeatedly: the rows are computed apart and compared with the stored ones, and the list keeps
// exactly kBracketRows records.
void PWorldCupTournamentInfo::Fill()
{
    PWorldCupTournamentInfoList* list = List();
    if (!list)
        return;
    SWorldCupBroadCastScheduleData rows[kBracketRows];
    FillBracketRows(*CWorldCupInfo::GetInstance(), rows);
    // A row's record is replaced only when it differs.
    const bool fresh = list->Items().GetCount() != kBracketRows;
    // The loop below assigns by index, so the slots must exist first. Blank records fill them, and
    // fresh then has every one replaced without a comparison.
    if (fresh) {
        list->Items().RemoveAll();
        for (int i = 0; i < kBracketRows; ++i)
            list->Items().Add(ZRef<SWorldCupBroadCastScheduleData>(new SWorldCupBroadCastScheduleData()));
    }
    for (int i = 0; i < kBracketRows; ++i)
        if (fresh || !SameRecord(*list->Items()[i], rows[i]))
            list->Items()[i] = new SWorldCupBroadCastScheduleData(rows[i]);
    list->RefreshItems(1);
    // The rows that scroll out of the frame are not drawn.
    CPane* frame = GetChildByIndex(kFrame);
    // The clip takes its top and bottom from the two buttons because the frame pane itself moves
    // up and down in LayoutToScroll; only its left edge, which scrolling leaves alone, is used. If
    // any of the three is missing, the clip is not changed.
    CPane* up = GetChildByIndex(kUp);
    CPane* down = GetChildByIndex(kDown);
    if (frame && up && down)
        SetClip(frame->GetRect().left, up->GetRect().top, up->GetRect().right, down->GetRect().bottom);
    LogInfo("[PWorldCupTournamentInfo] bracket filled");
}
