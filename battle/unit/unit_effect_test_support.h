// What a test of a unit's effect groups asks: the effect manager with every
// row ready, and of a group which rows run (not ending) and their tasks.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "battle/present/effect_manager.h"
#include "battle/present/effect_task.h"
#include "battle/present/system_effect.h"
#include "battle/present/system_effect_test_support.h"

namespace unit_effect_test {

using Effects = system_effect_test::World;

// The effect task of the n-th live copy of a row in a group; null for none.
inline BTL::CBtlEffectTask* TaskOf(BTL::CBtlSystemEffectGroup* g, int32_t row, uint32_t n = 0) {
  BTL::CBtlSystemEffect* e = g ? g->FindEffect(row, n) : nullptr;
  BTL::CBtlEffectManagerTask* m = BTL::GetEffectManager();
  return e && m ? m->GetEffectTask(e->handle) : nullptr;
}

// The rows of a group's live copies that are not ending, sorted.
inline std::vector<int32_t> Running(BTL::CBtlSystemEffectGroup* g) {
  std::vector<int32_t> rows;
  for (int32_t row = 0; row < 1000; ++row)
    for (uint32_t n = 0; BTL::CBtlEffectTask* t = TaskOf(g, row, n); ++n)
      if (!t->IsEnding()) rows.push_back(row);
  return rows;
}

}  // namespace unit_effect_test
