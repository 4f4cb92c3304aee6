// The kit set-up for skit movies: the allocator's alignment and realloc,
// the timer's frequency conversion, and the loader states the shared state
// installs once.
#include "field/skit/movie/skit_movie_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

TEST(SkitMovieKit, AllocatorAlignsAndKeepsContents) {
  Chat::KZ5SysAlloc a;
  for (size_t align : {size_t(1), size_t(16), size_t(64), size_t(4096)}) {
    void* p = a.Alloc(100, align);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % std::max<size_t>(align, alignof(std::max_align_t)), 0u) << align;
    std::memset(p, 0x5A, 100);
    void* q = a.Realloc(p, 100, 300, align);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % std::max<size_t>(align, alignof(std::max_align_t)), 0u) << align;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(static_cast<uint8_t*>(q)[i], 0x5A);
    void* r = a.Realloc(q, 300, 10, align);  // shrinking copies only what fits
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(r)[9], 0x5A);
    a.Free(r, 10, align);
  }
}

// Truncation, values of 2^63 and above through the top bit, and nothing
// for values that are not positive numbers.
TEST(SkitMovieKit, FrequencyToU64) {
  const struct {
    float f;
    uint64_t want;
  } cases[] = {{0.0f, 0},
               {-5.0f, 0},
               {std::numeric_limits<float>::quiet_NaN(), 0},
               {1.75f, 1},
               {1e9f, 1000000000},
               {9223372036854775808.0f, uint64_t(1) << 63},
               {13835058055282163712.0f, (uint64_t(1) << 63) | (uint64_t(1) << 62)},
               {std::numeric_limits<float>::infinity(), ~uint64_t(0)}};
  for (const auto& c : cases) EXPECT_EQ(FrequencyToU64(c.f), c.want) << c.f;
}

// The first use starts the kit's memory system and installs the loader's
// states: action control with flags 0x1F, the FSCommand handler, the image
// registry of 1, AS2 support and a file opener; the memory parameters are
// the skit's.
TEST(SkitMovieKit, SharedStateInstallsTheLoaderStates) {
  SkitMovieState& s = GetSkitMovieState();
  EXPECT_EQ(&s, &GetSkitMovieState());
  EXPECT_TRUE(Scaleform::System::IsInitialized());
  ASSERT_NE(s.loader, nullptr);
  using Scaleform::GFx::State;
  auto* ac = static_cast<Scaleform::GFx::ActionControl*>(s.loader->GetState(State::kActionControl));
  ASSERT_NE(ac, nullptr);
  EXPECT_EQ(ac->GetActionFlags(), 0x1Fu);
  EXPECT_EQ(s.loader->GetState(State::kFSCommandHandler), s.fsCommandHandler.get());
  EXPECT_EQ(s.loader->GetState(State::kFileOpener), s.fileOpener.get());
  EXPECT_EQ(s.loader->GetState(State::kAS2Support), s.as2Support.get());
  auto* images = static_cast<Scaleform::GFx::ImageHandlerRegistry*>(s.loader->GetState(State::kImageHandlerRegistry));
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->GetHandlerCount(), 1);
  EXPECT_NE(s.loader->GetState(State::kZlibSupport), nullptr);
  EXPECT_NE(s.loader->GetState(State::kLog), nullptr);
  EXPECT_EQ(s.memoryParams.desc.Granularity, 0x2000u);
  EXPECT_FLOAT_EQ(s.memoryParams.heapLimitMultiplier, 0.25f);
  EXPECT_EQ(SkitKitHeapDesc().Threshold, 0x40000u);
  EXPECT_EQ(SkitKitHeapDesc().HeapId, 1u);
}

}  // namespace
