// The World Tour lobby's requests (see worldtourroad.h).
#include "tools/testserver/worldtour/worldtourroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/lobby/lobbyroad.h"
#include "tools/testserver/core/pushmessages.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/worldcup/worldcupmessages.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ob2test {

namespace {

// Stores v at offset at, low byte first, over bytes that already exist. The caller must have sized
// b to at least at + 4, as nothing is checked here. Going through an unsigned value keeps the
// shifts well defined for negatives: -2 becomes FE FF FF FF.
void PutI32(Bytes& b, std::size_t at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(u >> (8 * i) & 0xFF);
}

// Appends eight u16 values, 16 bytes in all: year, month, day of the week, day, hour, minute,
// second and a zero for the milliseconds. The day of the week (0 for Sunday) is worked out from
// the same day as the date, so the two can't disagree.
void PutTime(Writer& w, std::chrono::sys_days day, int hour, int minute, int second)
{
    const std::chrono::year_month_day d(day);
    const std::chrono::weekday wd(day);
    w.U16(static_cast<std::uint16_t>(static_cast<int>(d.year())))
        .U16(static_cast<std::uint16_t>(static_cast<unsigned>(d.month())))
        .U16(static_cast<std::uint16_t>(wd.c_encoding()))
        .U16(static_cast<std::uint16_t>(static_cast<unsigned>(d.day())))
        .U16(static_cast<std::uint16_t>(hour))
        .U16(static_cast<std::uint16_t>(minute))
        .U16(static_cast<std::uint16_t>(second))
        .U16(0);
}

// One instance serves a whole road, so its counts run over all connections together. starts counts
// the 227s, cues the searches that came after a start, and rewarded lets the pre-season pushes out
// a single time. The lock guards all three.
struct WorldTourState {
    std::mutex lock;
    int starts = 0, cues = 0;
    bool rewarded = false;
};

} // namespace

// Fills a record of fixed size by offset. Offsets not written here go out as zero, and the last
// field, at 164, ends exactly at the record's 168 bytes; a field added beyond that needs a larger
// buffer first.
OutMessage MakeWorldTourStatus(const WorldTourStatusFields& f)
{
    Bytes b(168, 0);
    PutI32(b, 0, f.wins);
    PutI32(b, 8, f.losses);
    PutI32(b, 12, f.disconnects);
    PutI32(b, 24, f.points);
    // This value and the next are the same for every status; the caller can't set them through f.
    PutI32(b, 28, 1500);
    PutI32(b, 32, 5);
    PutI32(b, 36, f.grade);
    PutI32(b, 40, f.group);
    PutI32(b, 48, f.best);
    for (std::size_t g = 0; g < 5; ++g)
        PutI32(b, 52 + 4 * g, f.gradeWins[g]);
    PutI32(b, 96, f.preSeasonValue);
    PutI32(b, 164, f.state);
    return OutMessage::Make(118, b);
}

// Places the season around the given clock, so that it is running whenever it is asked for: it
// starts ten days earlier at midnight and ends 17 days later at 23:59:59. A clock on 17 December
// 2026 gives 7 December to 3 January 2027.
OutMessage MakeWorldTourSeasonInfo(std::uint32_t season, const std::u16string& name,
                                   const std::array<std::uint16_t, 8>& clock)
{
    using namespace std::chrono;
    // Index 2 of the clock is the day of the week, so the day is taken from index 3. Working in
    // sys_days lets the sums below cross the ends of months and years.
    const sys_days today = year_month_day(year(clock[0]), month(clock[1]), day(clock[3]));
    const sys_days start = today - days(10);
    Writer w;
    w.U32(season).Str(name).U32(1);
    PutTime(w, start, 0, 0, 0);
    PutTime(w, start + days(27), 23, 59, 59);
    w.U32(2);
    return OutMessage::Make(267, w.bytes());
}

// The group (269) and the top rankers (273) share this layout, hence the id parameter. Rows go out
// in the order given, without sorting, after a u32 count.
OutMessage MakeWorldTourRanking(std::uint16_t id, const std::vector<WorldTourRankRow>& rows)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(rows.size()));
    for (const WorldTourRankRow& r : rows)
        w.U32(r.usn).U32(r.csn).U32(r.grade).U32(r.points).Str(r.name);
    return OutMessage::Make(id, w.bytes());
}

// Both the ranking (220) and the information on a ranked user (49) are built from these rows, so a
// name or points changed here changes in both answers.
std::vector<WorldTourRankRow> SampleWorldTourGroup()
{
    // The own row still carries older points (1400; the status holds
    // 1450); two rows tie at 1600.
    return {{60101, 60101, 2, 1720, u"하늘감독"}, {60102, 60102, 2, 1600, u"바다감독"},
            {60103, 60103, 2, 1600, u"산감독"},   {60104, 60104, 2, 1500, u"강감독"},
            {kWorldTourOwnCsn, kWorldTourOwnCsn, 2, 1400, u"박감독"},
            {60105, 60105, 2, 1380, u"들감독"},   {60106, 60106, 2, 1350, u"숲감독"},
            {60107, 60107, 2, 1320, u"별감독"},   {60108, 60108, 2, 1300, u"달감독"},
            {60109, 60109, 2, 1250, u"해감독"},   {60110, 60110, 2, 1200, u"구름감독"},
            {60111, 60111, 2, 1100, u"<b>바람</b>"}};
}

std::vector<WorldTourRankRow> SampleWorldTourTopRankers()
{
    std::vector<WorldTourRankRow> rows;
    const char16_t* names[] = {u"최강감독", u"명장감독", u"전설감독", u"황금감독", u"은빛감독",
                               u"청동감독", u"신예감독", u"노장감독", u"돌풍감독", u"철벽감독"};
    // The third row breaks the step of 50 to make a tie: the points run 3300, 3250, 3150, 3150,
    // 3100 and so on down to 2850. The first three rows have grade 0, the others grade 1.
    for (std::uint32_t i = 0; i < 10; ++i)
        rows.push_back({60201 + i, 60201 + i, i < 3 ? 0u : 1u, i == 2 ? 3150u : 3300 - 50 * i, names[i]});
    return rows;
}

// The body's length depends on the sub-code: eight bytes for sub-code 8, which carries a level,
// and four for any other. A shorter or longer body gives nullopt; without a level in the body,
// q.level keeps its initial value.
std::optional<PreSeasonRequest> ReadPreSeasonRequest(const Bytes& fields)
{
    Reader r(fields);
    PreSeasonRequest q;
    if (!r.U32(q.sub))
        return std::nullopt;
    if (q.sub == 8 && !r.U32(q.level))
        return std::nullopt;
    return r.AtEnd() ? std::optional<PreSeasonRequest>(q) : std::nullopt;
}

namespace {
} // namespace

// Looks the user up among the group's rows only. Top rankers, unknown users and the own row give
// nullopt, and the caller then passes the request on to the inner road.
std::optional<OutMessage> WorldTourRankedUserInformation(std::uint32_t usn, int nation)
{
    for (const WorldTourRankRow& r : SampleWorldTourGroup()) {
        // The own row is left out even when its usn is asked for, so that this road doesn't answer
        // for the local user with sample data.
        if (r.usn != usn || r.csn == kWorldTourOwnCsn)
            continue;
        UserTeamInfo u;
        u.flag = 1;
        u.header = {usn, 0};
        u.name = r.name;
        u.profile.serial = r.csn;
        u.profile.teamId = 20;
        u.profile.nickname = r.name;
        // Wins, losses and disconnections, the points and the rating.
        u.profile.tour = {9, 0, 4, 0, 0, 0, r.points, 1500};
        u.profile.rating = 1500;
        return MakeUserTeamInfoForNation(u, nation);
    }
    return std::nullopt;
}

OutMessage MakeRematchAnswer(std::uint8_t code, const std::u16string& text)
{
    Writer w;
    w.U8(code).Str(text);
    return OutMessage::Make(214, w.bytes());
}

// Wraps inner: its answers come first and this road's are appended, except for a ranked user's 49,
// which is answered here without calling inner at all. The state sits behind a shared pointer, so
// copies of the returned responder go on with the same counts.
Responder WithWorldTourRoad(Responder inner, int nation)
{
    auto state = std::make_shared<WorldTourState>();
    return [inner = std::move(inner), state, nation](const InMessage& m,
                                                     const std::function<void(const std::string&)>& log) {
        // A ranked user's information: this road's users, ahead of the
        // lobby road, which knows only the sample users.
        if (m.id == 49)
            if (auto q = ReadUserInfoQuery(m.fields))
                if (auto info = WorldTourRankedUserInformation(q->key, nation)) {
                    log("[worldtour] message 49: information of ranked user " + std::to_string(q->key) + " sent (41)");
                    return std::vector<Answer> {{*info}};
                }
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        // Taken only after inner has returned, so inner never runs under this road's lock. From
        // here on the requests are handled one at a time.
        std::lock_guard<std::mutex> hold(state->lock);
        // The bodies of 228 and 230 as received, for the walk's struct check.
        if (m.id == 228 || m.id == 230)
            log("[worldtour] " + std::to_string(m.id) + " " + HexBytes(m.fields, "-"));
        switch (m.id) {
        case 218:
            // The status goes out ahead of the entry.
            out.push_back({MakeWorldTourStatus({})});
            out.push_back({MakeWorldTourConnect(0, 0)});
            log("[worldtour] message 218: status (118) and entry (266 {0, 0}) sent");
            break;
        case 219:
            out.push_back({MakeWorldTourSeasonInfo(5, u"시즌 5", ServerClock())});
            log("[worldtour] message 219: season 5 sent (267)");
            break;
        case 220:
            out.push_back({MakeWorldTourRanking(269, SampleWorldTourGroup())});
            log("[worldtour] message 220: group ranking sent (269)");
            break;
        case 221:
            // The leading 4 is the number of thresholds that follow; keep it in step with the
            // list.
            out.push_back({MakeU32Message(270, {4, 1800, 1500, 1200, 900})});
            log("[worldtour] message 221: placement thresholds sent (270)");
            break;
        case 222:
            // A count of 6, then six groups of three values, the last of them 2000, 0, 0. Adding a
            // group means raising the count as well.
            out.push_back({MakeU32Message(271, {6, 1000, 2000, kWorldTourRewardItem, 1200, 3000, kWorldTourRewardItem,
                                                 1400, 4000, kWorldTourBonusItem, 1600, 5000, kWorldTourBonusItem, 1800,
                                                 6000, kWorldTourBonusItem, 2000, 0, 0})});
            log("[worldtour] message 222: point bonuses sent (271)");
            break;
        case 223:
            // A count of 5, then five groups of four values, each beginning with its index from 0
            // to 4.
            out.push_back({MakeU32Message(272, {5, 0, 10, 50000, kWorldTourBonusItem, 1, 10, 30000, kWorldTourBonusItem, 2,
                                                 8, 20000, kWorldTourRewardItem, 3, 6, 10000, kWorldTourRewardItem, 4, 4,
                                                 5000, kWorldTourRewardItem})});
            log("[worldtour] message 223: grade bonuses sent (272)");
            break;
        case 224:
            out.push_back({MakeWorldTourRanking(273, SampleWorldTourTopRankers())});
            log("[worldtour] message 224: top rankers sent (273)");
            break;
        case 226: {
            Writer w;
            w.Str(u"20~-15~18~30~-10~25");
            out.push_back({OutMessage::Make(276, w.bytes())});
            log("[worldtour] message 226: points graph sent (276)");
            break;
        }
        case 227:
            // Besides the log, this count opens the pushes under 78, which wait for at least one
            // start.
            ++state->starts;
            out.push_back({MakeU32Message(278, {0})});
            log("[worldtour] message 227: start " + std::to_string(state->starts) + " answered (278 {0})");
            break;
        case 217:
            // A rematch asked of the opponent just played: the sample's
            // opponents never take one, so the answer is the refusal the
            // result screen shows (code 0 with its text).
            if (m.fields.empty()) {
                out.push_back({MakeRematchAnswer(0, kWorldTourRematchRefused)});
                log("[worldtour] message 217: rematch asked; 214 {0} refused");
            } else {
                log("[worldtour] message 217: malformed");
            }
            break;
        case 228: {
            Reader r(m.fields);
            std::uint32_t season = 0;
            // The body must be exactly one u32. The request is only logged; no answer is added for
            // it.
            log(r.U32(season) && r.AtEnd() ? "[worldtour] message 228: reward of season " + std::to_string(season) + " seen"
                                           : std::string("[worldtour] message 228: malformed"));
            break;
        }
        case 230:
            if (auto q = ReadPreSeasonRequest(m.fields)) {
                log("[worldtour] message 230: sub-code " + std::to_string(q->sub) +
                    (q->sub == 8 ? ", level " + std::to_string(q->level) : std::string()));
                // Sub-codes 7 and 8 share one flag, so whichever comes first gets the pushes and
                // later ones are only logged.
                if ((q->sub == 7 || q->sub == 8) && !state->rewarded) {
                    state->rewarded = true;
                    out.push_back({MakeU32Message(280, {30, kWorldTourRewardItem, 3000})});
                    // The second value follows the level: level 3 gives 60303.
                    out.push_back({MakeU32Message(281, {q->level, 60300 + q->level, 1500, 3, 7})});
                    log("[worldtour] pre-season reward (280 {30}) and event-match win (281) pushed");
                }
            } else {
                log("[worldtour] message 230: malformed");
            }
            break;
        case 78:
            // Only the lobby's searches count: the helper's earlier kind-8
            // search comes before any start.
            if (auto q = ReadSearchRequest(m.fields); q && q->operation == 1 && q->kind == 8 && state->starts > 0) {
                // The count goes up here, before either comparison, so the first search that
                // qualifies gets the season update, the second the pre-season status, and later
                // ones nothing more from this road.
                if (++state->cues == 1) {
                    WorldTourSeason s;
                    s.v[0] = 1;
                    s.v[1] = 2;
                    s.v[2] = 1500;
                    s.v[6] = 2;
                    // Five counts packed into the block as little-endian u32 values, four bytes
                    // each: the 3 lands at block[8] and the 6 at block[12].
                    const std::int32_t wins[5] = {0, 0, 3, 6, 0};
                    for (std::size_t g = 0; g < 5; ++g)
                        for (std::size_t i = 0; i < 4; ++i)
                            s.block[4 * g + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(wins[g]) >> (8 * i));
                    s.entries = {{0, 0, 20000, kWorldTourRewardItem}, {0, 0, 10000, kWorldTourBonusItem}};
                    s.flags = 2 | 16;
                    out.push_back({MakeWorldTourSeasonResult(s)});
                    out.push_back({MakeU32Message(216, {2})});
                    log("[worldtour] season update (268, flags 18) and blessing (216 {2}) pushed");
                } else if (state->cues == 2) {
                    // Fields not set here keep the defaults of the struct, the same ones the
                    // answer to 218 sends.
                    WorldTourStatusFields f;
                    f.state = 3;
                    f.points = 25;
                    f.best = 20;
                    f.preSeasonValue = -2;
                    out.push_back({MakeWorldTourStatus(f)});
                    log("[worldtour] the status in the pre-season pushed (118, state 3)");
                }
            }
            break;
        // For other ids the answers of inner go back unchanged.
        default: break;
        }
        return out;
    };
}

} // namespace ob2test
