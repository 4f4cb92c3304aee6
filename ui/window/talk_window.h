// The talk window: a character's line revealed letter by letter and page by
// page in the speech balloon, the speaker's name on a plate above it, the
// voice label of each page played on the speaker's voice request, and the
// page icon (page arrow or voice mark) at the balloon's lower right. It
// advances on the player's confirm, after the reading time or the page's
// voice when asked, or on a script's request, and closes after the last
// page.
#pragma once
#include <climits>
#include <memory>

#include "gfx/device/texture/texture_dictionary.h"
#include "ui/window/window_base.h"
#include "ui/window/window_icon.h"
#include "ui/window/window_text_block.h"

class CWindowTalk : public CWindowBase {
 public:
  // Talk flags (window flag indexes 27-29).
  static constexpr int kFlagAdvanceOnVoice = 27, kFlagAdvanceOnReading = 28, kFlagPageIcon = 29;
  // Actions beyond confirm and cancel.
  static constexpr int32_t kActionSkipTalk = 20, kActionPauseGame = 22;

  CWindowTalk();
  ~CWindowTalk() override;

  bool Create(const WindowCreateParams* params) override;
  void Release() override;
  bool Update() override;
  void Draw() override;
  bool GetFlag(int index) const override;
  void SetFlag(int index, bool on) override;
  int GetPageFrames() const override { return pageFrames_; }
  bool RestartVoice() override;
  bool IsVoicePending() const override { return voiceState_ == 1 || voiceState_ == 2; }
  bool IsTyping() const override { return line_.text.revealing; }
  bool IsTypingRecent() const override { return line_.text.busy; }
  bool IsPageIconShown() const override { return pageIconShown_; }
  void SetPageIconShown(bool on) override { pageIconShown_ = on; }
  CFontString* GetTextObject(int slot) override;
  const char* GetString(int slot, int language) const override;
  void SetString(int slot, const char* text, int language, bool apply, bool refresh) override;
  void Layout() override;
  void FitFrame() override;

  int GetReadingFrames() const;
  int GetVoiceState() const { return voiceState_; }
  int GetVoiceIndex() const { return voiceIndex_; }
  int GetPlayedIndex() const { return playedIndex_; }
  IWindowIcon* GetPageIcon() const { return icon_ ? icon_.get() : GetDefaultWindowIcon(); }
  // The name plate rectangle: x, y, z, width, height.
  const float* GetNamePlate() const { return plate_; }
  // Builds the three-slice name plate (8 vertices).
  int BuildNamePlate(SysPrimitiveVertex out[8]) const;

 private:
  void VoiceStep();
  void StopVoice();
  void PlacePageIcon();
  bool Advance();

  int32_t pageFrames_ = 0;
  WindowTextBlock line_;
  WindowTextBlock name_;
  uint8_t talkFlags_[3] = {0, 0, 1};
  CSysTexObj plateTexture_;
  float plate_[5] = {};
  std::unique_ptr<IWindowIcon> icon_;
  bool pageIconShown_ = true;
  int32_t voiceIndex_ = 0;
  int32_t playedIndex_ = -1;
  const char* voiceLabel_ = nullptr;
  int32_t voiceState_ = 0;
  bool released_ = false;
};

// The reading time of a text object's page (GetReadingFrames of its page
// width and height).
int GetTextReadingFrames(const CFontString& text);
