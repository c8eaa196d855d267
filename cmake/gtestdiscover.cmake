# ob2_gtest_discover(<test program> [gtest_discover_tests options...])
#
# A program's tests are listed once, when it is linked. Listed when ctest
# first runs after a link instead (the module's PRE_TEST mode), two ctest
# runs in one build folder at that moment (a suite beside a `ctest -N`, or
# two suites) both rewrite the list, which the module writes in chunks: one
# of them, and every later run until the next link, sees some tests twice
# and others missing. Listed by the build, the list has one writer.
include_guard(GLOBAL)
include(GoogleTest)

function(ob2_gtest_discover target)
  # The listing's time limit is a hang guard, not a speed check: on a
  # machine many times over-committed a large test program takes more than
  # the module's default 5 s to start.
  gtest_discover_tests(${target} DISCOVERY_MODE POST_BUILD DISCOVERY_TIMEOUT 300 ${ARGN})
endfunction()
