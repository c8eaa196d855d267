// Date texts and seconds since 1970: the parser of the date forms that
// servers send ("Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94
// 08:49:37 GMT", "Sun Nov  6 08:49:37 1994", and numeric dates) and the
// conversions between seconds and a calendar date.
#include <cstdint>

#include "engine/bridge/netlib/netsock.h"

namespace ntime {

const char* const kMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                 "jul", "aug", "sep", "oct", "nov", "dec"};
const char* const kDays[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
void SkipBlanks(const char*& p) {
  while (*p != '\0' && std::uint8_t(*p) < '!') ++p;
}
void SkipLetters(const char*& p) {
  while (IsLetter(*p)) ++p;
}
// Blanks, commas and the dashes and slashes between date fields.
void SkipSeparators(const char*& p) {
  while (*p != '\0' && (std::uint8_t(*p) < '!' || *p == ',' || *p == '-' || *p == '/' || *p == '.')) ++p;
}

// The index of the three-letter name at p in the table, -1 when none.
int Name(const char* p, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (NetStrNICmp(p, names[i], 3) == 0) return i;
  return -1;
}

// At most 9 digits; -1 when none. *digits receives their count.
long Number(const char*& p, int* digits) {
  int n = 0;
  long v = 0;
  while (IsDigit(*p) && n < 9) {
    v = v * 10 + (*p++ - '0');
    ++n;
  }
  while (IsDigit(*p)) ++p, ++n;  // longer runs name no date field
  if (digits) *digits = n;
  return n == 0 || n > 9 ? -1 : v;
}

struct Fields {
  long year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0;
};

bool ParseTime(const char*& p, Fields& f) {
  const char* q = p;
  int digits = 0;
  const long h = Number(q, &digits);
  if (h < 0 || *q != ':') return false;
  ++q;
  const long m = Number(q, &digits);
  if (m < 0) return false;
  long s = 0;
  if (*q == ':') {
    ++q;
    s = Number(q, &digits);
    if (s < 0) return false;
  }
  f.hour = h;
  f.minute = m;
  f.second = s;
  p = q;
  return true;
}

// Lexicographic order of (year, month, day, hour, minute, second).
int Compare(const NetDate& d, const Fields& f) {
  const long a[6] = {d.year + 1900L, long(d.month), long(d.day), long(d.hour), long(d.minute), long(d.second)};
  const long b[6] = {f.year, f.month, f.day, f.hour, f.minute, f.second};
  for (int i = 0; i < 6; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

bool Leap(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace ntime

NetDate NetTimeToDate(std::uint32_t seconds) {
  using namespace ntime;
  NetDate d{};
  std::uint32_t days = seconds / 86400;
  const std::uint32_t rest = seconds % 86400;
  d.hour = int(rest / 3600);
  d.minute = int(rest / 60 % 60);
  d.second = int(rest % 60);
  long year = 1970;
  for (;;) {
    const std::uint32_t length = Leap(year) ? 366 : 365;
    if (days < length) break;
    days -= length;
    ++year;
  }
  d.year = int(year - 1900);
  d.yearDay = int(days);
  int month = 0;
  for (; month < 11; ++month) {
    const std::uint32_t length = std::uint32_t(kMonthDays[month] + (month == 1 && Leap(year)));
    if (days < length) break;
    days -= length;
  }
  d.month = month;
  d.day = int(days) + 1;
  d.daylight = 0;
  return d;
}

std::uint32_t NetDateToTime(const NetDate& date) {
  using namespace ntime;
  const long year = date.year + 1900L;
  if (year < 1970 || year > 2106 || date.month < 0 || date.month > 11) return 0;
  const int monthDays = kMonthDays[date.month] + (date.month == 1 && Leap(year));
  if (date.day < 1 || date.day > monthDays || date.hour < 0 || date.hour > 23 || date.minute < 0 ||
      date.minute > 59 || date.second < 0 || date.second > 59)
    return 0;
  std::uint64_t days = 0;
  for (long y = 1970; y < year; ++y) days += Leap(y) ? 366 : 365;
  for (int m = 0; m < date.month; ++m) days += std::uint64_t(kMonthDays[m] + (m == 1 && Leap(year)));
  days += std::uint64_t(date.day - 1);
  const std::uint64_t s = days * 86400 + std::uint64_t(date.hour) * 3600 + std::uint64_t(date.minute) * 60 +
                          std::uint64_t(date.second);
  return s > 0xFFFFFFFFull ? 0 : std::uint32_t(s);
}

std::uint32_t NetTimeFromText(const char* text) {
  using namespace ntime;
  if (!text) return 0;
  const char* p = text;
  SkipBlanks(p);
  if (IsLetter(*p) && Name(p, kDays, 7) >= 0) {
    SkipLetters(p);
    if (*p == ',') ++p;
    SkipBlanks(p);
  }
  Fields f;
  int digits = 0;
  int yearDigits = 0;
  if (IsLetter(*p)) {  // month name, day
    f.month = Name(p, kMonths, 12);
    if (f.month < 0) return 0;
    SkipLetters(p);
    SkipSeparators(p);
    f.day = Number(p, &digits);
    SkipSeparators(p);
    const char* q = p;
    if (IsDigit(*p) && !ParseTime(q, f)) f.year = Number(p, &yearDigits);
  } else if (IsDigit(*p)) {
    const long first = Number(p, &digits);
    const int firstDigits = digits;
    SkipSeparators(p);
    if (IsLetter(*p)) {  // day, month name, year
      f.day = first;
      f.month = Name(p, kMonths, 12);
      if (f.month < 0) return 0;
      SkipLetters(p);
      SkipSeparators(p);
      const char* q = p;
      if (IsDigit(*p) && !ParseTime(q, f)) f.year = Number(p, &yearDigits);
    } else if (IsDigit(*p)) {  // year-month-day, or month/day/year
      const long second = Number(p, &digits);
      SkipSeparators(p);
      int thirdDigits = 0;
      const long third = Number(p, &thirdDigits);
      if (second < 1 || third < 0) return 0;
      if (firstDigits == 4) {
        f.year = first, yearDigits = 4, f.month = second - 1, f.day = third;
      } else {
        f.month = first - 1, f.day = second, f.year = third, yearDigits = thirdDigits;
      }
    } else {
      return 0;
    }
  } else {
    return 0;
  }
  SkipBlanks(p);
  ParseTime(p, f);
  SkipBlanks(p);
  if (f.year < 0 && IsDigit(*p)) f.year = Number(p, &yearDigits);
  if (f.year < 0 || f.month < 0 || f.day < 0) return 0;
  if (yearDigits < 4) f.year += f.year < 50 ? 2000 : 1900;
  // The second count whose date is exactly the one named: a search over
  // every unsigned count, so that a day the month lacks matches nothing.
  std::uint32_t lo = 0, hi = 0xFFFFFFFFu;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    if (Compare(NetTimeToDate(mid), f) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return Compare(NetTimeToDate(lo), f) == 0 ? lo : 0;
}
