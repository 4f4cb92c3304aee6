// The agreement window's outside input on random bytes: a line file split
// into the per-language lists and a help template formatted with the four
// prompt arguments, then a window built on those lists, run through frames
// with random devices and actions and drawn. The help line never passes 255
// bytes and no list entry holds a new line.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "ui/text/text_language.h"
#include "ui/window/agreement_window.h"
#include "ui/window/window_services.h"
#include "ui/window/window_style.h"

namespace uw = ui::window;

namespace {

struct Frame {
  int32_t device = 0;
  uint8_t actions = 0;  // 1 confirm pressed, 2 cancel released, 4 up held, 8 down held
  float mouseX = 0, mouseY = 0;
};
Frame gFrame;

void InstallInput() {
  uw::WindowInputSource s;
  s.activeDeviceKind = [] { return gFrame.device; };
  s.actionPressed = [](int32_t a) { return a == CWindowBase::kActionConfirm && (gFrame.actions & 1); };
  s.actionReleased = [](int32_t a) { return a == CWindowBase::kActionCancel && (gFrame.actions & 2) != 0; };
  s.actionHeld = [](int32_t a) {
    return (a == CWindowBase::kActionUp && (gFrame.actions & 4)) ||
           (a == CWindowBase::kActionDown && (gFrame.actions & 8));
  };
  s.mousePosition = [](float* x, float* y) {
    *x = gFrame.mouseX;
    *y = gFrame.mouseY;
    return true;
  };
  uw::SetWindowInputSource(s);
  uw::SetWindowStripSink([](const uw::WindowStrip&) {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    InstallInput();
    return true;
  }();
  (void)once;
  fuzz::FuzzInput in{data, size};
  // Three texts cut from the input at lengths it gives.
  std::string parts[3];
  for (std::string& part : parts) {
    const size_t n = std::min<size_t>(in.Take<uint16_t>(), in.size);
    part.assign(reinterpret_cast<const char*>(in.data), n);
    in.data += n;
    in.size -= n;
  }
  const uw::AgreementLines lines = uw::SplitAgreementLines(parts[0]);
  for (const std::string& line : lines) CHECK(line.find('\n') == std::string::npos);
  const std::string help = uw::FormatAgreementHelp(parts[1], {"\x06(LTU)", "\x06(RBD)", "\x06(RBR)", "\x06(RBU)"});
  CHECK(help.size() <= uw::kAgreementHelpMax);

  uw::AgreementLists& lists = uw::GetAgreementLists();
  lists.agreementTitles = lines;
  lists.privacyTitles = lines;
  lists.helpTemplates = uw::SplitAgreementLines(parts[1]);
  lists.filled = true;
  SetDisplayLanguage(int8_t(in.Byte()) % 13);
  CWindowEULA w;
  WindowStyleParams style;
  style.shape = 1;
  style.placement = 4;
  w.SetStyle(CreateWindowStyle(style).release());
  WindowCreateParams params;
  params.flags = in.Byte();
  w.Create(&params);
  w.SetString(0, parts[2].c_str(), GetTextLanguage(), true, false);
  w.SetDocument(in.Byte() & 1);
  for (int frame = 0; frame < 64 && in.size > 0; ++frame) {
    gFrame.device = in.Byte() % 5;
    gFrame.actions = in.Byte();
    gFrame.mouseX = float(in.Take<int16_t>());
    gFrame.mouseY = float(in.Take<int16_t>());
    w.Update();
    w.Draw();
    CHECK(std::string(w.GetString(2, 0)).size() <= uw::kAgreementHelpMax);
    CHECK(w.GetScrollLine() >= 0 && w.GetScrollLine() <= std::max(0, w.GetBodyText()->GetNewLineCount()));
  }
  return 0;
}
