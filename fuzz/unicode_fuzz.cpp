// Fuzzes the Unicode conversions. Input: one control byte (bit 0 lenient,
// bits 1-3 a tiny target size), then data read as UTF-8, as UTF-16 and as
// UTF-32. Every step runs on exact-size heap buffers in both modes with a few
// target sizes; valid input must round-trip.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/unicode.h"
#include "engine/unicode_step_test_util.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace engine::unicode_test;

// One run, with the pointers the step moved kept inside their buffers (a
// pointer moved backwards reads as a huge count).
template <typename In, typename Out>
Outcome<Out> Run(StepFn<In, Out> step, const std::vector<In>& in, size_t targetSize, ConversionMode mode) {
  const Outcome<Out> o = RunStep(step, in, targetSize, mode);
  // The cast to int lets a value outside the four results be caught.
  CHECK(static_cast<int>(o.result) >= 0 && static_cast<int>(o.result) <= 3);
  CHECK(o.consumed <= in.size());
  CHECK(o.out.size() <= targetSize);
  // Ok is a promise that the whole input was read; a step that stops early has to report something
  // else.
  if (o.result == ConversionResult::Ok) CHECK(o.consumed == in.size());
  return o;
}

// Runs a step with a worst-case target and with a tiny one; the tiny run is a
// prefix of the full one, or the same run when it did not run out of room.
template <typename In, typename Out>
Outcome<Out> RunSizes(StepFn<In, Out> step, const std::vector<In>& in, size_t worst, size_t tiny, ConversionMode mode) {
  const Outcome<Out> full = Run(step, in, worst, mode);
  // Callers must pass a worst size that is large enough for any input of this length, since the
  // full run is the reference for the smaller ones.
  CHECK(full.result != ConversionResult::TargetExhausted);
  // For ten UTF-16 units going to UTF-8 with tiny 3, worst is 30 and the sizes tried are 0, 3 and
  // 15.
  for (size_t size : {size_t(0), tiny, worst / 2}) {
    const Outcome<Out> part = Run(step, in, size, mode);
    if (part.result == ConversionResult::TargetExhausted) {
      CHECK(part.consumed <= full.consumed);
      // Has to come before the comparison below, which reads as many units from the full output as
      // the short one holds.
      CHECK(part.out.size() <= full.out.size());
      CHECK(std::equal(part.out.begin(), part.out.end(), full.out.begin()));
    } else {
      CHECK(part == full);
    }
  }
  return full;
}

// Surrogates are excluded along with values past the end: 0xD7FF and 0xE000 pass, 0xD800 does not.
bool ValidCodePoint(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Byte units become a std::string of char, the type the string conversions take; wider units keep
// their own type.
template <typename Unit>
std::basic_string<std::conditional_t<sizeof(Unit) == 1, char, Unit>> Str(const std::vector<Unit>& v) {
  return {v.begin(), v.end()};
}

void FuzzUtf8(const std::vector<uint8_t>& u8, size_t tiny, ConversionMode mode) {
  const size_t n = u8.size();
  // n units are enough for both targets: a code point takes at least one byte of UTF-8, and the
  // four-byte ones become just two UTF-16 units.
  const Outcome<char32_t> to32 = RunSizes(k8to32, u8, n, tiny, mode);
  const Outcome<char16_t> to16 = RunSizes(k8to16, u8, n, tiny, mode);
  const Outcome<char32_t> partial = RunSizes(k8to32Partial, u8, n, tiny, mode);
  // The two decoders must stop at the same byte for the same reason, in both modes.
  CHECK(to16.result == to32.result && to16.consumed == to32.consumed);
  for (char32_t c : to32.out) CHECK(ValidCodePoint(c));
  // Both decoders produce the same text.
  CHECK(Run(k32to16, to32.out, to32.out.size() * 2, ConversionMode::Strict).out == to16.out);

  const uint8_t* cursor = u8.data();
  // The check moves cursor to where it stopped, which in strict mode must be the very place where
  // the decoder stopped.
  const bool legal = IsLegalUtf8String(&cursor, u8.data() + n);
  if (mode == ConversionMode::Strict) {
    CHECK(legal == (to32.result == ConversionResult::Ok));
    CHECK(static_cast<size_t>(cursor - u8.data()) == to32.consumed);
    CHECK(partial == to32);
  } else {
    // Lenient decoding reads to the end even over bad bytes, but its result still tells whether
    // the input was legal. The partial step may stop sooner, so its output need only be a prefix.
    CHECK(to32.consumed == n);
    CHECK(legal == (to32.result == ConversionResult::Ok));
    CHECK(partial.out.size() <= to32.out.size());
    CHECK(std::equal(partial.out.begin(), partial.out.end(), to32.out.begin()));
  }
  if (to32.result == ConversionResult::Ok) {
    // Valid input: back to UTF-8 through either form gives the same bytes.
    CHECK(Run(k32to8, to32.out, n, ConversionMode::Strict).out == u8);
    CHECK(Run(k16to8, to16.out, n, ConversionMode::Strict).out == u8);
  } else if (mode == ConversionMode::Lenient) {
    // The replaced text is valid and round-trips strictly.
    const Outcome<uint8_t> back = Run(k32to8, to32.out, to32.out.size() * 4, ConversionMode::Strict);
    CHECK(back.result == ConversionResult::Ok);
    CHECK(Run(k8to32, back.out, back.out.size(), ConversionMode::Strict).out == to32.out);
  }

  // Every offset is tried, also those in the middle of a character. A length of at least 1 means a
  // scan using it always advances, and the upper bound keeps it inside the buffer.
  for (size_t pos = 0; pos < n; ++pos) {
    const uint8_t* p = u8.data() + pos;
    const size_t len = Utf8SequenceLength(p, u8.data() + n);
    CHECK(len >= 1 && len <= n - pos);
    // As len is at least 1, this holds Utf8TrailingBytes to a count that includes the lead byte.
    if (IsLegalUtf8Sequence(p, u8.data() + n)) CHECK(len == static_cast<size_t>(Utf8TrailingBytes(*p)));
  }

  const bool strict = mode == ConversionMode::Strict;
  std::u16string s16;
  std::u32string s32;
  const bool ok16 = ConvertUtf8ToUtf16(Str(u8), s16, strict);
  const bool ok32 = ConvertUtf8ToUtf32(Str(u8), s32, strict);
  // Empty input is the special case: the step may report Ok for it, yet the string conversion must
  // return false. On failure the output string must be empty.
  CHECK(ok16 == (n > 0 && to16.result == ConversionResult::Ok));
  CHECK(ok32 == ok16);
  CHECK(s16 == (ok16 ? Str(to16.out) : std::u16string()));
  CHECK(s32 == (ok32 ? Str(to32.out) : std::u32string()));
  // The one-argument forms have no mode, so they are compared with the strict result only.
  if (strict) {
    CHECK(Utf8ToUtf16(Str(u8)) == s16);
    CHECK(Utf8ToUtf32(Str(u8)) == s32);
  }
}

void FuzzUtf16(const std::vector<char16_t>& u16, size_t tiny, ConversionMode mode) {
  const size_t n = u16.size();
  // One UTF-16 unit makes at most three UTF-8 bytes; a surrogate pair makes four, which is less
  // than the six allowed for its two units.
  const Outcome<uint8_t> to8 = RunSizes(k16to8, u16, n * 3, tiny, mode);
  const Outcome<char32_t> to32 = RunSizes(k16to32, u16, n, tiny, mode);
  CHECK(to8.result == to32.result && to8.consumed == to32.consumed);
  // UTF-8 output is the UTF-32 output encoded (lenient passes surrogates on).
  CHECK(Run(k32to8, to32.out, to32.out.size() * 4, ConversionMode::Lenient).out == to8.out);
  // The round trip is limited to strict mode, since lenient output can carry unpaired surrogates
  // that strict steps would not take back.
  if (to32.result == ConversionResult::Ok && mode == ConversionMode::Strict) {
    CHECK(Run(k32to16, to32.out, n, ConversionMode::Strict).out == u16);
    CHECK(Run(k8to16, to8.out, n, ConversionMode::Strict).out == u16);
  }
  const bool strict = mode == ConversionMode::Strict;
  std::string s8;
  std::u32string s32;
  const bool ok8 = ConvertUtf16ToUtf8(Str(u16), s8, strict);
  CHECK(ok8 == (n > 0 && to8.result == ConversionResult::Ok));
  CHECK(s8 == (ok8 ? Str(to8.out) : std::string()));
  CHECK(ConvertUtf16ToUtf32(Str(u16), s32, strict) == ok8);
  CHECK(s32 == (ok8 ? Str(to32.out) : std::u32string()));
  if (strict) {
    CHECK(WideToUtf8(Str(u16)) == s8);
    CHECK(Utf16ToUtf32(Str(u16)) == s32);
  }
}

void FuzzUtf32(const std::vector<char32_t>& u32, size_t tiny, ConversionMode mode) {
  const size_t n = u32.size();
  // A code point needs at most four UTF-8 bytes or two UTF-16 units, hence n * 4 and n * 2.
  const Outcome<uint8_t> to8 = RunSizes(k32to8, u32, n * 4, tiny, mode);
  const Outcome<char16_t> to16 = RunSizes(k32to16, u32, n * 2, tiny, mode);
  // Unlike the other two functions, this one compares the two targets' results only when strict
  // UTF-8 output succeeded.
  if (mode == ConversionMode::Strict && to8.result == ConversionResult::Ok) {
    CHECK(to16.result == ConversionResult::Ok);
    CHECK(Run(k8to32, to8.out, to8.out.size(), ConversionMode::Strict).out == u32);
    CHECK(Run(k16to32, to16.out, to16.out.size(), ConversionMode::Strict).out == u32);
  }
  if (mode == ConversionMode::Lenient) {
    // Lenient UTF-16 output is always well-formed.
    CHECK(Run(k16to32, to16.out, to16.out.size(), ConversionMode::Strict).result == ConversionResult::Ok);
  }
  const bool strict = mode == ConversionMode::Strict;
  std::string s8;
  std::u16string s16;
  const bool ok8 = ConvertUtf32ToUtf8(Str(u32), s8, strict);
  const bool ok16 = ConvertUtf32ToUtf16(Str(u32), s16, strict);
  CHECK(ok8 == (n > 0 && to8.result == ConversionResult::Ok));
  CHECK(ok16 == (n > 0 && to16.result == ConversionResult::Ok));
  CHECK(s8 == (ok8 ? Str(to8.out) : std::string()));
  CHECK(s16 == (ok16 ? Str(to16.out) : std::u16string()));
  if (strict) {
    CHECK(Utf32ToUtf8(Str(u32)) == s8);
    CHECK(Utf32ToUtf16(Str(u32)) == s16);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  const ConversionMode mode = (control & 1) ? ConversionMode::Lenient : ConversionMode::Strict;
  // Gives 0 to 7: control byte 3 means lenient with a target of one unit.
  const size_t tiny = (control >> 1) & 7;
  ++data;
  --size;

  const std::vector<uint8_t> u8(data, data + size);
  // Bytes that don't fill a whole unit are dropped, so 10 bytes give five UTF-16 units and two
  // UTF-32 ones. Copying avoids misaligned reads, and the empty case is skipped because data() may
  // then be null.
  std::vector<char16_t> u16(size / 2);
  if (!u16.empty()) std::memcpy(u16.data(), data, u16.size() * 2);
  std::vector<char32_t> u32(size / 4);
  if (!u32.empty()) std::memcpy(u32.data(), data, u32.size() * 4);

  FuzzUtf8(u8, tiny, mode);
  FuzzUtf16(u16, tiny, mode);
  FuzzUtf32(u32, tiny, mode);

  char buffer[kSprintfSmallSize];
  const std::string text(u8.begin(), u8.end());
  // The text may contain zero bytes, and %s stops at the first, so the expected length comes from
  // strlen and not from text.size().
  const size_t len = std::strlen(text.c_str());
  const int r = SprintfSmall(buffer, "%s", text.c_str());
  // The terminator needs a place too: a text of kSprintfSmallSize - 1 characters still fits, and
  // one more gives -1.
  CHECK(r == (len < kSprintfSmallSize ? static_cast<int>(len) : -1));
  return 0;
}
