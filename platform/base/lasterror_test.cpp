#include "platform/base/lasterror.h"

#include <gtest/gtest.h>
#include <thread>

TEST(LastError, IsPerThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD seen = 1234;
    std::thread([&] { seen = GetLastError(); SetLastError(ERROR_HANDLE_EOF); }).join();
    EXPECT_EQ(seen, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}
