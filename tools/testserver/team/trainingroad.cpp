// The training camp's requests and the server's replies.
#include "tools/testserver/team/trainingroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/team/formationmessages.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/pushmessages.h"
#include "tools/testserver/core/wire.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

namespace ob2test {

// Reads kind, region, trainee count, the (player, coupon) pairs and the option. The values of kind
// and option are not checked here; ApplyTrainingStart decides what an unlisted one means.
std::optional<TrainingStart> ReadTrainingStart(const Bytes& fields)
{
    Reader r(fields);
    TrainingStart s;
    std::uint32_t n = 0;
    if (!r.U8(s.kind) || !r.U32(s.region) || !r.U32(n))
        return std::nullopt;
    // Eight bytes a trainee and the option: a count the body cannot hold
    // is refused.
    if (n > fields.size() / 8)
        return std::nullopt;
    // The bound above is loose: the 26 bytes of a two-trainee start would let a count of 3
    // through. So each pair is still checked as it is read.
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t player = 0, coupon = 0;
        if (!r.U32(player) || !r.U32(coupon))
            return std::nullopt;
        s.trainees.emplace_back(player, coupon);
    }
    // The option comes after the pairs, so a wrong count shows here too, as a missing byte or as
    // bytes left over.
    if (!r.U8(s.option) || !r.AtEnd())
        return std::nullopt;
    return s;
}

// The count is a single byte here, so 255 players at most and no bound against the body's size is
// needed. The ids keep the request's order, and repeated ones stay.
std::optional<std::pair<std::uint32_t, std::vector<std::uint32_t>>> ReadTrainingReset(const Bytes& fields)
{
    Reader r(fields);
    std::uint32_t region = 0;
    std::uint8_t n = 0;
    if (!r.U32(region) || !r.U8(n))
        return std::nullopt;
    std::vector<std::uint32_t> ids;
    for (std::uint8_t i = 0; i < n; ++i) {
        std::uint32_t id = 0;
        if (!r.U32(id))
            return std::nullopt;
        ids.push_back(id);
    }
    if (!r.AtEnd())
        return std::nullopt;
    return std::make_pair(region, ids);
}

std::optional<std::map<std::uint32_t, TrainingLengths>> ReadTrainingRegionLengths(const std::string& text)
{
    // A copy, as the byte order mark has to go before the first row's id can be read as a number.
    std::string body = text;
    if (body.rfind("\xEF\xBB\xBF", 0) == 0)
        body.erase(0, 3);
    std::map<std::uint32_t, TrainingLengths> out;
    std::istringstream rows(body);
    std::string row;
    // An empty text gives an empty map, not a failure, so a caller that needs regions has to check
    // the size as well.
    while (std::getline(rows, row, '~')) {
        // Two separators in a row leave an empty row, which is passed over; any other row must
        // read or the whole table is refused.
        if (row.empty())
            continue;
        std::vector<std::string> cells;
        // getline gives no cell for an empty end of row, so a row whose last column is empty
        // counts one cell fewer.
        std::istringstream cols(row);
        for (std::string c; std::getline(cols, c, '|');)
            cells.push_back(c);
        // Twenty-three columns; the lengths are columns 7 to 12.
        if (cells.size() != 23)
            return std::nullopt;
        TrainingLengths l;
        // stoi and stoul throw on a cell with no number or one out of range; both errors derive
        // from std::exception.
        try {
            // Columns count from 0: cells 7, 8 and 9 are the matches of options 0 to 2, and cells
            // 10, 11 and 12 their hours.
            for (int i = 0; i < 3; ++i) {
                l.matches[i] = std::stoi(cells[7 + i]);
                l.hours[i] = std::stoi(cells[10 + i]);
            }
            // Stored only once all six lengths have been read. An id met twice keeps its last row.
            // stoul skips leading white space, so an id after a line break still reads.
            out[static_cast<std::uint32_t>(std::stoul(cells[0]))] = l;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return out;
}

namespace {

// The start writes the first to all four sets, and the finish looks for it to tell who is away
// before it writes the second.
constexpr std::uint16_t kTrainingPosition = 37, kReservePosition = 33;
// The one value each record of the finish report carries.
constexpr std::uint32_t kTrainingReportPoints = 5;

// The server's clock plus whole hours, as the record's eight words.
std::array<std::uint16_t, 8> PlusHours(const std::array<std::uint16_t, 8>& t, std::int32_t count)
{
    namespace c = std::chrono;
    // Word 2 is the weekday and plays no part in the sum, so the day of the month comes from word
    // 3.
    const c::sys_days day = c::year_month_day {c::year {t[0]}, c::month {t[1]}, c::day {t[3]}};
    // Summed as seconds on the calendar, so the hours carry into day, month and year: 17 December
    // 12:00 plus 30 hours is 18 December 18:00.
    const c::sys_seconds at = day + c::hours {t[4]} + c::minutes {t[5]} + c::seconds {t[6]} + c::hours {count};
    // Splits the sum at midnight: the whole days give the date and the weekday, what is left gives
    // the time of day.
    const c::sys_days endDay = c::floor<c::days>(at);
    const c::year_month_day ymd {endDay};
    const c::hh_mm_ss<c::seconds> clock {at - endDay};
    // The weekday is worked out anew from the end day, with Sunday as 0, and the last word is
    // always 0. So {2026, 12, 4, 17, 12, 0, 0, 0} plus 24 hours gives {2026, 12, 5, 18, 12, 0, 0,
    // 0}.
    return {static_cast<std::uint16_t>(static_cast<int>(ymd.year())),
            static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month())),
            static_cast<std::uint16_t>(c::weekday {endDay}.c_encoding()),
            static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day())),
            static_cast<std::uint16_t>(clock.hours().count()),
            static_cast<std::uint16_t>(clock.minutes().count()),
            static_cast<std::uint16_t>(clock.seconds().count()),
            0};
}

}  // namespace

// Takes the squad's lock for the whole change, so the caller must not hold it: the mutex cannot be
// taken twice by one thread. Trainees not in the squad are passed over, and the returned ids
// follow the request's order.
std::vector<std::uint32_t> ApplyTrainingStart(ServerSquad& squad, const TrainingStart& start,
                                              const TrainingLengths& lengths,
                                              const std::array<std::uint16_t, 8>& now)
{
    std::vector<std::uint32_t> sent;
    // Any kind other than 3 counts as training by matches.
    const bool timed = start.kind == 3;
    // The option indexes arrays of three, so 3 and above fall back to option 0.
    const int option = start.option < 3 ? start.option : 0;
    std::lock_guard<std::mutex> hold(squad.lock);
    for (auto const& t : start.trainees)
        for (DeckPlayer& p : squad.league.squad) {
            if (p.id != t.first)
                continue;
            for (int set = 0; set < 4; ++set)
                p.positions[set] = kTrainingPosition;
            // His records by region: the count of this region goes on.
            std::uint8_t count = 0;
            // Erasing gives the next position, so the iterator moves on by itself only when the
            // record is kept. The size is tested before bytes 0 and 7 are read. Records of other
            // regions stay untouched.
            for (auto it = p.trainingRecords.begin(); it != p.trainingRecords.end();)
                if (it->size() == 28 && (*it)[0] == start.region) {
                    count = (*it)[7];
                    it = p.trainingRecords.erase(it);
                } else {
                    ++it;
                }
            Writer r;
            // The record is 28 bytes: region at 0, option at 1, the timed flag at 2, matches left
            // at 3 to 6, the count at 7, the state at 8 to 11 and the end's eight words from 12.
            // CompleteEndedTrainings reads it at these places, so the two must change together.
            r.U8(static_cast<std::uint8_t>(start.region)).U8(static_cast<std::uint8_t>(option)).U8(timed ? 1 : 0);
            // A timed training also has 0 matches left; the finish looks at the flag first, so
            // this 0 does not end it.
            r.U32(timed ? 0 : static_cast<std::uint32_t>(lengths.matches[option]));
            r.U8(static_cast<std::uint8_t>(count + 1)).U32(1);
            const std::array<std::uint16_t, 8> end = timed ? PlusHours(now, lengths.hours[option])
                                                           : std::array<std::uint16_t, 8> {};
            for (std::uint16_t v : end)
                r.U16(v);
            p.trainingRecords.push_back(r.bytes());
            // Marks which of his records is the running one; the finish finds it by this region.
            p.currentRegion = start.region;
            sent.push_back(p.id);
        }
    return sent;
}

// Takes the squad's lock itself and lets it go on return, so call it without holding the lock. A
// second call at the same clock finds nothing more, since each completed player has lost both his
// training position and his current region. The ids come in squad order.
std::vector<std::pair<std::uint32_t, std::uint8_t>> CompleteEndedTrainings(ServerSquad& squad,
                                                                           const std::array<std::uint16_t, 8>& now)
{
    auto u32 = [](const Bytes& r, std::size_t at) {
        // The words are stored low byte first. The top byte is made unsigned before its shift, as
        // a value of 128 or more would not fit a signed int there.
        return static_cast<std::uint32_t>(r[at] | r[at + 1] << 8 | r[at + 2] << 16 | static_cast<std::uint32_t>(r[at + 3]) << 24);
    };
    // The end and the clock compare by date and time of day (the weekday
    // word left out).
    auto key = [](const std::array<std::uint16_t, 8>& t) {
        // Arrays compare from the first word on, and the weekday stands before the day. With it
        // left in, Sunday 6 December 2026 (weekday 0) would come before Saturday 5 December
        // (weekday 6).
        return std::array<std::uint16_t, 7> {t[0], t[1], t[3], t[4], t[5], t[6], t[7]};
    };
    std::vector<std::pair<std::uint32_t, std::uint8_t>> back;
    std::lock_guard<std::mutex> hold(squad.lock);
    for (DeckPlayer& p : squad.league.squad) {
        // The first set is enough to tell, as the start moves all four together.
        const bool away = p.positions[0] == kTrainingPosition;
        // Points into the player's own list, which must not grow or shrink while it is in use;
        // below, only bytes in place change. Region 0 means no current training.
        Bytes* current = nullptr;
        for (Bytes& r : p.trainingRecords)
            if (p.currentRegion != 0 && r.size() == 28 && r[0] == p.currentRegion)
                current = &r;
        // A player already moved back by the camp's fix-up (68/9) still
        // has his ended training to complete.
        if (!away && !current)
            continue;
        // Away without a current record counts as ended, so nobody is left stuck in the training
        // position; such a player is reported with offset 0.
        bool ended = !current;
        std::uint8_t offset = 0;
        if (current) {
            const Bytes& r = *current;
            const bool timed = r[2] != 0;
            offset = timed ? 3 : 0;
            std::array<std::uint16_t, 8> end {};
            // Word i lies at bytes 12 + 2i and 13 + 2i, so the year is at 12 and 13 and the last
            // word at 26 and 27.
            for (std::size_t i = 0; i < 8; ++i)
                end[i] = static_cast<std::uint16_t>(r[12 + 2 * i] | r[13 + 2 * i] << 8);
            // State 0 ends it whatever the rest says. Otherwise the flag picks the test: a timed
            // one ends at the very second of its end, one by matches when bytes 3 to 6 reach 0.
            ended = u32(r, 8) == 0 || (timed ? key(end) <= key(now) : u32(r, 3) == 0);
        }
        if (!ended)
            continue;
        // A player moved already keeps the positions he has now; only his record is closed.
        if (away)
            for (int set = 0; set < 4; ++set)
                p.positions[set] = kReservePosition;
        // Only the state word is cleared. The record stays in the list because the next start in
        // this region takes its count from it.
        if (current)
            std::fill(current->begin() + 8, current->begin() + 12, 0);
        // Completed: no longer his current training (his count stays).
        p.currentRegion = 0;
        back.emplace_back(p.id, offset);
    }
    return back;
}

// Runs the inner responder first and adds its own answers after the inner ones; only a finish that
// brings someone back takes an inner answer out.
Responder WithTrainingRoad(Responder inner, TrainingRoadOptions options)
{
    // Held by pointer so that copies of the responder count the same starts, and so that the
    // lambda can advance it though its captures are const.
    auto starts = std::make_shared<std::size_t>(0);
    // An empty list would make size() - 1 wrap round where the result is picked, so it becomes a
    // single acceptance.
    if (options.startResults.empty())
        options.startResults = {0};
    return [inner = std::move(inner), options = std::move(options), starts](
               const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        // Logged before the body is read, so a malformed one can be seen in the log too.
        if (m.id == 285 || m.id == 288)
            log("[training] body " + std::to_string(m.id) + ": " + FormationBodyHex(m.fields));
        // A finish with a body, or without a squad to change, keeps the inner answer as it is.
        if (m.id == 287 && m.fields.empty() && options.squad) {
            const auto back = CompleteEndedTrainings(*options.squad, ServerClock());
            if (back.empty())
                return out;
            // Their report stands in for the road's own (one record each:
            // grade 1, result 2, stat points gained, as the road's own
            // report gives; it comes first, while the client's squad still
            // holds their trainings, which the report's rows read).
            out.erase(std::remove_if(out.begin(), out.end(),
                                     [](const Answer& a) {
                                         const Bytes& b = a.message.payload;
                                         return b.size() >= 2 && (b[0] | b[1] << 8) == 341;
                                     }),
                      out.end());
            // A count word, then 15 bytes a player: id 4, grade 1, result 1, offset 1, the number
            // of values 4 and the one value 4.
            Writer report;
            report.U32(static_cast<std::uint32_t>(back.size()));
            std::string list;
            for (auto const& [id, offset] : back) {
                report.U32(id).U8(1).U8(2).U8(offset).U32(1).U32(kTrainingReportPoints);
                list += " " + std::to_string(id);
            }
            std::vector<DeckPlayer> records;
            {
                // The squad was changed before this point, so the copies show the players back.
                // The lock is let go before the messages are built.
                std::lock_guard<std::mutex> hold(options.squad->lock);
                for (const DeckPlayer& p : options.squad->league.squad)
                    for (auto const& b : back)
                        if (b.first == p.id)
                            records.push_back(p);
            }
            out.push_back({OutMessage::Make(341, report.bytes())});
            out.push_back({OutMessage::Make(116, options.squad->OwnTeamBody())});
            out.push_back({MakeTeamRecordList(records)});
            log("[training] finish (287): back from training" + list + "; 341, 116 and 117 back");
            return out;
        }
        if (m.id == 285) {
            std::optional<TrainingStart> s = ReadTrainingStart(m.fields);
            if (!s) {
                log("[training] message 285: malformed");
                return out;
            }
            std::uint32_t coupons = 0;
            std::string list;
            for (auto const& t : s->trainees) {
                // Adds 1 for each trainee with a coupon, not the coupon's id: coupons 730000 and 0
                // count as 1, which saves 600.
                coupons += t.second != 0;
                list += " " + std::to_string(t.first) + ":" + std::to_string(t.second);
            }
            const std::vector<std::uint8_t>& results = options.startResults;
            // With results {0, 1, 7} the starts get 0, 1, 7, 7 and so on. A malformed start has
            // returned by now and uses up no result.
            const std::uint8_t result = results[std::min(*starts, results.size() - 1)];
            ++*starts;
            log("[training] start (285): kind " + std::to_string(s->kind) + ", region " + std::to_string(s->region) +
                ", trainees" + list + ", option " + std::to_string(s->option) + "; 339 back" +
                (result != 0 ? " with result " + std::to_string(result) : ""));
            Writer w;
            // A refusal is the result byte alone and leaves the squad unchanged.
            if (result != 0) {
                w.U8(result);
                out.push_back({OutMessage::Make(339, w.bytes())});
                return out;
            }
            // The last word is the number of trainees asked for, whether or not the squad holds
            // them.
            w.U8(0).U32(s->region).U32(coupons).U32(coupons * kTrainingCouponSaving)
                .U32(static_cast<std::uint32_t>(s->trainees.size()));
            out.push_back({OutMessage::Make(339, w.bytes())});
            // The lengths are needed to fill the records, so an unlisted region is accepted by 339
            // alone and sends nobody away.
            auto lengths = options.regions.find(s->region);
            if (!options.squad || lengths == options.regions.end())
                return out;
            // Must run before the lock below is taken, as it takes the same one. The records
            // copied after it already show the training.
            const std::vector<std::uint32_t> away = ApplyTrainingStart(*options.squad, *s, lengths->second, ServerClock());
            std::vector<DeckPlayer> records;
            {
                std::lock_guard<std::mutex> hold(options.squad->lock);
                for (const DeckPlayer& p : options.squad->league.squad)
                    if (std::find(away.begin(), away.end(), p.id) != away.end())
                        records.push_back(p);
            }
            out.push_back({OutMessage::Make(116, options.squad->OwnTeamBody())});
            out.push_back({MakeTeamRecordList(records)});
            log("[training] " + std::to_string(away.size()) + " players away in training; 116 and 117 back");
        } else if (m.id == 288) {
            // Answered from the request alone: the region and the players go only to the log, and
            // the squad is not touched.
            auto reset = ReadTrainingReset(m.fields);
            if (!reset) {
                log("[training] message 288: malformed");
                return out;
            }
            std::string list;
            for (std::uint32_t id : reset->second)
                list += " " + std::to_string(id);
            log("[training] reset (288): region " + std::to_string(reset->first) + ", players" + list + "; 342 back");
            Writer w;
            w.U8(0).Str(kTrainingResetText);
            out.push_back({OutMessage::Make(342, w.bytes())});
        }
        return out;
    };
}

}  // namespace ob2test
