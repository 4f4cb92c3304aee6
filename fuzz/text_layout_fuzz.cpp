// Arbitrary bytes as a text with arbitrary settings: lay it out, measure and
// align it, run reveal steps with advances, page and scroll, and draw it into
// a batcher of its own; then the text-slot setters with arbitrary formats.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "gfx/device/front/sys_primitive.h"
#include "ui/text/font/font_string.h"
#include "ui/text/text_slots.h"

namespace {
struct Input {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  uint8_t Byte() { return pos < size ? data[pos++] : 0; }
};

CSysPrimitive& Batcher() {
  static CSysPrimitive* primitive = [] {
    auto* p = new CSysPrimitive;
    p->Create(CSysPrimitive::kSysVertexCapacity);
    return p;
  }();
  return *primitive;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  const uint8_t flags = in.Byte();
  const uint8_t slot = in.Byte();
  CFontString text;
  text.proportional = flags & 1;
  text.rubyBand = flags & 2;
  text.fadeIn = flags & 4;
  text.scrollMode = flags & 8;
  text.iconWidthByScale = flags & 16;
  text.outlineMode = (flags >> 5) % 3;
  text.shadow = flags & 0x80;
  text.linesPerWindow = in.Byte() % 8;
  text.anchorMode = in.Byte() % 11;
  text.revealWait = in.Byte() % 4;
  text.scaleX = float(in.Byte() % 4);
  text.outlineWidth = 2.8f;

  // The slot setters take a format and a value from the input too.
  const std::string format(reinterpret_cast<const char*>(data + in.pos),
                           strnlen(reinterpret_cast<const char*>(data + in.pos), std::min<size_t>(size - in.pos, 40)));
  SetTextSlotString(slot % 12, format.c_str(), format.c_str());
  SetTextSlotNumber(slot % 12, int32_t(flags) - 100, format.c_str());
  SetTextSlotUnsigned(slot % 10, flags, format.c_str());
  SetTextSlotFloat(slot % 10, float(flags) / 3, format.c_str());
  SetTextSlotChar(slot % 10, char(flags), format.c_str());

  const std::string body(reinterpret_cast<const char*>(data + in.pos), size - in.pos);
  text.SetText(body.c_str());
  if (text.GetItemCount() > text.GetItemCapacity()) __builtin_trap();
  text.GetSize();
  text.AlignLines(int32_t(flags % 9));
  text.CountFittingChars(0, 300);
  for (int step = 0; step < 30; ++step) {
    if (step % 7 == 6) {
      text.RequestAdvance(1);
    } else {
      text.ApplyAlign();
    }
  }
  text.NextPage();
  text.GoToPage(int32_t(slot % 4));
  text.PrevPage();
  text.ScrollDown();
  text.ScrollLinesDown(3);
  text.ScrollUp();
  text.GetRevealedLineCount();
  text.Draw(6, 0, &Batcher());
  // Set again, as a menu does every frame: the second half lays out in the
  // items the whole text left behind when it fits.
  text.SetText(body.c_str() + body.size() / 2);
  if (text.GetItemCount() > text.GetItemCapacity()) __builtin_trap();
  for (int step = 0; step < 12; ++step) text.ApplyAlign();
  text.NextPage();
  text.Draw(6, 0, &Batcher());
  (void)CountUtf8Chars(body.c_str());
  return 0;
}
