// The champions-league season's reads, texts, requests and schedule rules.
#include "client/screens/lobby/afcseason.h"

#include "client/data/managers/session.h"
#include "client/data/rules/matchrules.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"

#include <algorithm>

namespace {

// Shown as it stands, with no placeholder, while kAfcOutText needs a stage name for its %s.
constexpr char16_t kAfcNoMoreMatchText[] = u"더 이상<font color='blue'> AFC 챔피언스리그</font> 경기가 없습니다.";
constexpr char16_t kAfcOutText[] = u"<font color='blue'>%s</font> 진출<font color='red'> 실패</font> 하였습니다.";

// Gives callers a record in every case: when the context has none, a default one that carries only
// the key. AfcSeasonRewardDue and AfcNewSeasonCheckDue can then test the arguments without asking
// first whether the record exists.
FreeData AfsFreeData(COBLeagueContext const& context, std::int32_t key)
{
    FreeData f;
    if (!context.GetFreeData(key, f)) {
        f = FreeData {};
        f.id = key;
    }
    return f;
}

} // namespace

// Copies the context's raw season values into named fields, so the meaning of each index in
// m_afc.values is fixed here for the lookups, texts and requests below. A null data falls back to
// the published tables; if those are null too, or the club id is 0, leagueId keeps its 0.
SAfcSeason ReadAfcSeason(COBLeagueContext const& context, COBPermanentData const* data)
{
    SAfcSeason s;
    s.inSeason = context.m_afc.state != 0;
    s.teamId = static_cast<std::int32_t>(context.m_afc.id);
    s.group = context.m_afc.values[0];
    s.stage = context.m_afc.values[1];
    s.day = context.m_afc.values[2];
    s.campMatch = context.m_afc.values[3];
    data = data ? data : COBPermanentData::Published();
    if (data && s.teamId != 0)
        s.leagueId = data->FindLeagueOfTeam(s.teamId);
    // A negative result from the league lookup is folded into 0, the value leagueId also has
    // without a club.
    if (s.leagueId < 0)
        s.leagueId = 0;
    return s;
}

// Stage 4 is the final, and its day moving on from 0 to 1 is what marks it as played.
bool IsAFCSeasonOver(SAfcSeason const& s) { return s.stage == 4 && s.day == 1; }

// Picks the table by phase: the cup schedule by stage, group, day and club in the season, the camp
// table by index before it. A camp result points into the context's own table, so don't keep it
// across a change of that table.
OBMatchEntry const* FindAfcCurrentMatch(COBLeagueContext const& context)
{
    SAfcSeason const s = ReadAfcSeason(context);
    if (s.inSeason)
        return FindCupTeamMatch(context.m_afcSchedule, s.stage, s.group, s.day, s.teamId);
    // The index is checked at both ends because it comes from the context as is. With 6 camp
    // matches, index 6 gives null, which HasNoAfcMatchAhead reports as no match ahead.
    if (s.campMatch >= 0 && s.campMatch < context.m_afcTable.GetCount())
        return &context.m_afcTable[s.campMatch];
    return nullptr;
}

bool HasNoAfcMatchAhead(COBLeagueContext const& context)
{
    OBMatchEntry const* m = FindAfcCurrentMatch(context);
    return !m || m->home == 0 || m->away == 0;
}

// Camp matches are found by index alone, so the club may be on neither side of one; that case ends
// in 0 as well.
std::int32_t AfcNextOpponent(COBLeagueContext const& context)
{
    OBMatchEntry const* m = FindAfcCurrentMatch(context);
    if (!m || m->home <= 0 || m->away <= 0)
        return 0;
    const auto team = static_cast<std::int32_t>(context.m_afc.id);
    if (m->home == team)
        return m->away;
    if (m->away == team)
        return m->home;
    return 0;
}

std::u16string GetAFCStageName(int stage, int group, int day, bool inSeason)
{
    return ToU16String(AFCRoundTitle(inSeason ? 1 : 0, stage, group, day));
}

// The order matters: the final's end is tested first, so a club with no further match after it
// gets SeasonOver and not ClubOut.
EAfcAction AfcActionOf(COBLeagueContext const& context)
{
    if (IsAFCSeasonOver(ReadAfcSeason(context)))
        return EAfcAction::SeasonOver;
    if (HasNoAfcMatchAhead(context))
        return EAfcAction::ClubOut;
    return EAfcAction::Start;
}

std::u16string AfcActionText(COBLeagueContext const& context)
{
    SAfcSeason const s = ReadAfcSeason(context);
    switch (AfcActionOf(context)) {
    case EAfcAction::SeasonOver: return LobbyText(kAfcNoMoreMatchText);
    case EAfcAction::ClubOut:
        // Negative stage and group are raised to 0, day 0 leaves out the day suffix, and the fixed
        // true asks for the season's stage name even if the camp flag is set.
        return LobbyFormat(kAfcOutText, GetAFCStageName(std::max(s.stage, 0), std::max(s.group, 0), 0, true).c_str());
    case EAfcAction::Start: break;
    }
    return {};
}

// The fields go out as day, stage, group and mode, and that order is the message layout. Stage 1,
// group 2, day 0 writes 0, 1, 2, 2; camp match 3 writes 3, 0, 0, 2.
CSendPacket MakeAfcStart(COBLeagueContext const& context)
{
    SAfcSeason const s = ReadAfcSeason(context);
    CSendPacket p(kAfcStartMessage);
    p.WriteU16(static_cast<std::uint16_t>(s.inSeason ? s.day : s.campMatch));
    p.WriteU16(static_cast<std::uint16_t>(s.inSeason ? s.stage : 0));
    p.WriteU16(static_cast<std::uint16_t>(s.inSeason ? s.group : 0));
    p.WriteU8(kAfcGameType);
    return p;
}

// Pass a null out to ask without building the message; when nothing is due, out is left untouched.
bool AfcSeasonRewardDue(COBLeagueContext const& context, CSendPacket* out)
{
    SAfcSeason const s = ReadAfcSeason(context);
    FreeData const f = AfsFreeData(context, kAfcRewardFreeData);
    // Stage 4 is needed in both cases. Either the first argument is still 0 and no match lies
    // ahead, or the final is played and arg2 is below 2. At stage 4, day 1 with arg2 at 1 the
    // reward is due whatever the first argument holds.
    const bool due = s.stage == 4 && ((f.m_nArg1 == 0 && HasNoAfcMatchAhead(context)) ||
                                      (IsAFCSeasonOver(s) && f.arg2 < 2));
    if (due && out) {
        out->Init(kAfcRewardMessage);
        out->WriteU32(static_cast<std::uint32_t>(f.m_nArg1));
        out->WriteU32(static_cast<std::uint32_t>(s.stage));
    }
    return due;
}

bool AfcNewSeasonCheckDue(COBLeagueContext const& context, SYSTEMTIME const& today)
{
    // SYSTEMTIME counts weekdays from Sunday as 0, so these are Wednesday and Friday. An absent
    // record reads as 0 and leaves the check due.
    return (today.wDayOfWeek == 3 || today.wDayOfWeek == 5) &&
           AfsFreeData(context, kAfcNewSeasonFreeData).m_nArg1 == 0;
}

bool AfcNewSeasonAllowed(COBLeagueContext const& context)
{
    FreeData f;
    // Here an absent record means no, so GetFreeData is asked directly and not through
    // AfsFreeData.
    return context.GetFreeData(kAfcNewSeasonFreeData, f) && f.m_nArg1 != 0;
}

bool ReadAfcMatchEvent(CInPacket& in, SAfcMatchEvent& out)
{
    // Clearing first means that a refused kind leaves only the kind set, with nothing kept from an
    // earlier event.
    out = SAfcMatchEvent {};
    out.kind = in.ReadU8();
    if (out.kind != 5)
        return false;
    out.item = in.ReadU32();
    out.count = in.ReadU32();
    out.value = static_cast<std::int32_t>(in.ReadU32());
    // This byte is not kept, but it must be consumed or the string after it would be read from the
    // wrong position.
    in.ReadU8();
    // The text follows only a negative value, so reading it for other values would run past the
    // body. The cast makes 0xFFFFFFFF a -1.
    if (out.value < 0) {
        ZXString<char16_t> t = in.ReadString();
        out.text.assign(t.c_str(), static_cast<std::size_t>(t.GetLength()));
    }
    return true;
}

// Fills only what the match itself knows; day, group, round, cup and the current mark stay with
// the caller.
void SetScheduleCupMatch(SScheduleItem& r, OBMatchEntry const& m, std::int32_t ownTeam)
{
    r.home = m.home;
    r.away = m.away;
    r.homeGoals = m.homeGoals;
    r.awayGoals = m.awayGoals;
    r.homePenalties = m.extra[0];
    r.awayPenalties = m.extra[1];
    r.atHome = m.home == ownTeam ? 1 : 0;
}

std::vector<SScheduleItem> BuildAfcScheduleItems(COBLeagueContext const& context)
{
    SAfcSeason const s = ReadAfcSeason(context);
    std::vector<SScheduleItem> items;
    for (int i = 0; i < context.m_afcTable.GetCount(); ++i) {
        OBMatchEntry const& m = context.m_afcTable[i];
        SScheduleItem r;
        r.day = i;
        r.home = m.home;
        r.away = m.away;
        r.homeGoals = m.homeGoals;
        r.awayGoals = m.awayGoals;
        r.cup = 2;
        // Only one phase marks its rows: camp rows can be current before the season starts, cup
        // rows once it has.
        r.current = !s.inSeason && i == s.campMatch ? 1 : 0;
        // Camp rows are always treated as home rows, so ScheduleScoreOf puts the home side's goals
        // first.
        r.atHome = 1;
        r.afcInSeason = s.inSeason ? 1 : 0;
        items.push_back(r);
    }
    for (auto const& stage : context.m_afcSchedule)
        for (auto const& group : stage.value)
            for (int i = 0; i < group.value.GetCount(); ++i) {
                OBMatchEntry const* m = FindMatchOfTeam(group.value[i], s.teamId);
                if (!m || m->home == 0 || m->away == 0)
                    continue;
                SScheduleItem r;
                r.day = i;
                r.group = group.key;
                r.round = stage.key;
                SetScheduleCupMatch(r, *m, s.teamId);
                r.cup = 2;
                r.current = s.inSeason && stage.key == s.stage && i == s.day ? 1 : 0;
                r.afcInSeason = s.inSeason ? 1 : 0;
                items.push_back(r);
            }
    return items;
}

// Turns the score to the own side before comparing. An away row with goals 1 and 1 and penalties 3
// and 4 gives state 0 and "1(4) : 1(3)". Penalties count only at level goals, and 0 to 0 in them
// means there was no shoot-out.
SScheduleScore ScheduleScoreOf(SScheduleItem const& r)
{
    const bool home = r.atHome != 0;
    const int ours = home ? r.homeGoals : r.awayGoals, theirs = home ? r.awayGoals : r.homeGoals;
    const int oursPen = home ? r.homePenalties : r.awayPenalties, theirsPen = home ? r.awayPenalties : r.homePenalties;
    SScheduleScore s;
    if (ours != theirs) {
        s.state = ours > theirs ? 0 : 1;
        s.text = LobbyFormat(u"%d : %d", ours, theirs);
    } else if (oursPen != 0 || theirsPen != 0) {
        s.state = oursPen > theirsPen ? 0 : oursPen < theirsPen ? 1 : 2;
        s.text = LobbyFormat(u"%d(%d) : %d(%d)", ours, oursPen, theirs, theirsPen);
    } else {
        s.state = 2;
        s.text = LobbyFormat(u"%d : %d", ours, theirs);
    }
    return s;
}

// With 40 entries the cap is 29 / 5 = 5: position 27 gives 4, and position 38 would give 6 but is
// held at 5. The last step lifts the -1 of positions below 5 to 0.
int ScheduleScrollSteps(int position, int entries)
{
    int s = position / 5 - 1;
    s = std::min(s, (entries - 11) / 5);
    return std::max(s, 0);
}

int ScheduleProgress(int dayIndex, int days)
{
    // A team without league days has no progress to show (the division
    // would be by zero).
    if (days <= 0)
        return 0;
    // Multiplying before dividing keeps the percentage in integers: the first of 38 days gives 100
    // / 38 = 2, the last gives 100.
    return (dayIndex + 1) * 100 / days;
}
