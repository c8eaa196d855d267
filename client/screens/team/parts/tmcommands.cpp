// The team management screen's command rules and request bodies.
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/squad/playermenu.h"

#include "client/core/framework/zutil.h"
#include "client/data/managers/instantteam.h"
#include "client/screens/team/parts/tmtext.h"
#include "client/ui/text/stylefont.h"

// Decides whether a team command may go ahead and turns allowed ones into byte vectors ready to
// send. Rule functions answer with text or a flag, where an empty refusal means yes, and the Build
// functions write a body whose first three bytes are usually game kind, apply flag and sub code,
// recovery being the exception. Nothing is sent or shown from here, and no state is kept between
// calls. BuildFormationChange is the one function that touches its input: it alters the caller's
// team for a moment and then restores it.
char16_t const kTmOwnTeamOnlyRecover[] = u"본인 팀만 회복시킬 수 있습니다.";
char16_t const kTmNothingToRecover[] = u"회복할 체력이 없습니다.";
char16_t const kTmOwnTeamOnlyPosition[] = u"본인 팀만 포지션을 변경할 수 있습니다.";
char16_t const kTmLeaderOnlyPosition[] = u"방장만 포지션을 변경할 수 있습니다.";
char16_t const kTmTooFewSubstitutes[] = u"교체선수가 부족하여 베스트포지션을 실행할 수 없습니다.";
char16_t const kTmAlreadyInStarting[] = u"선수가 스타팅 리스트에 이미 존재하여 교체할 수 없습니다.";

namespace {

// A rule that bars one player: both barred, or the barred one would come
// into (or stay in) the match side. The comparisons with 32 are inclusive
// on both sides, so two substitutes where one is barred are refused too.
bool TmBarredPairRefused(bool sBarred, bool oBarred, int sPos, int oPos)
{
    // With o barred, s at 3 and o at 32 is refused because o would come in. With s barred, s at 3
    // and o at 33 passes because s leaves.
    return (sBarred && oBarred) || (oBarred && sPos <= 32 && oPos >= 32) || (sBarred && sPos >= 32 && oPos <= 32);
}

} // namespace

// The first rule that fails supplies the text, so the order of the checks is visible to the user.
// Moving a check changes which reason a pair with two problems gets.
std::u16string SwapRefusal(SLineupCheckPlayer const& s, SLineupCheckPlayer const& o, bool worldTourMatch,
                           bool roomScreen, ESwapRules rules, int set)
{
    const bool formation = rules == ESwapRules::Formation;
    // The mask keeps the index within the four tactic sets, so a set of 4 reads set 0 and nothing
    // reads past the array.
    const int sPos = s.codes[set & 3], oPos = o.codes[set & 3];
    auto refused = [&](bool sBarred, bool oBarred) {
        // The formation rules look only at the place the barred player would take, not at where he
        // stands now. With o barred, s at 3 and o at 4 is refused here, while TmBarredPairRefused
        // lets the same two starters change places.
        return formation ? (oBarred && sPos <= ePOS_SUB) || (sBarred && oPos <= ePOS_SUB)
                         : TmBarredPairRefused(sBarred, oBarred, sPos, oPos);
    };
    const bool locker = sPos == ePOS_LOCK || oPos == ePOS_LOCK;
    // Only the formation rules test the locker this early. Team management reaches its locker test
    // after the keeper rule, so a keeper in goal paired with a field player in the locker gets the
    // keeper text there.
    if (formation && locker)
        return Localized(u"보관중인 선수는 교체할 수 없습니다.");
    if (formation && (sPos == ePOS_TRA || oPos == ePOS_TRA))
        return Localized(u"훈련중인 선수는 교체할 수 없습니다.");
    const bool sKeeper = s.preferredPosition == 0, oKeeper = o.preferredPosition == 0;
    // A field player standing in goal counts like a keeper here: his code
    // 0 keeps him out of every swap with a player on the pitch.
    const bool keeperRule = (sKeeper != oKeeper) || (!sKeeper && !oKeeper && (sPos == 0 || oPos == 0));
    // The comparison is strict: a keeper at 32 and a field player at 33 may swap, but 0 with 32 is
    // refused because one of them is on the pitch.
    if (keeperRule && (sPos < ePOS_SUB || oPos < ePOS_SUB))
        return Localized(u"골키퍼와 필드플레이어는 교체할 수없습니다.");
    if (locker)
        return Localized(u"보관중인 선수는 교체할 수 없습니다.");
    // The formation screen counts the world tour's cards in a world-tour
    // match; team management only on room screens.
    if (formation || !worldTourMatch || roomScreen) {
        // Two warnings bar a player. Just one of the two counters is read, so ordinary cards have
        // no effect in a world-tour match, nor world-tour cards outside it.
        const bool s2 = (worldTourMatch ? s.worldTourWarnings : s.warnings) >= 2;
        const bool o2 = (worldTourMatch ? o.worldTourWarnings : o.warnings) >= 2;
        if (refused(s2, o2))
            return worldTourMatch ? Localized(u"월드투어 경고 누적으로 경기에 참여할 수 없습니다.")
                                  : Localized(u"경고 누적으로 경기에 참여할 수 없습니다.");
    }
    // The formation rules skip injuries altogether, so an injured player is no obstacle there.
    if (!formation && refused(s.injuryDays != 0, o.injuryDays != 0))
        return Localized(u"부상으로 경기에 참여할 수 없습니다.");
    if (refused(s.fatigue >= kSwapExhaustedFatigue, o.fatigue >= kSwapExhaustedFatigue))
        return Localized(u"체력을 소진해 경기에 참여할 수 없습니다.");
    return {};
}

bool EntryCandidateTaken(INSTANTTEAM const& entry, std::uint32_t candidate, std::uint32_t selected,
                         std::function<std::int32_t(std::int32_t)> const& baseOf)
{
    // The pick himself is let through even when he has an owner in the entry; without that test he
    // would be reported as taken.
    if (candidate != selected && entry.FindCoopValue(candidate) != 0)
        return true;
    const std::int32_t base = baseOf(static_cast<std::int32_t>(candidate));
    // This must come before the scan. The pick normally stands in the order himself, so another
    // card of the same base player would match him there and be refused, although it would replace
    // him.
    if (base == baseOf(static_cast<std::int32_t>(selected)))
        return false;
    for (std::int32_t id : entry.Order)
        if (baseOf(id) == base)
            return true;
    return false;
}

// Numbers go out low byte first: a selected id of 0x01020304 is written as 4, 3, 2, 1. The body is
// 20 bytes long.
std::vector<std::uint8_t> BuildSwapBody(std::uint8_t gameKind, std::uint8_t apply, std::uint32_t selected,
                                        std::uint32_t target, std::uint32_t selectedOwner, std::uint32_t targetOwner)
{
    std::vector<std::uint8_t> b {gameKind, apply, kSwapSubCode};
    TmPutU32(b, selected);
    TmPutU32(b, target);
    TmPutU8(b, 0);
    TmPutU32(b, selectedOwner);
    TmPutU32(b, targetOwner);
    return b;
}

// A started step is charged in full: fatigue 11 gives (11 + 9) / 10 = 2 steps, or 200 LP, while 10
// still costs 100.
int RecoveryCost(int fatigue)
{
    return FatigueRecoveryCost(fatigue);
}

std::uint32_t RecoveryTeamSerial(bool presetTeam, std::uint8_t gameKind, std::uint32_t serial)
{
    // The conditional applies to the whole && chain: a preset team in game kind 0 yields 0, in
    // kind 2 its serial.
    return presetTeam && gameKind != 2 && gameKind != 3 ? 0 : serial;
}

std::vector<std::uint8_t> BuildRecoveryBody(std::uint8_t gameKind, bool standalone, std::uint32_t teamSerial,
                                            std::uint32_t playerId, std::uint32_t teamId)
{
    std::vector<std::uint8_t> b {gameKind, static_cast<std::uint8_t>(standalone ? 1 : 0)};
    TmPutU32(b, teamSerial);
    TmPutU32(b, playerId);
    TmPutU32(b, teamId);
    return b;
}

std::u16string RecoveryQuestion(int cost, bool all)
{
    const ZXString<char16_t> lp = FormatNumberWithCommas(cost);
    // The formatted text is copied into a string that outlives the TmText call, which takes a bare
    // pointer to it.
    const std::u16string amount(lp.c_str(), static_cast<std::size_t>(lp.GetLength()));
    return all ? TmText(u"전체 선수의 체력을 회복하는 데 <font color='blue'>%s LP</font> 가 필요합니다.\n 회복하시겠습니까?",
                        "s", amount.c_str())
               : FatigueRecoveryQuestion(cost);
}

std::vector<std::uint8_t> BuildSetFormationBody(std::uint8_t gameKind, std::uint8_t apply, std::uint32_t formationId,
                                                std::uint8_t set,
                                                std::vector<std::pair<std::uint32_t, std::uint8_t>> const& players)
{
    std::vector<std::uint8_t> b {gameKind, apply, kSetFormationSubCode};
    TmPutU32(b, formationId);
    TmPutU8(b, set);
    // The count is a byte: a squad never holds more than 255 players.
    const std::size_t n = std::min<std::size_t>(players.size(), 255);
    TmPutU8(b, static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        TmPutU32(b, players[i].first);
        TmPutU8(b, players[i].second);
    }
    return b;
}

// Runs as save, step, apply, read, restore. The caller's own team holds the new formation in
// between, so an early return added there would leave it changed, and anything else the steps
// alter must be restored as well.
std::vector<std::uint8_t> BuildFormationChange(INSTANTTEAM const& team, int delta, std::uint8_t gameKind,
                                               bool standalone)
{
    // The players are shared with the caller's team: their set-0 codes and
    // the formation id are put back once the new codes are read.
    INSTANTTEAM& t = const_cast<INSTANTTEAM&>(team);
    const std::uint32_t oldFormation = t.TacticSets[0].formationId;
    // Holds pointers into the team's players, so entries must not be added or removed before the
    // codes are put back.
    std::vector<std::pair<INSTANTPLAYER*, std::int16_t>> saved;
    for (auto& e : t.Players)
        if (e.value)
            saved.emplace_back(&e.value->value, e.value->value.PositionCodes[0]);
    // The sum is made signed so that a delta of -1 steps down. No range is checked here;
    // FormationStepAllowed is the test to ask first.
    const std::uint32_t newFormation = static_cast<std::uint32_t>(static_cast<int>(oldFormation) + delta);
    t.TacticSets[0].formationId = newFormation;
    t.ApplyFormationPositions(0);
    std::vector<std::pair<std::uint32_t, std::uint8_t>> players;
    for (auto& e : t.Players)
        if (e.value)
            players.emplace_back(e.value->value.PlayerId, static_cast<std::uint8_t>(e.value->value.PositionCodes[0]));
    // Read after the positions are applied and before the old id returns, so the body names the
    // stepped formation.
    const std::uint32_t sent = t.TacticSets[0].formationId;
    t.TacticSets[0].formationId = oldFormation;
    for (auto& [p, code] : saved)
        p->PositionCodes[0] = code;
    return BuildSetFormationBody(gameKind, standalone ? 1 : 0, sent, 0, players);
}

namespace {

void TmPutBlock(std::vector<std::uint8_t>& out, SFormationSlots const& block)
{
    // Copies the struct's memory as it lies, so its member order, sizes and padding are the wire
    // format. Changing SFormationSlots changes both bodies that use it.
    auto const* bytes = reinterpret_cast<std::uint8_t const*>(&block);
    out.insert(out.end(), bytes, bytes + sizeof block);
}

template <class F>
void TmEachPlayer(INSTANTTEAM const& team, F const& f)
{
    for (auto const& e : team.Players)
        if (e.value)
            f(e.value->value);
}

} // namespace

std::vector<std::uint8_t> BuildSaveTeamBody(INSTANTTEAM const& team, std::uint8_t gameKind)
{
    std::vector<std::uint8_t> b {gameKind, 1, kSaveTeamSubCode};
    TmPutU16(b, static_cast<std::uint16_t>(std::min<std::uint32_t>(team.Players.GetCount(), 0xFFFF)));
    TmEachPlayer(team, [&](INSTANTPLAYER const& p) {
        TmPutU32(b, p.PlayerId);
        // The set-0 code goes out twice, first as its low byte and then in full as the first of
        // the u16 codes.
        TmPutU8(b, static_cast<std::uint8_t>(p.PositionCodes[0]));
        for (std::int16_t c : p.PositionCodes)
            TmPutU16(b, static_cast<std::uint16_t>(c));
    });
    // Codes of every set are sent above, but only set 0's block follows them.
    TmPutBlock(b, team.TacticSets[0]);
    return b;
}

bool HasSubstitutesFor(INSTANTTEAM const& team, int set)
{
    int subs = 0;
    // Only code 32 itself counts; players at higher codes, such as those in the locker, do not
    // fill the bench.
    for (auto const& e : team.Players)
        if (e.value && e.value->value.PositionCodes[set & 3] == ePOS_SUB)
            ++subs;
    return subs >= INSTANTTEAM::kMaxSubstitutes;
}

std::vector<std::uint8_t> BuildRoomTacticsBody(INSTANTTEAM const& team)
{
    std::vector<std::uint8_t> b {0, 0, kRoomTacticsSubCode};
    // The blocks come before the players here, the reverse of BuildSaveTeamBody.
    for (SFormationSlots const& set : team.TacticSets)
        TmPutBlock(b, set);
    TmPutU16(b, static_cast<std::uint16_t>(std::min<std::uint32_t>(team.Players.GetCount(), 0xFFFF)));
    TmEachPlayer(team, [&](INSTANTPLAYER const& p) {
        TmPutU32(b, p.PlayerId);
        for (std::int16_t c : p.PositionCodes)
            TmPutU16(b, static_cast<std::uint16_t>(c));
    });
    return b;
}

std::vector<STacticSetMenuEntry> TacticSetMenu(bool standalone, bool storedAEmpty, bool storedBEmpty)
{
    std::vector<STacticSetMenuEntry> m;
    // The saves come first, so LoadA is entry 2 on a stand-alone screen and entry 0 elsewhere.
    // Identify an entry by its command, not its index.
    if (standalone) {
        m.push_back({ETacticSetCommand::SaveA, Localized(u"A 저장하기"), true});
        m.push_back({ETacticSetCommand::SaveB, Localized(u"B 저장하기"), true});
    }
    m.push_back({ETacticSetCommand::LoadA, Localized(u"A 불러오기"), !storedAEmpty});
    m.push_back({ETacticSetCommand::LoadB, Localized(u"B 불러오기"), !storedBEmpty});
    return m;
}

std::u16string LoadSetQuestion(bool setA)
{
    return TmText(u"<font color='blue'>전술 세트 %s</font>를 불러오시겠습니까?", "s", setA ? u"A" : u"B");
}

std::vector<std::uint8_t> BuildLoadSetBody(std::uint8_t gameKind, bool setA, bool countdownOver)
{
    // An empty body means there is nothing to send, so callers must test for it.
    if (countdownOver)
        return {};
    return {gameKind, 0, kLoadSetSubCode, static_cast<std::uint8_t>(setA ? 1 : 2)};
}

std::u16string BestPositionChatLine() { return Localized(u"<font color='green'>베스트포지션</font>으로 변경되었습니다."); }

std::u16string ReplaceAllChatLine(std::u16string const& partnerName)
{
    // Escaped before it is inserted, since the line is markup and a name containing a font tag
    // would otherwise be read as one.
    const std::u16string name = EscapeMarkupText(partnerName);
    return TmText(u"출전선수가 <font color='green'> %s</font>감독의 선수들로 모두 교체되었습니다.", "s", name.c_str());
}
