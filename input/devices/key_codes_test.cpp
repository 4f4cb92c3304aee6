#include "input/devices/key_codes.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "input/devices/key_code_anchors.inc"

namespace {

TEST(KeyCodes, ScanCodesAndVirtualKeysAgreeWithTheSystemHeaders) {
  for (const KeyCodeAnchor& a : kKeyCodeAnchors) {
    EXPECT_EQ(ScanCodeToVirtualKey(a.scanCode), a.virtualCode) << a.key << " -> " << a.virtualKey;
    EXPECT_EQ(VirtualKeyToScanCode(a.virtualCode), a.scanCode) << a.virtualKey << " -> " << a.key;
  }
}

TEST(KeyCodes, SpecialCodes) {
  struct Case {
    int32_t scan;
    int32_t virtualKey;
  };
  // Codes from 256 (mouse, none) pass both ways; unknown codes give 0.
  for (const Case& c : {Case{256, 256}, Case{269, 269}, Case{300, 300}, Case{999, 999}, Case{0, 0}, Case{0x55, 0},
                        Case{0x9C, 0}, Case{-1, 0}}) {
    EXPECT_EQ(ScanCodeToVirtualKey(c.scan), c.virtualKey) << c.scan;
  }
  // The generic Shift, Control and Alt keys and "none" are saved as none.
  for (int32_t vk : {16, 17, 18, 300}) EXPECT_EQ(VirtualKeyToScanCode(vk), 300) << vk;
  EXPECT_EQ(VirtualKeyToScanCode(257), 257);
  EXPECT_EQ(VirtualKeyToScanCode(0), 0);
  // The plain layout mapping does not tell left from right.
  EXPECT_EQ(input::devices::MapScanCodeToVirtualKey(0x2A), 0x10);
  EXPECT_EQ(input::devices::MapScanCodeToVirtualKey(0x36), 0x10);
  EXPECT_EQ(input::devices::MapVirtualKeyToScanCode(0x10), 0x2A);
}

}  // namespace
