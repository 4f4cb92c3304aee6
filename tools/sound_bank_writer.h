// Writers of the sound library's bank images (header, sound offset table,
// 48-byte entry headers with 140-byte parameter blocks, PCM, VAG and "IS14"
// format blocks, layers, wave data inline or apart) and of the 3D
// configuration block, for fixtures, fuzz seeds and the demo data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct SoundBankSound {
  int32_t formatType = 1;
  uint32_t waveNumber = 0, soundNumber = 0, randomFlags = 0;
  Bytes format;                            // the format block (none when empty)
  Bytes wave;                              // the wave data (PCM: big-endian 16-bit, read as "PCM ")
  uint32_t loopStart = 0, loopLength = 0;  // bytes
  bool looped = false;
  int32_t extraLayers = 0, nextLayer = -1;
  float baseVolume = 0, lfeOffset = 0;
  int32_t basePitch = 0;
  float basePan = 0, stereoWidth = 0, basePanDepth = 1.0f;
  int32_t delay = 0;
  float centreMix = 0;
  int32_t set3D = 0;
  float lowPass = 1.0f, highPass = 1.0f;
  int32_t bus = 0, group = 0, fxBus = 0;
  float fxSendOffset = 0;
  int32_t priority = 100, probability = 100, layerMode = 0;
  uint32_t flags = 0;  // bit 0: pausable
  int32_t attack = 0, release = 0;
  float loudness = 0;
  int32_t pitchRange = 0;
  float volumeRange = 0, panRange = 0, panDepthRange = 0, pitchScale = 1.0f;
  int32_t user[4] = {};
};

struct SoundBankDesc {
  uint8_t marker = 1, major = 2, minor = 1;
  uint32_t bankId = 0;
  uint32_t memorySize = 0;
  bool separateData = false;  // the wave data goes to SoundBankImage::data
  std::vector<SoundBankSound> sounds;
};

struct SoundBankImage {
  Bytes image;
  Bytes data;  // with separateData
};

// Offsets of the written image.
constexpr uint32_t kBankHeaderBytes = 32;
SoundBankImage WriteSoundBank(const SoundBankDesc& d);

// A stream sound header: the entry layout with a four-byte tag at 0 ("wav",
// "vag", "at3" with a zero fourth byte, or "is14"); the format block at 188.
Bytes WriteStreamSoundHeader(const char (&tag)[5], const SoundBankSound& s);
// A stream sound header's "wav" format block: channels at 2, rate at 4,
// bytes per frame at 12 (the header's 190, 192, 200).
Bytes StreamWavFormat(uint16_t channels, uint32_t rate);

// Format blocks: PCM (WAVEFORMATEX, 16-bit), VAG (the rate) and "IS14" (a
// 64-byte KRSF header).
Bytes PcmFormatBlock(uint16_t channels, uint32_t rate);
Bytes VagFormatBlock(uint32_t rate);
Bytes Is14FormatBlock(uint16_t channels, uint32_t rate, uint32_t samples);

// A label table block: magic "PBLE" or "PBLS" (file order), count and
// 48-byte records (labels cut to 48 bytes, NUL-padded); big-endian writes the
// magic and count byte-swapped, as a console pack holds them.
Bytes WriteLabelTable(const std::vector<std::string>& labels, bool english, bool bigEndian);

// A 3D configuration block: sets with volume, send and LFE in dB.
struct Sound3DPointDesc {
  float distance, volumeDb, sendDb, lfeDb, lowPass, highPass, priority;
};
struct Sound3DSetDesc {
  std::vector<Sound3DPointDesc> points;  // ten
  float panDistance = 4.0f, coneInner = 30.0f, coneOuter = 120.0f, coneOuterLevel = -1.0f, coneOffset = 0.0f,
        kneeLevel = -12.0f;
};
struct Sound3DConfigDesc {
  uint8_t kind = 1, major = 2, minor = 3;
  uint32_t setDistance = 304;
  int32_t announcedSets = -1;  // -1: sets.size()
  float distanceScale = 1.0f, soundSpeed = 340.0f, maxPitchRatio = 2.0f, levelSlope = 1.0f;
  std::vector<Sound3DSetDesc> sets;
};
Bytes WriteSound3DConfig(const Sound3DConfigDesc& d);
// The library's default curve as a set.
Sound3DSetDesc DefaultSound3DSet();
// The demo game's block: 32 sets of the default curve, set 1 with a pan
// distance of 1 (a source placed at its direction from 1 unit away on).
Sound3DConfigDesc DemoSound3DConfig();
// The demo bank: sound 0 a 2D tone, sound 1 a 3D tone (set 1), both mono
// 16-bit PCM at 48000 Hz.
SoundBankDesc DemoSoundBank();

}  // namespace tools
