// The stat points a player spends, as the server checks and applies them.
#include "tools/testserver/team/attributeroad.h"

#include "tools/testserver/login/accountlobby.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/quests/questroad.h"

#include <algorithm>
#include <utility>

namespace ob2test {

namespace {

// Reads two kinds of team change from a client, spending stat points and swapping players, and
// applies them to a ServerSquad shared by the responders. Each change is parsed in full, tried on
// a copy under the squad's lock and stored only if every step passes, so a refused request changes
// nothing. The answer is then written from the stored squad through OwnTeamBody, which takes the
// lock again. MakeServerSquad prepares that state from an account, and PlaySquadLeagueDay moves
// its league on by a day.
constexpr std::uint8_t kRaiseKind = 4;
constexpr int kAttributes = 23;

}  // namespace

// The body is a 9-byte head (u32 player, u8 kind, u32 count) and one u16 per step, so three steps
// make 15 bytes. Each step is one raise of one attribute, and a repeated index raises it again.
std::optional<AttributeRaises> ReadAttributeRaises(const Bytes& fields)
{
    Reader r(fields);
    AttributeRaises out;
    std::uint8_t kind = 0;
    std::uint32_t count = 0;
    // Once these reads pass there are at least 9 bytes, so the subtraction below cannot wrap.
    if (!r.U32(out.player) || !r.U8(kind) || !r.U32(count) || kind != kRaiseKind)
        return std::nullopt;
    // The count must match the bytes that follow, before anything is kept.
    if (count != (fields.size() - 9) / 2 || (fields.size() - 9) % 2 != 0)
        return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t a = 0;
        // Indices may repeat but not fall: 5, 5, 7 reads, 7, 5 does not. The bound also matters
        // later, as ApplyAttributeRaises indexes its arrays with these values unchecked.
        if (!r.U16(a) || a >= kAttributes || (!out.steps.empty() && a < out.steps.back()))
            return std::nullopt;
        out.steps.push_back(a);
    }
    if (!r.AtEnd())
        return std::nullopt;
    return out;
}

int RaiseStepCost(int base, int value)
{
    // Integer division rounds down. Base 60 gives low 66 and high 81: a step from 65 costs 1, from
    // 66 to 80 costs 2, and from 81 up costs 3.
    const int low = base * 85 / 100 + 15, high = low + 15;
    if (value < 0 || value >= high)
        return 3;
    return value < low ? 1 : 2;
}

// Takes the lock itself, and a std::mutex cannot be taken twice by one thread, so callers must
// have released it first.
Bytes ServerSquad::OwnTeamBody()
{
    std::lock_guard<std::mutex> hold(lock);
    return WriteLeagueContext(league);
}

std::shared_ptr<ServerSquad> MakeServerSquad(const Account& account, int nation)
{
    auto squad = std::make_shared<ServerSquad>();
    squad->league = AccountLeagueContext(account, nation);
    // The quests the lobby's welcome gave the user are the team's: every
    // league context sent again carries them, or the client's quest lists
    // would empty.
    squad->league.quests = SampleQuestRecords();
    const FreeDataFields day = SampleDailyQuests();
    std::vector<FreeDataEntry>& free = squad->league.freeData;
    // The daily quest is added only when no entry has its key, so one from the account is kept and
    // never doubled.
    if (std::none_of(free.begin(), free.end(), [&](const FreeDataEntry& f) { return f.key == std::uint32_t(day.key); }))
        free.push_back({std::uint32_t(day.key), day.arg1, day.arg2, day.arg3, day.text, day.flag});
    squad->raisable = account.lobby.league.raisable;
    return squad;
}

std::string PlaySquadLeagueDay(ServerSquad& squad, bool userHome, std::uint8_t own, std::uint8_t other)
{
    std::lock_guard<std::mutex> hold(squad.lock);
    // Read before the round moves on, so the record carries the day that was played.
    const std::int16_t day = squad.league.round;
    // Records hold home goals first. An away game with own 1 and other 2 is stored as 2:1.
    const std::uint8_t home = userHome ? own : other, away = userHome ? other : own;
    squad.league.records.push_back(LeagueRecord {day, 0, home, away});
    ++squad.league.round;
    return "day " + std::to_string(day) + " played " + std::to_string(home) + ":" + std::to_string(away) +
           (userHome ? " at home" : " away") + ", round now " + std::to_string(squad.league.round);
}

bool ApplyAttributeRaises(ServerSquad& squad, const AttributeRaises& raises, std::string& what)
{
    std::lock_guard<std::mutex> hold(squad.lock);
    auto player = std::find_if(squad.league.squad.begin(), squad.league.squad.end(),
                               [&](const DeckPlayer& p) { return p.id == raises.player; });
    auto rules = std::find_if(squad.raisable.begin(), squad.raisable.end(),
                              [&](const auto& r) { return r.player == raises.player; });
    if (player == squad.league.squad.end() || rules == squad.raisable.end()) {
        what = "player " + std::to_string(raises.player) + " has no points here";
        return false;
    }
    // The steps run on a copy, so a refusal halfway leaves the stored player as it was.
    DeckPlayer next = *player;
    for (std::uint16_t a : raises.steps) {
        // Value and cost are worked out anew for each step, since earlier ones count. With base
        // 60, value 65 and 3 points, two steps on one attribute cost 1 and then 2; a third is
        // refused.
        const int value = next.stat + next.raised[a];
        const int cost = RaiseStepCost(rules->base[a], value);
        if (next.points < cost || value + 1 > rules->ceiling) {
            what = "attribute " + std::to_string(a) + " of player " + std::to_string(raises.player) + " at " +
                   std::to_string(value) + " refused (" + std::to_string(next.points) + " points, cost " +
                   std::to_string(cost) + ")";
            return false;
        }
        next.points = static_cast<std::int16_t>(next.points - cost);
        ++next.raised[a];
    }
    // Written before the copy is stored, while player still holds the old points.
    what = "player " + std::to_string(raises.player) + ", " + std::to_string(raises.steps.size()) +
           " steps applied (points " + std::to_string(player->points) + " -> " + std::to_string(next.points) + ")";
    *player = next;
    return true;
}

Responder WithAttributeRaises(Responder inner, std::shared_ptr<ServerSquad> squad)
{
    return [inner = std::move(inner), squad](const InMessage& m, const std::function<void(const std::string&)>& log) {
        if (m.id != kAttributeRaiseId || !squad)
            return inner ? inner(m, log) : std::vector<Answer> {};
        log("[attribute] body 19: " + HexBytes(m.fields, "-"));
        const std::optional<AttributeRaises> raises = ReadAttributeRaises(m.fields);
        // A body that does not read gets no answer at all, whereas a refused raise still gets 116,
        // which shows the client the unchanged team.
        if (!raises) {
            log("[attribute] message 19 does not read");
            return std::vector<Answer> {};
        }
        std::string what;
        const bool applied = ApplyAttributeRaises(*squad, *raises, what);
        log(std::string("[attribute] message 19: ") + what + (applied ? "" : ", nothing applied") + "; 116 back");
        return std::vector<Answer> {{OutMessage::Make(kOwnTeamDataId, squad->OwnTeamBody())}};
    };
}

// ---- Player exchange screen (the dream-team coupon's 71, answered by 104)

std::optional<DreamTeamSwaps> ReadDreamTeamSwaps(const Bytes& fields)
{
    Reader r(fields);
    DreamTeamSwaps out;
    std::uint8_t count = 0;
    // The exact size is checked up front, 2 + 8 bytes a swap (18 for two), so no bytes can be left
    // over after the loop.
    if (!r.U8(count) || !r.U8(out.positionChanges) || fields.size() != 2 + std::size_t(count) * 8)
        return std::nullopt;
    for (int i = 0; i < count; ++i) {
        std::uint32_t joining = 0, leaving = 0;
        if (!r.U32(joining) || !r.U32(leaving))
            return std::nullopt;
        out.swaps.emplace_back(joining, leaving);
    }
    return out;
}

bool ApplyDreamTeamSwaps(ServerSquad& squad, const DreamTeamSwaps& swaps, std::string& what)
{
    std::lock_guard<std::mutex> hold(squad.lock);
    std::vector<DeckPlayer> next = squad.league.squad;
    // Searches the working copy, so each swap sees those before it: 10<-5 followed by 11<-10 is
    // accepted.
    auto find = [&next](std::uint32_t id) {
        return std::find_if(next.begin(), next.end(), [id](const DeckPlayer& p) { return p.id == id; });
    };
    what.clear();
    for (const auto& s : swaps.swaps) {
        auto leaving = find(s.second);
        // The leaving player must be in the squad and the joining one must not, which also refuses
        // swapping a player for himself.
        if (leaving == next.end() || find(s.first) != next.end()) {
            what = "swap " + std::to_string(s.first) + "<-" + std::to_string(s.second) + " refused";
            return false;
        }
        // The joining player takes the leaving one's place and record.
        leaving->id = s.first;
        // The rest of the record stays, but the name belonged to the player who left.
        leaving->displayName.clear();
        what += (what.empty() ? "" : " ") + std::to_string(s.first) + "<-" + std::to_string(s.second);
    }
    squad.league.squad = std::move(next);
    return true;
}

Responder WithDreamTeamSwaps(Responder inner, std::shared_ptr<ServerSquad> squad)
{
    return [inner = std::move(inner), squad](const InMessage& m, const std::function<void(const std::string&)>& log) {
        // Inner runs first for every message, 71 included, and its answers go out ahead of the
        // 104.
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        if (m.id != kDreamTeamId || !squad)
            return out;
        log("[dreamteam] body 71: " + HexBytes(m.fields, "-"));
        const std::optional<DreamTeamSwaps> swaps = ReadDreamTeamSwaps(m.fields);
        std::string what = "the body does not read";
        // When the body does not read, the swaps are not tried and what keeps its first text for
        // the log.
        const bool applied = swaps && ApplyDreamTeamSwaps(*squad, *swaps, what);
        log("[dreamteam] message 71: " + what + (applied ? "; 104 back with the new squad" : "; 104 back refused"));
        // A refusal is still answered, with result 0 and an empty body.
        out.push_back({MakeTeamResult(kDreamTeamReplyId, applied ? 1 : 0, applied ? squad->OwnTeamBody() : Bytes {})});
        return out;
    };
}

}  // namespace ob2test
