// Effect calcs: the three curves, the time window, and script memory kept
// big-endian.
#include "field/object/effect_calc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/bytes.h"
#include "engine/task.h"
#include "script/drema/drema_runtime.h"
#include "tools/drema_writer.h"

namespace {

// A stand-in parameter block: the calc's target lies inside it.
struct Block {
  alignas(16) float f[64] = {};
};

float Step(EffectCalc* c, int frame, Block* b) {
  EvaluateEffectCalc(c, float(frame) * kEffectCalcStep, b);
  return *c->target;
}

TEST(EffectCalc, SineFollowsTheWave) {
  Block b;
  EffectCalc c;
  InitEffectCalc(&c, kCalcSine, &b.f[17]);
  EXPECT_EQ(c.params[0], 1.0f);
  EXPECT_EQ(c.params[1], 1.0f);
  // Its source is its own base value (0), which lies in the calc itself:
  // copy it into the block as a scene object's creation would.
  c.source = &b.f[3];
  for (int frame = 1; frame <= 90; ++frame) {
    const float t = float(frame - 1) * kEffectCalcStep;
    EXPECT_NEAR(Step(&c, frame, &b), std::sin(2.0 * M_PI * t), 1e-4) << frame;
  }
}

TEST(EffectCalc, FallBouncesAtHalfSpeed) {
  struct Case {
    float bounce;
    bool comesBack;
  };
  for (const Case k : {Case{0.5f, true}, Case{-1.0f, false}}) {
    Block b;
    EffectCalc c;
    InitEffectCalc(&c, kCalcFall, &b.f[12]);
    EXPECT_EQ(c.params[0], 500.0f);
    c.params[3] = k.bounce;
    float lowest = 0.0f, speedBefore = 0.0f, speedAfter = 0.0f;
    for (int frame = 1; frame <= 200; ++frame) {
      const float v = c.params[0];
      const float y = Step(&c, frame, &b);
      lowest = std::min(lowest, y);
      if (v < 0.0f && c.params[0] > 0.0f && speedAfter == 0.0f) {
        speedBefore = v;
        speedAfter = c.params[0];
      }
    }
    if (k.comesBack) {
      EXPECT_NEAR(speedAfter, -0.5f * speedBefore, 1e-3f);
      EXPECT_GT(lowest, -20.0f);  // one step below the floor at most
    } else {
      EXPECT_EQ(speedAfter, 0.0f);
      EXPECT_LT(lowest, -1000.0f);
    }
  }
  // The first step rises by velocity x dt; gravity 980.665 then slows it.
  Block b;
  EffectCalc c;
  InitEffectCalc(&c, kCalcFall, &b.f[0]);
  EXPECT_FLOAT_EQ(Step(&c, 1, &b), 500.0f / 60.0f);
  EXPECT_FLOAT_EQ(c.params[0], 500.0f - 980.665f / 60.0f);
}

TEST(EffectCalc, WindowIsHalfOpen) {
  Block b;
  EffectCalc c;
  InitEffectCalc(&c, kCalcLinear, &b.f[0]);
  c.params[1] = 1.0f;
  c.start = 1.0f;
  c.end = 2.0f;
  const struct {
    float time;
    bool runs;
  } cases[] = {{0.99f, false}, {1.0f, true}, {1.5f, true}, {1.99f, true}, {2.0f, false}, {3.0f, false}};
  for (const auto& k : cases) {
    const float acc = c.params[0];
    EvaluateEffectCalc(&c, k.time, &b);
    EXPECT_EQ(c.params[0] != acc, k.runs) << k.time;
  }
}

TEST(EffectCalc, ScriptMemoryIsWrittenBigEndian) {
  TaskSystemInit();
  DremaInit();
  base::Result<tools::DremaImage> img = tools::AssembleDrema(".big\n.data\nv: .float 2.0\nw: .space 8\n.code\nret\n");
  ASSERT_TRUE(img.ok()) << img.error().ToString();
  DremaHandle program{};
  ASSERT_TRUE(DremaLoadProgram(&program, img->bytes.data(), img->bytes.size(), false));
  uint8_t* image = DremaGetProgramImage(program);
  auto* v = reinterpret_cast<float*>(image + img->dataStart + img->Data("v"));
  EXPECT_TRUE(EffectCalcIsScriptData(v));
  Block b;
  EffectCalc c;
  InitEffectCalc(&c, kCalcLinear, v);
  c.multiplier = 3.0f;
  EvaluateEffectCalc(&c, 0.0f, &b);
  EXPECT_EQ(base::LoadF32BE(v), 6.0f);
  DremaReleaseProgram(&program);
  // Once the image is gone the pointer is no longer written.
  EXPECT_FALSE(EffectCalcIsScriptData(v));
  script::drema::DremaShutdown();
}

TEST(EffectCalc, PoolRunsOutAndRefills) {
  EffectCalcPoolReset();
  for (int i = 0; i < kEffectCalcPoolSize; ++i) ASSERT_NE(EffectCalcAlloc(), nullptr);
  EXPECT_EQ(EffectCalcAlloc(), nullptr);
  EffectCalcPoolReset();
  EXPECT_EQ(EffectCalcUsedCount(), 0);
}

}  // namespace
