// The drill files on arbitrary bytes: the setup text, then the task text
// parsed for the task numbers the bytes name, with the counts and indexes
// of every record kept inside the state's arrays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/sim/practice/practice.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PracticeState& s = PRACTICE_state();
  s = PracticeState{};
  PracticeParseSetup(text);
  if (s.taskCount > 0) FuzzReached();
  for (std::int32_t task : {0, 1, 10, std::int32_t(size % 40)}) {
    PracticeResetAttempt();
    PracticeParseTask(text, task);
    if (s.checkpointCount < 0 || s.checkpointCount > kPracticeMaxEntries || s.failCount < 0 ||
        s.failCount > kPracticeMaxEntries || s.taskUpdateCount < 0 || s.taskUpdateCount > kPracticeMaxEntries)
      std::abort();
    for (std::int32_t i = 0; i < s.taskUpdateCount; ++i) {
      const PracticeTaskUpdate& u = s.taskUpdates[i];
      if (u.count < 0 || u.count > kPracticeTeamPlayers) std::abort();
      for (std::int32_t j = 0; j < u.count; ++j)
        if (u.players[j] < 0 || u.players[j] >= kPracticeTeamPlayers) std::abort();
    }
    PracticeIsFailKind(68);
  }
  if (s.taskCount < 0 || s.taskCount > kPracticeMaxEntries || s.currentTask < 0 || s.currentTask >= kPracticeMaxEntries)
    std::abort();
  return 0;
}
