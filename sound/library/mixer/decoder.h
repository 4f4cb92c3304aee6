// Sample decoders as the mixer channels see them: the entry a decoder
// registers under its four-character tag, the registry of nine entries, and
// the channel's decoder-state area.
#pragma once
#include <cstddef>
#include <cstdint>

namespace sound::library::mixer {

// Every channel keeps its decoder's state in an area of this many bytes.
constexpr size_t kDecoderStateSize = 252;
struct alignas(8) DecoderState {
  unsigned char bytes[256];  // 252 used; the rest rounds the area to 8-byte alignment
};

// Filled by open: the source's channel count, rate and loop limit (-1 when
// the source loops).
struct DecoderInfo {
  uint32_t channels = 0;
  uint32_t sampleRate = 0;
  int32_t loopLimit = 0;
};

// Where decode writes: `count` frames of 8 floats.
struct DecodeTarget {
  float* frames = nullptr;
  uint32_t count = 0;
};

// Decode status: untouched while playing, 1 when the source ended, 2 when it
// looped back.
constexpr int32_t kDecodeEnded = 1;
constexpr int32_t kDecodeLooped = 2;
// Submit flag of a stream's last data.
constexpr uint32_t kSubmitLast = 2;

using DecoderOpenFn = int32_t (*)(DecoderState* state, const void* image, uint32_t imageSize, void* data,
                                  uint32_t dataSize, bool streaming, DecoderInfo* info);
using DecoderCloseFn = void (*)(DecoderState* state);
using DecoderDecodeFn = uint32_t (*)(DecoderState* state, DecodeTarget out, int32_t* status);
using DecoderFreeSpaceFn = uint32_t (*)(DecoderState* state);
using DecoderSubmitFn = uint32_t (*)(DecoderState* state, const void* data, uint32_t size, uint32_t flag);

struct DecoderEntry {
  uint32_t tag = 0;
  uint32_t stateSize = 0;          // descriptive: the mixer does not read it
  uint32_t dataPointerOffset = 0;  // descriptive
  DecoderOpenFn open = nullptr;
  DecoderCloseFn close = nullptr;
  DecoderDecodeFn decode = nullptr;
  DecoderFreeSpaceFn freeSpace = nullptr;
  DecoderSubmitFn submit = nullptr;
  void* reserved[2] = {nullptr, nullptr};
};

constexpr uint32_t kMaxDecoders = 9;

// Lookup in registration order; null for a tag that is not registered.
const DecoderEntry* FindDecoder(uint32_t tag);
// Empties the registry.
void ClearDecoders();
// Empties the registry and registers "PCM ", "PCML", "WAV ", "AIFF", "VAG ",
// "IS14" in that order.
void RegisterBuiltInDecoders();
uint32_t DecoderCount();

}  // namespace sound::library::mixer

// Copies an entry into the registry and answers its tag; 0 when nine are
// registered already.
uint32_t RegisterDecoder(const sound::library::mixer::DecoderEntry& entry);
