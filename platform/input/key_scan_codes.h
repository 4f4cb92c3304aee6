// SDL's keyboard scancodes (USB usage ids) as PC set-1 scan codes, the
// extended keys with 0x80 set, as the keyboard tables of the input layer
// take them.
#pragma once
#include <cstdint>

namespace platform::input {

// 0 for keys without a scan code.
int32_t ScanCodeOfSdlScancode(int32_t sdlScancode);

}  // namespace platform::input
