// The encounter transition's battle task and its start-up calls.
#include "battle/present/encount/encount_effect.h"

#include <algorithm>

#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/present/encount/encount_draw.h"
#include "engine/frame.h"
#include "engine/sysflag.h"

namespace BTL {
namespace {

// A borrowed pointer to the running root: the create step sets it, and the end step or the root's
// own destructor clears it.
CBtlEncountEffectRoot* gRoot = nullptr;

const EncountHooks kDefaults = [] {
  EncountHooks h;
  h.playSe = [](const char* label, float pan, float volume) {
    if (CBtlMainRoot* root = GetBtlMainRoot()) root->SoundPool().Play(label, 0, volume, pan, 0, 0, 0);
  };
  h.fadeOut = [](float seconds, uint32_t color) { FieldStartFadeOut(seconds, color); };
  h.fadeIn = [](float seconds) { FieldStartFadeIn(seconds); };
  h.setFadeOnTop = [](bool on) {
    if (GetBtlFieldHooks().setFadeOnTop) GetBtlFieldHooks().setFadeOnTop(on);
  };
  h.setLoadingIndicator = [](bool on) { SetLoadingIndicator(on, true); };
  h.returnToTitle = [] { return GetSystemFlag(kFlagReturnToTitle) != 0; };
  h.drawSink = [] { return &RendererEncountSink(); };
  return h;
}();
EncountHooks gHooks = kDefaults;

// The start-up calls read the mode word afresh, while the root's Update and Draw use the copy
// taken at construction, so the word must not change between the create step and the finish polls.
bool NoTransition() { return (GetParamWord(bp::kMode) & kEncountNoTransition) != 0; }

}  // namespace

const EncountHooks& DefaultEncountHooks() { return kDefaults; }
void SetEncountHooks(const EncountHooks& hooks) { gHooks = hooks; }
const EncountHooks& GetEncountHooks() { return gHooks; }
CBtlEncountEffectRoot* GetEncountEffectRoot() { return gRoot; }

// Linear and unclamped: x = 320 gives (0.25 - 0.5) * 180 = -45, and an x outside the canvas gives
// a pan beyond 90.
float EncountPan(float x) { return (x / kEncountWidth - 0.5f) * 180.0f; }

// The upper limit of 3 matches the three stored points and pans. Surround 5 with a count of 1 runs
// with 2, while surround 0 with a count of 0 runs with 1.
uint32_t EncountClampCount(uint32_t surround, uint32_t count) {
  if (surround == 5 || surround == 6) return std::clamp<uint32_t>(count, 2, 3);
  return std::clamp<uint32_t>(count, 1, 3);
}

CBtlEncountEffectRoot::CBtlEncountEffectRoot() : CTask(GetEffectGroupTaskParent()) {
  // Init has to come before Setup, since it resets the configuration, count and points that Setup
  // fills in.
  shatter_.Init();
  surround_ = GetParamWord(bp::kFormation);
  noTransition_ = NoTransition();
  const uint32_t count = EncountClampCount(surround_, GetParamWord(bp::kEncounterCount));
  const size_t at[3] = {bp::kPoint0, bp::kPoint1, bp::kPoint2};
  Vec2 points[3];
  for (int i = 0; i < 3; ++i) {
    points[i] = Vec2{GetParamFloat(at[i]), GetParamFloat(at[i] + 4)};
    pans_[i] = EncountPan(points[i].x);
  }
  shatter_.Setup(EncountConfigForSurround(surround_), count, points, false);
}

CBtlEncountEffectRoot::~CBtlEncountEffectRoot() {
  shatter_.Release();
  if (gHooks.setLoadingIndicator) gHooks.setLoadingIndicator(false);
  // The end step clears gRoot without freeing the task, so a newer root may exist by now; the
  // comparison keeps its pointer.
  if (gRoot == this) gRoot = nullptr;
}

void CBtlEncountEffectRoot::Update() {
  if (noTransition_) {
    if (gHooks.setLoadingIndicator) gHooks.setLoadingIndicator(waiting_ != 0);
    return;
  }
  // Checked before shatter_.Update(), so a start sound comes one frame after its cracks: the first
  // Update raises the count from 0 to 1, the second plays the sound with pans_[0].
  if (shatter_.StartedEncounter() != lastAnnounced_) {
    lastAnnounced_ = shatter_.StartedEncounter();
    const int i = std::clamp(lastAnnounced_ - 1, 0, 2);
    if (gHooks.playSe) gHooks.playSe(kEncountStartSe, pans_[i], 100.0f);
  }
  shatter_.Update();
}

void CBtlEncountEffectRoot::Draw() {
  if (noTransition_) return;
  EncountDrawSink* sink = gHooks.drawSink ? gHooks.drawSink() : nullptr;
  if (sink) shatter_.Draw(*sink, kEncountDrawKey);
}

// ---- start-up calls --------------------------------------------------------------------

void EncountEffectStepCreate() {
  if (gRoot) return;
  auto* root = new ("BTL_EFFECT", "CBtlEncountEffectRoot") CBtlEncountEffectRoot();
  gRoot = root;
  if (NoTransition()) {
    if (gHooks.fadeOut) gHooks.fadeOut(0.0f, kOpaqueBlack);
    if (root) root->SetWaiting(true);
  } else if (gHooks.setFadeOnTop) {
    gHooks.setFadeOnTop(false);
  }
}

void EncountEffectStepRelease() {
  if (gRoot) gRoot->Shatter().SetReleased();
}

// Once this returns true the caller must stop polling, as another call would start the fade or the
// break sound again.
bool EncountEffectPollBreak() {
  if (NoTransition()) {
    if (gHooks.fadeIn) gHooks.fadeIn(0.4f);
    if (gRoot) gRoot->SetWaiting(false);
    return true;
  }
  if (gHooks.returnToTitle && gHooks.returnToTitle()) {
    if (gHooks.fadeOut) gHooks.fadeOut(0.0f, kOpaqueBlack);
    return true;
  }
  if (!gRoot) return true;
  if (gRoot->Shatter().StepIndex() < CBtlEncountShatter::kBreak) return false;
  const uint32_t s = gRoot->Surround();
  // Announced encounters count from 1, so after three of them the break sound takes pan 2, that of
  // the last point.
  const int i = std::clamp(gRoot->LastAnnounced() - 1, 0, 2);
  if (gHooks.playSe) gHooks.playSe(s == 2 || s == 3 ? kEncountBreakSeRed : kEncountBreakSe, gRoot->Pan(i), 100.0f);
  return true;
}

bool EncountEffectPollFinish() {
  if (gHooks.returnToTitle && gHooks.returnToTitle()) {
    if (gHooks.fadeOut) gHooks.fadeOut(0.0f, kOpaqueBlack);
    return true;
  }
  if (NoTransition() || !gRoot) return true;
  return gRoot->Shatter().Finished();
}

// Marks the task dead and forgets it, but does not free it.
void EncountEffectStepEnd() {
  if (gHooks.setFadeOnTop) gHooks.setFadeOnTop(true);
  if (gRoot) gRoot->AddFlags(CTask::kDead);
  gRoot = nullptr;
}

}  // namespace BTL
