// 512 scopes for the benchmarks: half of them circles, half octagons, 100
// apart in rows of 32; every scope watches the player, and every fourth
// also a person id (1 to 16). The field makes 128 characters of those ids
// that walk round circles across the scopes, the first the player; given
// `charas`, it watches those instead and makes none (the heap, the tasks,
// the flags and the character pool are then the caller's).
#pragma once
#include <cmath>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/scope.h"
#include "gfx/model/chara_object.h"

namespace bench {

constexpr int kScopeCharas = 128;

struct ScopeField {
  std::vector<CharaHandle> charas;
  explicit ScopeField(const std::vector<CharaHandle>* given = nullptr) {
    if (given) {
      charas = *given;
    } else {
      MainHeapInit();
      TaskSystemInit();
      ResetSystemFlags();
      InitCharaPool();
    }
    StartScopeTask();
    for (int i = 0; !given && i < kScopeCharas; ++i) {
      CharaHandle h = 0;
      CreateChara(&h, 1 + i % 16);
      charas.push_back(h);
    }
    FocusCharaHandle = charas[0];
    for (int i = 0; i < kScopeCount; ++i) {
      ScopeHandle s = 0;
      ScopeCreate(&s, 1 + i % 8);
      const Vec3 centre{float(i % 32) * 100.0f, 0.0f, float(i / 32) * 100.0f};
      if (i % 2 == 0) {
        ScopeSetCircle(s, centre, 40.0f);
      } else {
        Vec3 pts[8];
        for (int k = 0; k < 8; ++k) {
          const float a = float(k) * 0.7853982f;
          pts[k] = Vec3{centre.x + 40.0f * std::sin(a), 0.0f, centre.z + 40.0f * std::cos(a)};
        }
        ScopeSetPolygon(s, pts, 8);
      }
      if (i % 4 == 0) ScopeAddWatch(s, 1 + i % 16);
      ScopeSetFlag(s, kScopeEnabled, true);
    }
  }
  // The characters walk round circles across the scopes.
  void Frame(int frame) {
    for (int i = 0; i < int(charas.size()); ++i) {
      CharaObject* o = GetCharaObject(&charas[size_t(i)]);
      const float a = float(frame + i * 13) * 0.01f;
      o->position = Vec3{1600.0f + 1500.0f * std::sin(a + float(i)), 0.0f, 800.0f + 700.0f * std::cos(a)};
      o->yaw = a;
    }
    ScopeTaskStep();
  }
};

}  // namespace bench
