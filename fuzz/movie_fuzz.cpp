// Arbitrary bytes as a movie file through the libav movie kit: header
// decoding, then up to 16 pictures taken (every plane byte the picture
// claims is read), handed back, with the loop switch on, while the second
// audio track plays on a test device that takes a few blocks per picture.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/criware/libav_kit.h"
#include "platform/xaudio2/xaudio2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::criware;
  static LibavKit kit;
  static const std::string path = "/tmp/kw_movie_fuzz_" + std::to_string(getpid()) + ".dat";
  static bool ready = kit.InitializeAtom() && kit.InitializeMana();
  if (!ready) return 0;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::unique_ptr<ManaPlayer> player = kit.CreatePlayer();
  player->SetFile(path.c_str());
  player->DecodeHeader();
  if (player->GetStatus() != kManaError) {
    auto device = std::make_shared<platform::xaudio2::TestDevice>(2);
    platform::xaudio2::UseDeviceOnce(device);
    player->SetAudioTrack(1);
    player->Loop(true);
    player->Start();
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i) {
      ManaFrame frame;
      if (!player->ReferFrame(&frame)) break;
      if (frame.width > kManaMaxWidth || frame.height > kManaMaxHeight) __builtin_trap();
      const ManaPlane* planes[3] = {&frame.y, &frame.u, &frame.v};
      for (int p = 0; p < 3; ++p) {
        const uint32_t rows = p ? (frame.height + 1) / 2 : frame.height;
        for (uint32_t r = 0; r < rows; ++r)
          for (uint32_t x = 0; x < planes[p]->rowWidth; ++x) sum += planes[p]->data[r * planes[p]->pitch + x];
      }
      player->ReleaseFrame(frame);
      device->Consume(4);
    }
    (void)sum;
    player->Stop();
    platform::xaudio2::UseDeviceOnce(nullptr);
  }
  std::remove(path.c_str());
  return 0;
}
