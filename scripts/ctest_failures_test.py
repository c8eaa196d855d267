#!/usr/bin/env python3
"""Tests of scripts/ctest_failures.py on a small CTest log of its own: the
failed tests' reasons are printed, the passed tests' are not."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'ctest_failures.py')

SEP = '-' * 58


def section(n, name, output, result):
    return '\n'.join([
        SEP, f'{n}/3 Testing: {name}', f'{n}/3 Test: {name}', 'Command: "x"',
        f'"{name}" start time: Jan 01 10:55 UTC', 'Output:', SEP, *output,
        '<end of output>', 'Test time =   1.00 sec', SEP, result,
        f'"{name}" end time: Jan 01 10:56 UTC', SEP, ''])


LOG = 'Start testing: Jan 01 10:55 UTC\n' + ''.join([
    section(1, 'Walk.Passed', ['FAIL: only a word in a passed test', 'fine'], 'Test Passed.'),
    section(2, 'Walk.Failed', ['step 1', 'FAIL: no line: [Pane] shown', '--- output',
                               *[f'line {i}' for i in range(30)]], 'Test Failed.'),
    section(3, 'Walk.Readings', ['FAIL: texts not read on the screens:',
                                 *[f'  screen{i}: "text {i}"' for i in range(25)],
                                 'run.sh: after', '  indented but after an unindented line'], 'Test Failed.'),
    section(4, 'Unit.Failed', ['[  FAILED  ] Suite.Case'], 'Test Failed.'),
    # A test with a pass pattern that its output lacks: a reason, no "Test Failed.".
    section(5, 'Walk.NoPass', ['FAIL: the next goal: the run ended first'],
            'Test Fail Reason:\nRequired regular expression not found. Regex=[PASS\n]'),
])


class CtestFailures(unittest.TestCase):
    def run_on(self, text, *extra):
        with tempfile.TemporaryDirectory() as build:
            os.makedirs(os.path.join(build, 'Testing', 'Temporary'))
            with open(os.path.join(build, 'Testing', 'Temporary', 'LastTest.log'), 'w') as f:
                f.write(text)
            return subprocess.run([sys.executable, SCRIPT, build, *extra],
                                  capture_output=True, text=True)

    def test_prints_each_failed_tests_fail_lines_and_its_outputs_end(self):
        r = self.run_on(LOG, '5')
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn('=== Walk.Failed', out)
        self.assertIn('  FAIL: no line: [Pane] shown', out)
        self.assertIn('  line 29', out)
        self.assertIn('  line 25', out)
        self.assertNotIn('line 24', out)   # only the last 5 lines
        self.assertIn('=== Unit.Failed', out)
        self.assertIn('[  FAILED  ] Suite.Case', out)
        self.assertNotIn('Walk.Passed', out)
        self.assertNotIn('only a word', out)
        self.assertIn('=== Walk.NoPass', out)
        self.assertIn('  FAIL: the next goal: the run ended first', out)
        self.assertIn('4 failed test(s)', out)

    def test_a_fail_lines_indented_reasons_go_with_it_up_to_twenty(self):
        out = self.run_on(LOG, '1').stdout
        reasons = out.split('=== Walk.Readings')[1].split('--- the end of its output:')[0]
        self.assertIn('screen0: "text 0"', reasons)
        self.assertIn('screen19: "text 19"', reasons)
        self.assertNotIn('screen20', reasons)
        self.assertNotIn('indented but after', reasons)

    def test_a_missing_log_is_an_error(self):
        with tempfile.TemporaryDirectory() as build:
            r = subprocess.run([sys.executable, SCRIPT, build], capture_output=True, text=True)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn('LastTest.log', r.stderr)


if __name__ == '__main__':
    unittest.main()
