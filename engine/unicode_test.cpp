/*
 * Tests the Unicode conversions against independent references: iconv for valid text and for UTF-8
 * legality, and fixed tables for malformed input. Most cases go through RunStep, which reports the
 * result, the consumed units and the output, so stop positions are checked along with the text.
 * Valid text is generated as UTF-32, turned into the other two forms by iconv, and then sent
 * through each step in both modes. Later tests cover full targets, surrogates, out-of-range
 * values, the string wrappers, the sequence helpers and the small formatter.
 */
#include "engine/unicode.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/unicode_step_test_util.h"

namespace {

// FromBytes and ToBytes copy memory without swapping bytes, so the host's order must be that of
// the LE encodings requested from iconv.
static_assert(std::endian::native == std::endian::little,
              "UTF-16LE / UTF-32LE reference data assumes a little-endian host");

using Bytes = std::vector<uint8_t>;
using Units16 = std::vector<char16_t>;
using Units32 = std::vector<char32_t>;

constexpr auto kStrict = ConversionMode::Strict;
constexpr auto kLenient = ConversionMode::Lenient;
constexpr char32_t kFFFD = 0xFFFD;

// ---- reference conversions through glibc's iconv ---------------------------

// Converts raw bytes between encodings; nullopt when iconv rejects the input.
std::optional<Bytes> Iconv(const char* from, const char* to, const Bytes& in) {
  // iconv_open takes the target encoding first, the reverse of this helper's parameter order.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four output bytes per input byte covers the widest growth, ASCII to UTF-32; the extra 16 keep
  // the buffer non-empty for empty input.
  Bytes out(in.size() * 4 + 16);
  char* src = reinterpret_cast<char*>(const_cast<uint8_t*>(in.data()));
  size_t srcLeft = in.size();
  char* dst = reinterpret_cast<char*>(out.data());
  size_t dstLeft = out.size();
  // data() of an empty vector may be null, so empty input passes a null source pointer, which
  // iconv defines as a state reset that converts nothing.
  const size_t r = iconv(cd, in.empty() ? nullptr : &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // A cut-off sequence at the end makes iconv return -1 as well, so incomplete input is rejected
  // just like ill-formed input.
  if (r == static_cast<size_t>(-1) || srcLeft != 0) return std::nullopt;
  out.resize(out.size() - dstLeft);
  return out;
}

// Copies through memcpy, as the byte buffer need not be typed or aligned for Unit. The division
// drops bytes that don't fill a whole unit.
template <typename Unit>
std::vector<Unit> FromBytes(const Bytes& b) {
  std::vector<Unit> v(b.size() / sizeof(Unit));
  // The guard keeps a possibly null data() of an empty vector away from memcpy.
  if (!v.empty()) std::memcpy(v.data(), b.data(), v.size() * sizeof(Unit));
  return v;
}

template <typename Unit>
Bytes ToBytes(const std::vector<Unit>& v) {
  Bytes b(v.size() * sizeof(Unit));
  if (!b.empty()) std::memcpy(b.data(), v.data(), b.size());
  return b;
}

// Reads two digits per byte and stops at the terminator, so "c3a9" gives C3 A9 and an empty string
// gives no bytes. A single digit left at the end is ignored.
Bytes Hex(const char* hex) {
  Bytes b;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
    b.push_back(static_cast<uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return b;
}

// ---- running a step on exact-size heap buffers ------------------------------

using namespace engine::unicode_test;

// Checks one direction on valid input: complete with an exact target in both
// modes, and with a target one unit short stops with TargetExhausted at a
// point from which the rest converts to the remainder of the expected output.
template <typename In, typename Out>
void CheckValid(StepFn<In, Out> step, const std::vector<In>& in, const std::vector<Out>& expected) {
  for (ConversionMode mode : {kStrict, kLenient}) {
    const Outcome<Out> full = RunStep(step, in, expected.size(), mode);
    ASSERT_EQ(full.result, ConversionResult::Ok);
    ASSERT_EQ(full.consumed, in.size());
    ASSERT_EQ(full.out, expected);
  }
  // With nothing expected there is no shorter target to try, and size() - 1 would wrap around to a
  // huge buffer size.
  if (expected.empty()) return;
  // One unit short may drop more than one unit of output, because a code point is written whole or
  // not at all. F0 9F 98 80 with room for three bytes writes none and consumes none.
  const Outcome<Out> cut = RunStep(step, in, expected.size() - 1, kStrict);
  ASSERT_EQ(cut.result, ConversionResult::TargetExhausted);
  ASSERT_LT(cut.consumed, in.size());
  ASSERT_TRUE(std::equal(cut.out.begin(), cut.out.end(), expected.begin()));
  const std::vector<In> rest(in.begin() + static_cast<std::ptrdiff_t>(cut.consumed), in.end());
  // The target is exactly what the first run left over, so success here shows that the two cursors
  // stopped at the same code point.
  const Outcome<Out> tail = RunStep(step, rest, expected.size() - cut.out.size(), kStrict);
  ASSERT_EQ(tail.result, ConversionResult::Ok);
  ASSERT_TRUE(
      std::equal(tail.out.begin(), tail.out.end(), expected.begin() + static_cast<std::ptrdiff_t>(cut.out.size())));
}

std::u32string U32(const Units32& v) { return std::u32string(v.begin(), v.end()); }
std::u16string U16(const Units16& v) { return std::u16string(v.begin(), v.end()); }
std::string U8(const Bytes& v) { return std::string(v.begin(), v.end()); }

// ---- valid text against iconv ----------------------------------------------

TEST(Unicode, ValidTextMatchesIconvInEveryDirection) {
  // These values sit on both sides of each change in UTF-8 length (0x7F/0x80, 0x7FF/0x800,
  // 0xFFFF/0x10000), around the surrogate gap and at the upper limit.
  const Units32 boundaries = {0x0,    0x41,   0x7F,   0x80,    0x7FF,   0x800,    0xD7FF,  0xE000,
                              0xFFFD, 0xFFFE, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF, 0x10FFFE};
  // The constant seed makes each run produce the same texts, so a failure can be repeated.
  std::mt19937 rng(20240501);
  auto randomCodePoint = [&]() -> char32_t {
    switch (rng() % 5) {
      case 0: return rng() % 0x80;
      case 1: return 0x80 + rng() % (0x800 - 0x80);
      case 2: {
        // The range is shortened by 0x800 for the 2048 surrogates, then values from 0xD800 up are
        // moved past them: 0xD800 becomes 0xE000, and the largest, 0xF7FF, becomes 0xFFFF.
        char32_t c = 0x800 + rng() % (0x10000 - 0x800 - 0x800);
        return c >= 0xD800 ? c + 0x800 : c;  // skip the surrogate range
      }
      case 3: return 0x10000 + rng() % 0x100000;
      default: return boundaries[rng() % boundaries.size()];
    }
  };

  // The empty text is included on purpose: the steps must return Ok for it, although the string
  // converters treat an empty source as failure.
  std::vector<Units32> texts = {{}, boundaries};
  for (int i = 0; i < 300; ++i) {
    Units32 t(rng() % 24);
    for (char32_t& c : t) c = randomCodePoint();
    texts.push_back(t);
  }

  for (const Units32& u32 : texts) {
    SCOPED_TRACE(::testing::PrintToString(ToBytes(u32)));
    const Bytes asBytes = ToBytes(u32);
    const std::optional<Bytes> u8 = Iconv("UTF-32LE", "UTF-8", asBytes);
    // The encoding is named with its byte order so that iconv adds no byte order mark, which would
    // show up as an extra unit in the reference.
    const std::optional<Bytes> u16b = Iconv("UTF-32LE", "UTF-16LE", asBytes);
    ASSERT_TRUE(u8 && u16b);
    const Units16 u16 = FromBytes<char16_t>(*u16b);

    CheckValid(k8to16, *u8, u16);
    CheckValid(k8to32, *u8, u32);
    // On complete sequences the partial form must behave exactly like the whole form, as the two
    // differ only at a cut-off end.
    CheckValid(k8to32Partial, *u8, u32);
    CheckValid(k16to8, u16, *u8);
    CheckValid(k16to32, u16, u32);
    CheckValid(k32to8, u32, *u8);
    CheckValid(k32to16, u32, u16);

    const uint8_t* cursor = u8->data();
    EXPECT_TRUE(IsLegalUtf8String(&cursor, u8->data() + u8->size()));

    // The makers give the same text (an empty source gives an empty result).
    EXPECT_EQ(Utf8ToUtf16(U8(*u8)), U16(u16));
    // For the empty text the converter returns false, but the maker's empty string still equals
    // the expected one, so no special case is needed.
    EXPECT_EQ(Utf8ToUtf32(U8(*u8)), U32(u32));
    EXPECT_EQ(WideToUtf8(U16(u16)), U8(*u8));
    EXPECT_EQ(Utf16ToUtf32(U16(u16)), U32(u32));
    EXPECT_EQ(Utf32ToUtf8(U32(u32)), U8(*u8));
    EXPECT_EQ(Utf32ToUtf16(U32(u32)), U16(u16));
  }
}

// Every 1- and 2-byte string and every 3- and 4-byte string over bytes at the
// edges of the UTF-8 ranges: legal exactly when iconv accepts it, and the
// strict decode then equals iconv's.
TEST(Unicode, Utf8LegalityMatchesIconv) {
  const uint8_t edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1,
                           0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF7, 0xF8, 0xFB, 0xFC, 0xFF};
  // One descriptor serves all the strings of this test, since opening one for each of several
  // hundred thousand would be slow.
  iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int mismatches = 0;
  auto check = [&](const Bytes& s) {
    // Inputs have at most four bytes and so at most four code points; eight entries leave iconv
    // enough room.
    char32_t ref[8];
    char* src = reinterpret_cast<char*>(const_cast<uint8_t*>(s.data()));
    size_t srcLeft = s.size();
    char* dst = reinterpret_cast<char*>(ref);
    size_t dstLeft = sizeof(ref);
    // Null arguments reset the descriptor, so state left by a rejected string can't influence the
    // next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool refOk = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0;
    // The bytes used, divided by four, give the number of code points iconv wrote.
    const Units32 refOut(ref, ref + (sizeof(ref) - dstLeft) / 4);

    const uint8_t* cursor = s.data();
    const bool legal = IsLegalUtf8String(&cursor, s.data() + s.size());
    const Outcome<char32_t> strict = RunStep(k8to32, s, s.size(), kStrict);
    // Four things must agree: the legality helper with iconv, the strict step with iconv, the
    // decoded text when it is legal, and the stop position of the step with the helper's cursor.
    // The last holds for rejected strings too.
    const bool ok = legal == refOk && (strict.result == ConversionResult::Ok) == refOk &&
                    (!refOk || strict.out == refOut) && strict.consumed == static_cast<size_t>(cursor - s.data());
    // The counter rises for each mismatch, but only the first nine are printed, which keeps a
    // broad failure readable.
    if (!ok && ++mismatches < 10) ADD_FAILURE() << ::testing::PrintToString(s);
  };
  // Runs all 256 single bytes and all 65536 pairs. Longer strings are limited to the 29 edge
  // values, which still makes 707281 strings of four bytes.
  for (int a = 0; a < 256; ++a) {
    check({uint8_t(a)});
    for (int b = 0; b < 256; ++b) check({uint8_t(a), uint8_t(b)});
  }
  for (uint8_t a : edges)
    for (uint8_t b : edges)
      for (uint8_t c : edges) {
        check({a, b, c});
        for (uint8_t d : edges) check({a, b, c, d});
      }
  iconv_close(cd);
  EXPECT_EQ(mismatches, 0);
}

// ---- malformed UTF-8 -------------------------------------------------------

struct MalformedCase {
  const char* hex;
  // One U+FFFD stands for each maximal subpart: E1 80 before 42 gives one, while E0 80 80 gives
  // three because 0x80 may not follow E0.
  Units32 lenient;  // expected values from Python's utf-8 codec with errors='replace'
  ConversionResult strictResult;
  size_t strictStop;  // where the strict step (and IsLegalUtf8String) stops
};

// The strict result depends on the announced length being checked before the bytes. E1 41 and a
// lone FF therefore expect SourceExhausted, while E0 80 80, whose three bytes are all present,
// expects SourceIllegal.
const MalformedCase kMalformed[] = {
    {"e08080", {kFFFD, kFFFD, kFFFD}, ConversionResult::SourceIllegal, 0},  // overlong
    {"eda080", {kFFFD, kFFFD, kFFFD}, ConversionResult::SourceIllegal, 0},  // surrogate
    {"eda080eda080", {kFFFD, kFFFD, kFFFD, kFFFD, kFFFD, kFFFD}, ConversionResult::SourceIllegal, 0},
    {"c0af", {kFFFD, kFFFD}, ConversionResult::SourceIllegal, 0},
    {"f888808080", {kFFFD, kFFFD, kFFFD, kFFFD, kFFFD}, ConversionResult::SourceIllegal, 0},           // 5-byte form
    {"fc8480808080", {kFFFD, kFFFD, kFFFD, kFFFD, kFFFD, kFFFD}, ConversionResult::SourceIllegal, 0},  // 6-byte form
    {"f4908080", {kFFFD, kFFFD, kFFFD, kFFFD}, ConversionResult::SourceIllegal, 0},                    // above U+10FFFF
    {"f0808080", {kFFFD, kFFFD, kFFFD, kFFFD}, ConversionResult::SourceIllegal, 0},
    {"80bf", {kFFFD, kFFFD}, ConversionResult::SourceIllegal, 0},
    {"41e18042", {0x41, kFFFD, 0x42}, ConversionResult::SourceIllegal, 1},
    {"61f18080e180c262806380bf64",
     {0x61, kFFFD, kFFFD, kFFFD, 0x62, kFFFD, 0x63, kFFFD, kFFFD, 0x64},
     ConversionResult::SourceIllegal,
     1},
    // Lead bytes announcing more bytes than remain.
    {"e180", {kFFFD}, ConversionResult::SourceExhausted, 0},
    {"f09f98", {kFFFD}, ConversionResult::SourceExhausted, 0},
    {"e141", {kFFFD, 0x41}, ConversionResult::SourceExhausted, 0},
    {"c2", {kFFFD}, ConversionResult::SourceExhausted, 0},
    {"41f4", {0x41, kFFFD}, ConversionResult::SourceExhausted, 1},
    {"ff", {kFFFD}, ConversionResult::SourceExhausted, 0},
    // Well-formed limits.
    {"f48fbfbf", {0x10FFFF}, ConversionResult::Ok, 4},
    {"ed9fbf", {0xD7FF}, ConversionResult::Ok, 3},
    {"f09f9880", {0x1F600}, ConversionResult::Ok, 4},
};

TEST(Unicode, MalformedUtf8) {
  for (const MalformedCase& c : kMalformed) {
    SCOPED_TRACE(c.hex);
    const Bytes in = Hex(c.hex);
    const bool valid = c.strictResult == ConversionResult::Ok;
    // In lenient mode a cut-off sequence is replaced like other errors, so the rows that are
    // SourceExhausted when strict expect SourceIllegal here, with all input consumed.
    const ConversionResult lenientResult = valid ? ConversionResult::Ok : ConversionResult::SourceIllegal;

    const Outcome<char32_t> l32 = RunStep(k8to32, in, in.size(), kLenient);
    EXPECT_EQ(l32.result, lenientResult);
    EXPECT_EQ(l32.consumed, in.size());
    EXPECT_EQ(l32.out, c.lenient);

    // The UTF-16 decoder replaces the same way.
    const Outcome<char16_t> l16 = RunStep(k8to16, in, in.size(), kLenient);
    EXPECT_EQ(l16.result, lenientResult);
    EXPECT_EQ(l16.consumed, in.size());
    // Comparing after a strict conversion back to UTF-32 lets one expected list serve both
    // decoders. It also shows that the UTF-16 output holds no unpaired surrogate, which would make
    // the maker return an empty string.
    EXPECT_EQ(U32(c.lenient), Utf16ToUtf32(U16(l16.out)));

    // The partial flag matters only in lenient mode, so both forms must stop at the same place
    // when strict.
    for (auto step : {k8to32, k8to32Partial}) {
      const Outcome<char32_t> s32 = RunStep(step, in, in.size(), kStrict);
      EXPECT_EQ(s32.result, c.strictResult);
      EXPECT_EQ(s32.consumed, c.strictStop);
    }
    const Outcome<char16_t> s16 = RunStep(k8to16, in, in.size(), kStrict);
    EXPECT_EQ(s16.result, c.strictResult);
    EXPECT_EQ(s16.consumed, c.strictStop);

    const uint8_t* cursor = in.data();
    EXPECT_EQ(IsLegalUtf8String(&cursor, in.data() + in.size()), valid);
    EXPECT_EQ(static_cast<size_t>(cursor - in.data()), c.strictStop);

    // The string converters fail on anything but a complete conversion.
    std::u32string dest = U"old";
    // Lenient mode is requested, yet malformed input must still return false, because the step
    // ends with SourceIllegal. The earlier text in dest proves that a failure empties it.
    EXPECT_EQ(ConvertUtf8ToUtf32(U8(in), dest, false), valid);
    EXPECT_EQ(dest, valid ? U32(c.lenient) : U"");
    EXPECT_EQ(Utf8ToUtf16(U8(in)).empty(), !valid);
  }
}

TEST(Unicode, PartialFormStopsAtCutOffSequenceInLenientMode) {
  const Bytes in = Hex("41e080e180");  // A, an illegal E0 80, then E1 80 cut off at the end
  // The 8 is the target size, larger than needed, so the stop can only come from the source. E0
  // and the following 80 become one U+FFFD each, and E1 80 stays unread at offset 3.
  const Outcome<char32_t> partial = RunStep(k8to32Partial, in, 8, kLenient);
  EXPECT_EQ(partial.result, ConversionResult::SourceExhausted);
  EXPECT_EQ(partial.consumed, 3u);
  EXPECT_EQ(partial.out, (Units32{0x41, kFFFD, kFFFD}));

  // The whole form replaces the same cut-off E1 80 with a single U+FFFD and consumes all five
  // bytes.
  const Outcome<char32_t> whole = RunStep(k8to32, in, 8, kLenient);
  EXPECT_EQ(whole.result, ConversionResult::SourceIllegal);
  EXPECT_EQ(whole.consumed, in.size());
  EXPECT_EQ(whole.out, (Units32{0x41, kFFFD, kFFFD, kFFFD}));
}

TEST(Unicode, Utf8TargetExhaustion) {
  const Bytes emoji = Hex("f09f9880");
  const Outcome<char16_t> one = RunStep(k8to16, emoji, 1, kStrict);
  EXPECT_EQ(one.result, ConversionResult::TargetExhausted);
  // The pair is not split: with room for one unit nothing is written, and the source stays at the
  // start of the sequence.
  EXPECT_EQ(one.consumed, 0u);
  EXPECT_TRUE(one.out.empty());
  const Outcome<char16_t> two = RunStep(k8to16, emoji, 2, kStrict);
  EXPECT_EQ(two.result, ConversionResult::Ok);
  EXPECT_EQ(two.out, (Units16{0xD83D, 0xDE00}));

  // A replacement needs room too, also for a sequence cut off at the end.
  struct {
    // In 41 E0 80 80 with two units of room, 41 and the U+FFFD for E0 fill the target, so the step
    // stops before the next byte, at offset 2. Empty input needs no room and gives Ok.
    const char* hex;
    size_t target;
    size_t consumed;
  } const cases[] = {{"e180", 0, 0}, {"41e180", 1, 1}, {"41e08080", 2, 2}, {"", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const Bytes in = Hex(c.hex);
    const Outcome<char32_t> r32 = RunStep(k8to32, in, c.target, kLenient);
    const Outcome<char16_t> r16 = RunStep(k8to16, in, c.target, kLenient);
    const ConversionResult expected = in.empty() ? ConversionResult::Ok : ConversionResult::TargetExhausted;
    EXPECT_EQ(r32.result, expected);
    EXPECT_EQ(r32.consumed, c.consumed);
    EXPECT_EQ(r16.result, expected);
    EXPECT_EQ(r16.consumed, c.consumed);
  }
}

// ---- ill-formed UTF-16 and UTF-32 ------------------------------------------

TEST(Unicode, Utf16Surrogates) {
  // Each row holds for both decoders of UTF-16; a lone surrogate that passes in lenient mode
  // appears as three bytes in utf8 and unchanged in utf32.
  struct Case {
    Units16 in;
    ConversionMode mode;
    ConversionResult result;
    size_t consumed;
    const char* utf8;
    Units32 utf32;
  };
  // A high surrogate as the last unit is SourceExhausted in both modes, but followed by a unit
  // that is no low surrogate it is SourceIllegal or passes through. In DC00 D800 D800 DC00 the
  // first two pass alone and the last two join to U+10000.
  const Case cases[] = {
      {{0xD800}, kStrict, ConversionResult::SourceExhausted, 0, "", {}},
      {{0xD800}, kLenient, ConversionResult::SourceExhausted, 0, "", {}},
      {{0x41, 0xDBFF}, kLenient, ConversionResult::SourceExhausted, 1, "41", {0x41}},
      {{0xD800, 0x41}, kStrict, ConversionResult::SourceIllegal, 0, "", {}},
      {{0xD800, 0x41}, kLenient, ConversionResult::Ok, 2, "eda08041", {0xD800, 0x41}},
      {{0xDC00}, kStrict, ConversionResult::SourceIllegal, 0, "", {}},
      {{0xDC00, 0xD800, 0xD800, 0xDC00},
       kLenient,
       ConversionResult::Ok,
       4,
       "edb080eda080f0908080",
       {0xDC00, 0xD800, 0x10000}},
      {{0xD83D, 0xDE00}, kStrict, ConversionResult::Ok, 2, "f09f9880", {0x1F600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(ToBytes(c.in)));
    // Three bytes per unit is the worst case, so none of these rows can stop for lack of room.
    const Outcome<uint8_t> r8 = RunStep(k16to8, c.in, c.in.size() * 3, c.mode);
    EXPECT_EQ(r8.result, c.result);
    EXPECT_EQ(r8.consumed, c.consumed);
    EXPECT_EQ(r8.out, Hex(c.utf8));
    const Outcome<char32_t> r32 = RunStep(k16to32, c.in, c.in.size(), c.mode);
    EXPECT_EQ(r32.result, c.result);
    EXPECT_EQ(r32.consumed, c.consumed);
    EXPECT_EQ(r32.out, c.utf32);
  }
  // A pair with room for three bytes only.
  const Outcome<uint8_t> small = RunStep(k16to8, Units16{0xD83D, 0xDE00}, 3, kStrict);
  EXPECT_EQ(small.result, ConversionResult::TargetExhausted);
  // U+1F600 needs four bytes, so with three the pair must stay wholly unconsumed.
  EXPECT_EQ(small.consumed, 0u);
}

TEST(Unicode, Utf32OutOfRangeAndSurrogates) {
  const Units32 surrogate = {0xD800};
  // 0x110000 is the first value past the limit. The 0x41 after it shows that conversion continues
  // after the bad value.
  const Units32 tooBig = {0x110000, 0x41};
  struct Case {
    const Units32* in;
    ConversionMode mode;
    ConversionResult r8;
    const char* utf8;
    ConversionResult r16;
    Units16 utf16;
  };
  // The two targets follow different rules. For the surrogate in lenient mode, UTF-8 output
  // encodes it as it is and UTF-16 output replaces it. For the value that is too big, UTF-8 output
  // writes U+FFFD in both modes, while UTF-16 output drops it when strict and replaces it when
  // lenient.
  const Case cases[] = {
      {&surrogate, kStrict, ConversionResult::SourceIllegal, "", ConversionResult::SourceIllegal, {}},
      {&surrogate, kLenient, ConversionResult::Ok, "eda080", ConversionResult::Ok, {0xFFFD}},
      {&tooBig, kStrict, ConversionResult::SourceIllegal, "efbfbd41", ConversionResult::SourceIllegal, {0x41}},
      {&tooBig, kLenient, ConversionResult::SourceIllegal, "efbfbd41", ConversionResult::Ok, {0xFFFD, 0x41}},
  };
  for (const Case& c : cases) {
    const Outcome<uint8_t> r8 = RunStep(k32to8, *c.in, c.in->size() * 4, c.mode);
    EXPECT_EQ(r8.result, c.r8);
    EXPECT_EQ(r8.out, Hex(c.utf8));
    const Outcome<char16_t> r16 = RunStep(k32to16, *c.in, c.in->size() * 2, c.mode);
    EXPECT_EQ(r16.result, c.r16);
    EXPECT_EQ(r16.out, c.utf16);
  }
  const Outcome<char16_t> small = RunStep(k32to16, Units32{0x41, 0x1F600}, 2, kStrict);
  EXPECT_EQ(small.result, ConversionResult::TargetExhausted);
  // 0x41 takes the first of the two units, and the one left over is too small for the pair of
  // U+1F600, so just one source unit is consumed.
  EXPECT_EQ(small.consumed, 1u);
  EXPECT_EQ(small.out, Units16{0x41});
}

// ---- string converters and makers -------------------------------------------

TEST(Unicode, StringConverters) {
  EXPECT_EQ(WideToUtf8(u"abc"), "abc");
  // The makers convert strictly, so a lone surrogate gives an empty string, the same value as for
  // empty input in the next check.
  EXPECT_EQ(WideToUtf8(u"\xD800"), "");
  EXPECT_EQ(WideToUtf8(u""), "");

  // Sized at three bytes per unit, then cut back to what was written.
  std::string narrow;
  ASSERT_TRUE(ConvertUtf16ToUtf8(u"h\u00e9\u20ac", narrow, true));
  EXPECT_EQ(narrow, "h\xc3\xa9\xe2\x82\xac");
  // One, two and three bytes for the three characters make 6, fewer than the 9 bytes reserved, so
  // the size shows that the string was trimmed.
  EXPECT_EQ(narrow.size(), 6u);

  // Lone surrogates in lenient mode need the full three bytes per unit.
  ASSERT_TRUE(ConvertUtf16ToUtf8(u"\xDC00\xDFFF", narrow, false));
  EXPECT_EQ(narrow, "\xed\xb0\x80\xed\xbf\xbf");
  // narrow still holds the text of the lenient call, so the empty result shows that failure clears
  // it.
  EXPECT_FALSE(ConvertUtf16ToUtf8(u"\xDC00\xDFFF", narrow, true));
  EXPECT_EQ(narrow, "");

  // An empty source fails and empties the destination.
  std::u16string wide = u"old";
  EXPECT_FALSE(ConvertUtf8ToUtf16("", wide, true));
  EXPECT_TRUE(wide.empty());

  // Worst cases of each direction fit the sizing.
  std::u32string wide32;
  // Two code points of four bytes each fill the reserved 2 * 4 bytes completely; the UTF-16 check
  // below does the same with 2 * 2 units.
  EXPECT_TRUE(ConvertUtf32ToUtf8(U"\U0010FFFF\U0001F600", narrow, true));
  EXPECT_EQ(narrow.size(), 8u);
  EXPECT_TRUE(ConvertUtf32ToUtf16(U"\U0010FFFF\U0001F600", wide, true));
  EXPECT_EQ(wide.size(), 4u);
  EXPECT_TRUE(ConvertUtf16ToUtf32(u"\U0001F600a", wide32, true));
  EXPECT_EQ(wide32, U"\U0001F600a");
  EXPECT_TRUE(ConvertUtf8ToUtf16("abc", wide, true));
  EXPECT_EQ(wide, u"abc");
}

// ---- UTF-8 sequence helpers -------------------------------------------------

TEST(Unicode, Utf8TrailingBytes) {
  // The values lie at the ends of each length range. The result counts the lead byte as well, and
  // 0xBF gives 1 although it can't start a sequence.
  const std::pair<uint8_t, int> cases[] = {{0x00, 1}, {0x41, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3}, {0xE3, 3},
                                           {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFF, 6}};
  // The cast prints a failing lead as a number; a uint8_t would be streamed as a character.
  for (auto [lead, length] : cases) EXPECT_EQ(Utf8TrailingBytes(lead), length) << int(lead);
}

TEST(Unicode, SequenceLengthAndLegality) {
  // Length and legality are separate answers: F4 8F has a valid start of two bytes but isn't
  // legal, because the announced four don't fit. C2 41 gives 1 because 41 is no continuation byte.
  struct {
    const char* hex;
    size_t length;
    bool legal;
  } const cases[] = {
      {"41", 1, true},      {"c3a9", 2, true},    {"f09f9880", 4, true},    {"f09f98", 3, false},   {"e180", 2, false},
      {"e08080", 1, false}, {"eda080", 1, false}, {"ed9fbf", 3, true},      {"f4908080", 1, false}, {"f48f", 2, false},
      {"80", 1, false},     {"ff", 1, false},     {"f888808080", 1, false}, {"c241", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const Bytes in = Hex(c.hex);
    EXPECT_EQ(Utf8SequenceLength(in.data(), in.data() + in.size()), c.length);
    EXPECT_EQ(IsLegalUtf8Sequence(in.data(), in.data() + in.size()), c.legal);
  }
  const uint8_t one = 0x41;
  // Equal pointers form an empty range, where the helpers differ: there is no sequence to be
  // legal, yet the string as a whole counts as legal.
  EXPECT_EQ(Utf8SequenceLength(&one, &one), 0u);
  EXPECT_FALSE(IsLegalUtf8Sequence(&one, &one));
  const uint8_t* cursor = &one;
  EXPECT_TRUE(IsLegalUtf8String(&cursor, &one));
}

// ---- SprintfSmall ------------------------------------------------------------

TEST(Unicode, SprintfSmall) {
  char buffer[kSprintfSmallSize];
  EXPECT_EQ(SprintfSmall(buffer, "%s%04d", "slot", 7), 8);
  EXPECT_STREQ(buffer, "slot0007");
  // 39 characters plus the terminator fill the 40-byte buffer exactly, so this is the longest text
  // that succeeds.
  const std::string fits(39, 'x');
  EXPECT_EQ(SprintfSmall(buffer, "%s", fits.c_str()), 39);
  EXPECT_EQ(buffer, fits);
  EXPECT_EQ(SprintfSmall(buffer, "%s!", fits.c_str()), -1);
  // The 40th character, the exclamation mark, is cut off and the terminator takes the last byte,
  // leaving 39 characters.
  EXPECT_EQ(std::strlen(buffer), 39u);
}

}  // namespace
