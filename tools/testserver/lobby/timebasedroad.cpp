// The time-based reward's road (see timebasedroad.h).
#include "tools/testserver/lobby/timebasedroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/team/formationmessages.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/pushmessages.h"
#include "platform/base/clocks.h"

#include <memory>
#include <mutex>
#include <string>

namespace ob2test {

namespace {

// Answers the time-based reward's asks (282) with 337 messages and also sends the table and state
// at the lobby entry. An ask is parsed strictly, then applied to one day state held under a lock.
// That state belongs to the responder and not to a connection, so the stage reached survives a new
// lobby entry. The cycle is choose, then claim: a choice sets the minutes and times, and a claim
// pays out, clears them and moves the stage on.
void PutTime(Writer& w, const std::array<std::uint16_t, 8>& t)
{
    for (std::uint16_t v : t) w.U16(v);
}

OutMessage Answer337(std::uint8_t kind, const Bytes& rest)
{
    Writer w;
    w.U8(kind).Raw(rest);
    return OutMessage::Make(kTimeBasedAnswer, w.bytes());
}

struct RoadState {
    std::mutex lock;
    TimeBasedState day;
    // Index of the chosen play time, -1 while none is pending. Kept beside the day because the
    // state on the wire carries only the minutes, and the claim needs the index to find the
    // product.
    int choice = -1;
};

}  // namespace

// Accepts exactly one byte for kinds 1 and 3 and two for kind 2: {2, 1} reads as choice 1, {1, 0}
// is rejected for the byte left over. The choice's range is left to the responder, so a bad one is
// refused with an answer instead of being logged as malformed.
std::optional<TimeBasedAsk> ReadTimeBasedAsk(const Bytes& fields)
{
    Reader r(fields);
    TimeBasedAsk q;
    if (!r.U8(q.kind))
        return std::nullopt;
    if (q.kind == 2 && !r.U8(q.choice))
        return std::nullopt;
    if (!r.AtEnd() || q.kind < 1 || q.kind > 3)
        return std::nullopt;
    return q;
}

Bytes TimeBasedStateFields(const TimeBasedState& s)
{
    Writer w;
    // Three bytes and four 16-byte times make 67 bytes, whatever the state; unset times go out as
    // zeros.
    w.U8(s.stage).U8(s.minutes).U8(0);
    for (const auto& t : s.times) PutTime(w, t);
    return w.bytes();
}

// Goes through FILETIME so that carries over midnight, month and year come out right, weekday
// included: 23:59:59 plus 2 seconds is 00:00:01 on the next day. A clock that does not convert is
// returned unchanged.
std::array<std::uint16_t, 8> TimeBasedClockPlus(const std::array<std::uint16_t, 8>& clock, int seconds)
{
    const SYSTEMTIME t {clock[0], clock[1], clock[2], clock[3], clock[4], clock[5], clock[6], clock[7]};
    FILETIME f {};
    if (!SystemTimeToFileTime(&t, &f))
        return clock;
    // A tick is 100 ns, so 2 seconds add 20,000,000. The widening comes before the multiplication
    // because 900 seconds already make 9,000,000,000 ticks, too many for 32 bits.
    std::uint64_t ticks = (std::uint64_t(f.dwHighDateTime) << 32 | f.dwLowDateTime) +
                          static_cast<std::uint64_t>(static_cast<std::int64_t>(seconds) * 10000000);
    f.dwLowDateTime = static_cast<DWORD>(ticks);
    f.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME u {};
    if (!FileTimeToSystemTime(&f, &u))
        return clock;
    return {u.wYear, u.wMonth, u.wDayOfWeek, u.wDay, u.wHour, u.wMinute, u.wSecond, u.wMilliseconds};
}

OutMessage TimeBasedTableMessage(const std::array<std::uint16_t, 8>& clock)
{
    Writer w;
    // Stage is the outer loop, so the three choices of a stage lie together: stage 2, choice 1 is
    // written as product 802, count 3.
    for (int stage = 0; stage < 4; ++stage)
        for (int choice = 0; choice < 3; ++choice)
            w.U32(TimeBasedRewardProduct(choice)).U32(TimeBasedRewardCount(stage));
    for (std::uint32_t minutes : kTimeBasedMinutes) w.U32(minutes);
    std::array<std::uint16_t, 8> start = clock, end = clock;
    // Only the time of day is replaced; year, month, weekday and day stay those of the clock, so
    // the window is 00:00:00.000 to 23:59:59.999 of that date.
    start[4] = start[5] = start[6] = start[7] = 0;
    end[4] = 23;
    end[5] = end[6] = 59;
    end[7] = 999;
    PutTime(w, start);
    PutTime(w, end);
    return Answer337(0, w.bytes());
}

Responder WithTimeBasedRewardRoad(Responder inner, int nation)
{
    // With the switch off nothing is wrapped, and 5 and 282 are left to the inner responder.
    if (!SwitchesOfNation(nation).reward)
        return inner;
    auto state = std::make_shared<RoadState>();
    return [inner = std::move(inner), state](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        std::lock_guard<std::mutex> hold(state->lock);
        if (m.id == 5) {
            // The lobby entry: the day's table and state follow it.
            out.push_back({TimeBasedTableMessage(ServerClock())});
            out.push_back({Answer337(1, Writer().U8(0).Raw(TimeBasedStateFields(state->day)).bytes())});
            log("[timebased] the day's table (337/0) and state (337/1) sent");
            return out;
        }
        if (m.id != kTimeBasedAsk)
            return out;
        // The body as it came, for the walk's struct check.
        log("[timebased] body 282: " + FormationBodyHex(m.fields));
        const std::optional<TimeBasedAsk> q = ReadTimeBasedAsk(m.fields);
        if (!q) {
            log("[timebased] message 282: malformed");
            return out;
        }
        TimeBasedState& day = state->day;
        if (q->kind == 1) {
            out.push_back({Answer337(1, Writer().U8(0).Raw(TimeBasedStateFields(day)).bytes())});
            log("[timebased] message 282 {1}: the state (337/1)");
        } else if (q->kind == 2) {
            // The size test guards the array index below. After the fourth claim the stage is 4
            // and further choices are refused.
            const bool ok = q->choice < kTimeBasedMinutes.size() && day.stage < 4;
            if (ok) {
                state->choice = q->choice;
                day.minutes = static_cast<std::uint8_t>(kTimeBasedMinutes[q->choice]);
                day.times[0] = TimeBasedClockPlus(ServerClock(), kTimeBasedDueSeconds);
                day.times[2] = TimeBasedClockPlus(ServerClock(), kTimeBasedResetSeconds);
            }
            // A refusal carries the unchanged state too, so both outcomes have the same length.
            // Choosing again before a claim replaces the earlier choice.
            out.push_back({Answer337(2, Writer().U8(ok ? 1 : 0).Raw(TimeBasedStateFields(day)).bytes())});
            log("[timebased] message 282 {2, " + std::to_string(q->choice) + "}: " +
                (ok ? std::to_string(day.minutes) + " minutes chosen (337/2)" : std::string("refused (337/2)")));
        } else {
            // A claim uses up the choice, so a second one straight after it fails here and is
            // answered with a lone 0 after the kind.
            const bool ok = state->choice >= 0 && day.minutes > 0 && day.stage < 4;
            Writer w;
            w.U8(ok ? 1 : 0);
            if (ok) {
                // Product and count must be read before the stage and choice are reset: at stage 0
                // with choice 2 this pays product 803 x1, and the state that follows shows stage 1
                // with no minutes.
                const std::uint32_t product = TimeBasedRewardProduct(state->choice);
                const std::uint32_t count = TimeBasedRewardCount(day.stage);
                w.U32(product).U32(count);
                ++day.stage;
                day.minutes = 0;
                day.times = {};
                state->choice = -1;
                w.Raw(TimeBasedStateFields(day));
                log("[timebased] message 282 {3}: product " + std::to_string(product) + " x" + std::to_string(count) +
                    ", stage " + std::to_string(day.stage) + " next (337/3)");
            } else {
                log("[timebased] message 282 {3}: nothing to claim (337/3)");
            }
            out.push_back({Answer337(3, w.bytes())});
        }
        return out;
    };
}

}  // namespace ob2test
