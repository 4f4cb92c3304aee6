// The per-frame work of the character tasks besides movement: visibility
// and culling against the field camera, the deferred model load with its
// hold counter, fading in and out, advancing motions and motion scripts,
// sampling motions into the skeleton, overrides and dynamic bones, and
// passing sort keys, matrices and alpha to the render instances. Work that
// belongs to a shared model set runs once per frame for the first user the
// task meets (the set's frame flags).
#pragma once
#include <cstdint>

#include "gfx/model/chara_object.h"

namespace CharaFrameFlag {
constexpr uint32_t kMotionAdvanced = 0x1;
constexpr uint32_t kWindApplied = 0x4;
constexpr uint32_t kPoseUpdated = 0x10;
constexpr uint32_t kMotionFinished = 0x100;
constexpr uint32_t kScriptsStepped = 0x200;
constexpr uint32_t kSampled = 0x400;
constexpr uint32_t kEffectsUpdated = 0x800;
}  // namespace CharaFrameFlag

bool DecideCharaVisibility(CharaHandle h, CharaObject* o);
// True when a deferred load built the model this frame.
bool UpdateCharaModelAndFade(CharaHandle h, CharaObject* o, bool visible);
void AdvanceCharaMotion(CharaHandle h, CharaObject* o, float dt);
void ApplyCharaWindDirection(CharaObject* o);
void UpdateCharaPose(CharaObject* o, float dt, uint32_t spread);
void FinishCharaMotionFrame(CharaObject* o);
// Settles the dynamic bones: steps of 1/60 s until the largest
// displacement is 0.5 or less, at most 60; the number of steps taken.
int SettleCharaDynamics(CharaModelSet* set, const Matrix4& world, uint32_t mode);

// The deferred-load hold counter: 2 after a deferred load, counted down
// once per frame by the "View" task.
int32_t GetCharaModelLoadHold();
void SetCharaModelLoadHold(int32_t value);
