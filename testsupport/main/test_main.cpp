// The entry of the test programs. A library's test files make one program;
// "--kw_source=FOLDER/FILE_test.cpp" runs only the tests defined in that file,
// which is how ctest runs each file as a test of its own. Without it every
// test of the program runs, and --gtest_filter works as usual.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool EndsWithPath(const char* file, const std::string& rel) {
  const size_t n = std::strlen(file);
  if (n < rel.size()) return false;
  if (std::strcmp(file + n - rel.size(), rel.c_str()) != 0) return false;
  return n == rel.size() || file[n - rel.size() - 1] == '/';
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string source;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--kw_source=", 12) == 0) {
      source = argv[i] + 12;
    } else {
      std::fprintf(stderr, "test_main: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (!source.empty()) {
    // The filter names every test registered from that file; a file whose
    // tests cannot be found fails rather than passing on no test.
    std::string filter;
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit->total_test_suite_count(); ++s) {
      const ::testing::TestSuite* suite = unit->GetTestSuite(s);
      for (int t = 0; t < suite->total_test_count(); ++t) {
        const ::testing::TestInfo* info = suite->GetTestInfo(t);
        if (!EndsWithPath(info->file(), source)) continue;
        if (!filter.empty()) filter += ':';
        filter += std::string(info->test_suite_name()) + "." + info->name();
      }
    }
    if (filter.empty()) {
      std::fprintf(stderr, "test_main: no test is defined in %s\n", source.c_str());
      return 1;
    }
    GTEST_FLAG_SET(filter, filter);
  }
  return RUN_ALL_TESTS();
}
