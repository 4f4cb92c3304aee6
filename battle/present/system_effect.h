// A unit's system effects: up to 32 effects per group, ordered through the
// effect manager and placed every frame with the group's matrix, scale and
// colour. A group refuses a second live copy of the same row and instance
// key and fades the scale of all its effects together.
#pragma once
#include <algorithm>
#include <cstdint>

#include "engine/math.h"

namespace BTL {

struct ScaleFade {
  Vec3 current{1, 1, 1}, start{1, 1, 1}, target{1, 1, 1};
  float counter = 0.0f;
  float count = 0.0f;
  void Set(const Vec3& v) { current = start = target = v; }
  void To(const Vec3& t, float steps) {
    start = current;
    target = t;
    count = steps;
    counter = 0.0f;
  }
  // The fraction is taken before the counter advances: n steps reach the
  // target at step n + 1.
  void Step();
};

class CBtlSystemEffect {
 public:
  void Reset();
  void Stop(float fadeFrames);
  void Place(const Matrix4* groupMatrix, const Vec3* groupScale, const float* groupColour, float volumeFactor);
  bool IsAlive() const;
  bool IsDone() const;

  uint64_t handle = 0;
  int32_t row = 0;
  Matrix4 local{};
  ScaleFade scale;
  float colour[4] = {1, 1, 1, 1};
  uint8_t releaseAtOnce = 0;
  int32_t key = 0;
  uint8_t pause = 0;
  uint8_t stencil = 0;
  int32_t stencilUnit = 0;
  int32_t stencilValue = 0;
  float soundVolume = 100.0f;
  uint32_t framesRun = 0;
};

class CBtlSystemEffectGroup {
 public:
  static constexpr uint32_t kItems = 32;

  CBtlSystemEffectGroup();
  virtual ~CBtlSystemEffectGroup() = default;

  bool Start(int32_t row, int32_t key, int32_t owner, int32_t colourPattern);
  void StopEffect(int32_t row, float fadeFrames, int32_t key, bool returnItem);
  void StopAll(float fadeFrames, bool returnItems);
  void Update();
  bool IsAnyAlive() const;
  uint32_t CountEffect(int32_t row) const;
  // Every live effect's row counts as done (the table's third flag); true
  // with none alive.
  bool AllLiveRowsFlagged() const;
  CBtlSystemEffect* FindEffect(int32_t row, uint32_t n);
  CBtlSystemEffect* FindEffectByKey(int32_t row, int32_t key);

  void SetMatrix(const Matrix4& m) { matrix_ = m; }
  const Matrix4& GetMatrix() const { return matrix_; }
  void SetScale(const Vec3& v) { scale_.Set(v); }
  void ScaleTo(const Vec3& t, float steps) { scale_.To(t, steps); }
  const Vec3& GetScale() const { return scale_.current; }
  void SetColor(float r, float g, float b, float a) {
    colour_[0] = r;
    colour_[1] = g;
    colour_[2] = b;
    colour_[3] = a;
  }
  const float* GetColor() const { return colour_; }
  void SetReleaseAtOnce(uint8_t v);
  void SetSharedByte2(uint8_t pause);
  uint8_t GetSharedByte2() const { return pause_; }
  void SetSharedByte(uint8_t stencil);
  void SetSharedValue1(int32_t unit);
  void SetSharedValue2(int32_t value);
  void SetSoundVolume(float v) { volume_ = v; }
  float GetSoundVolume() const { return volume_; }
  uint32_t GetActiveCount() const { return active_.count; }

 private:
  // Item indices in the order they joined, held in place, so that a group
  // allocates nothing (effects start through groups made for one call).
  struct IndexList {
    uint32_t at[kItems] = {};
    uint32_t count = 0;
    const uint32_t* begin() const { return at; }
    const uint32_t* end() const { return at + count; }
    bool empty() const { return count == 0; }
    uint32_t front() const { return at[0]; }
    void push_back(uint32_t v) {
      if (count < kItems) at[count++] = v;
    }
    // Takes the first entry of value v out, keeping the order of the rest.
    void erase(uint32_t v) {
      const uint32_t* p = std::find(begin(), end(), v);
      if (p == end()) return;
      std::copy(p + 1, end(), at + (p - at));
      --count;
    }
  };

  void Free(uint32_t index);
  // Stores a value the group shares and copies it into every live item.
  template <typename T>
  void SetShared(T CBtlSystemEffectGroup::*own, T CBtlSystemEffect::*item, T v) {
    this->*own = v;
    for (uint32_t i : active_)
      if (items_[i].IsAlive()) items_[i].*item = v;
  }

  CBtlSystemEffect items_[kItems];
  IndexList free_;
  IndexList active_;
  Matrix4 matrix_{};
  ScaleFade scale_;
  float colour_[4] = {1, 1, 1, 1};
  uint8_t releaseAtOnce_ = 0;
  uint8_t pause_ = 0;
  uint8_t stencil_ = 0;
  int32_t stencilUnit_ = 0;
  int32_t stencilValue_ = 0;
  float volume_ = 100.0f;
};

}  // namespace BTL
