#!/usr/bin/env python3
"""The clang pass (scripts/clang_syntax.py) on a small build of its own: a
file that gcc takes and clang refuses fails it and is named; a passing file
is remembered, and checked again once a header it reads changes; a unit on
CMake's precompiled header gets clang's own, never gcc's file beside it."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clang_syntax.py")

# A structured binding captured by a lambda: C++20 allows it, gcc 12 takes
# it, clang 14 does not.
CLANG_ONLY_ERROR = """
#include <utility>
int Sum(std::pair<int, int> p) {
    auto [a, b] = p;
    return [&] { return a + b; }();
}
"""


class ClangSyntax(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="ob2-clang-syntax-test-")
        self.root = self.dir.name
        self.cache = os.path.join(self.root, "cache")
        self.units = []

    def tearDown(self):
        self.dir.cleanup()

    def put(self, name, text):
        path = os.path.join(self.root, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def unit(self, name, text, *flags):
        path = self.put(name, text)
        command = ["/usr/bin/c++", "-std=c++20", "-Wall", "-Wno-subobject-linkage", *flags,
                   "-o", name + ".o", "-c", path]
        self.units.append({"directory": self.root, "command": " ".join(command), "file": path})
        return path

    def run_pass(self):
        with open(os.path.join(self.root, "compile_commands.json"), "w") as f:
            json.dump(self.units, f)
        r = subprocess.run([sys.executable, SCRIPT, "--jobs", "2", "--cache", self.cache, self.root],
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def test_a_clang_only_error_fails_the_pass_and_is_named(self):
        good = self.unit("good.cpp", "int Good() { return 1; }\n")
        bad = self.unit("bad.cpp", CLANG_ONLY_ERROR)
        gcc = subprocess.run(["g++", "-std=c++20", "-fsyntax-only", bad], capture_output=True, text=True)
        self.assertEqual(gcc.returncode, 0, "gcc must take the fixture: " + gcc.stderr)
        status, out = self.run_pass()
        self.assertEqual(status, 1, out)
        self.assertIn("FAILED " + bad, out)
        self.assertNotIn("FAILED " + good, out)
        self.assertIn("reference to local binding 'a'", out)
        # A failure is never remembered: the next pass checks it again.
        status, out = self.run_pass()
        self.assertEqual(status, 1, out)
        self.assertIn("1 of them unchanged since they passed, 1 fail", out)
        self.assertIn("FAILED " + bad, out)

    def test_a_passing_unit_is_checked_again_when_a_header_changes(self):
        self.put("shared.h", "inline int Shared() { return 2; }\n")
        self.unit("user.cpp", '#include "shared.h"\nint User() { return Shared(); }\n')
        status, out = self.run_pass()
        self.assertEqual(status, 0, out)
        self.assertIn("0 of them unchanged", out)
        status, out = self.run_pass()
        self.assertEqual(status, 0, out)
        self.assertIn("1 of them unchanged", out)
        self.put("shared.h", CLANG_ONLY_ERROR)
        status, out = self.run_pass()
        self.assertEqual(status, 1, out)
        self.assertIn("shared.h", out)

    def test_the_precompiled_header_is_clangs_own(self):
        # CMake's precompiled header, with gcc's compiled form beside it (a
        # file clang's driver would otherwise take and refuse).
        header = self.put("cmake_pch.hxx", "#pragma GCC system_header\n#include <vector>\n")
        self.put("cmake_pch.hxx.gch", "not a precompiled header of clang's\n")
        for i in range(2):
            # The unit names no header: std::vector comes from the precompiled one.
            self.unit("uses%d.cpp" % i, "std::vector<int> v%d;\n" % i,
                      "-DOWN%d=1" % i, "-Winvalid-pch", "-include", header)
        status, out = self.run_pass()
        self.assertEqual(status, 0, out)
        self.assertIn("2 translation units", out)
        # Its headers belong to what each unit read.
        status, out = self.run_pass()
        self.assertIn("2 of them unchanged", out)
        self.put("cmake_pch.hxx", "#include <vector>\n" + CLANG_ONLY_ERROR)
        status, out = self.run_pass()
        self.assertEqual(status, 1, out)

    def test_builds_of_one_source_at_other_levels_are_checked_once(self):
        path = self.put("sim.cpp", "int Sim() { return 3; }\n")
        for level in ("-O0", "-O2", "-O1 -fsanitize=undefined"):
            self.units.append({"directory": self.root, "file": path,
                               "command": "/usr/bin/c++ -std=c++20 %s -c %s -o sim.o" % (level, path)})
        status, out = self.run_pass()
        self.assertEqual(status, 0, out)
        self.assertIn("1 translation units (3 commands)", out)

    def test_a_source_in_a_unity_file_is_checked_there_once(self):
        # Two targets' unity files of the same members (the engine's module
        # and the match driver) and one target's own command for a member.
        member = self.put("member.cpp", CLANG_ONLY_ERROR)
        for target in ("ob2_module", "ob2_driver"):
            unity = os.path.join(self.root, "CMakeFiles", target + ".dir", "Unity", "unity_0_cxx.cxx")
            os.makedirs(os.path.dirname(unity))
            with open(unity, "w") as f:
                f.write('/* generated by CMake */\n\n#include "%s"\n' % member)
            self.units.append({"directory": self.root, "file": unity,
                               "command": "/usr/bin/c++ -std=c++20 -o CMakeFiles/%s.dir/Unity/unity_0_cxx.cxx.o -c %s"
                                          % (target, unity)})
        self.units.append({"directory": self.root, "file": member,
                           "command": "/usr/bin/c++ -std=c++20 -o CMakeFiles/ob2_other.dir/member.cpp.o -c " + member})
        status, out = self.run_pass()
        self.assertEqual(status, 1, out)
        self.assertIn("1 translation units (3 commands)", out)
        self.assertIn("FAILED " + os.path.join(self.root, "CMakeFiles", "ob2_module.dir"), out)

    def test_targets_the_build_compiles_with_clang_are_left_to_it(self):
        self.unit("checked.cpp", "int Checked() { return 4; }\n")
        path = self.put("test.cpp", CLANG_ONLY_ERROR)
        self.units.append({"directory": self.root, "file": path,
                           "command": "/usr/bin/c++ -std=c++20 -o dir/CMakeFiles/ob2_x_test.dir/test.cpp.o -c " + path})
        self.put("clang-compiled-targets.txt", "ob2_x_test\n")
        status, out = self.run_pass()
        self.assertEqual(status, 0, out)
        self.assertIn("1 translation units (1 commands)", out)
        self.assertIn("1 more commands are the build's own clang compiles", out)
        # Without the list the unit is checked, and fails.
        os.unlink(os.path.join(self.root, "clang-compiled-targets.txt"))
        status, out = self.run_pass()
        self.assertEqual(status, 1, out)
        self.assertIn("FAILED " + path, out)


if __name__ == "__main__":
    unittest.main()
