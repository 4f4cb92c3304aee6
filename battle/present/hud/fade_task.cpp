// The HUD's fade task.
#include "battle/present/hud/fade_task.h"

#include <cmath>

#include "battle/core/main_root.h"
#include "battle/present/hud/hud_text.h"
#include "engine/sysflag.h"

namespace {

// Runs keyed full-screen colour fades from two scheduler tasks that reach the object through their
// user data. FadeOut and FadeIn only create or redirect a fade record; Step advances the records
// and Render turns each into a quad by way of CurrentAlpha. Flush borrows a key from the pool,
// starts a fade-out on it and leaves a countdown, from which Step later starts the fade-in and
// returns the key. CheckFreeze decides whether Step may run; Render does not look at that flag.
constexpr int32_t kFreezeMask = 0x20000006;

int32_t BattleState() {
  BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot();
  return root ? root->State().GetBattleState() : 0;
}

void UpdateTask(TaskHandle self) {
  if (auto* t = static_cast<BTL::CBtl2DFadeTask*>(TaskGetUserData(&self))) t->Step();
}

void RenderTask(TaskHandle self) {
  if (auto* t = static_cast<BTL::CBtl2DFadeTask*>(TaskGetUserData(&self))) t->Render();
}

}  // namespace

BTL::CBtl2DFadeTask::CBtl2DFadeTask(CTask* parent, int32_t priority) : CTask(parent), priority_(priority) {
  fades_.reserve(32);
  flushes_.reserve(kFlushKeys);
  freeKeys_.reserve(kFlushKeys);
  // The keys run from 0x80000000 to 0x8000001F and are negative as int32_t, which keeps them apart
  // from callers' non-negative keys.
  for (int32_t i = 0; i < kFlushKeys; ++i) freeKeys_.push_back(static_cast<int32_t>(0x80000000u + uint32_t(i)));
  const float corners[4][2] = {{0, -720}, {1280, -720}, {0, 1440}, {1280, 1440}};
  for (int k = 0; k < 4; ++k) {
    quad_[k].x = corners[k][0];
    quad_[k].y = corners[k][1];
  }
  TaskCreate(&update_, 1, UpdateTask, 8, this, "CBtl2DFadeTask::Update");
  TaskCreate(&render_, 6, RenderTask, 20, this, "CBtl2DFadeTask::Render");
}

BTL::CBtl2DFadeTask::~CBtl2DFadeTask() {
  // Both scheduler tasks hold this object as user data, so they must end before it does.
  if (TaskIsAlive(&update_)) TaskKill(&update_);
  if (TaskIsAlive(&render_)) TaskKill(&render_);
}

float BTL::CBtl2DFadeTask::CurrentAlpha(const Fade& f) {
  // A fade of no duration is complete.
  const float t = f.duration == 0 ? 1.0f : float(f.frame) / float(f.duration);
  // Halfway through, a fade from 0.5 stands at 0.75 going out and at 0.25 going in.
  return f.direction == 0 ? f.start + (1.0f - f.start) * t : f.start - f.start * t;
}

BTL::CBtl2DFadeTask::Fade* BTL::CBtl2DFadeTask::Find(int32_t key) {
  for (Fade& f : fades_) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

void BTL::CBtl2DFadeTask::FadeOut(int32_t key, uint32_t frames, uint32_t color) {
  const uint32_t duration = frames < 2 ? 1 : frames;
  if (Fade* f = Find(key)) {
    // The alpha must be read before the other fields are overwritten, since it is computed from
    // them; this is what avoids a jump when a fade turns round.
    f->start = CurrentAlpha(*f);
    f->direction = 0;
    f->frame = 0;
    f->color = color;
    f->duration = duration;
    return;
  }
  fades_.push_back(Fade{key, color, 0, 0, duration, 0.0f});
}

void BTL::CBtl2DFadeTask::FadeIn(int32_t key, uint32_t frames) {
  Fade* f = Find(key);
  if (!f) return;
  f->start = CurrentAlpha(*f);
  f->direction = 1;
  f->frame = 0;
  // A duration of 0 is kept as it is: the fade reads as clear at once and the next Step removes
  // it.
  f->duration = frames;
}

bool BTL::CBtl2DFadeTask::Flush(uint32_t outFrames, uint32_t holdFrames, uint32_t inFrames, uint32_t color) {
  if (freeKeys_.empty()) return false;
  const int32_t key = freeKeys_.back();
  freeKeys_.pop_back();
  flushes_.push_back(FlushRecord{key, outFrames, holdFrames, inFrames, 0});
  FadeOut(key, outFrames, color);
  return true;
}

void BTL::CBtl2DFadeTask::CheckFreeze() {
  const int32_t state = BattleState();
  CBtlMainRoot* root = GetBtlMainRoot();
  frozen_ =
      (GetSystemFlag(kFlagPaused) || state == 4 || state == 5 || (root && root->GetPauseMask() == kFreezeMask)) ? 1 : 0;
}

void BTL::CBtl2DFadeTask::Step() {
  if (frozen_) return;
  for (size_t i = 0; i < flushes_.size();) {
    FlushRecord& r = flushes_[i];
    if (r.out != 0) {
      --r.out;
    } else if (r.hold != 0) {
      --r.hold;
    } else {
      // With out 3, hold 2 and in 4, steps 1 to 3 and 4 to 5 count down, step 6 starts the fade-in
      // and counts its first frame, and step 9 returns the key.
      if (!r.started) {
        FadeIn(r.key, r.in);
        r.started = 1;
      }
      if (r.in != 0) --r.in;
      if (r.in == 0) {
        freeKeys_.push_back(r.key);
        flushes_.erase(flushes_.begin() + std::ptrdiff_t(i));
        continue;
      }
    }
    ++i;
  }
  // Fades advance after the flushes, so a fade-in started above takes its first frame in this same
  // call and finishes together with its flush record.
  for (size_t i = 0; i < fades_.size();) {
    Fade& f = fades_[i];
    f.frame = f.frame < f.duration ? f.frame + 1 : f.duration;
    // Only fade-ins are removed; a finished fade-out stays opaque until FadeIn is called for its
    // key.
    if (f.frame >= f.duration && f.direction == 1) {
      fades_.erase(fades_.begin() + std::ptrdiff_t(i));
      continue;
    }
    ++i;
  }
}

void BTL::CBtl2DFadeTask::Render() {
  if (BattleState() == 5) return;
  CSysPrimitive* batch = GetBtl2DBatcher();
  for (const Fade& f : fades_) {
    const float alpha = CurrentAlpha(f);
    if (alpha == 0.0f) continue;
    const uint32_t color =
        (uint32_t(std::trunc(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f)) << 24) | (f.color & 0xFFFFFFu);
    for (SysPrimitiveVertex& v : quad_) v.color = color;
    batch->Begin(CSysPrimitive::kTriangleStrip);
    batch->AddVertices(quad_, 4);
    batch->Draw(1, priority_, 0, 0);
  }
}
