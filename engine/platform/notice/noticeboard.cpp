// The match's notice board: its four slots, their setters and readers.
#include "engine/platform/notice/noticeboard.h"

#include <string>

#include "platform/base/clocks.h"
#include "platform/base/utf.h"

namespace {

// A null text becomes an empty one, which IsCurrent treats as nothing to show.
InlineWString NoticeWide(const char* utf8) {
  const std::u16string w = platform::Utf8ToUtf16(utf8 ? utf8 : "");
  return InlineWString(w.data(), std::int32_t(w.size()));
}

void NoticeStamp(NoticeSlot& s, std::uint32_t now) {
  s.start = now;
  s.words[0] = s.words[1] = -1;
}

}  // namespace

NoticeBoard& NoticeBoard::Get() {
  static NoticeBoard board;
  return board;
}

void NoticeBoard::SetClock(Clock clock) { clock_ = clock; }
std::uint32_t NoticeBoard::Now() const { return clock_ ? clock_() : std::uint32_t(GetTickCount()); }

// The clock stays as set.
void NoticeBoard::Clear() {
  a_ = b_ = c_ = d_ = NoticeSlot{};
}

// Current while it has a text and start + duration, as 32-bit unsigned
// values, has not fallen below now (or it stays until replaced).
bool NoticeBoard::IsCurrent(const NoticeSlot& s) const {
  // The end itself still counts: a notice set at 5000 for 1000 ms is current at 6000 and gone at
  // 6001.
  if (s.first.size() == 0) return false;
  return s.duration == kNoticeForever || std::uint32_t(s.start + std::uint32_t(s.duration)) >= Now();
}

bool NoticeBoard::SetMessage(const char* utf8, std::int32_t duration, std::int32_t extra) {
  // The duration picks the slot even when there is no text, so clearing the standing message takes
  // a null text together with -1. Neither path touches the other slot, which lets a standing
  // message reappear after a timed one.
  if (duration != kNoticeForever) {
    if (!utf8) {
      a_.first.Clear();
      a_.duration = 0;
      a_.image = 0;
      return false;
    }
    a_.first = NoticeWide(utf8);
    a_.duration = duration;
    NoticeStamp(a_, Now());
    a_.extra = extra;
    a_.image = 1;
    return true;
  }
  b_.image = 0;
  if (!utf8) {
    b_.first.Clear();
    b_.duration = 0;
    return false;
  }
  b_.first = NoticeWide(utf8);
  b_.duration = kNoticeForever;
  NoticeStamp(b_, Now());
  b_.extra = extra;
  return true;
}

bool NoticeBoard::SetNotice(const char* utf8, std::int32_t duration) {
  // Passing time alone doesn't free the slot; CurrentC has to find the notice expired first.
  if (c_.busy & 0xFF) return false;
  c_.first = NoticeWide(utf8);
  c_.duration = duration;
  NoticeStamp(c_, Now());
  c_.busy = 1;
  return true;
}

// Replaces whatever is shown. An empty first line hides the second too, since IsCurrent looks at
// the first.
void NoticeBoard::SetTwoLine(const char* first, const char* second) {
  d_.first = NoticeWide(first);
  d_.second = NoticeWide(second);
  d_.duration = kNoticeTwoLineMs;
  NoticeStamp(d_, Now());
}

// Returns a pointer into the board, so a later setter changes what it shows. The standing slot is
// judged by its duration alone, which SetMessage resets to 0 when it is emptied.
const NoticeSlot* NoticeBoard::CurrentA() {
  if (IsCurrent(a_)) return &a_;
  a_.first.Clear();
  return b_.duration == kNoticeForever ? &b_ : nullptr;
}

const NoticeSlot* NoticeBoard::CurrentC() {
  if (!(c_.busy & 0xFF)) return nullptr;
  if (IsCurrent(c_)) return &c_;
  c_.first.Clear();
  // Lets SetNotice accept the next notice.
  c_.busy = 0;
  return nullptr;
}

const NoticeSlot* NoticeBoard::CurrentD() {
  if (IsCurrent(d_)) return &d_;
  d_.first.Clear();
  return nullptr;
}
