# Module helpers. A module is one folder: its *.cpp files (not *_test.cpp,
# *_fuzz.cpp) make a static library named ob2_<path_with_underscores>; its
# *_test.cpp files make one GoogleTest executable registered with CTest; its
# *_fuzz.cpp files make one libFuzzer target each when OB2_FUZZ is on.

function(ob2_module_name out dir)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  string(REPLACE "/" "_" rel "${rel}")
  set(${out} "ob2_${rel}" PARENT_SCOPE)
endfunction()

function(ob2_discover_modules)
  foreach(root ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${root})
      continue()
    endif()
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${root}/CMakeLists.txt)
    list(SORT lists)
    foreach(f ${lists})
      get_filename_component(d ${f} DIRECTORY)
      add_subdirectory(${d})
    endforeach()
  endforeach()
endfunction()

# Collects a folder's sources (recursively, for modules that keep subfolders).
function(ob2_collect_sources dir out_lib out_test out_fuzz)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(lib) 
  set(tst)
  set(fuz)
  # A subfolder with a CMakeLists.txt of its own is a module of its own.
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(n ${nested})
    get_filename_component(nd ${n} DIRECTORY)
    list(FILTER all EXCLUDE REGEX "^${nd}/")
  endforeach()
  foreach(f ${all})
    if(f MATCHES "_test\\.cpp$")
      list(APPEND tst ${f})
    elseif(f MATCHES "_fuzz\\.cpp$")
      list(APPEND fuz ${f})
    else()
      list(APPEND lib ${f})
    endif()
  endforeach()
  set(${out_lib} "${lib}" PARENT_SCOPE)
  set(${out_test} "${tst}" PARENT_SCOPE)
  set(${out_fuzz} "${fuz}" PARENT_SCOPE)
endfunction()

# ob2_test_compiler(<target>): the compiler and optimisation of test code.
# Test code is straight-line checks whose cost is the compiler's, not the
# processor's: it builds with line tables only and little optimisation
# (the libraries it checks keep their own optimisation and debugging
# information). With OB2_TEST_CXX (clang, in a gcc build: CMakeLists.txt)
# it compiles at -O0, where clang is quickest (its -Og is -O1, which costs
# more than gcc's -Og); else at -Og. The clang pass leaves the targets
# listed in clang-compiled-targets.txt to the build, which compiles them
# with clang for real.
if(OB2_TEST_CXX AND NOT TARGET ob2_test_cxx)
  set(OB2_TEST_CCACHE)
  if(OB2_CCACHE)
    set(OB2_TEST_CCACHE ${OB2_CCACHE})
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/testcxx.sh.in ${CMAKE_BINARY_DIR}/testcxx.sh @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  add_custom_target(ob2_test_cxx)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/clang-compiled-targets.txt
       CONTENT "$<JOIN:$<TARGET_PROPERTY:ob2_test_cxx,OB2_CLANG_TARGETS>,\n>\n")
elseif(NOT OB2_TEST_CXX)
  # A build folder reconfigured to compile its tests with gcc: the pass
  # checks them again.
  file(REMOVE ${CMAKE_BINARY_DIR}/clang-compiled-targets.txt)
endif()
function(ob2_test_compiler target)
  if(OB2_TEST_CXX)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER ${CMAKE_BINARY_DIR}/testcxx.sh OB2_CLANG_CODE ON)
    set_property(TARGET ob2_test_cxx APPEND PROPERTY OB2_CLANG_TARGETS ${target})
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O0;-g1>")
  else()
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-Og;-g1>")
  endif()
endfunction()

# ob2_test_code(<target>): how a test executable's own sources compile
# (ob2_test_compiler). It reuses one precompiled header of GoogleTest and
# the standard headers the tests include most instead of parsing them again
# in every test source.
function(ob2_test_code target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  ob2_test_compiler(${target})
  if(TARGET ob2_testpch AND NOT target STREQUAL "ob2_testpch")
    target_precompile_headers(${target} REUSE_FROM ob2_testpch)
  endif()
endfunction()

# The tests' shared entry (cmake/testmain.cpp) and the owner of their
# precompiled header.
if(OB2_TESTS AND NOT TARGET ob2_testmain)
  add_library(ob2_testmain STATIC ${CMAKE_CURRENT_LIST_DIR}/testmain.cpp)
  target_link_libraries(ob2_testmain PUBLIC GTest::gtest PRIVATE ob2platform)
  target_compile_definitions(ob2_testmain PRIVATE
    OB2_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}" OB2_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # An executable, so that the header is made with the test executables'
  # own flags (position-independent executable code), which GCC checks.
  add_executable(ob2_testpch EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/testpch.cpp)
  target_link_libraries(ob2_testpch PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(ob2_testpch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <deque>
    <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <random> <set> <sstream>
    <string> <thread> <vector>)
  ob2_test_code(ob2_testpch)
  # The precompiled file names the build folder it was made in, so ccache
  # (told to by scripts/build.sh) hashes this checksum of the headers' text
  # beside it instead: test sources then hit the cache from any build
  # folder. The flags are in each source's own command line.
  set(pch ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/ob2_testpch.dir/cmake_pch.hxx)
  if(OB2_TEST_CXX)
    set(pch_cxx ${OB2_TEST_CXX})
  else()
    set(pch_cxx ${CMAKE_CXX_COMPILER})
  endif()
  add_custom_command(TARGET ob2_testpch POST_BUILD
    COMMAND sh -c "'${pch_cxx}' -std=c++20 -E -P -x c++ '${pch}' | sha256sum > '${pch}.gch.sum'"
    VERBATIM)
endif()

# ob2_tests(<module target> <test sources> [LIBS ...]): one test executable.
function(ob2_tests target)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT OB2_TESTS OR NOT T_SOURCES)
    return()
  endif()
  add_executable(${target}_test ${T_SOURCES})
  target_link_libraries(${target}_test PRIVATE ${target} ${T_LIBS} ob2_testmain GTest::gtest GTest::gmock)
  ob2_test_code(${target}_test)
  ob2_gtest_discover(${target}_test WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS ${target})
endfunction()

# ob2_fuzzers(<module target> SOURCES ... [LIBS ...]): each *_fuzz.cpp is a
# libFuzzer target in fuzz builds; in every build with tests it is also a
# replay test (fuzzreplay_<name>, label fuzzreplay) that feeds the files of
# <name>_corpus/ and <name>_regressions/ beside the source to the target once
# (inputs found by fuzzing are kept in the second folder).
if(OB2_TESTS AND NOT OB2_FUZZ AND NOT TARGET ob2_fuzzreplay)
  add_library(ob2_fuzzreplay STATIC ${CMAKE_CURRENT_LIST_DIR}/fuzzreplay.cpp)
  # The replay's own checks: a target fails when no input reaches the code
  # under test, when it changes the current folder and when it ends the
  # process.
  add_executable(ob2_fuzzreplay_fixture ${CMAKE_CURRENT_LIST_DIR}/fuzzreplay_fixture.cpp)
  target_include_directories(ob2_fuzzreplay_fixture PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(ob2_fuzzreplay_fixture PRIVATE ob2_fuzzreplay)
  foreach(mode reach none move exit)
    add_test(NAME FuzzReplay.${mode} COMMAND ob2_fuzzreplay_fixture)
    set_tests_properties(FuzzReplay.${mode} PROPERTIES LABELS fuzzreplay ENVIRONMENT OB2_FUZZREPLAY_FIXTURE=${mode})
  endforeach()
  set_tests_properties(FuzzReplay.reach PROPERTIES PASS_REGULAR_EXPRESSION "1 of them reached the code under test")
  set_tests_properties(FuzzReplay.none PROPERTIES PASS_REGULAR_EXPRESSION "no input reached the code under test")
  set_tests_properties(FuzzReplay.move PROPERTIES PASS_REGULAR_EXPRESSION "the target changed the current folder")
  set_tests_properties(FuzzReplay.exit PROPERTIES PASS_REGULAR_EXPRESSION "the target ended the process")
endif()
function(ob2_fuzzers target)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  foreach(f ${F_SOURCES})
    # A source named relative to its folder keeps its seeds there too.
    get_filename_component(f ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(n ${f} NAME_WE)
    get_filename_component(d ${f} DIRECTORY)
    if(OB2_FUZZ)
      add_executable(${n} ${f})
      target_link_libraries(${n} PRIVATE ${target} ${F_LIBS})
      target_link_options(${n} PRIVATE -fsanitize=fuzzer)
      set_property(GLOBAL APPEND PROPERTY OB2_FUZZ_TARGETS ${n})
      set(replay ${n})
      set(args -runs=0)
    elseif(OB2_TESTS)
      set(replay ${n}_replay)
      add_executable(${replay} ${f})
      # The libraries' debugging information makes most of a program's size
      # and a replay needs none of it: 130 of them stay small on disk.
      target_link_libraries(${replay} PRIVATE ${target} ${F_LIBS} ob2_fuzzreplay)
      target_link_options(${replay} PRIVATE -Wl,--strip-debug)
      ob2_test_compiler(${replay})
      set(args)
    else()
      continue()
    endif()
    if(OB2_TESTS)
      # libFuzzer reads folders only and stops at one that is missing.
      foreach(sub corpus regressions)
        if(OB2_FUZZ AND NOT IS_DIRECTORY ${d}/${n}_${sub})
          continue()
        endif()
        list(APPEND args ${d}/${n}_${sub})
      endforeach()
      add_test(NAME fuzzreplay_${n} COMMAND ${replay} ${args} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
      set_tests_properties(fuzzreplay_${n} PROPERTIES LABELS "${target};fuzzreplay")
    endif()
  endforeach()
endfunction()

# ob2_module([DEPS ...] [TEST_LIBS ...] [FUZZ_LIBS ...] [DELIVERABLE name])
# Builds the module of the calling folder. DEPS are linked publicly.
# The deliverable defaults from the folder's top-level root.
function(ob2_module)
  cmake_parse_arguments(M "" "DELIVERABLE" "DEPS;TEST_LIBS;FUZZ_LIBS" ${ARGN})
  ob2_module_name(name ${CMAKE_CURRENT_SOURCE_DIR})
  ob2_collect_sources(${CMAKE_CURRENT_SOURCE_DIR} lib tst fuz)
  if(lib)
    add_library(${name} STATIC ${lib})
    # Most of a module's compile time is the headers its sources share.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${OB2_UNITY})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  if(NOT M_DELIVERABLE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" root "${rel}")
    if(root STREQUAL "client")
      set(M_DELIVERABLE OB2Client)
    elseif(root STREQUAL "engine")
      set(M_DELIVERABLE Orba_z)
    elseif(root STREQUAL "movie")
      set(M_DELIVERABLE jxmovie)
    elseif(root STREQUAL "peerwire")
      set(M_DELIVERABLE peerwire)
    else()
      set(M_DELIVERABLE none)
    endif()
  endif()
  if(lib AND NOT M_DELIVERABLE STREQUAL "none")
    set_property(GLOBAL APPEND PROPERTY OB2_PARTS_${M_DELIVERABLE} ${name})
  endif()
  ob2_tests(${name} SOURCES ${tst} LIBS ${M_TEST_LIBS})
  ob2_fuzzers(${name} SOURCES ${fuz} LIBS ${M_FUZZ_LIBS})
  set(OB2_MODULE ${name} PARENT_SCOPE)
endfunction()

# ob2_label_module_tests(<label>): gives every test of the calling folder's
# module test executable the module's label and <label> as well.
function(ob2_label_module_tests label)
  if(NOT OB2_TESTS OR NOT OB2_MODULE)
    return()
  endif()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${label}_labels.cmake)
  file(WRITE ${file}
       "foreach(t IN LISTS ${OB2_MODULE}_test_TESTS)\n"
       "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${OB2_MODULE};${label}\")\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# The test programs, tools and benchmarks that play whole matches link the
# engine's parts the way the engine library does, so that the parts which
# connect themselves over weak defaults (the live ball-control bindings, the
# contests, the off-the-ball tasks) take part as they do in the game; linked
# as plain archives they drop out unseen and the ball lies still all match.
# The test's own module stays a plain library (its test may stand in for
# some of its entries); a program that is no module's test names none. Call
# it once every engine module is discovered.
function(ob2_link_engine_whole test module)
  if(NOT TARGET ${test})
    return()
  endif()
  get_property(engine_parts GLOBAL PROPERTY OB2_PARTS_Orba_z)
  foreach(p ${engine_parts})
    if(NOT p STREQUAL ${module})
      target_link_options(${test} PRIVATE
                          "SHELL:-Wl,--whole-archive $<TARGET_FILE:${p}> -Wl,--no-whole-archive")
      add_dependencies(${test} ${p})
    endif()
  endforeach()
  target_link_libraries(${test} PRIVATE ${engine_parts})
endfunction()
