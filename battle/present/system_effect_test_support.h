// A small effect world for system-effect tests: an effect table whose rows
// are all resident (but the one a test marks missing), an object port that
// keeps what it makes alive until released, and the manager over both.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "battle/present/effect_manager.h"

namespace system_effect_test {

struct Env : BTL::EffectEnv {
  // A stored (not compressed) block of four bytes.
  std::vector<uint8_t> data = std::vector<uint8_t>{0, 4, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4};
  int32_t rows = 1000;
  int32_t missing = -1;          // a row whose data never comes
  std::vector<int32_t> flagged;  // rows whose third flag is set
  int32_t GetFrame() const override { return 5; }
  uint32_t GetRowCount() const override { return uint32_t(rows); }
  bool HasRow(int32_t row) const override { return row >= 0 && row < rows; }
  bool IsResident(int32_t) const override { return true; }
  uint32_t GetMagicKind(int32_t) const override { return 0; }
  base::ByteView FindResident(int32_t row) const override {
    return row == missing ? base::ByteView() : base::ByteView(data.data(), data.size());
  }
  const float* GetColourPattern(int32_t, int32_t) const override { return nullptr; }
  bool IsRowFlag3(int32_t row) const override {
    return std::find(flagged.begin(), flagged.end(), row) != flagged.end();
  }
};

struct Port : BTL::EffectObjectPort {
  std::map<uint64_t, Matrix4> live;
  uint64_t next = 1;
  uint64_t Create(const void*, size_t, const BTL::EffectObjectParams& p) override {
    live[next] = p.world;
    return next++;
  }
  bool IsAlive(uint64_t h) const override { return live.count(h) != 0; }
  void Release(uint64_t h, bool) override { live.erase(h); }
  void SetColour(uint64_t, const float*) override {}
  void SetFlag(uint64_t, uint32_t, bool) override {}
  void SetScriptFlag(uint64_t, bool) override {}
  Matrix4* GetMatrix(uint64_t h) override { return live.count(h) ? &live[h] : nullptr; }
};

// The effect manager over those two for the life of a test.
struct World {
  Env env;
  Port port;
  BTL::CBtlEffectManagerTask* m;
  World() : m(new BTL::CBtlEffectManagerTask(nullptr, &env)) { m->SetObjectPort(&port); }
  ~World() { delete m; }
  World(const World&) = delete;
  World& operator=(const World&) = delete;
};

}  // namespace system_effect_test
