// Stream bank and sound headers: what a stream player learns from the first
// 1024 bytes of a stream bank entry or a whole sound file (RIFF WAVE, AIFF,
// KRSF "IS14", "VAGp" or a stream sound header "wav", "vag", "at3",
// "is14"): format, channels, rate, data range, loop and, for a stream sound
// header, its mixing values; and the decoder header its mixer channel gets.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

constexpr uint32_t kWoStreamNoFormat = 0x80000046u;
constexpr uint32_t kWoStreamUnknown = 0x80000047u;
constexpr uint32_t kWoStreamHeadBytes = 1024;

// The mixing values of a stream sound header.
struct WoStreamMixValues {
  float volumeDb = 0, lfeDb = 0, pitchCents = 0, pan = 0, stereoWidth = 0, centreMix = 0;
  int32_t headerValue = 0;
  float lowPass = 1.0f, highPass = 1.0f;
  int32_t bus = 0, fxBus = 0;
  float sendDb = 0;
  bool pausable = false;
};

struct WoStreamFormat {
  uint32_t format = 0;  // "PCM ", "PCML", "VAG ", "IS14", "AT3P" as ChunkId; 0 = none
  uint32_t channels = 0, sampleRate = 0;
  uint32_t dataSize = 0, dataOffset = 0;
  uint32_t loopStart = 0, loopLength = 0;  // bytes; length 0 = no loop
  uint32_t bytesPerBlock = 0, samplesPerBlock = 0;
  uint32_t totalSamples = 0;
  uint32_t codecDelay = 0;
  bool streamHeader = false;  // a stream sound header: `mix` holds its values
  bool krsfFile = false;      // a whole KRSF file
  bool vagFile = false;       // a whole "VAGp" file
  WoStreamMixValues mix;
};

// Identifies the head (the bytes read at the entry or file start, at most
// 1024 used): 0, kWoStreamUnknown for an unknown first word, or
// kWoStreamNoFormat for a sound without a usable format or data (values
// that divide or size a loop of 0, more than 8 channels, "at3").
uint32_t woStreamIdentify(base::ByteView head, WoStreamFormat* out);

// The decoder header for the mixer channel: its bytes (at most 1024) and
// size; 0 when the format has none.
uint32_t woStreamDecoderHeader(const WoStreamFormat& f, base::ByteView head, uint8_t* out, uint32_t capacity);

// A stream bank's entry count, data area offset and entry i's header offset
// from its first bytes; false when they do not hold the field.
bool woStreamBankEntry(base::ByteView bank, uint32_t index, uint32_t* count, uint32_t* dataArea,
                       uint32_t* headerOffset);
