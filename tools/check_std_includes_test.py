#!/usr/bin/env python3
"""Runs the standard include check on small trees."""
import tempfile
import unittest

from check_test_util import checker_runner, write

run = checker_runner("check_std_includes.py")


class StdIncludeCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        # lib/a.h brings <vector> and <cstdint>; lib/b.h includes a.h beside it.
        write(self.root, "lib/a.h", "#pragma once\n#include <cstdint>\n#include <vector>\n")
        write(self.root, "lib/b.h", '#pragma once\n#include "a.h"\n')

    def tearDown(self):
        self.dir.cleanup()

    def test_uses_found_through_own_and_project_includes(self):
        write(self.root, "lib/c.cpp",
              "#include <lib/b.h>\n#include <cstdio>\n"
              "std::vector<uint32_t> v;\n"
              "size_t n = std::snprintf(nullptr, 0, \"x\");\n")
        self.assertEqual(run(self.root), (0, ""))

    def test_missing_headers_are_named_with_their_line(self):
        write(self.root, "lib/c.cpp",
              '#include "lib/a.h"\n'
              "void F() {\n"
              "  std::string s;\n"
              "  std::memcpy(nullptr, nullptr, 0);\n"
              "  auto p = std::make_unique<int>(1);\n"
              "  std::lock_guard<std::mutex> lock(m);\n"
              "  std::ranges::sort(v);\n"
              "}\n")
        code, out = run(self.root)
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), [
            "lib/c.cpp:3: uses std::string without <string>",
            "lib/c.cpp:4: uses std::memcpy without <cstring>",
            "lib/c.cpp:5: uses std::make_unique without <memory>",
            "lib/c.cpp:6: uses std::lock_guard without <mutex>",
            "lib/c.cpp:6: uses std::mutex without <mutex>",
            "lib/c.cpp:7: uses std::ranges::sort without <algorithm>",
        ])

    def test_c_names_without_std(self):
        # A C file with the C headers passes; one without them names each use.
        write(self.root, "lib/ok.c",
              "#include <stdint.h>\n#include <string.h>\nuint8_t b; int F(void) { return (int)strlen(\"\"); }\n")
        write(self.root, "lib/bad.c", "int64_t x;\nvoid F(char* d) { memset(d, 0, 1); }\n")
        code, out = run(self.root)
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), ["lib/bad.c:1: uses int64_t without <cstdint>",
                                            "lib/bad.c:2: uses memset without <cstring>"])

    def test_names_several_headers_declare(self):
        # size_t from <cstring>, std::pair from <map>, std::swap from <vector>,
        # std::size from <array>, std::move from <algorithm>.
        write(self.root, "lib/c.cpp",
              "#include <array>\n#include <cstring>\n#include <map>\n#include <vector>\n"
              "size_t n; std::pair<int, int> p; std::array<int, 2> q; auto m = std::size(q);\n"
              "void F(std::vector<int>& a, std::vector<int>& b) { std::swap(a, b); }\n")
        write(self.root, "lib/d.cpp", "#include <algorithm>\nint a, b; int F() { return std::move(a); }\n")
        self.assertEqual(run(self.root), (0, ""))

    def test_comments_literals_and_own_names_are_not_uses(self):
        write(self.root, "lib/c.cpp",
              "// std::string in a comment\n"
              "/* std::vector<int>\n   std::function */\n"
              'const char* s = "std::map<int, int> memcpy(";\n'
              'const char* r = R"x(std::set<int> ")x";\n'
              "char q = '\"'; int big = 1'000'000;\n"
              "int strlen(const char*);  // the project's own\n"
              "int n = strlen(s);\n"
              "#include <lib/missing_in_comment.h> // std::atomic\n")
        self.assertEqual(run(self.root), (0, ""))

    def test_build_and_third_party_folders_are_not_read(self):
        for folder in ("build", "build-gcc", "third_party"):
            write(self.root, folder + "/x.cpp", "std::vector<int> v;\n")
        self.assertEqual(run(self.root), (0, ""))


if __name__ == "__main__":
    unittest.main()
