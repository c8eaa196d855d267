#pragma once
// The match's notice board: the short texts the client program puts on the
// engine's screen during a match (a timed message, a standing message, a
// single notice and a two-line notice), kept process-wide as wide text and
// read by the in-match HUD each frame. Expiry is decided by the reader's
// millisecond tick count.
#include <cstdint>

#include "engine/platform/util/strings.h"

struct NoticeSlot {
  std::int32_t busy = 0;  // only the low byte is tested
  InlineWString first;
  InlineWString second;
  std::int32_t duration = 0;  // milliseconds; -1: until replaced
  std::uint32_t start = 0;
  std::int32_t words[2] = {0, 0};
  std::int32_t extra = 0;
  std::int32_t image = 0;  // 1: the HUD shows its message frame image
};

constexpr std::int32_t kNoticeTwoLineMs = 9000;
constexpr std::int32_t kNoticeForever = -1;

class NoticeBoard {
 public:
  static NoticeBoard& Get();
  // Slot A when duration is not -1, slot B when it is; false (the slot
  // emptied) without a text.
  bool SetMessage(const char* utf8, std::int32_t duration, std::int32_t extra);
  // Slot C; false, with nothing changed, while it is busy.
  bool SetNotice(const char* utf8, std::int32_t duration);
  // Slot D, for 9000 ms.
  void SetTwoLine(const char* first, const char* second);
  const NoticeSlot* CurrentA();
  const NoticeSlot* CurrentC();
  const NoticeSlot* CurrentD();

  // The millisecond tick count the board reads (GetTickCount unless a test
  // sets its own; null restores it).
  using Clock = std::uint32_t (*)();
  void SetClock(Clock clock);
  std::uint32_t Now() const;
  // Empties every slot (a new match, tests).
  void Clear();

 private:
  NoticeBoard() = default;
  bool IsCurrent(const NoticeSlot& s) const;
  NoticeSlot a_, b_, c_, d_;
  Clock clock_ = nullptr;
};
