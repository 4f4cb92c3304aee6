// Arbitrary bytes as "snd/STRCONFIG.STP": the table loaded, every pack (at
// most eight) opened in a voice slot with its labels in the voice
// dictionary and their lengths read from the cues, renamed for English and
// opened again, then unloaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/game/label_dictionary.h"
#include "sound/game/stream_channel.h"
#include "sound/game/voice_pack.h"
#include "sound/library/sound_library.h"
#include "tools/sound_setup_writer.h"

namespace {

void OpenEveryPack() {
  const size_t count = GetStreamPackTable().packs.size();
  for (size_t i = 0; i < count && i < 8; ++i) {
    if (!ChangeVoicePack(1, int32_t(i), 3, nullptr)) continue;
    const StreamChannel* c = GetStreamChannel(uint32_t(GetStreamPackSlot(1)->channel));
    for (uint32_t k = 0; c && k < GetVoiceLabelCount(&c->labels) && k < 32; ++k) {
      const std::string label(LabelTable::GetRecord(&c->labels.labels, k));
      (void)GetVoiceLength(label.c_str());
    }
    UnloadVoicePack(1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    static tools::Bytes setup = tools::WriteMixerSetup(tools::DemoMixerSetup());
    woSoundInitNoWindow(setup.data(), setup.size());
    InitStreamSystem(60);
    SetStreamRoot("sim:/stream/");
    return true;
  }();
  (void)ready;
  std::vector<uint8_t> image(data, data + size);
  LoadStreamPackTable(image.data(), uint32_t(image.size()));
  OpenEveryPack();
  AddEnglishVoiceLabels();
  OpenEveryPack();
  LoadStreamPackTable(nullptr, 0);
  return 0;
}
