// Keyboard code conversion between DirectInput scan codes (what the
// key-binding file stores) and Windows virtual-key codes (what the keyboard
// device and the bindings use), on a US layout.
#pragma once
#include <cstdint>

namespace input::devices {

// The plain layout mapping: a scan code 0..255 to its virtual key, which
// does not tell left from right for Shift, Control and Alt; 0 for none.
int32_t MapScanCodeToVirtualKey(int32_t scanCode);
// A virtual key 0..255 to its scan code (left-hand keys for the generic
// Shift, Control and Alt); 0 for none.
int32_t MapVirtualKeyToScanCode(int32_t virtualKey);

}  // namespace input::devices

// A scan code of the key-binding file to a binding code: the extended and
// left/right keys by their own table, codes from 256 (mouse, none) as they
// are, the rest by the layout mapping.
int32_t ScanCodeToVirtualKey(int32_t code);
// The reverse for saving; the generic Shift, Control and Alt keys (16, 17,
// 18) and 300 give 300.
int32_t VirtualKeyToScanCode(int32_t code);
