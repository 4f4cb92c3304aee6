/*
 * Turns a script's format string and raw 64-bit values into text without passing the script's
 * format to snprintf unchecked. FormatGadgetText walks the format, has ConversionLength measure
 * what follows a percent sign, and hands snprintf a short private copy of an accepted conversion.
 * The commands below it resolve the script's pointers, gather its arguments with Values, set up a
 * sink over a static buffer and pass CallText as the way to look up a %s text. SprintfCommand then
 * copies the result into script memory.
 */
#include "field/object/gadget_format.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

using script::cscript::FormatSink;

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
// strchr also finds the terminator of its string, so a zero byte has to be refused first.
bool IsConversion(char c) { return c != '\0' && std::strchr("diuxXocefgs", c) != nullptr; }

// The length of a whitelisted conversion starting after its percent sign,
// or 0 when the text there is not one.
size_t ConversionLength(const char* f, size_t left) {
  size_t i = 0;
  while (i < left && IsFlag(f[i]) && i < 5) ++i;
  size_t digits = 0;
  while (i < left && std::isdigit(static_cast<unsigned char>(f[i])) && digits < 3) ++i, ++digits;
  // The loop reads up to three digits so that a third one shows: "123" stops at digits 3 and is
  // refused, "12" passes.
  if (digits > 2) return 0;
  if (i < left && f[i] == '.') {
    ++i;
    digits = 0;
    while (i < left && std::isdigit(static_cast<unsigned char>(f[i])) && digits < 3) ++i, ++digits;
    if (digits > 2) return 0;
  }
  return i < left && IsConversion(f[i]) ? i + 1 : 0;
}

double FloatBits(uint64_t v) {
  const uint32_t bits = uint32_t(v);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace

size_t FormatGadgetText(FormatSink* sink, const char* format, size_t formatLen, const uint64_t* values, int count,
                        FormatTextAt textAt, void* user) {
  const size_t start = sink->used;
  int next = 0;
  size_t i = 0;
  while (i < formatLen && !sink->full) {
    const char c = format[i];
    // The second byte may equal a percent sign, so it is taken together with the first and not
    // looked at again. A lone first byte at the end is put alone.
    if (static_cast<unsigned char>(c) & 0x80) {
      sink->Put(format + i, i + 1 < formatLen ? 2 : 1);
      i += 2;
      continue;
    }
    if (c != '%') {
      sink->Put(&c, 1);
      ++i;
      continue;
    }
    if (i + 1 < formatLen && format[i + 1] == '%') {
      sink->Put("%", 1);
      i += 2;
      continue;
    }
    const size_t len = ConversionLength(format + i + 1, formatLen - i - 1);
    if (len == 0) {
      sink->Put("%", 1);
      ++i;
      continue;
    }
    // At most 5 flags, 2 digits, a point, 2 digits and the letter make 11 characters; with the
    // percent sign and the terminator that is 13, which fits.
    char conversion[16];
    std::memcpy(conversion, format + i, len + 1);
    conversion[len + 1] = '\0';
    const char letter = conversion[len];
    const uint64_t v = next < count && next < kFormatMaxValues ? values[next] : 0;
    ++next;
    char text[512];
    int n = 0;
    switch (letter) {
      case 'e':
      case 'f':
      case 'g': n = std::snprintf(text, sizeof text, conversion, FloatBits(v)); break;
      case 'd':
      case 'i':
      case 'c': n = std::snprintf(text, sizeof text, conversion, int(uint32_t(v))); break;
      case 's': {
        size_t textLen = 0;
        const char* s = textAt ? textAt(user, v, &textLen) : nullptr;
        n = std::snprintf(text, sizeof text, conversion, s ? s : "");
        break;
      }
      default: n = std::snprintf(text, sizeof text, conversion, unsigned(uint32_t(v))); break;
    }
    // snprintf returns the length it wanted, which a long %s text can push past the buffer; 511
    // characters are then kept.
    if (n > 0) sink->Put(text, size_t(n) < sizeof text ? size_t(n) : sizeof text - 1);
    i += len + 1;
  }
  sink->Finish();
  return sink->used - start;
}

namespace {

using namespace script::commands;

const char* CallText(void* user, uint64_t address, size_t* len) {
  return Text(static_cast<const ScriptCall*>(user), ResolveHandle(address), len);
}

// Values from argument `first` on, at most 16.
int Values(const ScriptCall* c, int first, uint64_t* out) {
  // With argc 1 and first 2 the count is -1: the loop does not run and 0 is returned.
  const int count = c->argc - first < kFormatMaxValues ? c->argc - first : kFormatMaxValues;
  for (int k = 0; k < count; ++k) out[k] = Arg(c, first + k);
  return count < 0 ? 0 : count;
}

uint64_t PrintfCommand(ScriptCall* c) {
  size_t len = 0;
  const char* format = Text(c, PointerArg(c, 0), &len);
  if (!format) return 0;
  static char buffer[kFormatBufferSize];
  uint64_t values[kFormatMaxValues] = {};
  const int count = Values(c, 1, values);
  FormatSink sink;
  sink.out = buffer;
  sink.room = sizeof buffer;
  return FormatGadgetText(&sink, format, len, values, count, CallText, c);
}

uint64_t SprintfCommand(ScriptCall* c) {
  const uint64_t dest = PointerArg(c, 0);
  uint64_t room = Room(c, dest);
  if (room > kFormatBufferSize) room = kFormatBufferSize;
  uint8_t* out = room ? Writable(c, dest, room) : nullptr;
  size_t len = 0;
  const char* format = Text(c, PointerArg(c, 1), &len);
  if (!out || !format) return 0;
  uint64_t values[kFormatMaxValues] = {};
  const int count = Values(c, 2, values);
  // Formatted apart first: the format or a text may lie in the destination.
  static char buffer[kFormatBufferSize];
  FormatSink sink;
  sink.out = buffer;
  sink.room = size_t(room);
  const size_t n = FormatGadgetText(&sink, format, len, values, count, CallText, c);
  // The sink leaves space for the terminator, so n + 1 stays within room: with room 5, at most 4
  // characters and the zero are copied.
  std::memcpy(out, buffer, n + 1);
  return n;
}

}  // namespace

void RegisterGadgetFormatCommands() {
  script::RegisterCommand(18, &PrintfCommand);
  script::RegisterCommand(19, &SprintfCommand);
  script::RegisterCommand(20, &PrintfCommand);
}
