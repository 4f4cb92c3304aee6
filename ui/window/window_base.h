// The base of every message window and the frame-style interface. A window
// keeps the values, flags, time limit, advance delay, input wait and
// lip-sync state every kind shares and owns one frame style; every virtual
// operation has a default that does nothing or answers "nothing", so the
// manager and the script commands drive any kind alike. A window without a
// style of its own talks to one shared default style.
//
// Windows are driven by scripts: every indexed getter and setter checks its
// index (values 0-5, flags 0-26), reading 0 or false and writing nothing
// outside the range.
#pragma once
#include <climits>
#include <cstdint>

#include "engine/math.h"

class CFontString;

// First words of a window's creation parameters (talk windows read a third).
struct WindowCreateParams {
  uint32_t flags = 0;
  uint32_t word2 = 0;
  uint32_t personId = INT_MAX;
};

// Creation bits of WindowCreateParams::flags the base reads.
constexpr uint32_t kWindowNoInput = 0x1, kWindowNoCancel = 0x2, kWindowFlag3Off = 0x4;

// A style's creation record: seven words.
struct WindowStyleParams {
  uint32_t shape = 0;  // 0 speech balloon, 1 system frame, other: no style
  uint32_t kind = 0;
  uint32_t options = 0;
  uint32_t unused = 0;
  uint32_t placement = 0;
  uint32_t tail = 0;
  uint32_t personId = 0;
};

// 0 nothing, 1 confirm, 2 cancel, 3 repeat bit, 4 held bit.
using WindowInputResult = int32_t;

// Style states.
enum WindowStyleState : int {
  kStyleClosed = 0,
  kStyleCreated = 1,
  kStyleOpening = 2,
  kStyleOpened = 3,
  kStyleShown = 4,
  kStyleClosing = 6,
  kStyleCloseDone = 7,
};

class IWindowStyle {
 public:
  virtual ~IWindowStyle() = default;
  virtual bool Create(const WindowStyleParams* params) {
    (void)params;
    return false;
  }
  virtual void Release() {}
  virtual int Update() { return 1; }
  virtual void Draw() {}
  virtual bool IsState(int state) const {
    (void)state;
    return false;
  }
  virtual int GetState() const { return 0; }
  virtual void SetState(int) {}
  virtual int GetValue(int) const { return 0; }
  virtual void SetValue(int, int) {}
  virtual bool GetFlag(int) const { return false; }
  virtual void SetFlag(int, bool) {}
  virtual void GetDrawPosition(Vec3*) const {}
  virtual void GetBasePosition(Vec3*) const {}
  virtual void SetBasePosition(const Vec3&) {}
  virtual void SetBasePositionXYZ(float, float, float) {}
  virtual void GetOffset(Vec3*) const {}
  virtual void SetOffset(const Vec3&) {}
  virtual void SetOffsetXYZ(float, float, float) {}
  virtual uint64_t GetChara() const { return 0; }
  virtual void SetChara(uint64_t) {}
  virtual int GetSpeaker() const { return 0; }
  virtual void SetSpeaker(int) {}
  virtual void SetSize(int, float, float) {}
  virtual void SetWidth(int, float) {}
  virtual void SetHeight(int, float) {}
  virtual void GetSize(int, float*, float*) const {}
  virtual void GetHalfSize(int, float*, float*) const {}
  virtual float GetWidth(int) const { return 0.0f; }
  virtual float GetHalfWidth(int) const { return 0.0f; }
  virtual float GetHeight(int) const { return 0.0f; }
  virtual float GetHalfHeight(int) const { return 0.0f; }
  virtual void SetFrameKind(int, int) {}
  // A number that changes whenever the frame's position, offset, size
  // records, values or flags change: strips built from them stay valid
  // while it stays the same (0: a style that never changes).
  virtual uint64_t GetGeometrySerial() const { return 0; }
};

// The shared style of windows without one.
IWindowStyle* GetDefaultWindowStyle();

class CWindowBase {
 public:
  static constexpr int kValueCount = 6;
  static constexpr int kFlagCount = 27;
  // Actions the input test and the list windows ask about.
  static constexpr int32_t kActionConfirm = 48, kActionCancel = 49, kActionTalkExamine = 15;
  static constexpr int32_t kActionUp = 42, kActionDown = 43, kActionRight = 44, kActionLeft = 45;

  CWindowBase();
  // Releases and deletes the style.
  virtual ~CWindowBase();
  CWindowBase(const CWindowBase&) = delete;
  CWindowBase& operator=(const CWindowBase&) = delete;

  virtual bool Create(const WindowCreateParams* params);
  virtual void Release();
  virtual bool Update();
  virtual void Draw() {}
  virtual bool SetStyleState(int kind, bool updateNow);
  virtual int GetValue(int index) const;
  virtual void SetValue(int index, int value);
  virtual bool GetFlag(int index) const;
  virtual void SetFlag(int index, bool on);
  virtual int GetPageFrames() const { return 0; }
  virtual bool RestartVoice() { return false; }
  virtual bool IsVoicePending() const { return false; }
  virtual bool IsTyping() const { return false; }
  virtual bool IsTypingRecent() const { return false; }
  virtual bool IsPageIconShown() const { return false; }
  virtual void SetPageIconShown(bool) {}
  virtual void SetSelect(int, int) {}
  virtual void SetSelectNo(int) {}
  virtual int GetSelect() const { return INT_MAX; }
  virtual int GetEnabledCount() const { return 0; }
  virtual int GetCursor() const { return INT_MAX; }
  virtual int GetPageCount() const { return 0; }
  virtual bool NextPage(bool) { return false; }
  virtual bool PrevPage(bool) { return false; }
  virtual CFontString* GetTextObject(int) { return nullptr; }
  virtual const char* GetString(int, int) const { return nullptr; }
  virtual void SetString(int slot, const char* text, int language, bool apply, bool refresh) {
    (void)slot, (void)text, (void)language, (void)apply, (void)refresh;
  }
  virtual void AppendString(int, const char*, int, bool) {}
  virtual void OnInputDeviceChanged() {}
  virtual void OnModalClosed() {}
  virtual void DrawFrame();
  virtual void Layout() {}
  virtual void FitFrame() {}
  virtual WindowInputResult CheckInput(int kind, bool force);

  // Identity and life.
  int32_t GetId() const { return id_; }
  void SetId(int32_t id) { id_ = id; }
  bool IsActive() const { return active_; }
  void SetActive(bool on) { active_ = on; }
  bool IsFinished() const { return finished_; }
  void SetFinished(bool on) { finished_ = on; }
  bool IsHeld() const { return held_; }
  void SetHeld(bool on) { held_ = on; }
  bool IsCreated() const { return created_; }
  void SetCreated(bool on) { created_ = on; }
  bool IsCloseRequested() const { return closeRequested_; }
  void RequestClose() {
    closeRequested_ = true;
    active_ = true;
  }

  // Time limit (frames, -1 none).
  int32_t GetTimeLimit() const { return timeLimit_; }
  void SetTimeLimit(int32_t frames) { timeLimit_ = frames; }
  bool IsTimedOut() const { return timedOut_; }

  // Input.
  int32_t GetInputWaitFrame() const { return inputWait_; }
  void SetInputWaitFrame(int32_t frames) { inputWait_ = frames; }
  bool IsInputWaiting() const { return inputWait_ > 0; }
  bool IsInputEnabled() const { return (createFlags_ & kWindowNoInput) == 0; }
  bool IsCancelDisabled() const { return (createFlags_ & kWindowNoCancel) != 0; }
  uint32_t GetCreateFlags() const { return createFlags_; }
  void SetCreateFlags(uint32_t flags) { createFlags_ = flags; }
  uint32_t GetCreateWord2() const { return createWord2_; }
  void SetCreateWord2(uint32_t word) { createWord2_ = word; }

  // Advance.
  bool IsAdvanced() const { return advanced_; }
  void SetAdvanced(bool on) { advanced_ = on; }
  bool IsAdvanceArmed() const { return advanceArmed_; }
  void SetAdvanceArmed(bool on) { advanceArmed_ = on; }
  int32_t GetAdvanceDelay() const { return advanceDelay_; }
  void SetAdvanceDelay(int32_t frames) { advanceDelay_ = frames; }
  bool IsAdvanceReady() const { return advanceArmed_ && advanceDelay_ <= 0; }
  // Arms the advance once, with its six-frame delay; while armed the
  // running delay is kept.
  void ArmAdvance() {
    if (advanceArmed_) return;
    advanceArmed_ = true;
    advanceDelay_ = 6;
  }

  // Drawing.
  uint32_t GetDrawMask() const { return drawMask_; }
  void SetDrawMask(uint32_t mask) { drawMask_ = mask; }
  void AddDrawMask(uint32_t bits) { drawMask_ |= bits; }
  void RemoveDrawMask(uint32_t bits) { drawMask_ &= ~bits; }
  bool TestDrawMask(uint32_t bits) const { return (drawMask_ & bits) != 0; }
  void GetFixedSize1(float* w, float* h) const { GetPair(fixed1_, w, h); }
  void SetFixedSize1(float w, float h) { fixed1_[0] = w, fixed1_[1] = h; }
  void GetFixedSize2(float* w, float* h) const { GetPair(fixed2_, w, h); }
  void SetFixedSize2(float w, float h) { fixed2_[0] = w, fixed2_[1] = h; }
  void GetSizeLimit(float* w, float* h) const { GetPair(sizeLimit_, w, h); }
  void SetSizeLimit(float w, float h) { sizeLimit_[0] = w, sizeLimit_[1] = h; }

  // Voice and lip sync.
  int32_t GetVoiceCount() const { return voiceCount_; }
  void SetVoiceCount(int32_t n) { voiceCount_ = n; }
  bool HasVoice() const { return voiceCount_ > 0; }
  bool IsCharaVoicePlaying() const;
  bool HasCharaVoiceRequest() const;
  uint32_t UpdateMouthLabel();
  uint32_t GetMouthLabelKey() const { return mouthKey_; }
  uint32_t GetPreviousMouthLabelKey() const { return mouthKeyPrevious_; }
  bool IsLipSyncOn() const { return lipSync_; }
  void SetLipSyncOn(bool on) { lipSync_ = on; }
  int32_t GetMouthSameFrames() const { return mouthSameFrames_; }
  void SetMouthSameFrames(int32_t n) { mouthSameFrames_ = n; }
  void AddMouthSameFrames(int32_t n) { mouthSameFrames_ += n; }
  int32_t GetVoiceInterval() const { return voiceInterval_; }
  void SetVoiceInterval(int32_t n) { voiceInterval_ = n; }
  void AddVoiceInterval(int32_t n) { voiceInterval_ += n; }
  int32_t GetMouthCounter() const { return mouthCounter_; }
  void SetMouthCounter(int32_t n) { mouthCounter_ = n; }
  void AddMouthCounter(int32_t n);
  float GetMouthHoldTime() const { return mouthHold_; }
  void SetMouthHoldTime(float t) { mouthHold_ = t; }

  // Character and language.
  uint64_t GetChara() const { return chara_; }
  void SetChara(uint64_t chara);
  int32_t GetLanguage() const { return language_; }
  void SetLanguage(int32_t language) { language_ = language; }
  bool IsLanguage(int32_t language) const { return language_ == language; }

  // Style.
  IWindowStyle* GetStyle() const { return style_ ? style_ : GetDefaultWindowStyle(); }
  IWindowStyle* GetOwnStyle() const { return style_; }
  bool HasStyle() const { return style_ != nullptr; }
  // Takes the style (creators attach one right after construction); a style
  // already held is released and deleted first.
  void SetStyle(IWindowStyle* style);
  void GetDrawPosition(Vec3* out) const { GetStyle()->GetDrawPosition(out); }
  void GetBasePosition(Vec3* out) const { GetStyle()->GetBasePosition(out); }
  void SetBasePosition(const Vec3& p) { GetStyle()->SetBasePosition(p); }
  void SetBasePositionXYZ(float x, float y, float z) { GetStyle()->SetBasePositionXYZ(x, y, z); }
  void GetOffset(Vec3* out) const { GetStyle()->GetOffset(out); }
  void SetOffset(const Vec3& p) { GetStyle()->SetOffset(p); }
  void SetOffsetXYZ(float x, float y, float z) { GetStyle()->SetOffsetXYZ(x, y, z); }
  int GetSpeaker() const { return GetStyle()->GetSpeaker(); }
  void SetSpeaker(int n) { GetStyle()->SetSpeaker(n); }
  void SetStyleValue(int index, int value);
  void SetStyleFlag(int index, bool on);

  void ClearResultFlags();

 private:
  static void GetPair(const float pair[2], float* a, float* b) {
    if (a) *a = pair[0];
    if (b) *b = pair[1];
  }

  int32_t voiceCount_ = 0;
  IWindowStyle* style_ = nullptr;
  int32_t id_ = -1;
  bool active_ = true;
  bool finished_ = false;
  bool held_ = false;
  int32_t values_[kValueCount] = {0, 0, 25, 0, 0, 0};
  uint8_t flags_[kFlagCount] = {};
  int32_t timeLimit_ = -1;
  int32_t timeCounter_ = 0;
  bool timedOut_ = false;
  bool created_ = false;
  bool closeRequested_ = false;
  uint32_t mouthKey_ = 0;
  uint32_t mouthKeyPrevious_ = 0;
  bool lipSync_ = false;
  int32_t mouthSameFrames_ = 0;
  int32_t voiceInterval_ = 5;
  int32_t mouthCounter_ = 0;
  float mouthHold_ = 0.0f;
  bool advanced_ = false;
  bool advanceArmed_ = false;
  int32_t advanceDelay_ = -1;
  int32_t inputWait_ = 0;
  uint32_t createFlags_ = 0;
  uint32_t createWord2_ = 0;
  uint32_t drawMask_ = 0;
  uint64_t chara_ = 0;
  int32_t language_ = 0;
  float fixed1_[2] = {0, 0};
  float fixed2_[2] = {0, 0};
  float sizeLimit_[2] = {0, 0};
};
