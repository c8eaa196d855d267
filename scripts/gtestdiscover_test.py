#!/usr/bin/env python3
"""Two ctest runs in one build folder list each test once: a small project
registers a test program of many tests through cmake/gtestdiscover.cmake,
then pairs of `ctest -N` run side by side right after the program's file
changed, as a suite and a second run in the same folder would."""
import os
import re
import subprocess
import tempfile
import unittest

MODULE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                      'cmake', 'gtestdiscover.cmake')
TESTS = 800  # enough that the test list is written in several chunks

PROJECT = f"""cmake_minimum_required(VERSION 3.20)
project(listing CXX)
find_package(GTest REQUIRED)
enable_testing()
include([==[{MODULE}]==])
set(src "#include <gtest/gtest.h>\\n")
foreach(i RANGE 1 {TESTS})
  string(APPEND src "TEST(Many, NumberedTest${{i}}WithANameLongEnoughToFillTheListsChunks) {{}}\\n")
endforeach()
file(WRITE ${{CMAKE_BINARY_DIR}}/many.cpp "${{src}}")
add_executable(many ${{CMAKE_BINARY_DIR}}/many.cpp)
target_link_libraries(many GTest::gtest_main)
ob2_gtest_discover(many)
"""


def total(output):
    m = re.search(r'Total Tests: (\d+)', output)
    return int(m.group(1)) if m else None


class GtestDiscover(unittest.TestCase):
    def test_two_runs_side_by_side_list_each_test_once(self):
        with tempfile.TemporaryDirectory() as top:
            src, build = os.path.join(top, 'src'), os.path.join(top, 'build')
            os.makedirs(src)
            with open(os.path.join(src, 'CMakeLists.txt'), 'w') as f:
                f.write(PROJECT)
            for cmd in (['cmake', '-S', src, '-B', build, '-G', 'Ninja'], ['cmake', '--build', build]):
                r = subprocess.run(cmd, capture_output=True, text=True, timeout=900)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            counts = []
            for _ in range(8):
                # A program newer than its list is what makes a run list it again.
                os.utime(os.path.join(build, 'many'))
                runs = [subprocess.Popen(['ctest', '-N'], cwd=build, stdout=subprocess.PIPE,
                                         stderr=subprocess.STDOUT, text=True) for _ in range(2)]
                counts += [total(p.communicate(timeout=300)[0]) for p in runs]
                r = subprocess.run(['ctest', '-N'], cwd=build, capture_output=True, text=True, timeout=300)
                counts.append(total(r.stdout))
            self.assertEqual(counts, [TESTS] * len(counts))


if __name__ == '__main__':
    unittest.main()
