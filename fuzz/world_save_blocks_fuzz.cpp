// The world map's six save blocks from a random save image, then 60 frames
// of the world map: the image is loaded (or refused, every block then
// reset), field mode starts on the demo-sized world, its tasks run, and the
// blocks are saved again into an image that loads back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/world_fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::WorldEnv env(false);
  env.NewGame();
  if (!ReadSaveImage(data, size)) CHECK(ReadSaveImage(nullptr, 0));
  env.Start();
  env.Frames(60);
  std::vector<uint8_t> image(GetSaveImageSize());
  CHECK(WriteSaveImage(image.data(), image.size()));
  CHECK(ReadSaveImage(image.data(), image.size()));
  env.End();
  return 0;
}
