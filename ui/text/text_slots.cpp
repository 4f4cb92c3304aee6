// Text slots, the character decoder, the character count and group removal.
#include "ui/text/text_slots.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace ui::text {
namespace {

// Shared by the whole process. StoreFormatted and CopyTextSlot check the slot number before they
// index it.
std::array<std::string, kTextSlotCount> gTextSlots;

// The conversions a setter accepts, with the flags that are defined for them
// and whether a precision is.
struct ConversionRule {
  // Each character is one accepted conversion letter, so "di" allows both "%d" and "%i". Length
  // modifiers are not listed and are therefore refused.
  const char* letters;
  const char* flags;
  bool precision;
};
constexpr ConversionRule kCharRule{"c", "-", false};
constexpr ConversionRule kStringRule{"s", "-", true};
constexpr ConversionRule kSignedRule{"di", "-+ 0", true};
constexpr ConversionRule kUnsignedRule{"u", "-0", true};
constexpr ConversionRule kFloatRule{"feg", "-+ #0", true};

// Reads a width or precision and leaves `pos` behind it. No digits at all is a success, as both
// numbers are optional. The limit is tested after each digit, so `value` cannot overflow: "256"
// grows 2, 25, 256 and fails there. More than three digits fail too, even "0000".
bool ReadBoundedNumber(std::string_view format, size_t* pos) {
  int value = 0;
  size_t digits = 0;
  while (*pos < format.size() && format[*pos] >= '0' && format[*pos] <= '9') {
    value = value * 10 + (format[*pos] - '0');
    if (value > 255) return false;
    ++*pos;
    ++digits;
  }
  return digits <= 3;
}

// True when `format` holds exactly one conversion the rule allows, besides
// "%%" and plain text.
bool IsAcceptedFormat(std::string_view format, const ConversionRule& rule) {
  // Counted because snprintf receives exactly one value. A second conversion would read an
  // argument that does not exist, and a format with none would lose the value.
  int conversions = 0;
  for (size_t pos = 0; pos < format.size(); ++pos) {
    if (format[pos] != '%') continue;
    ++pos;
    if (pos < format.size() && format[pos] == '%') continue;
    while (pos < format.size() && std::strchr(rule.flags, format[pos]) != nullptr && format[pos] != '\0') ++pos;
    if (pos < format.size() && format[pos] == '0') return false;  // a "0" flag the rule does not allow
    if (!ReadBoundedNumber(format, &pos)) return false;
    if (pos < format.size() && format[pos] == '.') {
      // A precision is refused for "%c", the one rule without it.
      if (!rule.precision) return false;
      ++pos;
      if (!ReadBoundedNumber(format, &pos)) return false;
    }
    // This also stops whatever the earlier steps left unread: the "*" of "%*d", the "$" of "%1$d",
    // the "l" of "%ld", and a format that ends after its "%" or width.
    if (pos >= format.size() || std::strchr(rule.letters, format[pos]) == nullptr) return false;
    ++conversions;
  }
  return conversions == 1;
}

// Returns either the caller's own pointer or the fallback, and copies nothing. A text with no end
// within 4096 bytes counts as unusable, so the scan is bounded.
const char* ChooseFormat(const char* format, const ConversionRule& rule, const char* fallback) {
  if (format == nullptr || *format == '\0') return fallback;
  const std::string_view view(format, strnlen(format, 4096));
  if (view.size() == 4096 || !IsAcceptedFormat(view, rule)) return fallback;
  return format;
}

// T has to be the type that the rule's letters read from a variable argument list: int, const
// char*, unsigned or double. The setters convert their values to these before the call.
template <typename T>
void StoreFormatted(int32_t slot, const char* format, const ConversionRule& rule, const char* fallback, T value) {
  // A slot number out of range is ignored and leaves all slots as they were.
  if (slot < 0 || slot >= kTextSlotCount) return;
  std::array<char, kTextSlotBytes> buffer{};
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
  // snprintf ends the text within the buffer, so a longer result keeps its first 255 bytes.
  const int written = std::snprintf(buffer.data(), buffer.size(), ChooseFormat(format, rule, fallback), value);
#pragma clang diagnostic pop
  if (written < 0) buffer[0] = '\0';
  // Copies up to the first zero byte, so a zero character stored with "%c" leaves the slot empty.
  gTextSlots[size_t(slot)] = buffer.data();
}

}  // namespace

// 0xC0 and 0xC1 could only start overlong forms of ASCII characters, so they count as single
// bytes, as do 0x80 to 0xBF and 0xF8 upwards.
size_t Utf8LeadLength(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  return 1;
}

DecodedChar DecodeUtf8Char(std::string_view text) {
  if (text.empty()) return {};
  const uint8_t lead = uint8_t(text[0]);
  if (lead < 0x80) return {lead, 1};
  const size_t length = Utf8LeadLength(lead);
  // Only one byte is consumed, so decoding resumes at the very next byte: a cut "\xE3\x81" becomes
  // two "X" characters.
  if (length == 1 || length > text.size()) return {0x58, 1};
  uint32_t code = 0;
  for (size_t i = 0; i < length; ++i) {
    if (i > 0 && text[i] == '\0') return {0x58, 1};
    // The raw bytes are packed, not the Unicode code point: 0xC3 0xA9 gives 0xC3A9, not 0xE9.
    code = (code << 8) | uint8_t(text[i]);
  }
  return {code, length};
}

// Groups do not nest; the first ")" closes one. A code byte without "(" directly after it is kept
// as text.
std::string StripCodeGroups(std::string_view text, char code) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] == code && pos + 1 < text.size() && text[pos + 1] == '(') {
      const size_t close = text.find(')', pos + 2);
      if (close == std::string_view::npos) break;
      // Leaves `pos` on the ")", which the loop's increment then skips.
      pos = close;
      continue;
    }
    out.push_back(text[pos]);
  }
  return out;
}

}  // namespace ui::text

int32_t CountUtf8Chars(const char* text) {
  int32_t count = 1;
  if (text == nullptr) return count;
  for (const char* p = text; *p != '\0';) {
    const uint8_t byte = uint8_t(*p);
    if (byte >= 0x20) {
      // The window of up to four bytes fits the longest sequence and stops at the terminator. It
      // is not empty here, so the length is at least 1 and the loop advances.
      p += ui::text::DecodeUtf8Char(std::string_view(p, strnlen(p, 4))).length;
      count += 1;
      continue;
    }
    // Only the code byte gets the large count. Its argument is then counted byte by byte, so
    // "\x0B(1)" gives 128 + 3 + 1 = 132.
    count += byte == 0x0B ? 128 : byte == 0x04 ? 32 : 1;
    ++p;
  }
  return count;
}

std::string StripRubyGroups(std::string_view text) { return ui::text::StripCodeGroups(text, '\x0D'); }

// The temporary string from StripRubyGroups lives until the whole call is finished, so the view
// passed on remains valid.
std::string StripTagGroups(std::string_view text) { return ui::text::StripCodeGroups(StripRubyGroups(text), '\x06'); }

void SetTextSlotChar(int32_t slot, char value, const char* format) {
  ui::text::StoreFormatted(slot, format, ui::text::kCharRule, "%c", int(value));
}
// Groups are removed from the value alone; those in the format stay. A null value is stored as an
// empty text, and `stripped` must live until the formatting is done.
void SetTextSlotString(int32_t slot, const char* value, const char* format) {
  const std::string stripped = StripTagGroups(value == nullptr ? std::string_view() : std::string_view(value));
  ui::text::StoreFormatted(slot, format, ui::text::kStringRule, "%s", stripped.c_str());
}
void SetTextSlotNumber(int32_t slot, int32_t value, const char* format) {
  ui::text::StoreFormatted(slot, format, ui::text::kSignedRule, "%d", int(value));
}
void SetTextSlotUnsigned(int32_t slot, uint32_t value, const char* format) {
  ui::text::StoreFormatted(slot, format, ui::text::kUnsignedRule, "%u", unsigned(value));
}
void SetTextSlotFloat(int32_t slot, float value, const char* format) {
  ui::text::StoreFormatted(slot, format, ui::text::kFloatRule, "%f", double(value));
}
void SetTextSlotCharAt(int32_t, int32_t slot, char value, const char* format) { SetTextSlotChar(slot, value, format); }
void SetTextSlotStringAt(int32_t, int32_t slot, const char* value, const char* format) {
  SetTextSlotString(slot, value, format);
}
void SetTextSlotNumberAt(int32_t, int32_t slot, int32_t value, const char* format) {
  SetTextSlotNumber(slot, value, format);
}
void SetTextSlotUnsignedAt(int32_t, int32_t slot, uint32_t value, const char* format) {
  SetTextSlotUnsigned(slot, value, format);
}
void SetTextSlotFloatAt(int32_t, int32_t slot, float value, const char* format) {
  SetTextSlotFloat(slot, value, format);
}

// Being a copy, the result is unaffected by later setters.
std::string CopyTextSlot(int32_t slot) {
  if (slot < 0 || slot >= ui::text::kTextSlotCount) return {};
  return ui::text::gTextSlots[size_t(slot)];
}

void ClearTextSlots() {
  for (std::string& s : ui::text::gTextSlots) s.clear();
}
