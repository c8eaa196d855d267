#include "platform/library/library.h"
#include "platform/base/lasterror.h"

#include <gtest/gtest.h>

TEST(Library, LoadsByPathBindsExportsAndFailsCleanly)
{
    HMODULE z = LoadLibraryW(u"/lib/x86_64-linux-gnu/libz.so.1");
    ASSERT_NE(z, nullptr) << GetLastLibraryError();
    using Version = char const* (*)();
    auto v = reinterpret_cast<Version>(GetProcAddress(z, "zlibVersion"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v()[0], '1');
    EXPECT_EQ(GetProcAddress(z, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(z));

    // A bare name is looked for only in the program's folder, never on the
    // loader's search path (libz is on the search path, not beside us).
    EXPECT_EQ(LoadLibraryW(u"libz.so.1"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryW(u"Orba_z_missing"), nullptr);
    EXPECT_EQ(LoadLibraryW(u""), nullptr);
}
