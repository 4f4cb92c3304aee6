// Test aid of the Unicode conversions' test and fuzz target: every step as a
// function pointer, and one run of a step on exact-size heap buffers (source
// and target separate blocks of exactly the given sizes, so that a read or
// write past either end is reported by AddressSanitizer).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/unicode.h"

namespace engine::unicode_test {

template <typename In, typename Out>
using StepFn = ConversionResult (*)(const In**, const In*, Out**, Out*, ConversionMode);

inline const StepFn<uint8_t, char16_t> k8to16 = ConvertUtf8ToUtf16;
inline const StepFn<uint8_t, char32_t> k8to32 = ConvertUtf8ToUtf32;
inline const StepFn<uint8_t, char32_t> k8to32Partial = ConvertUtf8ToUtf32Partial;
inline const StepFn<char16_t, uint8_t> k16to8 = ConvertUtf16ToUtf8;
inline const StepFn<char16_t, char32_t> k16to32 = ConvertUtf16ToUtf32;
inline const StepFn<char32_t, uint8_t> k32to8 = ConvertUtf32ToUtf8;
inline const StepFn<char32_t, char16_t> k32to16 = ConvertUtf32ToUtf16;

// What a step did: its result, the source units it consumed (as the moved
// source pointer says) and the units it wrote.
template <typename Out>
struct Outcome {
  ConversionResult result;
  size_t consumed;
  std::vector<Out> out;
  bool operator==(const Outcome&) const = default;
};

template <typename In, typename Out>
Outcome<Out> RunStep(StepFn<In, Out> step, const std::vector<In>& in, size_t targetSize, ConversionMode mode) {
  auto src = std::make_unique<In[]>(in.size());
  std::copy(in.begin(), in.end(), src.get());
  auto dst = std::make_unique<Out[]>(targetSize);
  const In* s = src.get();
  Out* d = dst.get();
  const ConversionResult r = step(&s, src.get() + in.size(), &d, dst.get() + targetSize, mode);
  return {r, static_cast<size_t>(s - src.get()), std::vector<Out>(dst.get(), d)};
}

}  // namespace engine::unicode_test
