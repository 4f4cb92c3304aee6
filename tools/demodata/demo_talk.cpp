/*
 * Each public function builds its script image in memory and passes it to one helper, which checks
 * the image before it touches the disk.
 */
#include "tools/demodata/demo_talk.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "script/tick_scripts/demo_battle.h"
#include "script/tick_scripts/demo_talk.h"
#include "tools/demo_battle_script_writer.h"
#include "tools/demo_talk_script_writer.h"
#include "tools/writer_util.h"

namespace tools::demodata {

namespace {

// Writes FOLDER/PATH from the writer's image; false (reason printed) when
// it cannot.
bool WriteScript(const std::string& folder, const char* path, const char* what, const base::Result<Bytes>& image) {
  if (!image.ok()) {
    std::fprintf(stderr, "demodata: %s script: %s\n", what, image.error().what.c_str());
    return false;
  }
  const std::string file = folder + "/" + path;
  std::error_code ec;
  // The return value is ignored because it is false for a directory that already exists too; only
  // ec tells a failure, so a second run into the same folder goes on.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  if (ec || !WriteFileBytes(file, *image)) {
    std::fprintf(stderr, "demodata: cannot write %s\n", path);
    return false;
  }
  return true;
}

}  // namespace

bool WriteDemoTalk(const std::string& folder) {
  return WriteScript(folder, script::kDemoTalkPath, "demo conversation", WriteDemoTalkScript());
}

// Needs no earlier WriteDemoTalk call, since the helper creates the parent directory itself.
bool WriteDemoBattle(const std::string& folder) {
  return WriteScript(folder, script::kDemoBattlePath, "demo battle", WriteDemoBattleScript());
}

}  // namespace tools::demodata
