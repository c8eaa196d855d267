#pragma once
// For tests: a fatal error ends the process with status -1 (255); its
// message is routed to the debugger device (standard error) as well so that
// a death test can match it.
#include <gtest/gtest.h>

#include "engine/platform/sys/print.h"


// The file devices and the timer run threads of their own, which a forked
// child would not have: death tests start a fresh process instead.
#define EXPECT_FATAL(statement, regex)                                         \
  GTEST_FLAG_SET(death_test_style, "threadsafe");                              \
  EXPECT_EXIT(                                                                 \
      {                                                                        \
        PRINT_initFrom(nullptr, "debugger");                                   \
        statement;                                                             \
      },                                                                       \
      ::testing::ExitedWithCode(255), regex)
