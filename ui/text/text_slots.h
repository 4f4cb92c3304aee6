// Text helpers shared by the text object and the scripts: the character
// decoder of laid-out texts, the character count of a text, the removal of
// ruby and icon groups, and the ten process-wide text slots that texts refer
// to with the slot code 0x0B.
//
// Slot formats come from scripts: a format is used only when it holds one
// conversion of the setter's own type ("%c", "%s", "%d"/"%i", "%u",
// "%f"/"%e"/"%g", with flags, width and precision up to 255) besides "%%"
// and plain text; any other format falls back to the setter's default.
// Formatted values are cut at 255 bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui::text {
constexpr int kTextSlotCount = 10;
constexpr size_t kTextSlotBytes = 256;  // a slot holds at most 255 bytes

// The character at the front of `text` (UTF-8, lead byte decides the length:
// below 0x80 one byte, 0xC2..0xDF two, 0xE0..0xEF three, 0xF0..0xF7 four).
// The code packs the bytes first byte highest. Any other lead byte, and a
// sequence that runs past the text or into a zero byte, is one byte of code
// 0x58 ("X"). `length` is the number of bytes consumed (0 for an empty text).
struct DecodedChar {
  uint32_t code = 0;
  size_t length = 0;
};
DecodedChar DecodeUtf8Char(std::string_view text);

// The byte length of the character whose lead byte is `lead` (1 for bytes
// that lead no sequence).
size_t Utf8LeadLength(uint8_t lead);

// Removes every group that starts with `code` "(" up to and including the
// next ")"; a group without ")" runs to the end of the text.
std::string StripCodeGroups(std::string_view text, char code);
}  // namespace ui::text

// The item count the text object reserves, with an icon code counting 1:
// characters 1 each by their lead byte, 0x0B 128, 0x04 32, other control
// bytes 1, plus 1 for the end. A null text counts 1.
int32_t CountUtf8Chars(const char* text);
// Removes the ruby groups (0x0D "(" ... ")").
std::string StripRubyGroups(std::string_view text);
// Removes the ruby groups and the icon groups (0x06 "(" ... ")").
std::string StripTagGroups(std::string_view text);

void SetTextSlotChar(int32_t slot, char value, const char* format);
void SetTextSlotString(int32_t slot, const char* value, const char* format);
void SetTextSlotNumber(int32_t slot, int32_t value, const char* format);
void SetTextSlotUnsigned(int32_t slot, uint32_t value, const char* format);
void SetTextSlotFloat(int32_t slot, float value, const char* format);
// The same with one leading argument that is ignored.
void SetTextSlotCharAt(int32_t ignored, int32_t slot, char value, const char* format);
void SetTextSlotStringAt(int32_t ignored, int32_t slot, const char* value, const char* format);
void SetTextSlotNumberAt(int32_t ignored, int32_t slot, int32_t value, const char* format);
void SetTextSlotUnsignedAt(int32_t ignored, int32_t slot, uint32_t value, const char* format);
void SetTextSlotFloatAt(int32_t ignored, int32_t slot, float value, const char* format);
// A copy of slot n's text ("" for a number outside 0..9).
std::string CopyTextSlot(int32_t slot);
// Empties all ten slots (program start; tests).
void ClearTextSlots();
