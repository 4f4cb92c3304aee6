// Conversion between the three Unicode encoding forms (UTF-8, UTF-16,
// UTF-32), with string-level wrappers, UTF-8 sequence helpers and a small
// bounded formatter.
//
// The conversion steps work on ranges: (source cursor, source end, target
// cursor, target end, mode). Both cursors are advanced past what was
// converted; on a stop they point at the first unconverted element. A step
// never reads at or past the source end nor writes at or past the target end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum class ConversionResult : int {
  Ok = 0,               // conversion complete
  SourceExhausted = 1,  // a sequence is cut off at the end of the input
  TargetExhausted = 2,  // no room in the output
  SourceIllegal = 3,    // ill-formed input
};

enum class ConversionMode : int {
  Strict,   // ill-formed input stops the step with SourceIllegal
  Lenient,  // ill-formed input is replaced by U+FFFD (see each step)
};

// ---- conversion steps ------------------------------------------------------

// Ill-formed UTF-8 is replaced in lenient mode by one U+FFFD per maximal
// subpart; a sequence cut off at the end stops with SourceExhausted in strict
// mode and is replaced in lenient mode.
ConversionResult ConvertUtf8ToUtf16(const uint8_t** sourceStart, const uint8_t* sourceEnd, char16_t** targetStart,
                                    char16_t* targetEnd, ConversionMode mode);
ConversionResult ConvertUtf8ToUtf32(const uint8_t** sourceStart, const uint8_t* sourceEnd, char32_t** targetStart,
                                    char32_t* targetEnd, ConversionMode mode);
// As ConvertUtf8ToUtf32, but a sequence cut off at the end stops with
// SourceExhausted in lenient mode too (for input that arrives in pieces).
ConversionResult ConvertUtf8ToUtf32Partial(const uint8_t** sourceStart, const uint8_t* sourceEnd,
                                           char32_t** targetStart, char32_t* targetEnd, ConversionMode mode);

// An unpaired surrogate stops with SourceIllegal in strict mode and passes
// through unchanged in lenient mode; a high surrogate as the last unit stops
// with SourceExhausted.
ConversionResult ConvertUtf16ToUtf8(const char16_t** sourceStart, const char16_t* sourceEnd, uint8_t** targetStart,
                                    uint8_t* targetEnd, ConversionMode mode);
ConversionResult ConvertUtf16ToUtf32(const char16_t** sourceStart, const char16_t* sourceEnd, char32_t** targetStart,
                                     char32_t* targetEnd, ConversionMode mode);

// Surrogate code points stop with SourceIllegal in strict mode; in lenient
// mode they are encoded as they are. Values above U+10FFFF are written as
// U+FFFD and noted as SourceIllegal.
ConversionResult ConvertUtf32ToUtf8(const char32_t** sourceStart, const char32_t* sourceEnd, uint8_t** targetStart,
                                    uint8_t* targetEnd, ConversionMode mode);
// Surrogate code points stop with SourceIllegal in strict mode and become
// U+FFFD in lenient mode. Values above U+10FFFF are skipped and noted as
// SourceIllegal in strict mode and become U+FFFD in lenient mode.
ConversionResult ConvertUtf32ToUtf16(const char32_t** sourceStart, const char32_t* sourceEnd, char16_t** targetStart,
                                     char16_t* targetEnd, ConversionMode mode);

// ---- string converters -----------------------------------------------------
// The destination is sized to the worst case for the direction, the step
// runs, and on a complete conversion the destination is cut to what was
// written and true is returned. An empty source, or any other step result,
// leaves the destination empty and returns false.

bool ConvertUtf8ToUtf16(const std::string& source, std::u16string& dest, bool strict);
bool ConvertUtf8ToUtf32(const std::string& source, std::u32string& dest, bool strict);
bool ConvertUtf16ToUtf8(const std::u16string& source, std::string& dest, bool strict);
bool ConvertUtf16ToUtf32(const std::u16string& source, std::u32string& dest, bool strict);
bool ConvertUtf32ToUtf8(const std::u32string& source, std::string& dest, bool strict);
bool ConvertUtf32ToUtf16(const std::u32string& source, std::u16string& dest, bool strict);

// ---- string makers: strict conversion, empty string on failure -------------

std::u16string Utf8ToUtf16(const std::string& source);
std::u32string Utf8ToUtf32(const std::string& source);
std::string WideToUtf8(const std::u16string& source);
std::u32string Utf16ToUtf32(const std::u16string& source);
std::string Utf32ToUtf8(const std::u32string& source);
std::u16string Utf32ToUtf16(const std::u32string& source);

// ---- UTF-8 sequence helpers -------------------------------------------------

// Length (1 to 6) of the sequence that a lead byte announces.
int Utf8TrailingBytes(uint8_t lead);

// Length of the longest start of a well-formed sequence at pos (the whole
// sequence when it is well-formed, its maximal subpart when it is not, and
// at least 1); 0 when pos is at end.
size_t Utf8SequenceLength(const uint8_t* pos, const uint8_t* end);

// False when the announced sequence does not fit before end (or pos is at
// end); otherwise whether the sequence is well-formed.
bool IsLegalUtf8Sequence(const uint8_t* pos, const uint8_t* end);

// Advances *cursor over well-formed sequences. True when it reaches end;
// false at the first ill-formed sequence, with *cursor left on it.
bool IsLegalUtf8String(const uint8_t** cursor, const uint8_t* end);

// ---- small formatting ------------------------------------------------------

constexpr size_t kSprintfSmallSize = 40;

// printf-style formatting into a 40-byte buffer. Returns the length written,
// or -1 when the text (with its terminator) does not fit; the buffer then
// holds the truncated, terminated text.
int SprintfSmall(char (&buffer)[kSprintfSmallSize], const char* format, ...) __attribute__((format(printf, 2, 3)));
