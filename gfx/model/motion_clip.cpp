// Motion clip checking, key location, decoding and channel blending.
#include "gfx/model/motion_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "base/bytes.h"

namespace {

constexpr float kInv32767 = 1.0f / 32767.0f;
constexpr uint32_t kMinVersion = 15;
// Key intervals per compressed block. A full block has 32 keys strictly between its two anchors,
// which matches the largest residual basis.
constexpr uint32_t kBlockKeys = 33;

std::atomic<uint32_t> gClipSerial{0};

// The clamp matters for -32768 alone, which would otherwise scale to slightly below -1.
float Short(const uint8_t* p) { return std::max(float(int16_t(base::LoadU16LE(p))) * kInv32767, -1.0f); }

// Component c of key i.
float KeyValue(const MotionTrack& t, uint32_t i, int c) {
  // Components are interleaved per key: with 3 components, component 1 of key 2 is value 7, at
  // byte 14 for shorts or 28 for floats.
  const size_t at = size_t(i) * t.components + size_t(c);
  return t.short16 ? Short(t.values + at * 2) : base::LoadF32LE(t.values + at * 4);
}

size_t KeyBytes(const MotionTrack& t, uint32_t keys) { return size_t(keys) * t.components * (t.short16 ? 2 : 4); }

size_t Align4(size_t v) { return (v + 3) & ~size_t(3); }

// Checks the compressed part of a track starting at p (the residual scale).
bool ReadCompressed(MotionTrack* t, const uint8_t* p, const uint8_t* end, std::vector<float>* coefficients) {
  // Interpolation needs an anchor at each end, so one key is not enough. The data that follows is
  // the scale, a block table for type 9, the anchor keys, then the residuals of each block.
  if (t->keys < 2 || end - p < 4) return false;
  const float scale = base::LoadF32LE(p);
  p += 4;
  uint32_t blocks = 1;
  const uint8_t* offsets = nullptr;
  if (t->type == 9) {
    if (end - p < 2) return false;
    blocks = base::LoadU16LE(p);
    // The count is followed by one offset for each block after the first, so count and offsets
    // together take 2 * blocks bytes before padding: 3 blocks take 6, padded to 8.
    if (blocks == 0 || size_t(end - p) < Align4(2 * size_t(blocks))) return false;
    offsets = p + 2;
    p += Align4(2 * size_t(blocks));
  }
  // Evaluate derives the block from the key index, so the count must agree with the keys: 34 keys
  // (33 intervals) make one block, 35 make two.
  if (blocks != (t->keys - 2) / kBlockKeys + 1) return false;
  const size_t anchorBytes = Align4(KeyBytes(*t, blocks + 1));
  if (size_t(end - p) < anchorBytes) return false;
  t->values = p;
  const uint8_t* area = p + anchorBytes;
  t->blocks.assign(blocks, {});
  for (uint32_t g = 0; g < blocks; ++g) {
    const uint8_t* b = area;
    if (g > 0) {
      const uint32_t off = base::LoadU16LE(offsets + 2 * (g - 1));
      // A zero offset marks a block without residuals. It stays not present, and its keys lie on
      // the straight line between its anchors.
      if (off == 0) continue;
      if (size_t(end - area) < size_t(off) * 4) return false;
      b = area + size_t(off) * 4;
    }
    // The last block takes what is left: 40 keys have 39 intervals, so block 0 spans 33 and block
    // 1 spans 6.
    const uint32_t intervals = g + 1 < blocks ? kBlockKeys : t->keys - 1 - kBlockKeys * g;
    MotionTrack::Block& block = t->blocks[g];
    block.present = true;
    // Kept as an index rather than a pointer, because the vector is shared by the clip's tracks
    // and may move as it grows.
    block.coefficients = uint32_t(coefficients->size());
    coefficients->resize(coefficients->size() + 32 * size_t(t->components), 0.0f);
    for (int c = 0; c < t->components; ++c) {
      if (end - b < 8) return false;
      const float a = base::LoadU16LE(b), bw = base::LoadU16LE(b + 2), cw = b[4];
      const int n16 = b[5] >> 4, n8 = b[5] & 15, n4 = b[6] >> 4, nz = b[6] & 15;
      const int w1 = b[7] >> 4, w2 = b[7] & 15;
      const int groups = n16 + n8 + n4 + nz;
      // Each group is four coefficients, and a component has room for 32. The 4-bit groups come in
      // pairs sharing bytes, so their number must be even. The nz groups store no bytes and keep
      // the zeros from the resize.
      if (groups < 1 || groups > 8 || (n4 & 1) != 0) return false;
      const int size = 4 * groups;
      // Residual uses one basis row per inner key. Six intervals have 5 inner keys, so size 4 is
      // refused and size 8 passes.
      if (uint32_t(size) + 1 < intervals) return false;  // the rows must cover every inner key
      b += 8;
      const size_t bytes = size_t(n16) * 8 + size_t(n8) * 4 + size_t(n4 / 2) * 4;
      if (size_t(end - b) < bytes) return false;
      // Each weight is a fraction of the one before. With scale 2, a = 65535, bw = 32768 and cw =
      // 51, the weights are 2, about 1 and about 0.2.
      const float W1 = scale * a / 65535.0f, W2 = W1 * bw / 65535.0f, W3 = W2 * cw / 255.0f;
      // The first w1 groups use W1, the next w2 use W2 and the rest W3, counted across all storage
      // widths, which is why m runs on through the loops below.
      auto weight = [&](int m) { return m < w1 ? W1 : (m < w1 + w2 ? W2 : W3); };
      float* out = coefficients->data() + block.coefficients + 32 * c;
      int m = 0;
      for (int i = 0; i < n16; ++i, ++m)
        for (int k = 0; k < 4; ++k) out[4 * m + k] = weight(m) * Short(b + 8 * i + 2 * k);
      b += size_t(n16) * 8;
      for (int i = 0; i < n8; ++i, ++m)
        for (int k = 0; k < 4; ++k) out[4 * m + k] = weight(m) * std::max(float(int8_t(b[4 * i + k])) / 127.0f, -1.0f);
      b += size_t(n8) * 4;
      for (int pair = 0; pair < n4 / 2; ++pair, m += 2)
        for (int k = 0; k < 4; ++k) {
          // The high nibble belongs to the first group of the pair and the low nibble to the
          // second. 8 decodes to 0, 15 to 1 and 0 to -8/7.
          const uint8_t byte = b[4 * pair + k];
          out[4 * m + k] = weight(m) * (float(byte >> 4) - 8.0f) / 7.0f;
          out[4 * (m + 1) + k] = weight(m + 1) * (float(byte & 15) - 8.0f) / 7.0f;
        }
      b += size_t(n4 / 2) * 4;
      block.size[c] = size;
    }
  }
  return true;
}

// Checks a track at p; false when it must read as missing.
bool ReadTrack(MotionTrack* t, const uint8_t* p, const uint8_t* end, std::vector<float>* coefficients) {
  if (end - p < 4) return false;
  const uint32_t word = base::LoadU32LE(p);
  t->type = word & 15;
  if (t->type != 0 && t->type != 2 && t->type != 3 && t->type != 8 && t->type != 9) return false;
  t->short16 = (word & 0x30) == 0x10;
  t->relative = (word & 0x80) != 0;
  t->timeFormat = (word >> 8) & 15;
  // The shift is not masked, so a stray bit above the component count makes it exceed 4 and the
  // track is refused. For example, 0x3410 is type 0, short values, time format 4, 3 components.
  const uint32_t components = word >> 12;
  if (components < 1 || components > 4) return false;
  t->components = uint8_t(components);
  const uint8_t* values = p + 4;
  if (t->timeFormat >= 1 && t->timeFormat <= 4) {
    if (end - p < 12) return false;
    t->keys = base::LoadU32LE(p + 4);
    if (t->keys == 0) return false;
    if (t->timeFormat == 1) {
      t->times = p + 8;
      // Dividing the bytes left, instead of multiplying the key count, keeps a huge count from
      // overflowing the check.
      if (size_t(end - t->times) / 4 < t->keys) return false;
      values = t->times + size_t(t->keys) * 4;
    } else if (t->timeFormat == 4) {
      t->tick = base::LoadF32LE(p + 8);
      values = p + 12;
    } else {
      t->tick = base::LoadF32LE(p + 8);
      t->times = p + 12;
      const size_t width = t->timeFormat == 2 ? 2 : 1;
      if (size_t(end - t->times) / width < t->keys) return false;
      values = p + 12 + Align4(size_t(t->keys) * width);
      // The padding after the key times may step past the end even when the times themselves fit.
      if (values > end) return false;
    }
  } else {
    // Such a track has no time data. A compressed type is then refused by ReadCompressed, which
    // wants two keys.
    t->keys = 1;  // no search: key 0 only
  }
  if (t->type == 8 || t->type == 9) return ReadCompressed(t, values, end, coefficients);
  // Type 3 is constant and stores one value whatever its key count says, so keys is lowered to
  // match.
  const uint32_t needed = t->type == 3 ? 1 : t->keys;
  if (values > end || size_t(end - values) < KeyBytes(*t, needed)) return false;
  t->values = values;
  t->keys = needed;
  return true;
}

}  // namespace

// Orthonormal DCT-IV matrices for sizes 4, 8, up to 32, stored back to back: 16 + 64 + 144 and so
// on, 3264 floats in all. Size 8 starts at float 16 and size 12 at float 80. The static is built
// once, on first use.
const float* ResidualBases() {
  static const std::vector<float> bases = [] {
    std::vector<float> b;
    b.reserve(3264);
    for (int size = 4; size <= 32; size += 4)
      for (int j = 0; j < size; ++j)
        for (int k = 0; k < size; ++k)
          b.push_back(float(std::sqrt(2.0 / size) * std::cos(M_PI / size * (j + 0.5) * (k + 0.5))));
    return b;
  }();
  return bases.data();
}

MotionClip::MotionClip() = default;

base::Status MotionClip::Init(MotionClip* clip, const void* image, size_t size) {
  ResidualBases();
  *clip = MotionClip();
  // Taken before any check, so a failed or null Init still leaves an empty clip with a new serial,
  // and nothing cached for the old contents can match by number.
  clip->serial_ = ++gClipSerial;
  if (!image) return {};
  const uint8_t* b = static_cast<const uint8_t*>(image);
  base::ByteReader r(b, size);
  r.Skip(4, "header");
  const uint32_t word4 = r.U32("header");
  const uint32_t version = r.U32("version");
  const uint32_t count = r.U32("track count");
  const float length = r.F32("length");
  if (!r.ok()) return base::Error::From(r.error());
  if (version < kMinVersion) return base::Error::At("motion clip: version " + std::to_string(version) + " below 15", 8);
  // The header reads above prove that size is at least 20, so the subtraction cannot wrap.
  if (count > (size - 20) / 12) return base::Error::At("motion clip: track directory outside the image", 12);
  // Filled separately and moved into place at the end, so an error does not expose a half-read
  // clip. The tracks point into the image, which must outlive the clip.
  MotionClip loaded;
  loaded.image_ = b;
  loaded.length_ = length;
  loaded.serial_ = clip->serial_;
  // Recognises one particular clip by three exact header values; Locate then treats times below 30
  // as 0 for it.
  loaded.shortStart_ = word4 == 6944 && count == 276 && length == 2000.0f;
  loaded.entries_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = b + 20 + 12 * size_t(i);
    Entry entry{base::LoadU32LE(e), base::LoadU32LE(e + 4), -1};
    const int32_t offset = int32_t(base::LoadU32LE(e + 8));
    // Offsets count from the directory field that holds them: entry 2 has its field at 20 + 24 + 8
    // = 52, so an offset of 100 leads to byte 152.
    const int64_t at = int64_t(20 + 12 * int64_t(i) + 8) + offset;
    if (offset != 0 && at >= 0 && at < int64_t(size)) {
      MotionTrack t;
      if (ReadTrack(&t, b + at, b + size, &loaded.coefficients_)) {
        entry.track = int(loaded.tracks_.size());
        loaded.tracks_.push_back(std::move(t));
      }
    }
    // The entry is kept even when its track is unusable. Its track index stays -1, which FindTrack
    // reports as missing, so one bad track does not fail the clip.
    loaded.entries_.push_back(entry);
  }
  *clip = std::move(loaded);
  return {};
}

const MotionTrack* MotionClip::FindTrack(uint32_t kind, uint32_t id, uint32_t sub) const {
  // The binary search relies on the image's directory being sorted by this key and then by kind,
  // as Init keeps the stored order. Id 5 with sub 2 gives 0x502.
  const uint32_t key = (id << 8) | sub;
  auto less = [](const Entry& e, std::pair<uint32_t, uint32_t> k) {
    return e.key < k.first || (e.key == k.first && e.kind < k.second);
  };
  auto it = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(key, kind), less);
  if (it == entries_.end() || it->key != key || it->kind != kind || it->track < 0) return nullptr;
  return &tracks_[size_t(it->track)];
}

void MotionClip::Locate(const MotionTrack& t, float time, uint32_t* index, float* fraction) const {
  *index = 0;
  *fraction = 0.0f;
  if (t.timeFormat == 0) return;
  time = std::max(time, 0.0f);
  if (shortStart_ && time < 30.0f) time = 0.0f;
  const bool stepped = t.type == 2;
  const uint32_t K = t.keys;
  if (!stepped && K < 2) return;
  // A stepped track may rest on its last key, while an interpolated one must start a segment, so
  // its last start is key K - 2.
  const uint32_t bound = stepped ? K : K - 1;
  uint32_t i = 0;
  if (t.timeFormat == 1 || t.timeFormat == 2 || t.timeFormat == 3) {
    uint32_t lo = 0, hi = bound;
    // Formats 2 and 3 store times in whole ticks, so the time is cut to ticks and limited to what
    // 16 or 8 bits hold. With tick 2, time 7 is compared as 3.
    const float q =
        t.timeFormat == 1 ? time : std::min(std::trunc(time / t.tick), t.timeFormat == 2 ? 65535.0f : 255.0f);
    auto at = [&](uint32_t k) -> float {
      if (t.timeFormat == 1) return base::LoadF32LE(t.times + 4 * size_t(k));
      if (t.timeFormat == 2) return base::LoadU16LE(t.times + 2 * size_t(k));
      return t.times[k];
    };
    // Key lo is at or before q, or is key 0; hi is after q, or is the bound. For times 0, 4, 10,
    // 15 with interpolation and q = 12, lo goes 0, 1, 2 and segment 2 is chosen.
    while (lo + 1 < hi) {
      const uint32_t mid = (lo + hi) / 2;
      if (at(mid) > q)
        hi = mid;
      else
        lo = mid;
    }
    i = lo;
    const uint32_t last = stepped ? K - 1 : K - 2;
    const bool atEnd = i >= last;
    i = std::min(i, last);
    *index = i;
    if (stepped) return;
    if (t.timeFormat == 1) {
      *fraction = (time - at(i)) / (at(i + 1) - at(i));
    } else {
      const float start = at(i) * t.tick;
      // The last segment runs to the clip's length, not to the last key's stored time.
      const float end = atEnd ? length_ : at(i + 1) * t.tick;
      *fraction = (time - start) / (end - start);
    }
    return;
  }
  if (t.timeFormat == 4) {
    const float steps = time / t.tick;
    // The negated test sends NaN to 0, and the upper limit avoids converting a float that does not
    // fit 32 bits, which is undefined.
    i = !(steps >= 0.0f) ? 0u : (steps >= 4294967040.0f ? 0xFFFFFFFFu : uint32_t(steps));
    const uint32_t last = stepped ? K - 1 : K - 2;
    // The last segment again ends at the clip's length: with 4 keys, tick 10 and length 35,
    // segment 2 runs from 20 to 35, so time 30 gives a fraction of 2/3.
    const bool atEnd = i >= last;
    i = std::min(i, last);
    *index = i;
    if (stepped) return;
    *fraction = atEnd ? (time - float(i) * t.tick) / (length_ - float(i) * t.tick) : steps - float(i);
    return;
  }
}

float MotionClip::Residual(const MotionTrack& t, const MotionTrack::Block& b, int c, uint32_t j,
                           uint32_t intervals) const {
  // The anchors at both ends of a block are exact and carry no residual. For inner keys,
  // ReadCompressed has ensured that row j - 1 exists in the basis.
  if (!b.present || j == 0 || j >= intervals) return 0.0f;
  const int size = b.size[c];
  const float* row = ResidualBasis(size) + size_t(j - 1) * size;
  const float* coef = coefficients_.data() + b.coefficients + 32 * c;
  float sum = 0.0f;
  for (int k = 0; k < size; ++k) sum += coef[k] * row[k];
  (void)t;
  return sum;
}

void MotionClip::Evaluate(const MotionTrack& t, float time, const float* def, float* v) const {
  uint32_t i;
  float f;
  Locate(t, time, &i, &f);
  const int C = t.components;
  if (t.type == 0) {
    // Clamped so that a single-key track reads key 0 twice instead of running past its values.
    const uint32_t i1 = std::min(i + 1, t.keys - 1);
    for (int c = 0; c < C; ++c) {
      const float a = KeyValue(t, i, c);
      v[c] = a + (KeyValue(t, i1, c) - a) * f;
    }
  } else if (t.type == 2) {
    for (int c = 0; c < C; ++c) v[c] = KeyValue(t, std::min(i, t.keys - 1), c);
  } else if (t.type == 3) {
    for (int c = 0; c < C; ++c) v[c] = KeyValue(t, 0, c);
  } else {
    // Locate stops at key K - 2, which keeps g inside the block list. With 40 keys, key 35 at
    // fraction 0.5 gives g = 1, s = 2, n = 6 and u = 2.5 / 6.
    const uint32_t g = i / kBlockKeys, s = i % kBlockKeys;
    const uint32_t blocks = uint32_t(t.blocks.size());
    const uint32_t n = g + 1 < blocks ? kBlockKeys : t.keys - 1 - kBlockKeys * g;
    const float u = (float(s) + f) / float(n);
    for (int c = 0; c < C; ++c) {
      const float a0 = KeyValue(t, g, c), a1 = KeyValue(t, g + 1, c);
      // Residuals exist at whole keys, so both neighbours are decoded and mixed by f, then added
      // to the line between the anchors.
      const float r0 = Residual(t, t.blocks[g], c, s, n), r1 = Residual(t, t.blocks[g], c, s + 1, n);
      v[c] = a0 + (a1 - a0) * u + (r0 + (r1 - r0) * f);
    }
  }
  if (t.relative && def) {
    // Four components are treated as a rotation: the result is the Hamilton product of the sampled
    // value and the default, with the default on the right. The copy q is needed because v is
    // overwritten.
    if (C == 4) {
      const Quat q{v[0], v[1], v[2], v[3]};
      v[0] = q.w * def[0] + q.x * def[3] + q.y * def[2] - q.z * def[1];
      v[1] = q.w * def[1] - q.x * def[2] + q.y * def[3] + q.z * def[0];
      v[2] = q.w * def[2] + q.x * def[1] - q.y * def[0] + q.z * def[3];
      v[3] = q.w * def[3] - q.x * def[0] - q.y * def[1] - q.z * def[2];
    } else {
      for (int c = 0; c < C; ++c) v[c] += def[c];
    }
  }
}

namespace {

// DirectXMath's arctangent polynomial for a non-negative argument.
float ATanPositive(float x) {
  // The polynomial is evaluated on 0..1, so larger arguments use atan(x) = pi/2 - atan(1/x).
  const bool inverted = x > 1.0f;
  const float y = inverted ? 1.0f / x : x;
  const float y2 = y * y;
  float r = 0.0028662257f;
  for (float k :
       {-0.0161657367f, 0.0429096138f, -0.0752896400f, 0.1065626393f, -0.1420889944f, 0.1999355085f, -0.3333314528f})
    r = r * y2 + k;
  r = (r * y2 + 1.0f) * y;
  return inverted ? kHalfPi - r : r;
}

Quat Normalize4(const float* v) {
  const float sq = v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3];
  // A zero input yields a zero quaternion rather than a division by zero.
  if (sq == 0.0f) return {0, 0, 0, 0};
  if (std::isinf(sq)) return {NAN, NAN, NAN, NAN};
  const float inv = 1.0f / std::sqrt(sq);
  return {v[0] * inv, v[1] * inv, v[2] * inv, v[3] * inv};
}

// a then b as Hamilton product a b (a on the left).
Quat Hamilton(const Quat& a, const Quat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

}  // namespace

Quat QuatSlerp(const Quat& q0, const Quat& q1, float t) {
  float cosOmega = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
  // q and -q are the same rotation, so a negative dot product flips q1 to take the shorter arc. At
  // cosine -0.5 and t = 0.5 the angle becomes 60 degrees and the weights 0.577 and -0.577.
  const float sign = cosOmega < 0.0f ? -1.0f : 1.0f;
  cosOmega *= sign;
  float s0 = 1.0f - t, s1 = t;
  // For nearly equal rotations the sine approaches zero, so the plain linear weights are kept
  // instead of dividing by it.
  if (cosOmega < 1.0f - 0.00001f) {
    const float sinOmega = std::sqrt(1.0f - cosOmega * cosOmega);
    const float omega = cosOmega == 0.0f ? kHalfPi : ATanPositive(sinOmega / cosOmega);
    s0 = FastSin(s0 * omega) / sinOmega;
    s1 = FastSin(s1 * omega) / sinOmega;
  }
  s1 *= sign;
  return {q0.x * s0 + q1.x * s1, q0.y * s0 + q1.y * s1, q0.z * s0 + q1.z * s1, q0.w * s0 + q1.w * s1};
}

Quat QuatAddBlend(const Quat& c, const Quat& v, float w) {
  // Scales the added rotation by slerping from identity towards v; the product with c is then
  // normalised.
  const Quat q = w > 0.9999f ? v : QuatSlerp(Quat{0, 0, 0, 1}, v, w);
  const Quat r = Hamilton(c, q);
  const float a[4] = {r.x, r.y, r.z, r.w};
  return Normalize4(a);
}

void BlendChannelValue(float* out, uint32_t desc, const float* v, float w, int mode) {
  const int count = int(desc & kChannelCountMask);
  if (count == 0 || count > 4) return;
  const uint32_t rule = desc & kChannelRuleMask;
  float r[4] = {out[0], count > 1 ? out[1] : 0, count > 2 ? out[2] : 0, count > 3 ? out[3] : 0};
  // Starting from the current value means that a rule the mode does not handle, such as discrete
  // in additive mode, leaves the channel unchanged.
  for (int c = 0; c < count; ++c) r[c] = out[c];
  if (mode == kSampleBase || mode == kSampleOverlay) {
    // The replace rule takes v at any weight, even 0. Rotations read four floats, so their
    // descriptor must count four channels.
    if (w > 0.9999f || rule == kRuleReplace) {
      for (int c = 0; c < count; ++c) r[c] = v[c];
      if (rule == kRuleRotation) {
        const float q4[4] = {v[0], v[1], v[2], v[3]};
        const Quat n = Normalize4(q4);
        r[0] = n.x, r[1] = n.y, r[2] = n.z, r[3] = n.w;
      }
    } else if (rule == kRuleLinear || rule == kRuleScale) {
      for (int c = 0; c < count; ++c) r[c] = out[c] + (v[c] - out[c]) * w;
    } else if (rule == kRuleRotation) {
      if (w >= 0.0001f) {
        const Quat q = QuatSlerp(Quat{out[0], out[1], out[2], out[3]}, Quat{v[0], v[1], v[2], v[3]}, w);
        r[0] = q.x, r[1] = q.y, r[2] = q.z, r[3] = q.w;
      }
    } else if (rule == kRuleDiscrete) {
      // Discrete values cannot be mixed: below full weight, a differing first value clears the
      // whole channel to zero, while an equal one keeps it.
      if (w >= 0.01f && out[0] != v[0])
        for (int c = 0; c < count; ++c) r[c] = 0.0f;
    }
  } else if (mode == kSampleAdditive) {
    if (rule == kRuleLinear) {
      for (int c = 0; c < count; ++c) r[c] = out[c] + v[c] * w;
    } else if (rule == kRuleRotation) {
      const Quat q = QuatAddBlend(Quat{out[0], out[1], out[2], out[3]}, Quat{v[0], v[1], v[2], v[3]}, w);
      r[0] = q.x, r[1] = q.y, r[2] = q.z, r[3] = q.w;
    } else if (rule == kRuleScale) {
      // A scale of 1 is neutral here: v = 1.5 at weight 0.5 multiplies by 1.25.
      for (int c = 0; c < count; ++c) r[c] = out[c] * ((v[c] - 1.0f) * w + 1.0f);
    }
  }
  for (int c = 0; c < count; ++c) out[c] = r[c];
}

void SampleDefaultChannels(float* out, size_t count, const uint32_t* desc, const float* values, float w, int mode) {
  if (mode != kSampleBase) return;
  for (size_t i = 0; i < count; ++i) {
    const int n = int(desc[i] & kChannelCountMask);
    // A plain copy, so rotation defaults are not normalised on this path, unlike in
    // BlendChannelValue.
    if (w == 1.0f) {
      for (int c = 0; c < n && c < 4; ++c) out[c] = values[c];
    } else {
      BlendChannelValue(out, desc[i], values, w, kSampleBase);
    }
    out += n;
    values += n;
  }
}

void MotionClip::SampleChannel(float* out, uint32_t desc, const MotionTrack* track, float time, const float* def,
                               float w, int mode) const {
  if (!track) return;
  float v[4] = {0, 0, 0, 0};
  float d[4] = {0, 0, 0, 0};
  // Copied into four slots because a relative track may have more components than the channel has
  // defaults. Components the track lacks stay 0 in v.
  for (uint32_t c = 0; c < (desc & kChannelCountMask) && c < 4; ++c) d[c] = def[c];
  Evaluate(*track, time, d, v);
  BlendChannelValue(out, desc, v, w, mode);
}

void MotionClip::SampleBones(float* out, size_t count, const uint32_t* desc, const MotionTrack* const* tracks,
                             float time, const float* defaults, float w, int mode) const {
  for (size_t i = 0; i < count; ++i) {
    const int n = int(desc[i] & kChannelCountMask);
    if (tracks[i]) {
      SampleChannel(out, desc[i], tracks[i], time, defaults, w, mode);
    } else if (mode == kSampleBase && !(desc[i] & kChannelKeep)) {
      // Without a track, base mode falls back to the default unless the channel is marked to keep
      // its value; other modes leave it alone.
      if (w == 1.0f) {
        for (int c = 0; c < n && c < 4; ++c) out[c] = defaults[c];
      } else {
        BlendChannelValue(out, desc[i], defaults, w, kSampleBase);
      }
    }
    // Channels are packed without gaps, so skipped ones must advance both pointers too, or later
    // channels would shift.
    out += n;
    defaults += n;
  }
}
