// Seeds for sound_bank_fuzz (the demo bank, layered and delayed sounds, VAG
// and "IS14" sounds, separate-data offsets) and sound_3d_fuzz (the demo 3D
// block and one with gaps between its sets).
#include "fuzz/fuzz_seeds.h"
#include "tools/sound_bank_writer.h"
#include "tools/sound_writer.h"

namespace {

fuzz::Register banks("sound_bank_fuzz", [](const fuzz::Emit& emit) {
  emit("demo", tools::WriteSoundBank(tools::DemoSoundBank()).image);
  tools::SoundBankDesc d = tools::DemoSoundBank();
  tools::SoundBankSound head = d.sounds[0];
  head.extraLayers = 3;
  head.layerMode = 3;
  tools::SoundBankSound delayed = d.sounds[1];
  delayed.delay = 150;
  delayed.nextLayer = 0;
  d.sounds = {head, delayed, delayed, d.sounds[0]};
  emit("layers", tools::WriteSoundBank(d).image);
  tools::SoundBankSound vag;
  vag.formatType = 2;
  vag.format = tools::VagFormatBlock(22050);
  vag.wave = tools::EncodeVag(std::vector<int16_t>(560, 3000));
  tools::SoundBankSound is14;
  is14.formatType = 7;
  is14.format = tools::Is14FormatBlock(1, 16000, 640);
  is14.wave.assign(120, 0x55);
  tools::SoundBankDesc formats;
  formats.sounds = {vag, is14};
  emit("formats", tools::WriteSoundBank(formats).image);
});

fuzz::Register blocks("sound_3d_fuzz", [](const fuzz::Emit& emit) {
  tools::Sound3DConfigDesc d = tools::DemoSound3DConfig();
  emit("demo", tools::WriteSound3DConfig(d));
  d.setDistance = 320;
  d.sets.resize(4);
  emit("gaps", tools::WriteSound3DConfig(d));
});

}  // namespace
