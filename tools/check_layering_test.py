#!/usr/bin/env python3
"""Runs the layering check on small trees: clean, with an upward include, with a cycle."""
import tempfile
import unittest

from check_test_util import checker_runner, write

run = checker_runner("check_layering.py")


class LayeringCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        # low <- mid <- top; mid keeps "hidden" to itself; tests of low may use "helpers".
        write(self.root, "low/CMakeLists.txt", "kw_library(low TEST_DEPS helpers)\n")
        write(self.root, "low/low.h", "#pragma once\n")
        write(self.root, "low/low_test.cpp", '#include "helpers/make.h"\n')
        write(self.root, "helpers/CMakeLists.txt", "kw_library(helpers DEPS low)\n")
        write(self.root, "helpers/make.h", '#include "low/low.h"\n')
        write(self.root, "hidden/CMakeLists.txt", "kw_library(hidden)\n")
        write(self.root, "hidden/hidden.h", "#pragma once\n")
        write(self.root, "mid/CMakeLists.txt",
              "# the middle layer\nkw_library(mid SUBDIRS parts DEPS low PRIVATE_DEPS hidden)\n")
        write(self.root, "mid/parts/part.h", '#include "low/low.h"\n#include "hidden/hidden.h"\n')
        write(self.root, "mid/mid.cpp", '#include "mid/parts/part.h"\n')
        write(self.root, "top/CMakeLists.txt", "kw_library(top DEPS mid)\n")
        write(self.root, "top/top.cpp", '#include <vector>\n#include "mid/parts/part.h"\n#include "low/low.h"\n')

    def tearDown(self):
        self.dir.cleanup()

    def test_clean_tree_passes(self):
        code, out = run(self.root)
        self.assertEqual(code, 0, out)

    def test_upward_and_unlinked_includes_are_named(self):
        write(self.root, "low/low.cpp", '#include "low/low.h"\n#include "mid/parts/part.h"\n')
        write(self.root, "top/more.cpp", '#include "hidden/hidden.h"\n')
        code, out = run(self.root)
        self.assertEqual(code, 1)
        self.assertIn('low/low.cpp:2: includes "mid/parts/part.h" of library mid, which low does not link', out)
        self.assertIn('top/more.cpp:1: includes "hidden/hidden.h" of library hidden, which top does not link', out)
        self.assertIn("2 problem(s)", out)

    def test_a_test_aid_of_another_folder_brings_its_includes(self):
        write(self.root, "mid/mid_test_util.h", '#include "hidden/hidden.h"\n')
        write(self.root, "top/top_test.cpp", '#include "mid/mid_test_util.h"\n')
        code, out = run(self.root)
        self.assertEqual(code, 1)
        self.assertIn('top/top_test.cpp:1: includes "hidden/hidden.h" of library hidden through '
                      '"mid/mid_test_util.h", which the tests of top do not link', out)
        write(self.root, "top/CMakeLists.txt", "kw_library(top DEPS mid TEST_DEPS hidden)\n")
        code, out = run(self.root)
        self.assertEqual(code, 0, out)

    def test_an_executable_beside_a_library_is_checked_against_its_own_links(self):
        write(self.root, "low/CMakeLists.txt",
              "kw_library(low TEST_DEPS helpers)\nadd_executable(tool tool.cpp)\ntarget_link_libraries(tool PRIVATE low mid)\n")
        write(self.root, "low/tool.cpp", '#include "mid/parts/part.h"\n')
        code, out = run(self.root)
        self.assertEqual(code, 0, out)
        write(self.root, "low/low.cpp", '#include "mid/parts/part.h"\n')
        write(self.root, "low/tool.cpp", '#include "top/top.h"\n')
        write(self.root, "top/top.h", "#pragma once\n")
        code, out = run(self.root)
        self.assertIn('low/low.cpp:1: includes "mid/parts/part.h" of library mid, which low does not link', out)
        self.assertIn('low/tool.cpp:1: includes "top/top.h" of library top, which tool does not link', out)

    def test_library_cycle_fails(self):
        write(self.root, "low/CMakeLists.txt", "kw_library(low DEPS top)\n")
        code, out = run(self.root)
        self.assertEqual(code, 1)
        self.assertRegex(out, r"library cycle: (low -> top -> mid -> low|mid -> low -> top -> mid|top -> mid -> low -> top)")


if __name__ == "__main__":
    unittest.main()
