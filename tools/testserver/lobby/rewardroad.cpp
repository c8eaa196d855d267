// The reward screens' pushes on cue and the stamp card's throw-away.
#include "tools/testserver/lobby/rewardroad.h"

#include "tools/testserver/core/handlermessages.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace ob2test {

namespace {
// Wraps an inner responder and appends reward pushes to whatever answers it gives. Progress is
// counted per connection in maps that live as long as the wrapped responder. Two tracks run side
// by side: the entry (5) followed by 215 drives the PC-room pushes, while a second empty 296 arms
// the guide openings (14), which then step through a fixed sequence. Messages that match no step
// still get the inner responder's answers unchanged.
struct CueState {
    std::mutex lock;
    std::map<int, int> entries;  // 296 by connection
    std::map<int, int> cues;     // guide openings after the second entry
    std::map<int, int> lobby;    // 1 after the lobby entry (5), 2 once 215 came
};
}  // namespace

OutMessage MakePCRoomGrade(std::uint32_t grade)
{
    Writer w;
    w.U32(grade);
    return OutMessage::Make(156, w.bytes());
}

std::uint32_t PCRoomGradeFromEnvironment()
{
    const char* v = std::getenv("OB2_SERVER_PCROOM_GRADE");
    if (!v || !*v)
        return 0;
    char* end = nullptr;
    const unsigned long g = std::strtoul(v, &end, 10);
    // The whole text must be a number: "7" gives 7, "7x" gives 0. strtoul turns "-1" and
    // overflowing digits into huge values, so the upper bound sends those to 0 as well.
    return end && *end == '\0' && g <= 0x7fffffffUL ? static_cast<std::uint32_t>(g) : 0;
}

OutMessage MakePlayTimeGrant(std::uint32_t granted, std::uint32_t minutes, std::uint32_t seconds)
{
    Writer w;
    w.U32(granted).U32(minutes).U32(seconds);
    return OutMessage::Make(333, w.bytes());
}

Responder WithRewardRoad(Responder inner, std::uint32_t pcRoomGrade)
{
    // Held through a shared pointer because a mutex cannot be copied; copies of the returned
    // closure therefore count on the same maps.
    auto state = std::make_shared<CueState>();
    return [inner = std::move(inner), state, pcRoomGrade](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        // Taken only after the inner responder has returned, so nested responders never run under
        // this lock. The log callback does run under it and must not call back into this
        // responder.
        std::lock_guard<std::mutex> hold(state->lock);
        // A connection not seen before reads as 0 here. The step advances even with grade 0, so a
        // repeated 5 pushes nothing more.
        if (m.id == 5 && state->lobby[m.connection] == 0) {
            // The lobby entry: a PC room's user hears the grade before the
            // lobby's panes are made, as with the login's answers.
            state->lobby[m.connection] = 1;
            if (pcRoomGrade > 0) {
                out.push_back({MakePCRoomGrade(pcRoomGrade)});
                log("[reward] PC room: grade " + std::to_string(pcRoomGrade) + " (156)");
            }
        } else if (m.id == 215 && state->lobby[m.connection] == 1) {
            // The lobby's first welcome: today's play time so far, for the
            // lobby's play-time pane.
            state->lobby[m.connection] = 2;
            if (pcRoomGrade > 0) {
                out.push_back({MakePlayTimeGrant(0, kPCRoomMinutes, 0)});
                log("[reward] PC room: " + std::to_string(kPCRoomMinutes) + " minutes played today (333)");
            }
        } else if (m.id == 296 && m.fields.empty()) {
            ++state->entries[m.connection];
        } else if (m.id == 14 && state->entries[m.connection] >= 2) {
            // Incremented before the switch, so the first opening after arming is case 1; from the
            // sixth on the default leaves the answers alone.
            switch (++state->cues[m.connection]) {
            case 1: {
                // Today's day of the card, which a run past midnight moves on.
                const int day = StampCardToday(int(kStampDay));
                // Result first, then sub-code 2, which announces it. The day was read once, so
                // push and log agree even at midnight.
                out.push_back({MakeDailyStampResult(std::uint32_t(day), kStampRewardProduct, kStampRewardCount)});
                out.push_back({MakeDailyStampCode(2)});
                log("[reward] stamp card: day " + std::to_string(day) + " stamped, reward product 302 x3 (334/1, 334/2)");
                break;
            }
            case 2:
                out.push_back({MakeDailyStampCode(2)});
                log("[reward] stamp card refreshed (334/2)");
                break;
            case 3: {
                Writer w;
                w.U32(0).U32(kLotteryPrize);
                out.push_back({OutMessage::Make(108, w.bytes())});
                log("[reward] LP lottery won: 100000 LP (108)");
                break;
            }
            case 4: {
                // Card kind 2, 1,200 LP, no event.
                Writer w;
                // The last field is a single byte: 13 bytes of fields, 15 in the payload with the
                // two-byte id.
                w.U32(2).U32(0).U32(kBonusLp).U8(0);
                out.push_back({OutMessage::Make(100, w.bytes())});
                log("[reward] uniform bonus: 1200 LP (100)");
                break;
            }
            case 5:
                // One constant serves as both interval and minutes, giving 10, 10, 0.
                out.push_back({MakePlayTimeGrant(kPlayTimeGranted, kPlayTimeGranted, 0)});
                log("[reward] PC-room play time reached 10 minutes: interval 10 granted (333)");
                break;
            default:
                break;
            }
        } else if (m.id == 44 && state->cues[m.connection] >= 4) {
            log(m.fields.empty() ? "[reward] message 44: bonus shown" : "[reward] message 44: malformed");
        } else if (m.id == 114) {
            // Needs no armed cue: an empty 114 is answered at any point and leaves the counters as
            // they are.
            log(m.fields.empty() ? "[reward] message 114: stamp card thrown away" : "[reward] message 114: malformed");
            if (m.fields.empty())
                out.push_back({MakeDailyStampCode(2)});
        }
        return out;
    };
}

}  // namespace ob2test
