/*
 * Checks the date windows, the MD5 text digest and the module path helpers against fixed
 * expectations and against the system itself. The tables call each window through a function
 * pointer, with dates on and around its boundaries. The digest is compared with known values and,
 * where the shell can run it, with md5sum. Two tests change process-wide state, the module path
 * override and the server clock, and each undoes its change at its end.
 */
#include "client/core/app/moduleutil.h"

#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/zutil.h"
#include "platform/base/utf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

SYSTEMTIME At(int y, int mo, int d, int h, int mi, int s, int ms) { return MakeSystemTime(y, mo, d, h, mi, s, ms); }

} // namespace

TEST(ModuleUtil, DateWindowsAreStrictAtTheirBoundaries)
{
    // One row is a window, a date and whether that date counts as inside. The rows at 0 and at 1
    // millisecond past a start tell a strict comparison from one that includes the boundary.
    struct Case {
        char const* name;
        bool (*window)(SYSTEMTIME const&);
        SYSTEMTIME date;
        bool inside;
    } cases[] = {
        {"2008 boundary itself", IsBefore20080901, At(2008, 9, 1, 0, 0, 0, 0), false},
        {"2008 a millisecond before", IsBefore20080901, At(2008, 8, 31, 23, 59, 59, 999), true},
        {"2008 a later year", IsBefore20080901, At(2009, 1, 1, 0, 0, 0, 0), false},
        {"2011 start itself", IsInSummerEvent2011, At(2011, 6, 28, 0, 0, 0, 0), false},
        {"2011 a millisecond after start", IsInSummerEvent2011, At(2011, 6, 28, 0, 0, 0, 1), true},
        {"2011 a millisecond before end", IsInSummerEvent2011, At(2011, 7, 13, 23, 59, 59, 999), true},
        {"2011 end itself", IsInSummerEvent2011, At(2011, 7, 14, 0, 0, 0, 0), false},
        {"2012 summer start", IsInSummerEvent2012At, At(2012, 7, 5, 0, 0, 0, 0), false},
        {"2012 summer inside", IsInSummerEvent2012At, At(2012, 7, 5, 0, 0, 0, 1), true},
        {"2012 summer a second before end", IsInSummerEvent2012At, At(2012, 9, 4, 23, 28, 59, 0), true},
        {"2012 summer end", IsInSummerEvent2012At, At(2012, 9, 4, 23, 29, 0, 0), false},
        {"sponsor start", IsInWorldTourSponsorWindow2012, At(2012, 2, 1, 0, 0, 0, 0), false},
        {"sponsor inside", IsInWorldTourSponsorWindow2012, At(2012, 2, 1, 0, 0, 0, 1), true},
        {"sponsor leap day", IsInWorldTourSponsorWindow2012, At(2012, 2, 29, 12, 0, 0, 0), true},
        {"sponsor end", IsInWorldTourSponsorWindow2012, At(2012, 4, 1, 0, 0, 0, 0), false},
    };
    for (Case const& c : cases) EXPECT_EQ(c.window(c.date), c.inside) << c.name;
}

// The RFC 1321 test suite, and md5sum over the same bytes.
TEST(ModuleUtil, MD5HexMatchesTheRfcSuiteAndMd5sum)
{
    struct Case {
        char const* text;
        char const* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(MD5Hex(c.text), c.hex) << '"' << c.text << '"';
        // The text goes into the shell command between single quotes, so a new row must not
        // contain a single quote. printf '%s' adds no newline, which would change the digest.
        const std::string cmd = "printf '%s' '" + std::string(c.text) + "' | md5sum";
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char line[128] = {};
            // Without md5sum on the system nothing arrives on the pipe, so the read fails and only
            // the comparison with the table remains.
            const bool read = std::fgets(line, sizeof line, p) != nullptr;
            pclose(p);
            if (read)
                EXPECT_EQ(std::string(line).substr(0, 32), MD5Hex(c.text)) << "md5sum of \"" << c.text << '"';
        }
    }
    // Bytes above 127 go in as they are (an 8-bit text, no conversion).
    EXPECT_EQ(MD5Hex(std::string("\xB0\xA1", 2)), MD5Hex(std::string_view("\xB0\xA1", 2)));
    // Dropping the second byte must change the digest, which shows that bytes above 127 are really
    // counted.
    EXPECT_NE(MD5Hex(std::string("\xB0\xA1", 2)), MD5Hex(std::string("\xB0", 1)));
}

TEST(ModuleUtil, ModulePathIsTheProgramsAndSplitsAtEitherSeparator)
{
    // Linux keeps a link to the running executable at /proc/self/exe, which serves as the
    // independent answer here.
    const std::u16string real = GetModulePath();
    EXPECT_EQ(platform::Utf16ToUtf8(real), std::filesystem::read_symlink("/proc/self/exe").string());

    // A path of 260 characters comes back whole, and its folder with it.
    std::u16string longPath = u"C:\\games";
    while (longPath.size() < 250) longPath += u"\\folder";
    // The loop overshoots to 253 characters (8 + 35 * 7), so the text is cut to 250. The nine
    // characters of the program name make 259, and one 'x' fills it up to 260.
    longPath.resize(250);
    longPath += u"\\prog.exe";
    longPath.resize(260, u'x');
    ASSERT_EQ(longPath.size(), 260u);
    SetModulePathForTesting(longPath);
    EXPECT_EQ(GetModulePath(), longPath);
    // The last separator sits at index 250, so the folder is exactly the first 250 characters.
    EXPECT_EQ(GetModuleFolder(), longPath.substr(0, 250));
    // The override is process-wide, and later tests would get the long path if it stayed.
    SetModulePathForTesting({});

    EXPECT_EQ(ModuleFolderOf(u"/opt/game/bin/client"), u"/opt/game/bin");
    EXPECT_EQ(ModuleFolderOf(u"C:\\Game\\client.exe"), u"C:\\Game");
    // A bare file name has no separator, which gives an empty folder and not the whole name.
    EXPECT_EQ(ModuleFolderOf(u"client.exe"), u"");
}

// The 2012 summer window reads the server's clock.
TEST(ModuleUtil, TheSummerWindowOf2012ReadsTheServerTime)
{
    CServerTimeThread* clock = CServerTimeThread::GetInstance();
    clock->SetTime(At(2012, 8, 1, 12, 0, 0, 0));
    EXPECT_TRUE(IsInSummerEvent2012());
    // The end boundary itself, 23:29 and not midnight, already lies outside.
    clock->SetTime(At(2012, 9, 4, 23, 29, 0, 0));
    EXPECT_FALSE(IsInSummerEvent2012());
    clock->SetTime(At(2012, 7, 5, 0, 0, 0, 0));
    EXPECT_FALSE(IsInSummerEvent2012());
    // Removes the instance that carries the set time, so that the date does not reach other tests.
    CServerTimeThread::DestroyInstance();
}
