// The default keyboard profile against the PC scan codes of the keys it
// names (taken from the system headers, key_code_anchors.inc).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "input/bindings/key_binding_file.h"

namespace {

#include "input/devices/key_code_anchors.inc"

int32_t ScanCodeOf(const std::string& key) {
  for (const KeyCodeAnchor& a : kKeyCodeAnchors) {
    if (key == a.key) return a.scanCode;
  }
  ADD_FAILURE() << "no anchor " << key;
  return -1;
}

TEST(DefaultProfiles, KeyboardDefaultsAreTheKeysTheyName) {
  struct Keys {
    const char* key;  // a scan code name, or a number for mouse codes
    std::vector<int32_t> actions;
  };
  const Keys table[] = {
      {"KEY_W", {0, 24, 34, 103, 114}},
      {"KEY_S", {1, 25, 35, 104, 116}},
      {"KEY_D", {2, 26, 37, 105, 117}},
      {"KEY_A", {3, 27, 36, 106, 115}},
      {"KEY_E", {11, 30, 32, 39, 51, 95, 108}},
      {"KEY_Q", {12, 31, 33, 38, 52, 94, 109, 119}},
      {"KEY_CAPSLOCK", {13, 93}},
      {"KEY_F", {14, 56, 63, 66, 67}},
      {"KEY_SPACE", {16, 17, 20, 50, 77, 107, 113}},
      {"KEY_TAB", {18, 19, 57, 60, 64, 68, 70, 92, 112}},
      {"KEY_C", {21, 55, 91, 118, 121, 122}},
      {"KEY_ESC", {22, 49, 96, 111}},
      {"KEY_LEFTSHIFT", {23, 58, 59, 76, 102}},
      {"E0 KEY_KP8", {40, 42}},  // Up
      {"E0 KEY_KP2", {41, 43}},  // Down
      {"E0 KEY_KP6", {44}},      // Right
      {"E0 KEY_KP4", {45}},      // Left
      {"E0 KEY_KP9", {46}},      // Page Up
      {"E0 KEY_KP3", {47}},      // Page Down
      {"KEY_ENTER", {48, 110}},
      {"KEY_RIGHTBRACE", {53}},
      {"KEY_LEFTBRACE", {54}},
      {"KEY_R", {61, 62, 65}},
      {"KEY_V", {69, 120}},
      {"KEY_LEFTCTRL", {71, 97}},
      {"KEY_F1", {81}},
      {"KEY_F2", {82}},
      {"KEY_F3", {83}},
      {"KEY_F4", {84}},
      {"KEY_1", {85, 98}},
      {"KEY_2", {86, 99}},
      {"KEY_3", {87, 100}},
      {"KEY_4", {88, 101}},
      {"256", {15, 89}},  // left button
      {"257", {4, 90}},   // right button
      {"264", {8}},       // movement left, right, up, down
      {"265", {7}},
      {"266", {5}},
      {"267", {6}},
      {"268", {9, 28}},  // wheel
      {"269", {10, 29}},
      {"0", {78, 79, 80}},  // unbound
  };
  std::set<int32_t> seen;
  for (const Keys& k : table) {
    const std::string key = k.key;
    const int32_t code = key.find("KEY_") != std::string::npos ? ScanCodeOf(key) : std::stoi(key);
    for (int32_t a : k.actions) {
      EXPECT_EQ(input::bindings::kProfileDefaults[a].keyboard, code) << ActionNames[static_cast<size_t>(a)];
      EXPECT_TRUE(seen.insert(a).second) << a;
    }
  }
  EXPECT_EQ(seen.size(), input::bindings::kKeyboardLoadOrder.size());
  for (int32_t a : input::bindings::kKeyboardLoadOrder) EXPECT_TRUE(seen.count(a)) << a;
}

}  // namespace
