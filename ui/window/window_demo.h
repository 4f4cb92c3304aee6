// The demo window: the smallest window kind, one text page in a framed
// window with an optional arrow cursor. It answers confirm (result flag 10)
// and cancel (flag 11) by closing, and closes when its time limit runs
// out. The demo scene, the tests and the benchmarks use it until the real
// window kinds come.
#pragma once
#include <memory>
#include <string>

#include "ui/text/font/font_string.h"
#include "ui/window/window_base.h"
#include "ui/window/window_cursor.h"

class CWindowDemo : public CWindowBase {
 public:
  struct Options {
    bool cursor = false;
  };
  CWindowDemo();
  explicit CWindowDemo(const Options& options);
  ~CWindowDemo() override;

  bool Create(const WindowCreateParams* params) override;
  void Release() override;
  bool Update() override;
  void Draw() override;
  CFontString* GetTextObject(int slot) override { return slot == 0 ? &text_ : nullptr; }
  const char* GetString(int slot, int language) const override;
  void SetString(int slot, const char* text, int language, bool apply, bool refresh) override;
  void Layout() override;
  void FitFrame() override;

  IWindowCursor* GetWindowCursor() const { return cursor_ ? cursor_.get() : GetDefaultWindowCursor(); }

 private:
  CFontString text_;
  std::string strings_[2];
  std::unique_ptr<IWindowCursor> cursor_;
};

// A demo window with the system frame at the placement, created and holding
// the text in both languages (laid out), ready to enter.
std::unique_ptr<CWindowDemo> MakeDemoWindow(const char* text, int placement, const CWindowDemo::Options& options);
