// The league play screen's season road on the test server.
#include "tools/testserver/league/leagueroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"

#include <string>

namespace ob2test {

namespace {

// Reads the season requests field by field and builds the responder that answers them. The three
// public readers give a result only when the body is used up exactly; they share one list reader,
// which leaves the check for the end to its caller. The responder puts its own answers first, then
// hands the message to the inner responder, if there is one, and appends what comes back. The
// league context and the case stay as given when the road is built, while the squad is shared and
// its team number is written under its lock.
std::optional<NextSeasonRequest> ReadList(Reader& r)
{
    NextSeasonRequest q;
    std::uint8_t n = 0;
    if (!r.U8(n))
        return std::nullopt;
    for (std::uint8_t i = 0; i < n; ++i) {
        std::uint32_t team = 0;
        if (!r.U32(team))
            return std::nullopt;
        q.teams.push_back(team);
    }
    if (!r.U8(q.invitation))
        return std::nullopt;
    q.withList = true;
    return q;
}

}  // namespace

std::optional<NextSeasonRequest> ReadNextSeasonRequest(const Bytes& fields)
{
    // An empty body is a valid request without a list, so it has to be caught before ReadList,
    // which would fail on the missing count.
    if (fields.empty())
        return NextSeasonRequest {};
    Reader r(fields);
    std::optional<NextSeasonRequest> q = ReadList(r);
    // ReadList stops after its own last byte, so leftovers show only here: {0, 1, 2} reads as an
    // empty list with invitation 1, then fails on the 2.
    if (!q || !r.AtEnd())
        return std::nullopt;
    return q;
}

std::optional<LeagueJumpRequest> ReadLeagueJumpRequest(const Bytes& fields)
{
    Reader r(fields);
    LeagueJumpRequest j;
    if (!r.U32(j.league) || !r.U32(j.team) || !r.U32(j.value))
        return std::nullopt;
    // Twelve bytes alone leave list unset. Anything after them must be one whole list: a single
    // extra 0 is read as a count of none and then fails for want of the invitation byte.
    if (!r.AtEnd()) {
        j.list = ReadList(r);
        if (!j.list || !r.AtEnd())
            return std::nullopt;
    }
    return j;
}

std::optional<NewTeamRequest> ReadNewTeamRequest(const Bytes& fields)
{
    Reader r(fields);
    NewTeamRequest q;
    std::uint8_t zero = 1, n = 0;
    // The reads run left to right and stop at the first failure, so their order is the wire order:
    // count and flag both stand before the pairs.
    if (!r.U8(zero) || zero != 0 || !r.U32(q.league) || !r.U32(q.team) || !r.U8(n) || !r.U8(q.flag))
        return std::nullopt;
    for (std::uint8_t i = 0; i < n; ++i) {
        std::uint32_t a = 0, b = 0;
        if (!r.U32(a) || !r.U32(b))
            return std::nullopt;
        // Pairs are kept in the order they arrive; nothing here turns them round.
        q.entries.emplace_back(a, b);
    }
    if (!r.U32(q.current))
        return std::nullopt;
    if (!r.AtEnd()) {
        q.list = ReadList(r);
        if (!q.list || !r.AtEnd())
            return std::nullopt;
    }
    return q;
}

Responder WithLeagueRoad(Responder inner, LeagueContextData league, LeagueRoadCase c,
                         std::shared_ptr<ServerSquad> squad)
{
    // The responder shares ownership of the squad, which therefore lives at least as long as the
    // responder does.
    return [inner = std::move(inner), league = std::move(league), c,
            squad = std::move(squad)](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        switch (m.id) {
        case 105:
            log(m.fields.empty() ? "[league] message 105: season end; 121 back" : "[league] message 105: malformed");
            if (m.fields.empty())
                out.push_back({OutMessage::Make(121, {})});
            break;
        case 106:
            if (m.fields.empty()) {
                Writer w;
                // The body is five bytes: the won flag, then a u32 that is 0 in either case.
                w.U8(c.cupWon ? 1 : 0).U32(0);
                out.push_back({OutMessage::Make(122, w.bytes())});
                log(std::string("[league] message 106: cup result; 122 back, ") + (c.cupWon ? "won" : "lost"));
            } else {
                log("[league] message 106: malformed");
            }
            break;
        case 107:
            log(m.fields.empty() ? "[league] message 107: roster notice taken; 123 back"
                                 : "[league] message 107: malformed");
            if (m.fields.empty())
                out.push_back({OutMessage::Make(123, {})});
            break;
        case 109:
            if (auto q = ReadNextSeasonRequest(m.fields)) {
                // The next season starts on its first day.
                LeagueContextData next = league;
                // The captured league is const in this lambda, so the resets go into a copy and a
                // second 109 gets the same context as the first.
                next.round = 0;
                // Its cup has not started: no round, day or result yet.
                next.cupRounds = next.cupDay = 0;
                next.cupResults.clear();
                Writer w;
                w.U8(c.cupStarts ? 1 : 0).Raw(WriteLeagueContext(next));
                out.push_back({OutMessage::Make(120, w.bytes())});
                log("[league] message 109: next season" +
                    (q->withList ? ", " + std::to_string(q->teams.size()) + " invited, byte " +
                                       std::to_string(q->invitation)
                                 : std::string()) +
                    "; 120 back" + (c.cupStarts ? " with the cup" : ""));
            } else {
                log("[league] message 109: malformed");
            }
            break;
        case 70:
            if (auto j = ReadLeagueJumpRequest(m.fields)) {
                log("[league] message 70: jump to league " + std::to_string(j->league) + ", team " +
                    std::to_string(j->team) + ", value " + std::to_string(j->value) +
                    (j->list ? ", " + std::to_string(j->list->teams.size()) + " invited" : std::string()));
                if (squad) {
                    // The squad goes along to the new side; the own team
                    // as it then stands answers.
                    {
                        // The lock covers the write alone and is released before OwnTeamBody runs.
                        // A std::mutex must not be locked twice by one thread, so keep that call
                        // outside this block.
                        std::lock_guard<std::mutex> hold(squad->lock);
                        squad->league.teamId = static_cast<std::int32_t>(j->team);
                    }
                    out.push_back({MakeTeamResult(103, 1, squad->OwnTeamBody())});
                    log("[league] message 70: the squad is now team " + std::to_string(j->team) +
                        "'s; 103 back with the own team");
                }
            } else {
                log("[league] message 70: malformed");
            }
            break;
        // Requests and answers are numbered apart: this 103 is a request, while the 103 sent above
        // answers the jump.
        case 103:
            if (auto q = ReadNewTeamRequest(m.fields)) {
                log("[league] message 103: new side, league " + std::to_string(q->league) + ", team " +
                    std::to_string(q->team) + ", " + std::to_string(q->entries.size()) + " entries, current team " +
                    std::to_string(q->current) +
                    (q->list ? ", " + std::to_string(q->list->teams.size()) + " invited, byte " +
                                   std::to_string(q->list->invitation)
                             : std::string()));
                if (squad) {
                    {
                        std::lock_guard<std::mutex> hold(squad->lock);
                        squad->league.teamId = static_cast<std::int32_t>(q->team);
                    }
                    // The team must be set before this call, since the own team's body is made
                    // from the squad as it stands now.
                    out.push_back({MakeNewLeagueResult(1, q->team, squad->OwnTeamBody())});
                    log("[league] message 103: the squad is now team " + std::to_string(q->team) +
                        "'s; 119 back with the own team");
                }
            } else {
                log("[league] message 103: malformed");
            }
            break;
        default: break;
        }
        // No case returns early, so a malformed 105 adds no answer of its own but still reaches
        // inner.
        if (inner) {
            std::vector<Answer> more = inner(m, log);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    };
}

}  // namespace ob2test
