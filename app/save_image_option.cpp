// The save-image test aid: load, then write back atomically.
#include "app/save_image_option.h"

#include <vector>

#include "engine/file/load_file.h"
#include "game/save/save_image.h"
#include "platform/win32/shell.h"

namespace {
std::string gPath;
// 64 MiB, or 67,108,864 bytes: the limit handed to the file read.
constexpr size_t kMaxImageBytes = 64u << 20;
}  // namespace

void SetSaveImageOption(const std::string& path) { gPath = path; }

void RunSaveImageOption() {
  if (gPath.empty()) return;
  // With no file at the path, loading is skipped and the current image is still written there.
  if (platform::win32::PathExists(gPath)) {
    base::Result<std::string> bytes = platform::win32::ReadRegularFile(gPath, kMaxImageBytes);
    base::Status loaded =
        bytes ? game::save::ReadSaveImageChecked(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size())
              : base::Status(bytes.error());
    if (loaded) {
      DebugPrintf("save image loaded from %s\n", gPath.c_str());
    } else {
      DebugPrintf("save image refused, new game: %s\n", loaded.error().In(gPath).ToString().c_str());
      // A file that could not be read and an image that was refused both end here, and the game
      // goes on as a new one.
      ReadSaveImage(nullptr, 0);
    }
  }
  std::vector<uint8_t> image(GetSaveImageSize());
  // The file is written only after the image was built, so a failed build leaves an existing file
  // as it was.
  if (WriteSaveImage(image.data(), image.size()) && platform::win32::WriteFileAtomic(gPath, image.data(), image.size()))
    DebugPrintf("save image written to %s (%zu bytes)\n", gPath.c_str(), image.size());
  else
    DebugPrintf("save image could not be written to %s\n", gPath.c_str());
}
