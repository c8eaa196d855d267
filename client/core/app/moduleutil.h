#pragma once
// Small utilities the start-up, the pack files, the seasonal screens and
// the regional login share: the running program's path, the fixed date
// windows that switch seasonal texts and images on and off, and the MD5
// digest of a text in hexadecimal.
#include "platform/base/wintypes.h"

#include <string>
#include <string_view>

// The running program's full path (the platform's module file name).
std::u16string GetModulePath();
// Tests: answer this path instead (empty: the platform's again).
void SetModulePathForTesting(std::u16string path);
// The folder part of a module path: the text before its last separator
// ('\\' or '/'), empty when it has none.
std::u16string ModuleFolderOf(std::u16string const& path);

// The date windows. Every boundary is strict: a date equal to one lies
// outside.
// Before 2008-09-01 00:00:00.000.
bool IsBefore20080901(SYSTEMTIME const& date);
// 2011-06-28 00:00:00.000 < date < 2011-07-14 00:00:00.000.
bool IsInSummerEvent2011(SYSTEMTIME const& date);
// 2012-07-05 00:00:00.000 < now < 2012-09-04 23:29:00.000, now the server
// time; the second form takes the time given.
bool IsInSummerEvent2012();
bool IsInSummerEvent2012At(SYSTEMTIME const& now);
// 2012-02-01 00:00:00.000 < date < 2012-04-01 00:00:00.000.
bool IsInWorldTourSponsorWindow2012(SYSTEMTIME const& date);

// MD5 of the bytes of an 8-bit text as 32 lowercase hexadecimal digits.
// The regional login's peer expects it; it is no protection of anything.
std::string MD5Hex(std::string_view text);
