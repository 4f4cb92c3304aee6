// The info window: a notice with a title and a paged body on the system
// frame. Each confirm or cancel shows the rest of a page, turns the page
// or, on the last page, closes the window.
#pragma once
#include "gfx/device/texture/texture_dictionary.h"
#include "ui/window/window_base.h"
#include "ui/window/window_strip_cache.h"
#include "ui/window/window_text_block.h"

class CWindowInfo : public CWindowBase {
 public:
  CWindowInfo();
  ~CWindowInfo() override;

  bool Create(const WindowCreateParams* params) override;
  void Release() override;
  bool Update() override;
  void Draw() override;
  CFontString* GetTextObject(int slot) override;
  const char* GetString(int slot, int language) const override;
  void SetString(int slot, const char* text, int language, bool apply, bool refresh) override;
  void OnInputDeviceChanged() override;
  void OnModalClosed() override;
  void Layout() override;
  void FitFrame() override;

 private:
  void Relayout();

  WindowTextBlock body_;
  WindowTextBlock title_;
  CSysTexObj barTexture_;
  CSysTexObj tileTexture_;
  // The list strips and the tiled background, kept between frames.
  CWindowStripCache barStrips_;
  CWindowStripCache tileStrips_;
  int shownState_ = 0;
  bool confirmArmed_ = false;
  bool cancelArmed_ = false;
  bool released_ = false;
};
