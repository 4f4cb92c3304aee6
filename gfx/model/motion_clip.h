// Motion clips and the channel sampler. A clip image holds a directory of
// tracks sorted by (target key, channel kind); each track stores keys in one
// of several time formats (float times, 16- or 8-bit ticks, uniform
// spacing) as plain, stepped or single values, or compressed as anchors
// every 33 keys plus a DCT-IV residual per block. Sampling evaluates a
// track at a time in milliseconds and blends the value into an output
// channel by the channel's rule.
//
// Clip images are outside input: Init checks the header and the directory
// against the image's size and a track that does not fit (or has an unknown
// type, or a malformed compressed block) reads as missing. An image that
// cannot be used at all binds as the built-in empty clip.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"
#include "engine/math.h"

// Channel descriptor bits.
constexpr uint32_t kChannelCountMask = 0xF;
constexpr uint32_t kChannelRuleMask = 0xF00;
constexpr uint32_t kRuleLinear = 0x100, kRuleRotation = 0x200, kRuleScale = 0x300, kRuleDiscrete = 0x400,
                   kRuleFullOnly = 0x500, kRuleReplace = 0x600;
constexpr uint32_t kChannelKeep = 0x10000;  // keep the value when the clip has no track

// Sampling modes.
constexpr int kSampleBase = 0, kSampleOverlay = 1, kSampleAdditive = 2;

// One track of a clip, checked and located in the image.
struct MotionTrack {
  struct Block {
    bool present = false;
    int size[4] = {};       // transform size L per component
    uint32_t coefficients;  // index of the component 0 coefficients (32 per component)
  };
  uint8_t type = 0;       // 0 linear, 2 stepped, 3 single, 8/9 compressed
  bool short16 = false;   // 16-bit normalised components
  bool relative = false;  // combined with the channel's default
  uint8_t timeFormat = 0;
  uint8_t components = 0;  // 1..4
  uint32_t keys = 0;       // keys that may be read (at least 1)
  float tick = 0.0f;       // tick length or key spacing
  const uint8_t* times = nullptr;
  const uint8_t* values = nullptr;  // keys, or the anchors of a compressed track
  std::vector<Block> blocks;        // compressed tracks
};

class MotionClip {
 public:
  MotionClip();  // the built-in empty clip
  MotionClip(const MotionClip&) = delete;
  MotionClip& operator=(const MotionClip&) = delete;
  MotionClip(MotionClip&&) = default;
  MotionClip& operator=(MotionClip&&) = default;

  // Binds an image (or none). A refused image leaves the empty clip bound
  // and the result says why. Every call takes a new serial number.
  static base::Status Init(MotionClip* clip, const void* image, size_t size);

  // The track of (id << 8 | sub, kind), or null.
  const MotionTrack* FindTrack(uint32_t kind, uint32_t id, uint32_t sub) const;
  // Samples a channel list: tracks[i] (or null) into outputs, each channel
  // taking its descriptor's component count of outputs and defaults.
  void SampleBones(float* outputs, size_t count, const uint32_t* descriptors, const MotionTrack* const* tracks,
                   float time, const float* defaults, float weight, int mode) const;
  void SampleChannel(float* output, uint32_t descriptor, const MotionTrack* track, float time, const float* def,
                     float weight, int mode) const;
  // Decodes a track at a time (components into out[0..3]).
  void Evaluate(const MotionTrack& track, float time, const float* def, float* out) const;

  float length() const { return length_; }
  uint32_t serial() const { return serial_; }
  bool shortStart() const { return shortStart_; }
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    uint32_t key, kind;
    int track;  // index into tracks_, -1 when absent
  };
  void Locate(const MotionTrack& t, float time, uint32_t* index, float* fraction) const;
  float Residual(const MotionTrack& t, const MotionTrack::Block& b, int component, uint32_t sample,
                 uint32_t intervals) const;

  const uint8_t* image_ = nullptr;
  float length_ = 1000.0f;
  uint32_t serial_ = 0;
  bool shortStart_ = false;
  std::vector<Entry> entries_;
  std::vector<MotionTrack> tracks_;
  std::vector<float> coefficients_;
};

// Blends given values into outputs by the mode-0 rule (copying at weight
// exactly 1); does nothing unless mode is 0.
void SampleDefaultChannels(float* outputs, size_t count, const uint32_t* descriptors, const float* values, float weight,
                           int mode);
// Blends one decoded value into an output channel.
void BlendChannelValue(float* output, uint32_t descriptor, const float* value, float weight, int mode);

// The quaternion slerp of the published DirectXMath library, with its
// polynomial sine and arctangent; not normalised.
Quat QuatSlerp(const Quat& q0, const Quat& q1, float t);
// Additive rotation: c then slerp(identity, v, w), normalised.
Quat QuatAddBlend(const Quat& c, const Quat& v, float w);

// The eight orthonormal DCT-IV matrices T_L (L = 4, 8 ... 32), row-major,
// one after another (3,264 floats); built once.
const float* ResidualBases();
inline const float* ResidualBasis(int size) {
  static const int kStart[9] = {0, 0, 16, 80, 224, 480, 880, 1456, 2240};
  return ResidualBases() + kStart[size / 4];
}
