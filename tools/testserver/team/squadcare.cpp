// The squad care requests outside the rooms.
#include "tools/testserver/team/squadcare.h"

#include "client/data/static/statpoints.h"
#include "tools/testserver/login/accountlobby.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/team/formationmessages.h"
#include "tools/testserver/core/pushmessages.h"
#include "tools/testserver/core/systemmessages.h"
#include "tools/testserver/team/teammgmtroad.h"

#include <algorithm>

namespace ob2test {

namespace {

// Renewal and release share 148 and 167; the first body byte, 13 or 17, tells them apart in both
// directions.
constexpr std::uint16_t kRenewalMessage = 148, kRenewalReply = 167, kRecoveryDone = 141, kCureGoOn = 155,
                        kSquadChanged = 144;
constexpr std::uint32_t kRecoveryItem = 610500, kCureItem = 610200;
// Well above the limit of 10 that RenewContracts allows, so a player just renewed is refused until
// his contract has run down again.
constexpr std::uint32_t kRenewedContract = 30;
constexpr int kCareAttributes = 23;

// The pointer leads into the squad's own vector: changes through it are kept, and it must not be
// held across an erase. Null when no player has the id.
DeckPlayer* Find(LeagueContextData& d, std::uint32_t id)
{
    for (DeckPlayer& p : d.squad)
        if (p.id == id)
            return &p;
    return nullptr;
}

std::string Join(const std::vector<std::uint32_t>& ids)
{
    std::string s;
    for (std::uint32_t id : ids)
        s += (s.empty() ? "" : " ") + std::to_string(id);
    return s;
}

// Turns days of injury into a grade: 1 to 2 days are grade 1, 3 to 5 grade 2, and 6 or more grade
// 3. Zero or less is not injured.
int Grade(int days) { return days <= 0 ? 0 : days <= 2 ? 1 : days <= 5 ? 2 : 3; }
// Gives the days a grade stands for, 2, 5 or 10. Each lies within its own grade's range, so
// Grade(GradeDays(g)) gives g back for 0 to 3; a change to one table must keep to the other.
int GradeDays(int grade) { return grade <= 0 ? 0 : grade == 1 ? 2 : grade == 2 ? 5 : 10; }
// 100 LP for each ten points of fatigue begun: 1 and 10 cost 100, 11 costs 200. The rounding up is
// done before the multiplication.
int FatigueCost(int fatigue) { return fatigue <= 0 ? 0 : (fatigue + 9) / 10 * 100; }

}  // namespace

// Only the season and the fellowship are taken from the account here; the squad is handed in by
// the caller.
std::shared_ptr<SquadCareState> MakeSquadCareState(const Account& account, std::shared_ptr<ServerSquad> squad)
{
    auto s = std::make_shared<SquadCareState>(std::move(squad));
    s->seasonSerial = account.squadCare.season;
    s->fellowshipRegion = account.squadCare.fellowshipRegion;
    s->fellowshipId = account.squadCare.fellowshipId;
    s->fellowshipName = account.squadCare.fellowshipName;
    return s;
}

// The fee depends on the whole squad as well as on the player, as it counts the strong players in
// two bands. The player himself is counted when he is in the squad.
std::uint32_t CopyRenewalFee(const LeagueContextData& league, const DeckPlayer& p)
{
    int top = 0, second = 0;
    for (const DeckPlayer& q : league.squad) {
        if (q.positions[0] > 32)
            continue;
        // One stat stands for all 23 attributes. A stat of 66 gives 1518 and counts as top, 65
        // gives 1495 and counts as second, and 60 gives 1380 and counts in neither.
        const int sum = q.stat * kCareAttributes;
        top += sum >= 1500;
        second += sum >= 1400 && sum < 1500;
    }
    // The floor at 0 comes before the cast, which would turn a negative fee into a huge one.
    return static_cast<std::uint32_t>(std::max(0, ComputePlayerFee(top, second, p.stat * kCareAttributes, 0)));
}

// Works through the players in the order asked, each paying from what the ones before left. With
// 500 LP and two fees of 300, the first is renewed and the second refused. Each id gets an entry,
// and an empty error text marks success. The caller holds the state's lock.
std::vector<RenewalEntry> RenewContracts(SquadCareState& s, const std::vector<std::uint32_t>& players)
{
    std::vector<RenewalEntry> out;
    for (std::uint32_t id : players) {
        RenewalEntry e;
        e.player = id;
        DeckPlayer* p = Find(s.league, id);
        // An id named twice is refused the second time, because its contract has just been set to
        // 30.
        if (!p || p->positions[0] == 36 || p->contract > 10) {
            e.error = u"재계약할 수 없는 선수입니다.";
        } else {
            const std::uint32_t fee = CopyRenewalFee(s.league, *p);
            // Tested before the subtraction, so the LP cannot fall below zero; a fee equal to the
            // LP left is accepted.
            if (fee > s.league.lp) {
                e.error = u"LP가 부족합니다.";
            } else {
                s.league.lp -= fee;
                p->contract = kRenewedContract;
                e.fee = fee;
                // Makes the next empty 108 bring the squad's data, which is how the new contract
                // and LP reach the client.
                s.changed = true;
            }
        }
        out.push_back(e);
    }
    return out;
}

// Entries are written in the order of the request, refused ones included, so the count equals the
// number of players asked for.
OutMessage MakeRenewalReply(const std::vector<RenewalEntry>& entries)
{
    Writer w;
    w.U8(13).U32(static_cast<std::uint32_t>(entries.size()));
    for (const RenewalEntry& e : entries)
        w.U32(e.player).Str(e.error).U32(e.fee).U8(0);
    return OutMessage::Make(kRenewalReply, w.bytes());
}

// Carries no player id, only the text: empty for a release made, filled for a refusal.
OutMessage MakeReleaseReply(const std::u16string& error)
{
    Writer w;
    w.U8(17).Str(error);
    return OutMessage::Make(kRenewalReply, w.bytes());
}

// Builds message 189 with sub-code 0: the running season, a blank second season, then the region
// lists, in which only `region` has a team. A region outside 0 to 7 leaves all eight lists empty.
OutMessage MakeFellowshipSeason(std::uint32_t serial, int region, std::uint32_t id, const std::u16string& name)
{
    // A season: serial, start and end (16-byte times), eight region flags,
    // state 1 (running), its name.
    const auto season = [](Writer& w, std::uint32_t number, std::u16string const& text) {
        // The times are year, month, weekday, day, hour, minute, second and millisecond, so the
        // season runs from 1 November 2026 to the end of 28 February 2027.
        const std::uint16_t start[8] = {2026, 11, 0, 1, 0, 0, 0, 0}, end[8] = {2027, 2, 0, 28, 23, 59, 59, 0};
        // Serial 0 writes the same fields as zeros instead of leaving them out, so what follows
        // keeps its place.
        w.U32(number);
        for (std::uint16_t v : start)
            w.U16(number ? v : 0);
        for (std::uint16_t v : end)
            w.U16(number ? v : 0);
        for (int r = 0; r < 8; ++r)
            w.U32(number ? 1 : 0);
        w.U8(number ? 1 : 0).Str(text);
    };
    Writer w;
    w.U8(0).U8(1);
    // Only the last digit of the serial goes into the name: serial 12 is shown as 2.
    season(w, serial, u"원정대 시즌 " + std::u16string(1, static_cast<char16_t>(u'0' + serial % 10)));
    season(w, 0, u"");
    // The region lists of the season: its serial, then per region a count
    // and the team data (id, two u32, two u8, two u32, six texts with the
    // name fourth, two times, the score block, two u32).
    w.U32(serial);
    for (int r = 0; r < 8; ++r) {
        if (r != region) {
            w.U8(0);
            continue;
        }
        w.U8(1).U32(id).U32(0).U32(0).U8(10).U8(0).U32(0).U32(0);
        for (const std::u16string& t : {std::u16string(u"김감독"), std::u16string(u"1"), std::u16string(u"2"), name,
                                        std::u16string(), std::u16string()})
            w.Str(t);
        // The 32 zero bytes are the two 16-byte times; the serial and the 96 zero bytes after it
        // make up the score block.
        w.Raw(Bytes(32, 0)).U32(serial).Raw(Bytes(4 * 24, 0)).U32(0).U32(0);
    }
    for (int r = 0; r < 8; ++r)
        w.U32(0);
    return OutMessage::Make(189, w.bytes());
}

// Takes the moves of a 68/9 body into the server's squad. The body is read to its end before
// anything is written, so a false return leaves the squad as it was. The caller holds the state's
// lock.
bool ApplyLineupChange(SquadCareState& s, const Bytes& fields, std::size_t& changes)
{
    Reader r(fields);
    std::uint8_t kind = 0, apply = 0, sub = 0;
    std::uint16_t n = 0;
    if (!r.U8(kind) || !r.U8(apply) || !r.U8(sub) || sub != 9 || !r.U16(n))
        return false;
    struct Change {
        std::uint32_t player = 0;
        std::uint16_t positions[4] = {};
    };
    std::vector<Change> read;
    for (std::uint16_t i = 0; i < n; ++i) {
        Change c;
        // Read only to step over it: each change is 13 bytes, the player, this byte and four u16
        // positions.
        std::uint8_t code = 0;
        if (!r.U32(c.player) || !r.U8(code))
            return false;
        for (std::uint16_t& v : c.positions)
            if (!r.U16(v))
                return false;
        read.push_back(c);
    }
    // The block is not used, but it must be there in full and end the body. Two changes make 3 + 2
    // + 26 + 134 = 165 bytes.
    std::uint8_t block[134];
    if (!r.Raw(block, sizeof block) || !r.AtEnd())
        return false;
    for (const Change& c : read)
        if (DeckPlayer* p = Find(s.league, c.player)) {
            std::copy(std::begin(c.positions), std::end(c.positions), p->positions);
            s.changed = true;
        }
    // Counts the changes read, including those for players the squad does not have.
    changes = read.size();
    return true;
}

// Handles requests in two rounds. Renewals, releases, lineup changes and the fellowship season are
// dealt with whatever the inner responder answers; the rest are dealt with here only when it
// answers nothing.
Responder WithSquadCareMessages(Responder inner, std::shared_ptr<SquadCareState> state)
{
    return [inner = std::move(inner), state](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        const auto rest = [&]() { return inner ? inner(m, log) : std::vector<Answer> {}; };
        // The requests' bodies, for the main job's decoder.
        if ((m.id == kRenewalMessage && !m.fields.empty() && (m.fields[0] == 13 || m.fields[0] == 17)) ||
            m.id == 135 || m.id == 97 || m.id == 98 || m.id == 197 ||
            (m.id == 68 && m.fields.size() >= 3 && m.fields[2] == 9))
            log("[squadcare] body " + std::to_string(m.id) + ": " + FormationBodyHex(m.fields));
        // Held while the squad is read or changed, but released before each call of the inner
        // responder: a std::mutex cannot be taken twice by one thread, so an inner responder using
        // the same lock would hang.
        std::unique_lock<std::mutex> hold(state->lock);
        switch (m.id) {
        case kRenewalMessage: {
            if (!m.fields.empty() && m.fields[0] == 13) {
                auto c = ReadContractRenewal(m.fields);
                // An unreadable renewal goes on to the inner responder below, with nothing
                // changed.
                if (!c)
                    break;
                std::vector<std::uint32_t> ids;
                for (auto const& p : c->players)
                    ids.push_back(p.first);
                const std::vector<RenewalEntry> entries = RenewContracts(*state, ids);
                std::string fees;
                for (const RenewalEntry& e : entries)
                    fees += " " + std::to_string(e.player) + (e.error.empty() ? ":" + std::to_string(e.fee) : ":refused");
                log("[squadcare] message 148/13: renewal of " + Join(ids) + " (flag " +
                    std::to_string(c->players.empty() ? 0 : c->players[0].second) + "); 167 back with" + fees +
                    ", " + std::to_string(state->league.lp) + " LP left");
                out.push_back({MakeRenewalReply(entries)});
                // A renewal changed the squad: the screens are told (144)
                // and ask for it again (108).
                if (std::any_of(entries.begin(), entries.end(), [](const RenewalEntry& e) { return e.error.empty(); }))
                    out.push_back({OutMessage::Make(kSquadChanged)});
            } else if (m.fields.size() == 5 && m.fields[0] == 17) {
                Reader r(m.fields);
                std::uint8_t sub = 0;
                std::uint32_t player = 0;
                r.U8(sub), r.U32(player);
                auto& squad = state->league.squad;
                const auto it =
                    std::find_if(squad.begin(), squad.end(), [player](const DeckPlayer& p) { return p.id == player; });
                const bool found = it != squad.end();
                if (found) {
                    // Later players move up in the vector, which ends the use of `it`; `found` was
                    // taken beforehand for the log and the reply.
                    squad.erase(it);
                    state->changed = true;
                }
                log("[squadcare] message 148/17: release of " + std::to_string(player) + "; 167 back" +
                    (found ? "" : " refused"));
                out.push_back({MakeReleaseReply(found ? u"" : u"방출할 수 없는 선수입니다.")});
            }
            hold.unlock();
            // The inner responder sees the request even when it was answered here, and its answers
            // come after these.
            std::vector<Answer> more = rest();
            out.insert(out.end(), more.begin(), more.end());
            return out;
        }
        case 68: {
            std::size_t changes = 0;
            // This only keeps the server's squad in step. The answer to the client is left to the
            // inner responder, which is called once the positions are stored.
            if (m.fields.size() >= 3 && m.fields[2] == 9 && ApplyLineupChange(*state, m.fields, changes))
                log("[squadcare] message 68/9: " + std::to_string(changes) + " players moved in the server's squad");
            hold.unlock();
            return rest();
        }
        case 157: {
            hold.unlock();
            // The inner responder's answers go first here, and the season is added at the end.
            out = rest();
            // The fellowship season's information (sub-code 0).
            if (m.fields.size() == 1 && m.fields[0] == 0) {
                log("[squadcare] message 157/0: fellowship season " + std::to_string(state->seasonSerial) +
                    " sent (189/0), region " + std::to_string(state->fellowshipRegion) + " led by " +
                    std::to_string(state->fellowshipId));
                out.push_back({MakeFellowshipSeason(state->seasonSerial, state->fellowshipRegion, state->fellowshipId,
                                                    state->fellowshipName)});
            }
            return out;
        }
        default: break;
        }
        hold.unlock();
        out = rest();
        // An answer from the inner responder ends it: no fatigue is cleared, no item is used and
        // the changed flag stays as it is.
        if (!out.empty())
            return out;
        hold.lock();
        switch (m.id) {
        case 135: {
            Reader r(m.fields);
            std::uint8_t kind = 0, alone = 0;
            std::uint32_t serial = 0, player = 0, team = 0;
            if (!r.U8(kind) || !r.U8(alone) || !r.U32(serial) || !r.U32(player) || !r.U32(team) || !r.AtEnd()) {
                log("[squadcare] message 135: malformed");
                break;
            }
            std::uint32_t cost = 0;
            // Player 0 means the whole squad. Fatigues of 25 and 40 add 300 and 400, a cost of 700
            // LP; the cost must be taken before the fatigue is cleared.
            for (DeckPlayer& p : state->league.squad)
                if (player == 0 || p.id == player) {
                    cost += static_cast<std::uint32_t>(FatigueCost(p.fatigue));
                    p.fatigue = 0;
                }
            // Recovery is not refused for want of LP: with 500 left and a cost of 700, the balance
            // stops at 0.
            state->league.lp = state->league.lp > cost ? state->league.lp - cost : 0;
            state->changed = true;
            log("[squadcare] message 135: recovery of " + (player ? std::to_string(player) : std::string("all")) +
                " for " + std::to_string(cost) + " LP (game type " + std::to_string(kind) + ", team " +
                std::to_string(team) + "); 141 back");
            if (auto a = AnswerRecovery(m.fields))
                out.push_back({*a});
            break;
        }
        case 89: {
            Reader r(m.fields);
            std::uint8_t kind = 0;
            std::uint32_t code = 0, count = 0;
            // Only kind 7, the use of an item, belongs here; other kinds of 89 leave with no
            // answer.
            if (!r.U8(kind) || kind != 7 || !r.U32(code) || !r.U32(count))
                break;
            // This item names no players: it clears the fatigue of the whole squad and takes no
            // LP.
            if (code == kRecoveryItem && r.AtEnd()) {
                for (DeckPlayer& p : state->league.squad)
                    p.fatigue = 0;
                state->changed = true;
                Writer w;
                PutServerClock(w);
                w.U8(7).U32(code).U32(count).U32(0);
                log("[squadcare] message 89: recovery item used for the squad; 89 back");
                out.push_back({OutMessage::Make(89, w.bytes())});
            } else if (code == kCureItem) {
                std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
                std::uint32_t a = 0, b = 0;
                // The cure item's body goes on with pairs of player and number of items, as many
                // as it holds. A body with no pair at all gets no answer.
                while (r.U32(a) && r.U32(b))
                    pairs.push_back({a, b});
                if (!r.AtEnd() || pairs.empty())
                    break;
                Writer w;
                PutServerClock(w);
                w.U8(7).U32(code).U32(count).U32(0);
                std::string cured;
                for (auto const& [who, items] : pairs) {
                    DeckPlayer* p = Find(state->league, who);
                    // A player not in the squad is left out of the reply as well, which can
                    // therefore hold fewer pairs than the request.
                    if (!p)
                        continue;
                    const int grade = Grade(p->injury);
                    // Each item lowers the injury by one grade, and the reply names the number
                    // used. At 8 days (grade 3), two items leave grade 1, which is 2 days; five
                    // items would use three and leave 0.
                    const int used = std::min<int>(grade, static_cast<int>(items));
                    p->injury = static_cast<std::int16_t>(GradeDays(grade - used));
                    w.U32(who).U32(static_cast<std::uint32_t>(used));
                    cured += " " + std::to_string(who) + ":" + std::to_string(used);
                    state->changed = true;
                }
                log("[squadcare] message 89: cure item x" + std::to_string(count) + " for" + cured + "; 89 and 155 back");
                out.push_back({OutMessage::Make(89, w.bytes())});
                out.push_back({OutMessage::Make(kCureGoOn)});
            }
            break;
        }
        case 108:
            // The flag is cleared as the data goes out, so a further 108 is not answered here
            // until something in the squad changes again.
            if (m.fields.empty() && state->changed) {
                state->changed = false;
                log("[squadcare] message 108: the own team's data (116) back, " + std::to_string(state->league.lp) +
                    " LP");
                out.push_back({OutMessage::Make(116, WriteLeagueContext(state->league))});
            }
            break;
        // These requests, like 197 below, are only logged once their body reads whole; nothing is
        // sent back.
        case 97:
        case 98:
        case 287: {
            Reader r(m.fields);
            std::uint32_t player = 0;
            if (r.U32(player) && r.AtEnd())
                log("[squadcare] message " + std::to_string(m.id) + ": player " + std::to_string(player));
            break;
        }
        case 197: {
            Reader r(m.fields);
            std::uint32_t id = 0, serial = 0;
            if (r.U32(id) && r.U32(serial) && r.AtEnd())
                log("[squadcare] message 197: card " + std::to_string(id) + "/" + std::to_string(serial));
            break;
        }
        default: break;
        }
        return out;
    };
}

}  // namespace ob2test
