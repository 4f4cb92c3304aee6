// Shared set-up of the feature stages' tests: a features' draw fixture
// (Base) with the renderer reset and the passes' feature entries empty
// before and after each test.
#pragma once
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/render_system.h"

namespace gfx::render {

template <class Base>
class StagesTest : public Base {
 protected:
  using Base::Base;
  void SetUp() override {
    Base::SetUp();
    RenderSystem::Get().ResetForTest();
    passes::SetFeatureEntries(passes::EmptyFeatureEntries());
  }
  void TearDown() override {
    passes::SetFeatureEntries(passes::EmptyFeatureEntries());
    Base::TearDown();
  }
};

}  // namespace gfx::render
