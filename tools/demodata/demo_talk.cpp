#include "tools/demodata/demo_talk.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "script/tick_scripts/demo_talk.h"
#include "tools/demo_talk_script_writer.h"
#include "tools/writer_util.h"

namespace tools::demodata {

bool WriteDemoTalk(const std::string& folder) {
  base::Result<Bytes> image = WriteDemoTalkScript();
  if (!image.ok()) {
    std::fprintf(stderr, "demodata: demo conversation script: %s\n", image.error().what.c_str());
    return false;
  }
  const std::string path = folder + "/" + script::kDemoTalkPath;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec || !WriteFileBytes(path, *image)) {
    std::fprintf(stderr, "demodata: cannot write %s\n", script::kDemoTalkPath);
    return false;
  }
  return true;
}

}  // namespace tools::demodata
