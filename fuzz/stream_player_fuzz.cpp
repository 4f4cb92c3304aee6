// Arbitrary bytes as a stream bank file read through in-memory file
// callbacks: entry 0 opened by a stream player and, when it plays, mixed
// for a few blocks on a test output device, then stopped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/library/mixer/mix_interface.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/sound_library.h"
#include "sound/library/sound_util.h"
#include "sound/library/stream_player.h"
#include "sound/library/stream_test_files.h"
#include "tools/sound_setup_writer.h"

namespace {

using namespace sound::library;

std::shared_ptr<platform::xaudio2::TestDevice> Setup() {
  static std::shared_ptr<platform::xaudio2::TestDevice> device = [] {
    auto d = mixer::test::NextTestDevice(8);
    static tools::Bytes setup = tools::WriteMixerSetup(tools::DemoMixerSetup());
    void* window = mixer::test::TestWindow();
    woSoundInit(setup.data(), setup.size(), &window);
    mixer::test::WaitForFill(*mixer::MixEngine());
    test::MemoryStreamFiles::Install();
    woStreamInit(1);
    woStreamSetBufferSizes(0, 2048, 4, 0, 0, 2);
    woStreamAllocBuffers();
    return d;
  }();
  return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto device = Setup();
  test::MemoryStreamFiles::Get().Put("bank", std::vector<uint8_t>(data, data + size));
  if (woStreamPlay(0, "bank", 0, 0) != 0) return 0;
  for (int i = 0; i < 2000 && woStreamGetState(0) == kWoStreamStateOpening; ++i) woSoundSleepMicroseconds(50);
  for (int i = 0; i < 6 && woStreamGetState(0) == kWoStreamStatePlaying; ++i) {
    (void)woStreamGetPosition(0);
    (void)woStreamGetQueuedMs(0);
    mixer::test::ConsumeOne(*mixer::MixEngine(), *device);
  }
  woStreamStop(0);
  while (woStreamGetState(0) != 0) woSoundSleepMicroseconds(100);
  (void)woStreamGetLastResult(0);
  return 0;
}
