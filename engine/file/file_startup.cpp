/*
 * Brings up the file-handle pool and its task, then tries each listed archive in turn, carrying on
 * past failures and stopping early only at a cancel point.
 */
#include "engine/file/file_startup.h"

#include <string>

#include "engine/cancel.h"
#include "engine/file/file_handle.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/file/sim_file.h"

int64_t MountArchives() {
  // "mg" is listed twice; the table keeps the first mount.
  static const char* const kArchives[] = {"mg",  "chat", "ai", "btl", "chara",  "common", "effect", "item",
                                          "map", "menu", "mg", "npc", "string", "snd",    "UI"};
  FileHandlePoolInit();
  engine::file::FileHandleStartPollTask();
  ArchiveTable* table = GetArchiveTable();
  int64_t result = 0;
  for (const char* name : kArchives) {
    // Each archive is a cancel point of the start-up: those after it stay
    // unmounted.
    if (engine::CancelPoint("archive mount")) break;
    std::string path = std::string("sim:/") + name + ".svo";
    base::Error why;
    result = table->Mount("sim:", name, path.c_str(), &why);
    if (result < 0 && result != VX::File::NO_SUCH_FILE)
      DebugPrintf("archive not mounted: %s\n", why.ToString().c_str());
  }
  // Reflects only the last mount tried, so earlier failures do not show; 0 if cancelled before the
  // first.
  return result;
}
