// The encounter transition as a battle task: when a battle starts from the
// field, the captured field picture cracks at each contact point in turn,
// glows, tilts and shatters towards the viewer while the battle comes into
// view. The battle start-up runs it through five calls:
//
//   create step, start     EncountEffectStepCreate
//   release step, start    EncountEffectStepRelease
//   release step, poll     EncountEffectPollBreak
//   finish step, poll      EncountEffectPollFinish
//   finish step, end       EncountEffectStepEnd
//
// A battle with the mode word's no-transition bit (0x40) cuts to black at
// once instead, shows the loading indicator while it loads and fades in
// over 0.4 s at the release step. A return to the title asked for during
// start-up ends both polls at once after a cut to black.
#pragma once
#include <cstdint>

#include "battle/core/task.h"
#include "battle/present/encount/encount_shatter.h"

namespace BTL {

// What the transition calls outside itself. app/ leaves the defaults,
// which reach the battle main root's sound pool and capture texture, the
// field's screen fade and the loading indicator; tests put in their own.
struct EncountHooks {
  void (*playSe)(const char* label, float pan, float volume) = nullptr;
  void (*fadeOut)(float seconds, uint32_t color) = nullptr;
  void (*fadeIn)(float seconds) = nullptr;
  void (*setFadeOnTop)(bool on) = nullptr;
  void (*setLoadingIndicator)(bool on) = nullptr;
  bool (*returnToTitle)() = nullptr;
  // The sink the root's draw queues into (the renderer's, by default).
  EncountDrawSink* (*drawSink)() = nullptr;
};
const EncountHooks& DefaultEncountHooks();
void SetEncountHooks(const EncountHooks& hooks);
const EncountHooks& GetEncountHooks();

constexpr const char* kEncountStartSe = "SEL_KZ5_SYS_ENCOUNT00";
constexpr const char* kEncountBreakSe = "SEL_KZ5_SYS_ENCOUNT01";
constexpr const char* kEncountBreakSeRed = "SEL_KZ5_SYS_ENCOUNT02";
constexpr int32_t kEncountDrawKey = 25;
constexpr uint32_t kEncountNoTransition = 0x40;

class CBtlEncountEffectRoot : public CTask {
 public:
  CBtlEncountEffectRoot();
  ~CBtlEncountEffectRoot() override;

  void Update() override;
  void Draw() override;

  CBtlEncountShatter& Shatter() { return shatter_; }
  int32_t LastAnnounced() const { return lastAnnounced_; }
  float Pan(int i) const { return pans_[i]; }
  bool Waiting() const { return waiting_ != 0; }
  void SetWaiting(bool on) { waiting_ = on ? 1 : 0; }
  uint32_t Surround() const { return surround_; }

 private:
  CBtlEncountShatter shatter_;
  int32_t lastAnnounced_ = 0;
  float pans_[3] = {};
  uint8_t waiting_ = 0;
  uint32_t surround_ = 0;
  bool noTransition_ = false;
};

CBtlEncountEffectRoot* GetEncountEffectRoot();

// The pan of a contact point's x on the 1280-wide canvas: -90 to +90.
float EncountPan(float x);
// The encounter count the transition runs with for a surround mode.
uint32_t EncountClampCount(uint32_t surround, uint32_t count);

void EncountEffectStepCreate();
void EncountEffectStepRelease();
bool EncountEffectPollBreak();
bool EncountEffectPollFinish();
void EncountEffectStepEnd();

}  // namespace BTL
