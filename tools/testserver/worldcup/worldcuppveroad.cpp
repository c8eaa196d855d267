// The World Cup single-player season's server side.
#include "tools/testserver/worldcup/worldcuppveroad.h"

#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/core/fieldreader.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ob2test {

namespace {

// Two digits per byte, high half first: 0x2F becomes "2f". An empty body gives "-", so that a log
// line still shows that there was one.
std::string PveHex(const Bytes& b)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string s;
    for (std::uint8_t c : b) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s.empty() ? "-" : s;
}

}  // namespace

// The ids are stored as they are read, so after a false return out may be partly filled and must
// not be used. Bytes left over after the 34th value also give false.
bool ReadWorldCupPveStart(const Bytes& fields, WorldCupPveStart& out)
{
    Reader r(fields);
    if (!r.U32(out.team) || !r.U32(out.group))
        return false;
    for (std::uint32_t& id : out.ids)
        if (!r.U32(id))
            return false;
    return r.AtEnd();
}

// Fills one season object and writes it twice, once inside the status record and once as the
// season body behind it, so both parts agree. The notice date is patched into the finished record.
Bytes WriteWorldCupPveStartedStatus(const std::array<std::int32_t, 6>& status, const WorldCupPveStart& start,
                                    const std::array<std::uint16_t, 8>& noticeDate, bool knockOut,
                                    const std::vector<DeckPlayer>& squad)
{
    WorldCupPveSeason season;
    season.squad = squad;
    // A season with its squad plays the sample's formation 1 (the league
    // squads' own); without players there is nothing to line up.
    season.formation = squad.empty() ? 0 : 1;
    season.team = static_cast<std::int32_t>(start.team);
    season.group = static_cast<std::int32_t>(start.group);
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> groups, through;
    for (std::uint32_t g = 0; g < 8; ++g) {
        // Group g owns ids 4g to 4g + 3, so group 2 takes ids 8 to 11, and eight groups use up all
        // 32.
        const std::vector<std::uint32_t> four(start.ids.begin() + 4 * g, start.ids.begin() + 4 * g + 4);
        groups.push_back({g, four});
        // For a draw of 10, 11, 12, 13 with team 12 in this group, the winner is 12 and the
        // runner-up 10; in another group they would be 10 and 11. A group number above 7 matches
        // none, so every group then goes by draw order.
        const std::uint32_t winner = g == start.group ? start.team : four[0];
        std::uint32_t runnerUp = 0;
        for (std::uint32_t id : four)
            if (id != winner && runnerUp == 0)
                runnerUp = id;
        through.push_back({g, {winner, runnerUp}});
    }
    // The position in roundTeams is the round's number: the drawn groups are 0, the last sixteen 1
    // and the quarter-finals 2. The pushes must therefore stay in this order.
    season.roundTeams.push_back(groups);
    if (knockOut) {
        // The last sixteen played, every tie's home side (its group's
        // winner) through 2 : 1, the quarter-finals drawn.
        season.round = 2;
        season.roundTeams.push_back(through);
        ResultRound played;
        // The key names the round the results belong to, here the last sixteen, one behind
        // season.round.
        played.key = 1;
        std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> quarters;
        // The last sixteen's tie t: the winner of group kHome[t] at home.
        static constexpr std::uint32_t kHome[8] = {0, 2, 4, 6, 1, 3, 5, 7};
        for (std::uint32_t t = 0; t < 8; ++t) {
            ResultGroup tie;
            tie.key = t;
            ResultDay day;
            CupResult r;
            r.homeGoals = 2;
            r.awayGoals = 1;
            day.results.push_back(r);
            tie.days.push_back(day);
            played.groups.push_back(tie);
            // Each tie hands on a single team, its home side. Tie 5 has kHome[5] = 3, so the
            // winner of group 3 goes through.
            quarters.push_back({t, {through[kHome[t]].second[0]}});
        }
        season.results.push_back(played);
        season.roundTeams.push_back(quarters);
    }
    Bytes record = WriteWorldCupStatus(status, season);
    // Overwrites the record's first 16 bytes, low byte first: 500 is stored as F4 01. The record
    // must be at least that long, and this has to happen before it is copied into the writer.
    for (std::size_t i = 0; i < noticeDate.size(); ++i) {
        record[2 * i] = static_cast<std::uint8_t>(noticeDate[i] & 0xFF);
        record[2 * i + 1] = static_cast<std::uint8_t>(noticeDate[i] >> 8);
    }
    Writer w;
    w.Raw(record);
    w.Raw(WriteWorldCupPveSeason(season));
    w.U32(0);
    return w.bytes();
}

// Entries with the same key are joined in list order rather than the first one winning.
std::vector<DeckPlayer> WorldCupPveSquadOf(const std::vector<Account::Lobby::History>& squads, std::uint32_t team)
{
    std::vector<DeckPlayer> out;
    for (const auto& s : squads) {
        if (s.key != team)
            continue;
        // Values are taken two at a time, and a last one without a partner is dropped: five values
        // give two players.
        for (std::size_t i = 0; i + 1 < s.values.size(); i += 2) {
            DeckPlayer p;
            p.id = s.values[i];
            p.positions[0] = static_cast<std::uint16_t>(s.values[i + 1]);
            // The stat comes from the entry, not from the pair, so all players of one entry share
            // it.
            p.stat = static_cast<std::int16_t>(s.value);
            out.push_back(p);
        }
    }
    return out;
}

// Wraps another responder: the inner one answers every message first, and this one only appends to
// that list. What it remembers is kept per connection, so two clients do not affect each other's
// season start. Copies of the returned responder share the same state through the pointer.
Responder WithWorldCupPveRoad(Responder inner, std::array<std::int32_t, 6> status,
                              std::array<std::uint16_t, 8> serverTime, std::vector<Account::Lobby::History> squads)
{
    struct State {
        std::mutex lock;
        std::map<int, std::array<std::uint16_t, 8>> noticed;  // by connection
        std::map<int, bool> restarted;                         // 167 seen, by connection
    };
    auto state = std::make_shared<State>();
    return [inner = std::move(inner), status, serverTime, state, squads = std::move(squads)](const InMessage& m,
                                                                const std::function<void(const std::string&)>& log) {
        // Called before the lock is taken, so the inner responder does not run under it.
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        std::lock_guard<std::mutex> hold(state->lock);
        switch (m.id) {
        case 125:
            // Only the one-byte body 1 counts as a confirmation; any other 125 leaves the stored
            // date as it was.
            if (m.fields.size() == 1 && m.fields[0] == 1)
                state->noticed[m.connection] = serverTime;
            break;
        case 166: {
            WorldCupPveStart start;
            if (!ReadWorldCupPveStart(m.fields, start)) {
                log("[worldcup-pve] 166 malformed: " + PveHex(m.fields));
                break;
            }
            log("[worldcup-pve] 166 " + PveHex(m.fields));
            // A connection that sent no 167 gets a fresh false here. In the same way noticed
            // yields eight zeros below when no notice was confirmed, and the record then carries a
            // zero date.
            const bool knockOut = state->restarted[m.connection];
            const std::vector<DeckPlayer> squad = WorldCupPveSquadOf(squads, start.team);
            // The season first: the lobby that 203 opens reads it.
            out.push_back({OutMessage::Make(
                204, WriteWorldCupPveStartedStatus(status, start, state->noticed[m.connection], knockOut, squad))});
            out.push_back({OutMessage::Make(203, Bytes {})});
            log("[worldcup-pve] season started: team " + std::to_string(start.team) + ", group " +
                std::to_string(start.group) + (knockOut ? ", at the quarter-finals" : "") + ", " + std::to_string(squad.size()) +
                " players (204, 203)");
            break;
        }
        case 167:
            // Nothing clears this flag, so every later 166 on the connection starts at the
            // quarter-finals too. No answer is added here.
            state->restarted[m.connection] = true;
            log("[worldcup-pve] 167 " + PveHex(m.fields));
            log("[worldcup-pve] the next season starts at the quarter-finals");
            break;
        // These are logged only; whatever answer they get comes from the inner responder.
        case 83:
        case 168:
        case 84:
            log("[worldcup-pve] " + std::to_string(m.id) + " " + PveHex(m.fields));
            break;
        default:
            break;
        }
        return out;
    };
}

}  // namespace ob2test
