#!/usr/bin/env python3
"""Tests of scripts/layers.py on small client trees of their own: a tree
that keeps its layers passes, and each planted fault fails, named."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

LAYERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'layers.py')

ORDER = '''# lowest first
set(OB2_CLIENT_LAYERS
  core          # the bottom
  "net data"    # peers
  ui
  "screens/base screens/*"
  screens/top
  .
)
'''

# A clean tree: every include and every DEPS points down; test code and
# TEST_LIBS reach up, as they may.
CLEAN = {
    'client/CMakeLists.txt': ORDER,
    'client/core/CMakeLists.txt': 'ob2_module(DEPS ob2platform TEST_LIBS ob2_client_ui)\n',
    'client/core/a.h': '#pragma once\n',
    'client/core/a.cpp': '#include "client/core/a.h"\n',
    'client/core/a_test.cpp': '#include "client/core/a.h"\n#include "client/ui/u.h"\n',
    'client/core/a_fuzz.cpp': '#include "client/screens/top/t.h"\n',
    'client/core/core_test_support.h': '#include "client/ui/u.h"\n',
    'client/core/old.h': '// #include "client/ui/u.h" (no longer)\n',
    'client/net/CMakeLists.txt': 'ob2_module(DEPS ob2_client_core  # not ob2_client_ui\n           FUZZ_LIBS ob2_client_ui)\n',
    'client/net/n.h': '#include "client/core/a.h"\n',
    'client/data/CMakeLists.txt': ('ob2_module(DEPS ob2_client_core)\n'
                                   'target_link_libraries(ob2_client_data_test PRIVATE ob2_client_ui)\n'),
    'client/data/d.h': '#include "client/core/a.h"\n',
    'client/ui/CMakeLists.txt': 'ob2_module(DEPS ob2_client_net\n                ob2_client_data)\n',
    'client/ui/u.h': '#include "client/net/n.h"\n#include "client/data/d.h"\n',
    'client/ui/sub/deep.h': '#include "client/ui/u.h"\n',
    'client/screens/base/CMakeLists.txt': 'ob2_module(DEPS ob2_client_ui)\n',
    'client/screens/base/b.h': '#include "client/ui/sub/deep.h"\n',
    'client/screens/other/CMakeLists.txt': 'ob2_module(DEPS ob2_client_ui)\n',
    'client/screens/other/o.h': '#include "client/ui/u.h"\n',
    'client/screens/top/CMakeLists.txt': 'ob2_module(DEPS ob2_client_screens_base ob2_client_screens_other)\n',
    'client/screens/top/t.h': '#include "client/screens/base/b.h"\n#include "client/screens/other/o.h"\n',
    'client/main.cpp': '#include "client/screens/top/t.h"\n#include "client/core/a.h"\n',
}


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w') as f:
            f.write(text)


def run(root, *args):
    p = subprocess.run([sys.executable, LAYERS, *args, root], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


class Tree(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix='layers_test_')
        self.addCleanup(shutil.rmtree, self.root)

    def plant(self, changes):
        files = dict(CLEAN)
        for path, text in changes.items():
            files[path] = files.get(path, '') + text
        write_tree(self.root, files)


class Check(Tree):
    def test_a_tree_that_keeps_its_layers_passes(self):
        self.plant({})
        self.assertEqual(run(self.root), (0, ''))

    def test_each_planted_fault_fails_naming_it(self):
        cases = [
            ('upward include', {'client/core/a.h': '#include "client/ui/u.h"\n'},
             'client/core/a.h:2: includes client/ui/u.h: client/ui is above client/core'),
            ('include beside, in one entry', {'client/net/n.h': '#include "client/data/d.h"\n'},
             'client/net/n.h:2: includes client/data/d.h: client/data is beside client/net'),
            ('include beside, under a pattern', {'client/screens/other/o.h': '#include "client/screens/base/b.h"\n'},
             'client/screens/other/o.h:2: includes client/screens/base/b.h: '
             'client/screens/base is beside client/screens/other'),
            ('upward include from a subfolder', {'client/ui/sub/deep.h': '#  include "client/screens/top/t.h"\n'},
             'client/ui/sub/deep.h:2: includes client/screens/top/t.h: client/screens/top is above client/ui'),
            ('upward include of the entry', {'client/screens/top/t.h': '#include "client/main.cpp"\n'},
             'client/screens/top/t.h:3: includes client/main.cpp: client is above client/screens/top'),
            ('upward DEPS', {'client/net/CMakeLists.txt': 'ob2_module(DEPS ob2_client_ui)\n'},
             'client/net/CMakeLists.txt:3: links ob2_client_ui: client/ui is above client/net'),
            ('upward DEPS after a keyword', {'client/core/CMakeLists.txt': 'ob2_module(TEST_LIBS x DEPS\n ob2_client_net)\n'},
             'client/core/CMakeLists.txt:3: links ob2_client_net: client/net is above client/core'),
            ('DEPS beside', {'client/data/CMakeLists.txt': 'ob2_module(DEPS ob2_client_net)\n'},
             'client/data/CMakeLists.txt:3: links ob2_client_net: client/net is beside client/data'),
            ('upward link of the library itself',
             {'client/data/CMakeLists.txt': 'target_link_libraries(ob2_client_data PUBLIC ob2_client_ui)\n'},
             'client/data/CMakeLists.txt:3: links ob2_client_ui: client/ui is above client/data'),
            ('a library no folder makes', {'client/ui/CMakeLists.txt': 'ob2_module(DEPS ob2_client_nowhere)\n'},
             'client/ui/CMakeLists.txt:3: links ob2_client_nowhere: no client folder makes it'),
            ('a folder on no layer', {'client/extra/e.h': '#include "client/core/a.h"\n'},
             'client/extra: on no layer of OB2_CLIENT_LAYERS (client/CMakeLists.txt)'),
            # Product code whose name holds a test word is checked all the same.
            ('a product source named like a test helper', {'client/core/contest_board.cpp': '#include "client/ui/u.h"\n'},
             'client/core/contest_board.cpp:1: includes client/ui/u.h: client/ui is above client/core'),
            ('a test-named header a product source includes',
             {'client/core/a.cpp': '#include "client/core/core_test_support.h"\n'},
             'client/core/core_test_support.h:1: includes client/ui/u.h: client/ui is above client/core'),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                shutil.rmtree(self.root)
                self.plant(changes)
                code, out = run(self.root)
                self.assertEqual(code, 1, out)
                self.assertEqual(out.strip().splitlines(), [expected])


class Circles(Tree):
    def test_the_largest_circle_counts_headers_with_their_sources(self):
        # a.cpp (unit a) includes b.h, b.h includes a.h: units a and b, three
        # files; u.h and deep.h only point one way.
        self.plant({'client/core/b.h': '#include "client/core/a.h"\n',
                    'client/core/a.cpp': '#include "client/core/b.h"\n',
                    'client/core/b_part.cpp': '#include "client/core/b.h"\n'})
        code, out = run(self.root, '--cycles')
        self.assertEqual(code, 0, out)
        self.assertEqual(out.splitlines()[0], 'largest include circle: 2 units, 4 files, in client/core')
        self.assertEqual(out.splitlines()[-1], 'largest folder circle: 0 folders')

    def test_folders_that_include_each_other_make_a_folder_circle(self):
        # core/a.cpp -> ui/u.h -> net/n.h and data/d.h -> core/a.h: four
        # folders in one circle.
        self.plant({'client/core/a.cpp': '#include "client/ui/u.h"\n'})
        code, out = run(self.root, '--cycles')
        self.assertEqual(code, 0, out)
        self.assertEqual(out.splitlines()[-1], 'largest folder circle: 4 folders: '
                                               'client/core, client/data, client/net, client/ui')

    def test_a_tree_without_a_circle_says_so(self):
        self.plant({})
        code, out = run(self.root, '--cycles')
        self.assertEqual((code, out), (0, 'largest include circle: 0 units, 0 files, in none\n'
                                          'largest folder circle: 0 folders\n'))


@unittest.skipUnless(shutil.which('c++') and shutil.which('ar') and shutil.which('nm'), 'needs c++, ar and nm')
class Archives(Tree):
    def archive(self, build, folder, source):
        obj = os.path.join(self.root, folder.replace('/', '_') + '.o')
        src = obj[:-2] + '.cpp'
        with open(src, 'w') as f:
            f.write(source)
        subprocess.run(['c++', '-c', src, '-o', obj], check=True)
        out = os.path.join(build, 'client', folder)
        os.makedirs(out, exist_ok=True)
        subprocess.run(['ar', 'rcs', os.path.join(out, 'libob2_client_%s.a' % folder.replace('/', '_')), obj],
                       check=True)

    def test_a_lower_library_calling_a_higher_one_fails(self):
        self.plant({})
        build = os.path.join(self.root, 'build')
        self.archive(build, 'core', 'int CoreValue() { return 1; }\n')
        self.archive(build, 'ui', 'int CoreValue();\nint UiValue() { return CoreValue() + 1; }\n')
        self.assertEqual(run(self.root, '--archives', build), (0, ''))
        # The core now calls up into the ui through a declaration of its own,
        # which no include shows.
        self.archive(build, 'core', 'int UiValue();\nint CoreValue() { return 1; }\nint Twice() { return 2 * UiValue(); }\n')
        code, out = run(self.root, '--archives', build)
        self.assertEqual(code, 1, out)
        self.assertEqual(out.strip(), 'libob2_client_core.a uses 1 symbols of libob2_client_ui.a, '
                                      'a library not below it: UiValue()')


if __name__ == '__main__':
    unittest.main()
