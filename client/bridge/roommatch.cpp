/*
 * Turns the state of a room into the parameter block of a match: who plays on which side, the
 * match name, the loading screen and the ad boards. FillParMatch takes the facts held in
 * SRoomMatchInfo, has BuildPvPArgs derive one argument set from them and the room context, and
 * passes that to SetPvPMatch. Team building travels inside the arguments as a callback, so it can
 * run later with side values settled by then. SetPracticeMatch goes a shorter way: it lets
 * SetMatch lay the base, overwrites fields for a lone user and builds both teams itself. The
 * outside data comes through IMatchServices, which several functions accept as null.
 */
#include "client/bridge/roommatch.h"

#include "client/bridge/bridgesettings.h"
#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "platform/base/utf.h"

#include <cstdio>
#include <cstring>

namespace {

// Redraws of a tip that may not be shown end after this many; the last draw
// then stands.
constexpr int kMaxTipDraws = 16;

// The literal in the code doubles as lookup text and fallback: without a localize hook it is
// returned as it stands. A hook's answer is UTF-8 and is converted here.
std::u16string Localized16(SMatchSetupEnv const& env, std::u16string_view text)
{
    return env.localize ? platform::Utf8ToUtf16(env.localize(text)) : std::u16string(text);
}

// `format` must hold exactly one int conversion. Results longer than 95 characters are cut;
// "images/bg%02d.fsh" with 7 gives "images/bg07.fsh".
std::string Printf(char const* format, int value)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

void PutImage(Tarn::SLoadingImage& image, std::string const& name, int x, int y)
{
    image.enabled = 1;
    Tarn::SetText(image.file, name.c_str());
    image.x = x;
    image.y = y;
}

// Five slots per group, so group 2, position 4 is slot 14. In this code position 0 is the leader
// and position 4 the spectator. A group at or above kNoGroup gives kNoSlot instead of a computed
// slot.
std::uint8_t Seat(int group, int position)
{
    return group >= kNoGroup ? kNoSlot : std::uint8_t(group * 5 + position);
}

// Reverses the four bytes: 0x11223344 becomes 0x44332211. Zero stays zero, which keeps it usable
// as the mark for "no address".
std::uint32_t HostOrder(std::uint32_t a)
{
    return (a >> 24) | ((a >> 8) & 0xFF00u) | ((a << 8) & 0xFF0000u) | (a << 24);
}

// Plain case-sensitive substring search, so a longer word containing one of these names matches
// too.
bool HasKeyName(std::u16string const& text)
{
    for (char16_t const* key : {u"S패스", u"W패스", u"S버튼", u"W버튼", u"F1", u"F2"})
        if (text.find(key) != std::u16string::npos)
            return true;
    return false;
}

// Packs a date so that integer order is calendar order: year 2012, month 2, day 1 gives 20120201.
// This holds because month and day stay below 100.
int DateKey(int year, int month, int day)
{
    return year * 10000 + month * 100 + day;
}

} // namespace

// Puts `value` in place of a single %d without handing the text to printf, since a localized text
// may hold anything. A second %d, a "%%" or a lone % returns the text unchanged, as does having no
// %d at all.
std::u16string FormatOneNumber(std::u16string const& format, int value)
{
    std::size_t at = std::u16string::npos;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == u'd' && at == std::u16string::npos) {
            at = i;
            ++i;
            continue;
        }
        return format; // another conversion: plain text
    }
    if (at == std::u16string::npos)
        return format;
    // `at + 2` steps over the two characters of "%d".
    return format.substr(0, at) + platform::Utf8ToUtf16(std::to_string(value)) + format.substr(at + 2);
}

// Fills only what the context itself can tell; the remaining fields stay as default construction
// leaves them.
SRoomMatchInfo RoomMatchInfoOf(CGameContext const& ctx)
{
    SRoomMatchInfo info;
    info.banner.assign(ctx.roomText.c_str(), std::size_t(ctx.roomText.GetLength()));
    info.cupTypeRoom = ctx.IsWorldCupGame();
    // An expedition (fellowship) match is a tournament room of its
    // fellowship level; 8 and above are none.
    info.roomLevel = static_cast<int>(ctx.fellowshipIndex);
    info.tournamentRoom = ctx.IsFellowshipMatch() || info.cupTypeRoom;
    info.hasCupRecord = IsTwoLegRecordSet(ctx.twoLeg);
    if (info.hasCupRecord) {
        // The second leg is played the other way round, so each side's
        // first-leg goals are found by its leader's key.
        const STwoLeg first = TwoLegOf(ctx.twoLeg, 0);
        const long homeKey = ctx.GetUserKeyBySlot(Seat(ctx.GetLowerGroup(), 0));
        // The test for 0 keeps an empty leader seat from matching a record whose second user is 0.
        // With a first leg of 2:1 and the present home leader as its second user, home gets 1 and
        // away 2. Without a match the recorded order stands.
        const bool swapped = homeKey != 0 && std::uint32_t(homeKey) == first.secondUser;
        info.cupRecordHomeGoal = swapped ? first.secondGoals : first.firstGoals;
        info.cupRecordAwayGoal = swapped ? first.firstGoals : first.secondGoals;
    }
    return info;
}

// Game types 1 to 6 settle the name alone, even when it comes out empty. Other types are tried as
// tournament, then practice, and end as a league match.
std::u16string GetMatchName(CGameContext const& ctx, SRoomMatchInfo const& info, IMatchServices& svc,
                            SMatchSetupEnv const& env)
{
    switch (ctx.gameType) {
    case 1:
        // For this cup the name service's numbering skips 2: rounds 0 and 1 pass unchanged, round
        // 2 is asked for as 3, round 3 as 4.
        if (info.cupFlag == 1)
            return svc.CupMatchName(1, info.round <= 1 ? info.round : info.round + 1, info.day);
        if (info.cupFlag == 2)
            return svc.CupMatchName(2, info.round, info.day);
        return {};
    case 2: return svc.GroupStageName(info.groupKind, info.round, info.group, info.day);
    case 3: return Localized16(env, u"2010 월드컵 ") + svc.WorldCupStageName(info.worldCupStage);
    case 4: return Localized16(env, u"스페셜 매치");
    case 5: return Localized16(env, u"클럽 리그 투어");
    case 6: return Localized16(env, u"협동플레이");
    default: break;
    }
    // Order matters: an event room is named as such even if it is also a cup type room.
    if (info.tournamentRoom) {
        if (info.eventFlag)
            return Localized16(env, u"월드투어");
        if (info.cupTypeRoom)
            return Localized16(env, u"2010 월드컵 매치");
        return info.roomLevel <= 7 ? Localized16(env, u"원정대 시합") : std::u16string();
    }
    if (ctx.IsPracticeRoom())
        return Localized16(env, u"연습 경기");
    // leagueDay counts from zero, so 0 is shown as day 1.
    return FormatOneNumber(Localized16(env, u"리그 경기 %d일"), info.leagueDay + 1);
}

// Each division truncates toward zero on its own before the sum: a = 260 and s = 25000 give 2 + 2
// = 4. Low inputs make the result negative: a = 0 contributes -3.
int CoopStrength(int a, int s)
{
    return (a - 150) / 50 + (s - 20000) / 2000;
}

// Returns false only when a side's team can't be had, before `a` is written or a tactic is set.
// Later missing users are covered by defaults. The services and `env` must outlive `a`, because
// its callback refers to them.
bool BuildPvPArgs(CGameContext const& ctx, SRoomMatchInfo const& info, IMatchServices& svc,
                  SMatchSetupEnv const& env, std::u16string const& banner, bool rebuildUsers, SPvPMatchArgs& a)
{
    // Home is the lower group's side and away the higher's, as every peer of
    // the match derives them.
    SMatchTeam home, away;
    if (!svc.SideTeam(0, home) || !svc.SideTeam(1, away))
        return false;
    const int lower = ctx.GetLowerGroup(), higher = ctx.GetHigherGroup();
    USERINFO const* lowerLeader = ctx.FindUserBySlot(Seat(lower, 0));
    USERINFO const* higherLeader = ctx.FindUserBySlot(Seat(higher, 0));
    USERINFO const* lowerSpectator = ctx.FindUserBySlot(Seat(lower, 4));
    USERINFO const* higherSpectator = ctx.FindUserBySlot(Seat(higher, 4));
    // A side counts as the computer's only if its leader seat is filled; an empty seat alone
    // doesn't make this a match against the computer.
    const bool homeCpu = lowerLeader && ctx.IsCpuSlot(Seat(lower, 0));
    const bool awayCpu = higherLeader && ctx.IsCpuSlot(Seat(higher, 0));
    const bool vsComputer = homeCpu || awayCpu;
    const int myGroup = ctx.GetMyGroup();
    const bool mySecond = ctx.FindUserBySlot(Seat(myGroup, 1)) != nullptr;
    // One user alone against the computer plays one per side whatever the room size, except in a
    // coop match.
    const bool single = vsComputer && !mySecond && !ctx.IsCoopMatch();

    bool chat = true;
    if (ctx.directMatch && ((lowerLeader && lowerLeader->roomByteC == 1) || (higherLeader && higherLeader->roomByteC == 1)))
        chat = false;
    a.banner = vsComputer ? std::u16string() : banner;
    a.matchName = GetMatchName(ctx, info, svc, env);
    LogInfo("sBanner [%s] sMatchName[%s]", platform::Utf16ToUtf8(a.banner).c_str(),
            platform::Utf16ToUtf8(a.matchName).c_str());
    // The order decides conflicts: tieFlag forces 0, but roomMode 2 comes last and makes it 1 even
    // when tieFlag is set.
    int tieMode = ctx.tieMode;
    if (ctx.tieFlag)
        tieMode = 0;
    if (ctx.roomMode == 2)
        tieMode = 1;
    // Each side plays the tactic set its leader chose; a side without a
    // leader plays set 0.
    svc.SetActiveTactic(0, lowerLeader ? lowerLeader->tacticIndex : 0);
    svc.SetActiveTactic(1, higherLeader ? higherLeader->tacticIndex : 0);

    // Rooms that play against the computer at the fixed difficulty entry
    // and without the beginner advantage: the automatic rooms.
    const bool excluded = ctx.IsAutoRoom();
    bool beginner = false;
    if (vsComputer && !excluded) {
        // The human is the leader on the side opposite the computer; only his record rank counts
        // for the advantage.
        USERINFO const* human = homeCpu ? higherLeader : lowerLeader;
        beginner = human && svc.TeamRecordRank(*human) < 5;
    }
    // True just for room sizes 1 to 4 without the lone-user case; sizes 0 and 5 upward mean one
    // per side.
    a.severalPerSide = !(ctx.roomSize == 0 || ctx.roomSize >= 5 || single);
    a.vsComputerRoom = info.vsComputerRoom;

    a.homeTeamId = home.team.teamId;
    a.awayTeamId = away.team.teamId;
    a.homeLeagueId = home.team.leagueId;
    a.awayLeagueId = away.team.leagueId;
    // Address 0 stands for an empty or computer seat, and the PvC/PvP log in FillParMatch relies
    // on it. Ports and controllers below are still copied from a computer's leader entry.
    a.addresses[0] = (!lowerLeader || homeCpu) ? 0 : HostOrder(lowerLeader->address);
    a.addresses[1] = (!higherLeader || awayCpu) ? 0 : HostOrder(higherLeader->address);
    if (!a.severalPerSide) {
        a.addresses[2] = lowerSpectator ? HostOrder(lowerSpectator->address) : 0;
        a.addresses[3] = higherSpectator ? HostOrder(higherSpectator->address) : 0;
    }
    a.ports[0] = lowerLeader ? lowerLeader->port : 0;
    a.ports[1] = higherLeader ? higherLeader->port : 0;
    a.controllers[0] = lowerLeader ? lowerLeader->controllerId : 0;
    a.controllers[1] = higherLeader ? higherLeader->controllerId : 0;
    a.gameId = ctx.GameId();
    a.stadiumId = ctx.stadiumId;
    a.weather = ctx.weather;
    a.friendly = info.friendly;
    a.matchTime = ctx.HalfLengthSeconds();
    a.tournamentKind = ctx.roomKind;
    // Legs count from zero: of 2 legs, leg 1 is the final one. With no legs at all this stays
    // false.
    a.final = info.tournamentLegs > 0 && info.tournamentLeg + 1 == info.tournamentLegs;
    a.firstGame = info.legsPlayed == 0;
    a.leg = info.tournamentLeg;
    a.totalLegs = info.tournamentLegs;
    a.practice = false;
    // -1 selects the fixed difficulty entry. The coop step further down adds to whatever is set
    // here, so it has to run afterwards.
    a.difficulty = (vsComputer && !excluded) ? ctx.difficulty : -1;
    a.matchKind = ctx.gameType;
    a.cupFlag = info.cupFlag;
    a.day = info.day;
    a.round = info.round;
    a.group = info.group;
    a.cupId = info.cupId;
    a.legType = info.legType;
    a.homeGoal = info.homeGoal;
    a.awayGoal = info.awayGoal;
    a.tieMode = tieMode;
    a.beginnerAdvantage = !a.severalPerSide && beginner;
    a.chat = chat;
    long const* ball = ctx.ballTypeByCode.Lookup(ctx.ballCode);
    a.ballIndex = ball ? int(*ball) : 0;
    a.localLeft = ctx.IsMyGroupLower();
    a.localSpectator = SlotPosition(ctx.GetMySlot()) == 4;
    a.spectatorSlots[0] = Seat(ctx.GetLowerGroup(), 4);
    a.spectatorSlots[1] = Seat(ctx.GetHigherGroup(), 4);
    a.rebuildUsers = rebuildUsers;
    a.cupTypeRoom = info.cupTypeRoom;
    a.eventFlag = info.eventFlag;
    a.cupStage = info.cupStage;
    a.tournamentRound = info.tournamentRound;
    a.hasCupRecord = info.hasCupRecord;
    a.cupRecordHomeGoal = info.cupRecordHomeGoal;
    a.cupRecordAwayGoal = info.cupRecordAwayGoal;
    a.loadingKind = info.loadingKind;
    a.awayIsHomesRival = svc.IsRival(a.homeTeamId, a.awayTeamId);

    // The local user's team record is a beginner's.
    USERINFO const* me = ctx.FindMyUser();
    const int level = svc.LocalManagerLevel();
    // Both conditions must hold: manager level 0 to 4 and record rank up to 2. A missing local
    // user counts as rank 0 and so passes the second.
    a.beginnerMatch = level >= 0 && level <= 4 && (me ? svc.RoomRecordRank(*me) : 0) <= 2;

    // The three values of each side's build.
    const int kind = ctx.gameType;
    const bool cpu[2] = {homeCpu, awayCpu};
    const std::int32_t teamIds[2] = {a.homeTeamId, a.awayTeamId};
    // Strength given to computer sides only. Club matches cap it at 3, so club level 7 gives 3;
    // the kinds not named here keep 0.
    int boost = 0;
    if (vsComputer) {
        if ((kind == 0 || kind == 1) && !mySecond)
            boost = svc.LocalComputerLevel();
        else if (kind == 5)
            boost = svc.ClubLevel() < 3 ? svc.ClubLevel() : 3;
    }
    int coopBonus = 0;
    if (a.severalPerSide && ctx.gameType == 6) {
        // Averages the first four users found in slot order, from either group. Levels 200, 260
        // and 230 average 230; with a team value of 24000, CoopStrength gives 1 + 2 = 3. An empty
        // room averages 0 instead of dividing by zero.
        int sum = 0, users = 0;
        for (int slot = 0; slot < 100 && users < 4; ++slot)
            if (USERINFO const* u = ctx.FindUserBySlot(std::uint8_t(slot))) {
                sum += svc.CardLevel(*u);
                ++users;
            }
        const int c = CoopStrength(users ? sum / users : 0, svc.TeamPlayersValue(ctx.IsMyGroupLower() ? 0 : 1));
        SCoopEntry entry;
        if (svc.CoopEntry(info.coopLevel, users, entry)) {
            // A negative strength lowers both values: strength -3 with a step of 2 takes 6 off the
            // difficulty.
            a.difficulty += entry.difficultyStep * c;
            coopBonus = c * entry.bonusStep;
        }
    }
    const int mySide = ctx.IsMyGroupLower() ? 0 : 1;
    for (int s = 0; s < 2; ++s) {
        SSideValues& v = a.sideValues[s];
        v = {};
        if (cpu[s]) {
            v.boostLevel = boost;
            v.teamValue = kind == 4 ? svc.SpecialMatchValue(teamIds[s]) : a.severalPerSide ? coopBonus : 0;
        }
        // Ability bonuses belong to one-per-side matches; with several per side the zeros from the
        // reset stay.
        if (a.severalPerSide)
            continue;
        if (s == mySide)
            v.abilityBonus = me ? svc.AbilityBonus(*me) : 0;
        else if (!vsComputer) {
            // The opposing leader's bonus counts only between humans, so a computer side gets
            // none.
            USERINFO const* leader = s == 0 ? lowerLeader : higherLeader;
            v.abilityBonus = leader ? svc.AbilityBonus(*leader) : 0;
        }
    }

    // The side numbers run against the array order used above: home is index 0 but side 1. They
    // must be set before the callback below copies the teams.
    home.team.side = 1;
    away.team.side = 0;
    // The teams are captured by value and copied again per call, so repeated calls start from the
    // same state with the side values passed in. If the home team fails, the away team isn't
    // built.
    a.buildTeams = [&svc, &env, home, away](Tarn::CParMatch& m, SSideValues const& hv, SSideValues const& av) {
        SMatchTeam h = home, w = away;
        h.values = hv;
        w.values = av;
        auto fill = [&svc](SPlayerSetupArgs& p) { return svc.FillPlayer(p); };
        return BuildTeam(m, env, h, fill) && BuildTeam(m, env, w, fill);
    };
    return true;
}

// On failed arguments `m` is left untouched; otherwise the result is SetPvPMatch's, and the log
// line is written whether that succeeded or not.
bool FillParMatch(Tarn::CParMatch& m, CGameContext const& ctx, SRoomMatchInfo const& info, IMatchServices& svc,
                  SMatchSetupEnv const& env, std::u16string const& banner, bool rebuildUsers, int enginePort)
{
    SPvPMatchArgs a;
    if (!BuildPvPArgs(ctx, info, svc, env, banner, rebuildUsers, a))
        return false;
    a.enginePort = enginePort;
    // A local copy, since the caller's environment is const and the room's own flags must be added
    // for SetPvPMatch.
    SMatchSetupEnv setupEnv = env;
    setupEnv.services = &svc;
    setupEnv.coopRoom = ctx.IsCoopMatch();
    setupEnv.cupTypeRoom = info.cupTypeRoom;
    const bool ok = SetPvPMatch(m, setupEnv, ctx, a);
    USERINFO const* homeLeader = ctx.FindUserBySlot(Seat(ctx.GetLowerGroup(), 0));
    USERINFO const* awayLeader = ctx.FindUserBySlot(Seat(ctx.GetHigherGroup(), 0));
    auto name = [](USERINFO const* u) {
        return u ? platform::Utf16ToUtf8(std::u16string_view(u->name.c_str(), std::size_t(u->name.GetLength())))
                 : std::string();
    };
    LogInfo("[CGWCSystem::FillParMatch] SetPvPMatch home %u, %s, %d, away %u, %s, %d (%s)", a.addresses[0],
            name(homeLeader).c_str(), a.controllers[0], a.addresses[1], name(awayLeader).c_str(), a.controllers[1],
            (a.addresses[0] == 0 || a.addresses[1] == 0) ? "PvC" : "PvP");
    return ok;
}

// Uses three image slots: background, tip picture and a regional or common third one. With neither
// a last record nor services, there is no background and no tip.
void SetupLoadingScreen(Tarn::CParMatch& m, SMatchSetupEnv const& env, CGameContext const* ctx, int loadingKind,
                        int, bool useLastRecord, bool alternateTips)
{
    // Slots are switched off first, because PutImage runs only for pictures that have a name and
    // would leave earlier ones showing.
    for (Tarn::SLoadingImage& image : m.loadingImages) image.enabled = 0;
    std::memset(m.loadingTip, 0, sizeof m.loadingTip);
    IMatchServices* svc = env.services;
    const int nation = env.serviceNation;
    std::string background, second;
    std::u16string tip;
    if (useLastRecord) {
        background = "images/bg03.fsh";
        second = "images/replay.fsh";
        tip = Localized16(env, u"하이라이트 영상을 \"Movie\" 폴더에 저장하고 있습니다.");
    } else if (svc) {
        int bg = loadingKind > 10 ? 4 + svc->RandomInRange(nation != 0 ? 8 : 10, 0) : 1 + svc->RandomInRange(6, 0);
        if (nation != 0) {
            // Picks the "n" picture for certain pairs of kind and number: kind 13 with number 5
            // gives "images/bg05n.fsh", with number 6 "images/bg06.fsh".
            const bool night = (loadingKind == 13 && (bg == 1 || bg == 2 || bg == 3 || bg == 5 || bg == 11)) ||
                               (loadingKind == 31 && bg == 6);
            background = Printf(night ? "images/bg%02dn.fsh" : "images/bg%02d.fsh", bg);
        } else if (env.cupTypeRoom) {
            background = Printf("images/bg_loading_cup%02d.fsh", svc->RandomInRange(2, 0));
        } else {
            bg = 1 + svc->RandomInRange(11, 0);
            // A coin of 50 or less asks for the "n" picture, but the numbers in dayOnly keep the
            // plain one: coin 30 gives "bg05n" for 5 and "bg08" for 8. A sponsor's background then
            // replaces either.
            const int coin = 1 + svc->RandomInRange(100, 0);
            const bool dayOnly = bg == 4 || (bg >= 7 && bg <= 10) || bg == 12 || bg == 13;
            background = Printf(coin > 50 || dayOnly ? "images/bg%02d.fsh" : "images/bg%02dn.fsh", bg);
            const std::string sponsor = svc->SponsorBackground();
            if (!sponsor.empty())
                background = sponsor;
        }
        const int list = loadingKind < 6 ? 0 : loadingKind <= 20 ? 1 + svc->RandomInRange(2, 0) : 2;
        SLoadingTip entry;
        bool found = false;
        // A draw that finds nothing ends the loop without a tip, even if earlier draws found some
        // that were rejected.
        for (int draw = 0; draw < kMaxTipDraws; ++draw) {
            found = svc->RandomTip(list, entry);
            if (!found)
                break;
            // Tips without a picture are rejected for key names only when alternateTips is set;
            // the three named pictures are rejected regardless.
            const bool again = entry.image.empty()
                                   ? alternateTips && HasKeyName(entry.text)
                                   : entry.image == "trick.fsh" || entry.image == "trick1.fsh" ||
                                         entry.image == "advanced1.fsh";
            if (!again)
                break;
        }
        if (found) {
            tip = entry.text;
            if (entry.image.empty()) {
                second = "images/helpful_tip.fsh";
            } else {
                std::string image = entry.image;
                USERINFO const* me = ctx ? ctx->FindMyUser() : nullptr;
                // Mouse users get their own version of these two: "defense.fsh" becomes
                // "images/mouse_defense.fsh".
                if ((image == "defense.fsh" || image == "offense.fsh") && me && me->useMouse)
                    image = "mouse_" + image;
                second = "images/" + image;
            }
        }
    }
    std::string third;
    static constexpr struct {
        int nation;
        char const* suffix;
    } kThird[] = {{3, ".jp.fsh"}, {1, ".cn.fsh"}, {5, ".th.fsh"}, {6, ".vt.fsh"}, {7, ".id.fsh"}, {4, ".en.fsh"}};
    // Regional nations derive the third picture from the second: nation 3 turns
    // "images/helpful_tip.fsh" into "images/helpful_tip.jp.fsh". If they have no second picture
    // the third stays empty, and the common one isn't used.
    bool regional = false;
    for (auto const& t : kThird) {
        if (t.nation != nation)
            continue;
        regional = true;
        const std::size_t dot = second.rfind(".fsh");
        if (!second.empty() && dot != std::string::npos && dot + 4 == second.size())
            third = second.substr(0, dot) + t.suffix;
    }
    if (!regional)
        third = "images/all.fsh";
    if (!background.empty())
        PutImage(m.loadingImages[0], background, 0, 0);
    if (!second.empty())
        PutImage(m.loadingImages[1], second, 163, 293);
    if (!third.empty())
        PutImage(m.loadingImages[2], third, 947, 22);
    // Longer tips are cut at 1023 UTF-16 units; the terminator comes from the clearing at the top,
    // so that has to stay ahead of this copy.
    const std::size_t n = tip.size() < 1023 ? tip.size() : 1023;
    std::memcpy(m.loadingTip, tip.data(), n * sizeof(char16_t));
}

// At most one of the first branches applies, by match and nation. The partner league boards come
// last and overwrite boards 0 to 5 of whichever was chosen.
void SetupAdBoards(Tarn::CParMatch& m, SMatchSetupEnv const& env, bool cupTypeRoom, bool eventFlag, bool vsComputer,
                   int matchKind)
{
    SBridgeSettings const& settings = BridgeSettings();
    IMatchServices* svc = env.services;
    auto board = [&](int i, std::string const& texture) { Tarn::SetText(m.mCustomAdboards[i].text, texture.c_str()); };
    // Switches the folder on only if it exists. Otherwise the present setting is left alone, and
    // nothing here switches it off.
    auto checkFolder = [&](std::string const& folder) {
        if (svc && svc->FolderExists("data2/ingame_ad/" + folder)) {
            m.useIngameAd = 1;
            Tarn::SetText(m.ingameAdDirName, folder.c_str());
        }
    };
    if (vsComputer && matchKind == 2) {
        for (int i = 0; i < 9; ++i) board(i, Printf("AFC%d.dds", i));
    } else if (matchKind == 3 || cupTypeRoom) {
        static char const* const kCup[3] = {"wc10_a.fsh", "wc10_b.fsh", "wc10_c.fsh"};
        for (int i = 0; i < 3; ++i) board(i, kCup[i]);
    } else if (env.serviceNation == 0 && !vsComputer) {
        // Without services this default date lies outside both campaign windows, so no sponsor
        // board is set.
        int y = 2000, mo = 1, d = 1;
        if (svc)
            svc->Today(y, mo, d);
        const int today = DateKey(y, mo, d);
        // Both ends are exclusive: the campaign runs from the day after the first date to the day
        // before the second.
        if (today > DateKey(2009, 5, 21) && today < DateKey(2050, 7, 16)) {
            for (int i = 1; i <= 3; ++i) board(i, settings.sponsorBoard[0]);
            if (eventFlag)
                checkFolder(settings.sponsorFolder[0]);
        }
        // The second campaign runs after the first so that its boards win while both are active.
        // In event rooms its window lies one month later.
        const int from = eventFlag ? DateKey(2012, 2, 1) : DateKey(2012, 1, 1);
        const int to = eventFlag ? DateKey(2012, 4, 1) : DateKey(2012, 3, 1);
        if (today > from && today < to) {
            for (int i = 1; i <= 3; ++i) board(i, settings.sponsorBoard[1]);
            if (eventFlag)
                checkFolder(settings.sponsorEventFolder);
            else
                checkFolder(settings.sponsorFolder[1]);
        }
    } else if (env.serviceNation >= 4 && env.serviceNation <= 7 && !vsComputer) {
        for (int i = 1; i <= 3; ++i) board(i, "strela_board.dds");
        if (eventFlag)
            checkFolder("strela");
    }
    // A negative partnerLeague turns this off. Three textures fill six boards, so boards 0 and 3
    // show the same one.
    if (svc && settings.partnerLeague >= 0 && svc->UserLeague() == settings.partnerLeague)
        for (int i = 0; i < 6; ++i) board(i, settings.partnerBoards[i % 3]);
}

// Needs services: without them it fails at the difficulty lookup. A false return can leave `m`
// partly filled, since SetMatch has already run by then.
bool SetPracticeMatch(Tarn::CParMatch& m, SMatchSetupEnv const& env, SPracticeArgs const& a)
{
    if (!SetMatch(m, env, nullptr, 0, a.stadiumId, a.weather, a.difficulty, 0, a.halfLengthSeconds, 0, 0))
        return false;
    m.serviceFlag = env.serviceNation == 6 ? 1 : 0;
    Tarn::SGameSettings& gs = m.mGameSettings;
    IMatchServices* svc = env.services;
    // For kind 1 the services supply both the difficulty settings and the number; other kinds look
    // the settings up by a.difficulty and take the number from the caller.
    if (a.practiceKind == 1) {
        int value = 0;
        if (!svc || !svc->TutorialDifficulty(m.mDifficultySettings, value))
            return false;
        gs.numGameDifficulty = value;
    } else {
        if (!svc || !svc->PracticeDifficulty(a.difficulty, m.mDifficultySettings))
            return false;
        gs.numGameDifficulty = a.difficultyValue;
    }
    gs.numGameSpeed = a.gameSpeed;
    gs.numHalfLengthMinutes = a.halfLengthMinutes;
    gs.altPitchSfx = 0;

    // Every user entry is cleared before user 0 is filled in, so nobody from an earlier setup
    // remains.
    for (Tarn::SUser& u : m.users) std::memset(&u, 0, sizeof u);
    m.mGameSetup.userCount = 1;
    m.mGameSetup.localUserIndex = 0;
    Tarn::SUser& me = m.users[0];
    me.sideAssignment = 0;
    me.controllerId = a.controllerId;
    me.controllerConfig = a.controllerConfig;
    me.useMouse = a.useMouse ? 1 : 0;
    me.teamLeader = 1;
    m.mGameSetup.gameId = 123456;
    m.mGameSetup.enableChatSystem = 1;
    m.mGameSetup.enableAdvChat = 1;
    m.mGameIsInternational = 0;
    m.mMatchImportance = 0;
    m.isHomeTeamOnHomeGround = 1;
    m.isBeginnerMatch = m.isFriendlyGame = m.isBigGame = m.isDarbyMatch = m.isCupGame = m.isFinalGame = 0;
    m.isPartyMatch = m.isFirstGameInTournament = 0;
    m.numLegsInTournament = m.legNumber = m.trophyAssetID = 0;
    m.isPracticeMode = a.practiceMode ? 1 : 0;
    // Scenario 0 is a real scenario; only a negative id means none. The two flags are opposites:
    // mScenarioSettings is enabled exactly when no practice scenario is chosen.
    m.hasPracticeScenario = a.scenarioId >= 0 ? 1 : 0;
    m.practiceScenarioId = a.scenarioId;
    gs.bEnableReferee = 1;
    m.mScenarioSettings.bEnabled = a.scenarioId < 0 ? 1 : 0;
    m.mScenarioSettings.homeScore = a.homeScore;
    m.mScenarioSettings.extratimeFormat = 4;
    m.mScenarioSettings.startingHalf = 1;
    SetRecordText(m.matchName, Localized16(env, u"튜토리얼"));
    m.existTutorialGoalMsg = 0;

    // Copies, because the arguments are const and the sides must be assigned: 1 for the user's
    // team and 0 for the opponent, as in a PvP match.
    SMatchTeam home = a.userTeam, away = a.opponent;
    home.team.side = 1;
    away.team.side = 0;
    auto fill = [svc](SPlayerSetupArgs& p) { return svc && svc->FillPlayer(p); };
    return BuildTeam(m, env, home, fill) && BuildTeam(m, env, away, fill);
}
