/*
 * Converts text between UTF-8, UTF-16 and UTF-32 in three layers. The range steps do the work: two
 * decode loops take UTF-8 and UTF-16 input, two further loops take UTF-32, and all four store
 * output through the PutUnit overloads. Each loop works on local copies of the cursors and writes
 * them back at its one exit, so after a stop the caller can go on from there. The string
 * converters size a destination, run a step over it and trim it, and the makers wrap those in
 * strict mode. No state is kept between calls.
 */
#include "engine/unicode.h"

#include <cstdarg>
#include <cstdio>
#include <type_traits>

namespace {

constexpr char32_t kReplacementChar = 0xFFFD;
constexpr char32_t kMaxBmp = 0xFFFF;
constexpr char32_t kMaxLegal = 0x10FFFF;
constexpr char32_t kSurrogateHighStart = 0xD800;
constexpr char32_t kSurrogateHighEnd = 0xDBFF;
constexpr char32_t kSurrogateLowStart = 0xDC00;
constexpr char32_t kSurrogateLowEnd = 0xDFFF;
// A surrogate pair carries 20 bits, ten in each half, counted from U+10000. The shift, base and
// mask here must stay in agreement, since DecodeUtf16 joins pairs and PutUnit splits them with the
// same values.
constexpr int kHalfShift = 10;
constexpr char32_t kHalfBase = 0x10000;
constexpr char32_t kHalfMask = 0x3FF;

// Trailing bytes announced by a UTF-8 lead byte.
constexpr uint8_t TrailingBytes(uint8_t lead) {
  // Only the lead byte's range is looked at, so bytes that can't start a sequence still get an
  // answer: 0x80 to 0xBF give 0 and 0xFF gives 5. Callers must test legality separately.
  return lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
}

// Subtracted from the sum of the shifted bytes of a 1- to 4-byte sequence.
constexpr char32_t kOffsetsFromUtf8[4] = {0x00000000, 0x00003080, 0x000E2080, 0x03C82080};

// First-byte marks of 1- to 4-byte sequences.
constexpr uint8_t kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};

// One range test is enough because the low surrogates start at 0xDC00, directly after the last
// high one at 0xDBFF.
bool IsSurrogate(char32_t ch) { return ch >= kSurrogateHighStart && ch <= kSurrogateLowEnd; }

// Allowed range of the byte after a lead byte of a multi-byte sequence.
void SecondByteRange(uint8_t lead, uint8_t& lo, uint8_t& hi) {
  // The four special leads narrow this default. After 0xE0 and 0xF0 the raised lower bound keeps
  // out overlong forms, after 0xED the lowered upper bound keeps out surrogates, and after 0xF4 it
  // keeps out values above U+10FFFF. For example E0 80 80 fails because 0x80 is below 0xA0.
  lo = 0x80;
  hi = 0xBF;
  if (lead == 0xE0)
    lo = 0xA0;
  else if (lead == 0xED)
    hi = 0x9F;
  else if (lead == 0xF0)
    lo = 0x90;
  else if (lead == 0xF4)
    hi = 0x8F;
}

// Legality of the `length` bytes at source (the caller has checked that they
// are there and that length is what the lead byte announces).
bool IsLegalUtf8(const uint8_t* source, size_t length) {
  const uint8_t lead = source[0];
  // A stray continuation byte such as 0x80 also arrives with length 1, because TrailingBytes gives
  // 0 for it; this comparison is what rejects it.
  if (length == 1) return lead < 0x80;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, and leads above 0xF4 would pass
  // U+10FFFF. The length test also keeps later table lookups by length within their four entries.
  if (length > 4 || lead < 0xC2 || lead > 0xF4) return false;
  uint8_t lo, hi;
  SecondByteRange(lead, lo, hi);
  if (source[1] < lo || source[1] > hi) return false;
  for (size_t i = 2; i < length; ++i)
    if (source[i] < 0x80 || source[i] > 0xBF) return false;
  return true;
}

// Length of a well-formed sequence started by lead, 0 if none can start
// with it.
size_t WellFormedLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  // Unlike TrailingBytes, this gives 0 for continuation bytes, 0xC0, 0xC1 and everything above
  // 0xF4, which lets Utf8SequenceLength treat them as one-byte errors.
  if (lead < 0xC2 || lead > 0xF4) return 0;
  return TrailingBytes(lead) + 1u;
}

// Writes ch (at most U+10FFFF) as `bytes` UTF-8 bytes.
void EncodeUtf8(char32_t ch, int bytes, uint8_t* target) {
  // Bytes are written from last to first, six bits at a time, each case falling through to the
  // next shorter one. For U+00E9 with two bytes, the last byte is 0x29 | 0x80 = 0xA9, ch becomes
  // 3, and the lead is 3 | 0xC0 = 0xC3.
  switch (bytes) {
    case 4:
      target[3] = static_cast<uint8_t>((ch & 0x3F) | 0x80);
      ch >>= 6;
      [[fallthrough]];
    case 3:
      target[2] = static_cast<uint8_t>((ch & 0x3F) | 0x80);
      ch >>= 6;
      [[fallthrough]];
    case 2:
      target[1] = static_cast<uint8_t>((ch & 0x3F) | 0x80);
      ch >>= 6;
      [[fallthrough]];
    default: target[0] = static_cast<uint8_t>(ch | kFirstByteMark[bytes]);
  }
}

// Surrogate code points fall in the three-byte range here, which is how lenient conversions can
// write them: U+D800 becomes ED A0 80.
int Utf8Bytes(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

// Stores one code point in the target's encoding; false when the target has
// no room.
bool PutUnit(char32_t ch, uint8_t*& target, uint8_t* targetEnd) {
  const int bytes = Utf8Bytes(ch);
  // The room for the whole code point is checked before the first byte is stored, so a failed call
  // leaves both the buffer and the target pointer as they were.
  if (targetEnd - target < bytes) return false;
  EncodeUtf8(ch, bytes, target);
  target += bytes;
  return true;
}
bool PutUnit(char32_t ch, char32_t*& target, char32_t* targetEnd) {
  if (targetEnd - target < 1) return false;
  *target++ = ch;
  return true;
}
bool PutUnit(char32_t ch, char16_t*& target, char16_t* targetEnd) {
  // Surrogate values are at most 0xFFFF too, so they are stored as one unit without a check;
  // rejecting or replacing them is the caller's task.
  if (ch <= kMaxBmp) {
    if (targetEnd - target < 1) return false;
    *target++ = static_cast<char16_t>(ch);
    return true;
  }
  if (targetEnd - target < 2) return false;
  // For U+1F600 the remainder is 0xF600. Its upper ten bits are 0x3D and its lower ten 0x200,
  // giving the pair D83D DE00.
  ch -= kHalfBase;
  *target++ = static_cast<char16_t>((ch >> kHalfShift) + kSurrogateHighStart);
  *target++ = static_cast<char16_t>((ch & kHalfMask) + kSurrogateLowStart);
  return true;
}

// UTF-8 decoding into UTF-16 or UTF-32 units.
template <typename Unit>
ConversionResult DecodeUtf8(const uint8_t** sourceStart, const uint8_t* sourceEnd, Unit** targetStart, Unit* targetEnd,
                            ConversionMode mode, bool cutOffIsExhausted) {
  ConversionResult result = ConversionResult::Ok;
  const uint8_t* source = *sourceStart;
  Unit* target = *targetStart;
  const bool strict = mode == ConversionMode::Strict;
  while (source < sourceEnd) {
    // This is the announced length, from 1 to 6, not yet a proof of legality. It has to be
    // compared with the remaining bytes before IsLegalUtf8 runs, because that function reads all
    // of them. As a result a lone 0xFF counts as cut off, since it announces six bytes.
    const size_t length = TrailingBytes(*source) + 1u;
    const size_t remaining = static_cast<size_t>(sourceEnd - source);
    bool legal = false;
    if (length > remaining) {
      // In lenient mode without the partial flag, control drops through with legal still false,
      // and the cut-off start is replaced below.
      if (strict || cutOffIsExhausted) {
        result = ConversionResult::SourceExhausted;
        break;
      }
    } else if (target >= targetEnd) {
      // A full target is reported before the sequence is examined, so with no room left an
      // ill-formed sequence gives TargetExhausted and not SourceIllegal.
      result = ConversionResult::TargetExhausted;
      break;
    } else {
      legal = IsLegalUtf8(source, length);
      if (!legal && strict) {
        result = ConversionResult::SourceIllegal;
        break;
      }
    }
    if (!legal) {
      // Lenient: one replacement character for the maximal subpart.
      if (!PutUnit(kReplacementChar, target, targetEnd)) {
        result = ConversionResult::TargetExhausted;
        break;
      }
      // The skip is at least one byte because source is before sourceEnd, so the loop moves on.
      // For E1 80 42 it is two bytes, and 42 is then decoded as a normal character.
      source += Utf8SequenceLength(source, sourceEnd);
      // The loop continues, but this result stays until the end unless a later stop replaces it.
      // Lenient callers therefore get the full output together with SourceIllegal.
      result = ConversionResult::SourceIllegal;
      continue;
    }

    char32_t ch = 0;
    // The marker bits of the bytes are summed in along with the payload, and one subtraction
    // removes them all. For C3 A9 the sum is 0x30C0 + 0xA9 = 0x3169, and 0x3169 - 0x3080 = 0xE9.
    for (size_t i = 0; i < length; ++i) ch = (ch << 6) + source[i];
    ch -= kOffsetsFromUtf8[length - 1];

    bool illegal = false;
    if (ch > kMaxLegal) {
      ch = kReplacementChar;
      illegal = true;
    } else if (IsSurrogate(ch)) {
      if (strict) {
        result = ConversionResult::SourceIllegal;
        break;
      }
      ch = kReplacementChar;
    }
    if (!PutUnit(ch, target, targetEnd)) {
      result = ConversionResult::TargetExhausted;
      break;
    }
    if (illegal) result = ConversionResult::SourceIllegal;
    source += length;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

// UTF-16 decoding into UTF-8 or UTF-32.
template <typename Unit>
ConversionResult DecodeUtf16(const char16_t** sourceStart, const char16_t* sourceEnd, Unit** targetStart,
                             Unit* targetEnd, ConversionMode mode) {
  ConversionResult result = ConversionResult::Ok;
  const char16_t* source = *sourceStart;
  Unit* target = *targetStart;
  const bool strict = mode == ConversionMode::Strict;
  while (source < sourceEnd) {
    char32_t ch = source[0];
    int units = 1;
    if (ch >= kSurrogateHighStart && ch <= kSurrogateHighEnd) {
      // This applies in both modes: a high surrogate at the very end may have its partner in the
      // next piece of input, so it is left unconsumed.
      if (sourceEnd - source < 2) {
        result = ConversionResult::SourceExhausted;
        break;
      }
      const char32_t ch2 = source[1];
      if (ch2 >= kSurrogateLowStart && ch2 <= kSurrogateLowEnd) {
        // For D83D DE00 this is (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
        ch = ((ch - kSurrogateHighStart) << kHalfShift) + (ch2 - kSurrogateLowStart) + kHalfBase;
        // If the second unit is no low surrogate, units stays 1 in lenient mode. Only the lone
        // high surrogate is consumed and the next unit is looked at afresh, so it may itself begin
        // a pair.
        units = 2;
      } else if (strict) {
        result = ConversionResult::SourceIllegal;
        break;
      }
    } else if (strict && ch >= kSurrogateLowStart && ch <= kSurrogateLowEnd) {
      result = ConversionResult::SourceIllegal;
      break;
    }
    if (!PutUnit(ch, target, targetEnd)) {
      result = ConversionResult::TargetExhausted;
      break;
    }
    // The source moves only after a successful write, which keeps both cursors on the same code
    // point when the target is full.
    source += units;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

// Shared body of the six string converters. The caller's unitsPerSource must be the most target
// units that one source unit can produce, or the step could run out of room on valid text.
template <typename In, typename Out, typename Step>
bool ConvertString(const In& source, Out& dest, size_t unitsPerSource, bool strict, Step step) {
  // Dividing max_size avoids overflow in the multiplication below.
  if (source.empty() || source.size() > dest.max_size() / unitsPerSource) {
    dest.clear();
    dest.shrink_to_fit();
    return false;
  }
  dest.resize(source.size() * unitsPerSource);
  using InUnit = std::conditional_t<sizeof(typename In::value_type) == 1, uint8_t, typename In::value_type>;
  using OutUnit = std::conditional_t<sizeof(typename Out::value_type) == 1, uint8_t, typename Out::value_type>;
  const InUnit* src = reinterpret_cast<const InUnit*>(source.data());
  OutUnit* const begin = reinterpret_cast<OutUnit*>(dest.data());
  OutUnit* dst = begin;
  const ConversionResult r = step(&src, src + source.size(), &dst, begin + dest.size(),
                                  strict ? ConversionMode::Strict : ConversionMode::Lenient);
  // SourceIllegal counts as failure even when a lenient step has converted everything, so
  // malformed UTF-8 leaves dest empty with strict false as well.
  if (r != ConversionResult::Ok) {
    dest.clear();
    dest.shrink_to_fit();
    return false;
  }
  dest.resize(static_cast<size_t>(dst - begin));
  dest.shrink_to_fit();
  return true;
}

// Out is named by the caller and In follows from source; the type of the convert parameter then
// picks the string overload from the overloaded converter name.
template <typename Out, typename In>
Out MakeString(const In& source, bool (*convert)(const In&, Out&, bool)) {
  Out out;
  if (!convert(source, out, true)) out.clear();
  return out;
}

}  // namespace

// ---- conversion steps ------------------------------------------------------

ConversionResult ConvertUtf8ToUtf16(const uint8_t** sourceStart, const uint8_t* sourceEnd, char16_t** targetStart,
                                    char16_t* targetEnd, ConversionMode mode) {
  return DecodeUtf8(sourceStart, sourceEnd, targetStart, targetEnd, mode, false);
}

ConversionResult ConvertUtf8ToUtf32(const uint8_t** sourceStart, const uint8_t* sourceEnd, char32_t** targetStart,
                                    char32_t* targetEnd, ConversionMode mode) {
  return DecodeUtf8(sourceStart, sourceEnd, targetStart, targetEnd, mode, false);
}

ConversionResult ConvertUtf8ToUtf32Partial(const uint8_t** sourceStart, const uint8_t* sourceEnd,
                                           char32_t** targetStart, char32_t* targetEnd, ConversionMode mode) {
  return DecodeUtf8(sourceStart, sourceEnd, targetStart, targetEnd, mode, true);
}

ConversionResult ConvertUtf16ToUtf8(const char16_t** sourceStart, const char16_t* sourceEnd, uint8_t** targetStart,
                                    uint8_t* targetEnd, ConversionMode mode) {
  return DecodeUtf16(sourceStart, sourceEnd, targetStart, targetEnd, mode);
}

ConversionResult ConvertUtf16ToUtf32(const char16_t** sourceStart, const char16_t* sourceEnd, char32_t** targetStart,
                                     char32_t* targetEnd, ConversionMode mode) {
  return DecodeUtf16(sourceStart, sourceEnd, targetStart, targetEnd, mode);
}

ConversionResult ConvertUtf32ToUtf8(const char32_t** sourceStart, const char32_t* sourceEnd, uint8_t** targetStart,
                                    uint8_t* targetEnd, ConversionMode mode) {
  ConversionResult result = ConversionResult::Ok;
  const char32_t* source = *sourceStart;
  uint8_t* target = *targetStart;
  while (source < sourceEnd) {
    char32_t ch = *source;
    if (mode == ConversionMode::Strict && IsSurrogate(ch)) {
      result = ConversionResult::SourceIllegal;
      break;
    }
    bool illegal = false;
    // Clamping comes before PutUnit because EncodeUtf8 handles at most four bytes and values up to
    // U+10FFFF. It happens in both modes, and the loop goes on after it.
    if (ch > kMaxLegal) {
      ch = kReplacementChar;
      illegal = true;
    }
    if (!PutUnit(ch, target, targetEnd)) {
      result = ConversionResult::TargetExhausted;
      break;
    }
    ++source;
    if (illegal) result = ConversionResult::SourceIllegal;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUtf32ToUtf16(const char32_t** sourceStart, const char32_t* sourceEnd, char16_t** targetStart,
                                     char16_t* targetEnd, ConversionMode mode) {
  ConversionResult result = ConversionResult::Ok;
  const char32_t* source = *sourceStart;
  char16_t* target = *targetStart;
  const bool strict = mode == ConversionMode::Strict;
  while (source < sourceEnd) {
    char32_t ch = *source;
    if (ch > kMaxLegal) {
      if (strict) {
        // The source must advance here, since continue skips the increment at the end of the loop.
        // Nothing is written for the value, so in strict mode 0x110000, 0x41 yields just 0x41 with
        // SourceIllegal.
        ++source;
        result = ConversionResult::SourceIllegal;
        continue;
      }
      ch = kReplacementChar;
    } else if (IsSurrogate(ch)) {
      if (strict) {
        result = ConversionResult::SourceIllegal;
        break;
      }
      ch = kReplacementChar;
    }
    if (!PutUnit(ch, target, targetEnd)) {
      result = ConversionResult::TargetExhausted;
      break;
    }
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

// ---- string converters -----------------------------------------------------

bool ConvertUtf8ToUtf16(const std::string& source, std::u16string& dest, bool strict) {
  // The lambda is needed because an overloaded name can't be passed as a template argument; its
  // five arguments select the range step. One unit per byte suffices, as even a four-byte sequence
  // gives only two UTF-16 units.
  return ConvertString(source, dest, 1, strict, [](auto... a) { return ConvertUtf8ToUtf16(a...); });
}
bool ConvertUtf8ToUtf32(const std::string& source, std::u32string& dest, bool strict) {
  return ConvertString(source, dest, 1, strict, [](auto... a) { return ConvertUtf8ToUtf32(a...); });
}
bool ConvertUtf16ToUtf8(const std::u16string& source, std::string& dest, bool strict) {
  // A single unit needs up to three bytes, while a pair needs four bytes for two units, so three
  // per unit covers both.
  return ConvertString(source, dest, 3, strict, [](auto... a) { return ConvertUtf16ToUtf8(a...); });
}
bool ConvertUtf16ToUtf32(const std::u16string& source, std::u32string& dest, bool strict) {
  return ConvertString(source, dest, 1, strict, [](auto... a) { return ConvertUtf16ToUtf32(a...); });
}
bool ConvertUtf32ToUtf8(const std::u32string& source, std::string& dest, bool strict) {
  return ConvertString(source, dest, 4, strict, [](auto... a) { return ConvertUtf32ToUtf8(a...); });
}
bool ConvertUtf32ToUtf16(const std::u32string& source, std::u16string& dest, bool strict) {
  return ConvertString(source, dest, 2, strict, [](auto... a) { return ConvertUtf32ToUtf16(a...); });
}

// ---- string makers ---------------------------------------------------------

std::u16string Utf8ToUtf16(const std::string& source) { return MakeString<std::u16string>(source, ConvertUtf8ToUtf16); }
std::u32string Utf8ToUtf32(const std::string& source) { return MakeString<std::u32string>(source, ConvertUtf8ToUtf32); }
std::string WideToUtf8(const std::u16string& source) { return MakeString<std::string>(source, ConvertUtf16ToUtf8); }
std::u32string Utf16ToUtf32(const std::u16string& source) {
  return MakeString<std::u32string>(source, ConvertUtf16ToUtf32);
}
std::string Utf32ToUtf8(const std::u32string& source) { return MakeString<std::string>(source, ConvertUtf32ToUtf8); }
std::u16string Utf32ToUtf16(const std::u32string& source) {
  return MakeString<std::u16string>(source, ConvertUtf32ToUtf16);
}

// ---- UTF-8 sequence helpers -------------------------------------------------

int Utf8TrailingBytes(uint8_t lead) { return TrailingBytes(lead) + 1; }

size_t Utf8SequenceLength(const uint8_t* pos, const uint8_t* end) {
  if (pos >= end) return 0;
  const size_t full = WellFormedLength(pos[0]);
  // Covers ASCII as well as bytes that can't start a sequence; the latter still count as 1 so that
  // a caller skipping errors makes progress.
  if (full <= 1) return 1;
  uint8_t lo, hi;
  SecondByteRange(pos[0], lo, hi);
  size_t n = 1;
  // The narrowed range applies to the second byte only and is widened after it. F0 9F 98 at the
  // end gives 3, while F4 90 80 80 gives 1 because 0x90 is above 0x8F.
  while (n < full && pos + n < end && pos[n] >= lo && pos[n] <= hi) {
    ++n;
    lo = 0x80;
    hi = 0xBF;
  }
  return n;
}

bool IsLegalUtf8Sequence(const uint8_t* pos, const uint8_t* end) {
  if (pos >= end) return false;
  const size_t length = TrailingBytes(*pos) + 1u;
  if (length > static_cast<size_t>(end - pos)) return false;
  return IsLegalUtf8(pos, length);
}

bool IsLegalUtf8String(const uint8_t** cursor, const uint8_t* end) {
  while (*cursor < end) {
    // The check also proves that the announced length fits, so the advance that follows can't pass
    // end. An empty range gives true.
    if (!IsLegalUtf8Sequence(*cursor, end)) return false;
    *cursor += TrailingBytes(**cursor) + 1u;
  }
  return true;
}

// ---- small formatting ------------------------------------------------------

int SprintfSmall(char (&buffer)[kSprintfSmallSize], const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, kSprintfSmallSize, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, without the terminator. Thus 39
  // characters fit and 40 give -1; a negative value means a formatting error.
  if (n < 0 || static_cast<size_t>(n) >= kSprintfSmallSize) return -1;
  return n;
}
