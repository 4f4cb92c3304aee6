// Writer of motion clips: a header, a directory sorted by (target key,
// channel kind) and the tracks in every type and time format, including
// compressed tracks (anchors every 33 keys and a residual per block, coded
// with the orthonormal DCT-IV in 16-, 8- and 4-bit coefficient groups).
#pragma once
#include <cstdint>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

// One component's residual of one block, as stored.
struct ClipResidualComponent {
  uint16_t a = 65535, b = 65535;
  uint8_t c = 255;
  uint8_t weights = 0x80;         // high nibble: groups weighted W1, low: W2
  std::vector<int16_t> groups16;  // 4 per group
  std::vector<int8_t> groups8;    // 4 per group
  std::vector<uint8_t> groups4;   // nibbles 0..15, 4 per group, an even number of groups
  int zeroGroups = 0;
};

struct ClipResidualBlock {
  bool present = true;  // blocks after the first may have none
  std::vector<ClipResidualComponent> components;
};

struct ClipTrack {
  uint32_t id = 0, sub = 0, kind = 0;
  bool absent = false;  // directory entry with offset 0
  uint8_t type = 0;     // 0 linear, 2 stepped, 3 single, 8/9 compressed
  bool short16 = false;
  bool relative = false;
  uint8_t timeFormat = 1;
  int components = 1;
  float tick = 1.0f;            // tick length or key spacing
  std::vector<float> times;     // format 1
  std::vector<uint32_t> ticks;  // formats 2 and 3
  uint32_t keyCount = 0;        // formats 1-4; 0 = from times/ticks/values
  std::vector<float> values;    // keys x components (anchors for compressed tracks)
  // Compressed tracks.
  float residualScale = 1.0f;
  std::vector<ClipResidualBlock> blocks;
  std::vector<uint8_t> raw;  // when set, written as the track instead
};

struct ClipImage {
  uint32_t word0 = 0, word4 = 0;
  uint32_t version = 15;
  float length = 1000.0f;
  std::vector<ClipTrack> tracks;  // sorted by the writer
};

Bytes WriteMotionClip(const ClipImage& clip);

// A single-value track (type 3, time format 0, one component) of the given
// node or material id, sub-index and kind.
ClipTrack SingleValueTrack(uint32_t id, uint32_t sub, uint32_t kind, float value);

// How a curve is coded into a compressed track.
struct ClipCompression {
  int groups16 = 8, groups8 = 0, groups4 = 0;  // per full block, at most 8 in all
  int weighted1 = 8, weighted2 = 0;            // groups weighted W1, then W2, the rest W3
  uint16_t b = 65535;
  uint8_t c = 255;
  bool severalBlocks = false;  // type 9 even for one block
};

// Fills the anchors, residual scale and blocks of a compressed track from a
// curve of keys x components values (the track's components and short16
// must be set). Keys at block boundaries are kept exactly.
void EncodeCompressedTrack(ClipTrack* track, const std::vector<float>& curve, uint32_t keys,
                           const ClipCompression& options);

}  // namespace tools
