// The small value types a unit's character data is made of: the clamping
// counters every accessor pattern of the unit data stands for (non-negative
// ints and floats, unsigned counters with a cap, signed ranges, chain
// multipliers), bounded arrays whose out-of-range elements read 0 and take
// nothing, bit sets, and the records the unit keeps in its slots and lists.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/math.h"

namespace BTL {

// Non-negative int: a write stores max(value, 0).
class NInt {
 public:
  void Set(int32_t v) { v_ = v < 0 ? 0 : v; }
  void Add(int32_t d) { Set(int32_t(int64_t(v_) + d > INT32_MAX ? INT32_MAX : int64_t(v_) + d)); }
  int32_t Get() const { return v_; }

 private:
  int32_t v_ = 0;
};

// Unsigned counter with a cap: a write stores min(value, cap) compared as
// unsigned, so a negative value becomes the cap.
template <uint32_t Cap>
class CUInt {
 public:
  void Set(int32_t v) { v_ = std::min(uint32_t(v), Cap); }
  void Add(int32_t d) { v_ = std::min(v_ + uint32_t(d), Cap); }
  uint32_t Get() const { return v_; }

 private:
  uint32_t v_ = 0;
};
using CUInt6 = CUInt<999999>;
using CUInt8 = CUInt<99999999>;

// Signed clamp into [Low, High].
template <int32_t Low, int32_t High>
class SInt {
 public:
  void Set(int32_t v) { v_ = std::clamp(v, Low, High); }
  void Add(int32_t d) { Set(int32_t(std::clamp<int64_t>(int64_t(v_) + d, Low, High))); }
  int32_t Get() const { return v_; }

 private:
  int32_t v_ = Low;
};

// Non-negative float; a value that is not a number stores 0.
class NFloat {
 public:
  void Set(float v) { v_ = v > 0.0f ? v : 0.0f; }
  void Add(float d) { Set(v_ + d); }
  float Get() const { return v_; }

 private:
  float v_ = 0.0f;
};

// A float kept within [Low / Div, High / Div]; a value that is not a number
// stores the low end.
template <int32_t Low, int32_t High, int32_t Div>
class RangeFloat {
 public:
  static constexpr float kLow = float(Low) / float(Div);
  static constexpr float kHigh = float(High) / float(Div);
  void Set(float v) { v_ = v >= kLow ? (v <= kHigh ? v : kHigh) : kLow; }
  void Add(float d) { Set(v_ + d); }
  float Get() const { return v_; }

 private:
  float v_ = kLow;
};
using ChainMultiplier = RangeFloat<500, 1000, 1000>;
using LargeFloat = RangeFloat<0, 100000000, 1>;

// An array of clamping values: an index outside it reads 0 and takes nothing.
template <class T, int N>
struct Bounded {
  T v[N];
  static bool In(int32_t i) { return i >= 0 && i < N; }
  template <class V>
  void Set(int32_t i, V x) {
    if (In(i)) v[i].Set(x);
  }
  template <class V>
  void Add(int32_t i, V d) {
    if (In(i)) v[i].Add(d);
  }
  auto Get(int32_t i) const -> decltype(v[0].Get()) { return In(i) ? v[i].Get() : decltype(v[0].Get())(0); }
  void Clear() {
    for (T& x : v) x = T();
  }
};

// Plain bytes or ints by index, out of range reading 0.
template <class T, int N>
struct PlainArray {
  T v[N] = {};
  static bool In(int32_t i) { return i >= 0 && i < N; }
  void Set(int32_t i, T x) {
    if (In(i)) v[i] = x;
  }
  void Add(int32_t i, T d) {
    if (In(i)) v[i] = T(v[i] + d);
  }
  T Get(int32_t i) const { return In(i) ? v[i] : T(0); }
  bool Any() const {
    for (T x : v)
      if (x) return true;
    return false;
  }
  void Clear() { std::memset(v, 0, sizeof v); }
};

// Bits in 32-bit words; bits outside do nothing and test false.
template <int Words>
struct BitWords {
  uint32_t w[Words] = {};
  static constexpr int32_t kBits = Words * 32;
  static bool In(int32_t n) { return n >= 0 && n < kBits; }
  void Set(int32_t n) {
    if (In(n)) w[n / 32] |= 1u << (n % 32);
  }
  void Clear(int32_t n) {
    if (In(n)) w[n / 32] &= ~(1u << (n % 32));
  }
  bool Test(int32_t n) const { return In(n) && (w[n / 32] >> (n % 32) & 1u) != 0; }
  // Any of bits 0..count-1 (count at most 32).
  bool AnyLow(int32_t count) const { return (w[0] & (count >= 32 ? ~0u : (1u << count) - 1u)) != 0; }
  void ClearFirstWord() { w[0] = 0; }
};

// One status-change type's slot.
struct AilmentSlot {
  int32_t duration = 0;
  int32_t strength = 0;
  int32_t value = 0;
  uint8_t lock = 0;
};

// What a unit remembers of another unit's hostility.
struct EnmityRecord {
  int32_t unitId = 0;
  float lasting = 0.0f;
  float decaying = 0.0f;
  float total = 0.0f;
};

// The unit the unit attacks or walks towards, and how to reach it.
struct TargetSlot {
  int32_t unitId = 0;
  Vec3 direction = {0, 0, 1};
  float distance = 0.0f;
  float angle = 0.0f;
  Vec3 ownPoint = {0, 0, 0};
  Vec3 otherPoint = {0, 0, 0};
};

struct LightSwordRange {
  int32_t id = 0;
  float range = 0.0f;
};

struct ElementMemory {
  int32_t charaId = 0;
  int32_t bits = 0;
};

}  // namespace BTL
