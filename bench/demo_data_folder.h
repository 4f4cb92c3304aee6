// A temporary folder holding the demo data, for the benchmarks that start
// the game program on it: made under $TMPDIR (else /tmp), the demodata
// program (KW_DEMODATA, set by the build) writes "<root>/Data64" into it,
// and the folder goes with the object. A child forked from the benchmark
// leaves by _exit and so never removes it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace bench {

class DemoDataFolder {
 public:
  explicit DemoDataFolder(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + ".XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      error_ = "no temporary folder";
      return;
    }
    root_ = pattern;
    data_ = root_ + "/Data64";
    const std::string make = std::string("'") + KW_DEMODATA + "' '" + data_ + "' >/dev/null";
    if (std::system(make.c_str()) != 0) error_ = "demodata failed";
  }
  ~DemoDataFolder() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  DemoDataFolder(const DemoDataFolder&) = delete;
  DemoDataFolder& operator=(const DemoDataFolder&) = delete;

  bool ok() const { return error_ == nullptr; }
  // Why the folder is not usable (null when it is).
  const char* error() const { return error_; }
  // The temporary folder and the demo data folder in it.
  const std::string& root() const { return root_; }
  const std::string& data() const { return data_; }

 private:
  std::string root_;
  std::string data_;
  const char* error_ = nullptr;
};

}  // namespace bench
