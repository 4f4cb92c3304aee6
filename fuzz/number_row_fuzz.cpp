// Random bounds, values and edit-event sequences on the number window's
// row handler: no arithmetic overflows (the sanitizers watch), the digit
// position stays 1-9 and within the row's digit count, and a value that
// starts inside its bounds stays inside them. The tail of the input also
// drives a number window with the same rows through its label and value
// texts.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "ui/window/number_window.h"
#include "ui/window/window_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    ui::window::SetWindowStripSink([](const ui::window::WindowStrip&) {});
    return true;
  }();
  (void)once;
  fuzz::FuzzInput r{data, size};
  NumberRowRecord records[4];
  const int count = 1 + r.Byte() % 4;
  for (int i = 0; i < count; ++i) {
    int32_t a = r.Int(), b = r.Int();
    records[i] = {nullptr, std::max(a, b), std::min(a, b), r.Int(), int32_t(r.Byte() & 1)};
  }
  NumberRow row;
  row.record = records[0];
  const bool inside = row.record.value >= row.record.minimum && row.record.value <= row.record.maximum;
  row.digitCount = std::max(CountDecimalDigits(row.record.maximum), CountDecimalDigits(row.record.minimum));
  row.savedValue = row.record.value;
  for (int step = 0; step < 256 && r.size > 0; ++step) {
    const uint8_t op = r.Byte();
    if (op == 0xFF) break;
    NumberRowHandler(nullptr, op % 7, &row, (op & 0x80) != 0);
    CHECK(row.digit >= 1 && row.digit <= 9 && row.digit <= row.digitCount);
    if (inside) CHECK(row.record.value >= row.record.minimum && row.record.value <= row.record.maximum);
    CHECK(!row.valueText.empty() && row.valueText.size() <= 11);
  }
  CWindowNumber window;
  WindowCreateParams params;
  params.flags = uint32_t(r.Byte()) << 16;
  window.Create(&params);
  window.SetRows(records, count);
  for (int step = 0; step < 64 && r.size > 0; ++step) {
    NumberRow* target = window.GetRow(r.Byte() % count);
    CHECK(target != nullptr);
    NumberRowHandler(&window, r.Byte() % 7, target, r.Byte() & 1);
  }
  window.Release();
  return 0;
}
