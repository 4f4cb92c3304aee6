#include "input/devices/key_codes.h"

#include <array>
#include <cstddef>
#include <utility>

namespace input::devices {
namespace {

// Scan codes 0x00..0x7F of the US layout (set 1, no extended prefix).
constexpr std::array<uint8_t, 128> kScanToVirtual = {
    0x00, 0x1B, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36,  // 00: -, Esc, 1..6
    0x37, 0x38, 0x39, 0x30, 0xBD, 0xBB, 0x08, 0x09,  // 08: 7..0, -, =, Backspace, Tab
    0x51, 0x57, 0x45, 0x52, 0x54, 0x59, 0x55, 0x49,  // 10: Q W E R T Y U I
    0x4F, 0x50, 0xDB, 0xDD, 0x0D, 0x11, 0x41, 0x53,  // 18: O P [ ] Enter Control A S
    0x44, 0x46, 0x47, 0x48, 0x4A, 0x4B, 0x4C, 0xBA,  // 20: D F G H J K L ;
    0xDE, 0xC0, 0x10, 0xDC, 0x5A, 0x58, 0x43, 0x56,  // 28: ' ` Shift \ Z X C V
    0x42, 0x4E, 0x4D, 0xBC, 0xBE, 0xBF, 0x10, 0x6A,  // 30: B N M , . / Shift numeric*
    0x12, 0x20, 0x14, 0x70, 0x71, 0x72, 0x73, 0x74,  // 38: Alt Space CapsLock F1..F5
    0x75, 0x76, 0x77, 0x78, 0x79, 0x90, 0x91, 0x24,  // 40: F6..F10 NumLock ScrollLock Home
    0x26, 0x21, 0x6D, 0x25, 0x0C, 0x27, 0x6B, 0x23,  // 48: Up PageUp numeric- Left Clear Right numeric+ End
    0x28, 0x22, 0x2D, 0x2E, 0x2C, 0x00, 0xE2, 0x7A,  // 50: Down PageDown Insert Delete SysRq - 102nd F11
    0x7B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 58: F12
    0x00, 0x00, 0x00, 0x00, 0x7C, 0x7D, 0x7E, 0x7F,  // 60: F13..F16
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x00,  // 68: F17..F23
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x87, 0x00,  // 70: F24 at 0x76
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 78
};

// Virtual key to scan code: the first scan code of the table above that
// gives it, with the left-hand keys for the left/right variants.
constexpr std::array<uint8_t, 256> MakeVirtualToScan() {
  std::array<uint8_t, 256> out{};
  for (int s = 127; s > 0; --s) {
    if (kScanToVirtual[s] != 0) out[kScanToVirtual[s]] = static_cast<uint8_t>(s);
  }
  out[0xA0] = 0x2A;  // left Shift
  out[0xA1] = 0x36;  // right Shift
  out[0xA2] = 0x1D;  // left Control
  out[0xA4] = 0x38;  // left Alt
  return out;
}
constexpr std::array<uint8_t, 256> kVirtualToScan = MakeVirtualToScan();

}  // namespace

int32_t MapScanCodeToVirtualKey(int32_t scanCode) {
  return (scanCode >= 0 && scanCode < 128) ? kScanToVirtual[static_cast<size_t>(scanCode)] : 0;
}

int32_t MapVirtualKeyToScanCode(int32_t virtualKey) {
  return (virtualKey >= 0 && virtualKey < 256) ? kVirtualToScan[static_cast<size_t>(virtualKey)] : 0;
}

}  // namespace input::devices

namespace {

// Keys whose scan code the layout mapping does not turn into the wanted
// virtual key: extended keys, left/right variants and the numeric keypad.
constexpr std::pair<int32_t, int32_t> kScanVirtualPairs[] = {
    {29, 162},  {42, 160}, {54, 161},  {56, 164}, {58, 20},  {69, 144}, {70, 145}, {71, 103}, {72, 104}, {73, 105},
    {75, 100},  {76, 101}, {77, 102},  {79, 97},  {80, 98},  {81, 99},  {82, 96},  {83, 110}, {86, 226}, {157, 163},
    {181, 111}, {183, 42}, {184, 165}, {197, 19}, {199, 36}, {200, 38}, {201, 33}, {203, 37}, {205, 39}, {207, 35},
    {208, 40},  {209, 34}, {210, 45},  {211, 46}, {219, 91}, {220, 92}, {221, 93},
};

}  // namespace

int32_t ScanCodeToVirtualKey(int32_t code) {
  for (const auto& [scan, vk] : kScanVirtualPairs) {
    if (scan == code) return vk;
  }
  if (code >= 256) return code;
  return input::devices::MapScanCodeToVirtualKey(code);
}

int32_t VirtualKeyToScanCode(int32_t code) {
  if (code == 16 || code == 17 || code == 18 || code == 300) return 300;
  for (const auto& [scan, vk] : kScanVirtualPairs) {
    if (vk == code) return scan;
  }
  if (code >= 256) return code;
  return input::devices::MapVirtualKeyToScanCode(code);
}
