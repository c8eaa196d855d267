// Date texts and calendar dates against Python's email.utils, datetime and
// time modules.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/netsock.h"

namespace {

// The forms servers send, each read by Python the way its standard names it.
TEST(NetTime, DateTextsGiveTheSecondsPythonGives) {
  const std::vector<std::string> texts = {
      "Sun, 06 Nov 1994 08:49:37 GMT",  // the web's preferred form
      "Sunday, 06-Nov-94 08:49:37 GMT",  // the old news form
      "Sun Nov  6 08:49:37 1994",       // the C library's
      "Tue, 29 Feb 2000 23:59:59 GMT",  "Wed, 01 Jan 2031 00:00:00 GMT", "Thu, 01 Jan 1970 00:00:01 GMT",
      "Sat, 31 Dec 2105 12:00:00 GMT",  "Mon, 15 Mar 49 10:20:30 GMT",   "Mon Jan 31 01:02:03 2022",
  };
  std::string script =
      "import email.utils, calendar\n"
      "for t in [";
  for (const auto& t : texts) script += "'" + t + "',";
  script +=
      "]:\n"
      "    d = email.utils.parsedate_tz(t)\n"
      "    print(calendar.timegm(d[:6]) - (d[9] or 0))\n";
  std::istringstream expected(netlibtest::Python(script));
  for (const auto& t : texts) {
    long long want = -1;
    ASSERT_TRUE(expected >> want) << "python did not answer for " << t;
    EXPECT_EQ(NetTimeFromText(t.c_str()), std::uint32_t(want)) << t;
  }
}

TEST(NetTime, NumericDatesAndTextsThatNameNoTime) {
  const std::string out = netlibtest::Python(
      "import datetime, calendar\n"
      "print(calendar.timegm(datetime.datetime(2009, 7, 4, 5, 6, 7).timetuple()))\n"
      "print(calendar.timegm(datetime.datetime(2012, 12, 25, 0, 0, 0).timetuple()))\n");
  std::istringstream expected(out);
  long long a = 0, b = 0;
  ASSERT_TRUE(expected >> a >> b) << out;
  EXPECT_EQ(NetTimeFromText("2009-07-04 05:06:07"), std::uint32_t(a));
  EXPECT_EQ(NetTimeFromText("12/25/2012"), std::uint32_t(b));
  for (const char* bad : {"Mon, 30 Feb 2001 00:00:00 GMT", "32 Jan 2001", "Jan 10 2001 25:00:00", "Nov",
                          "1969-12-31 23:59:59", "2107-01-01 00:00:00", "", "garbage", "Xyz 1 Jan 2001",
                          "1 Jan 2001 12:60:00", "99999999999999 Jan 2001"})
    EXPECT_EQ(NetTimeFromText(bad), 0u) << bad;
}

TEST(NetTime, SecondsToDatesAndBackAgreeWithPython) {
  const std::vector<std::uint32_t> seconds = {0,          59,         86399,      86400,      951782400,
                                              951868799,  1234567890, 2147483647, 2147483648u, 4102444800u,
                                              4294967295u};
  std::string script = "import time\nfor s in [";
  for (std::uint32_t s : seconds) script += std::to_string(s) + ",";
  script +=
      "]:\n"
      "    t = time.gmtime(s)\n"
      "    print(t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon - 1, t.tm_year - 1900, t.tm_yday - 1)\n";
  std::istringstream expected(netlibtest::Python(script));
  for (std::uint32_t s : seconds) {
    NetDate want{};
    ASSERT_TRUE(expected >> want.second >> want.minute >> want.hour >> want.day >> want.month >> want.year >>
                want.yearDay)
        << s;
    const NetDate d = NetTimeToDate(s);
    EXPECT_EQ(d.second, want.second) << s;
    EXPECT_EQ(d.minute, want.minute) << s;
    EXPECT_EQ(d.hour, want.hour) << s;
    EXPECT_EQ(d.day, want.day) << s;
    EXPECT_EQ(d.month, want.month) << s;
    EXPECT_EQ(d.year, want.year) << s;
    EXPECT_EQ(d.yearDay, want.yearDay) << s;
    EXPECT_EQ(d.daylight, 0);
    EXPECT_EQ(NetDateToTime(d), s);
  }
  NetDate outside{};
  outside.year = 60;
  outside.day = 1;
  EXPECT_EQ(NetDateToTime(outside), 0u) << "1960 is before the first second";
}

}  // namespace
