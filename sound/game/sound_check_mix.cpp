// sound_check_mix REFERENCE OUT: what the game's sound check should play for
// the demo data's "snd/SPEECH.KRS", mixed block by block here: the sound
// library set up from the demo mixer set-up on a hidden window and a test
// device, the reference speech image played on a channel as the sound check
// plays it, and each block the mixer makes from then on (256 frames of 8
// floats) written to OUT until the channel has ended and two more blocks.
// The sound end-to-end test compares the game's capture with it.
#include <cstdio>
#include <string>
#include <vector>

#include "sound/library/mixer/mix_interface.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/sound_library.h"
#include "tools/sound_setup_writer.h"
#include "tools/sound_writer.h"
#include "tools/writer_util.h"

namespace mixer = sound::library::mixer;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sound_check_mix REFERENCE OUT\n");
    return 2;
  }
  base::Result<tools::Bytes> image = tools::ReferenceSpeechImage(argv[1]);
  if (!image.ok()) {
    std::fprintf(stderr, "sound_check_mix: %s: %s\n", image.error().file.c_str(), image.error().what.c_str());
    return 1;
  }
  auto device = mixer::test::NextTestDevice();
  void* window = mixer::test::TestWindow();
  const tools::Bytes setup = tools::WriteMixerSetup(tools::DemoMixerSetup());
  if (woSoundInit(setup.data(), setup.size(), &window) != 0 || mixer::MixEngine() == nullptr ||
      !mixer::test::WaitForFill(*mixer::MixEngine())) {
    std::fprintf(stderr, "sound_check_mix: the sound library did not start\n");
    return 1;
  }
  int32_t channel = woMixAllocChannel();
  if (channel < 0 ||
      woMixSetSample(channel, ChunkId("IS14"), image->data(), uint32_t(image->size()), nullptr, 0) != 0) {
    std::fprintf(stderr, "sound_check_mix: the speech image was refused\n");
    return 1;
  }
  woMixPlay(channel);
  tools::Bytes out;
  int after = 0;
  for (int block = 0; block < 1000 && after < 2; ++block) {
    if (!mixer::test::ConsumeOne(*mixer::MixEngine(), *device)) {
      std::fprintf(stderr, "sound_check_mix: the mixer stopped\n");
      return 1;
    }
    const float* b = woMixGetOutputBlock();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(b);
    out.insert(out.end(), bytes, bytes + mixer::kBlockFrames * 8 * sizeof(float));
    if (woMixIsFinished(channel)) ++after;
  }
  woSoundTerm();
  if (!tools::WriteFileBytes(argv[2], out)) {
    std::fprintf(stderr, "sound_check_mix: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
