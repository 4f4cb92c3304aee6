// What every feature stage of the render passes shares: the feature blocks
// of the scene record being drawn, an entry of an indexed block read as its
// record (nothing for an index outside the block), and the install of a
// set of stages into the passes' feature entries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "gfx/render/frame/feature_records.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/render_system.h"

namespace gfx::render {

inline const FeatureBlocks& DrawnBlocks() { return RenderSystem::Get().GetDrawnSceneRecord().featureBlocks; }

// A whole block read as the record T.
template <class T, size_t Bytes>
T ReadBlock(const uint8_t (&block)[Bytes]) {
  static_assert(sizeof(T) <= Bytes, "the record must fit its block");
  return ReadFeatureRecord<T>(block);
}

// Entry n of an indexed block read as the record T; nothing when n is not
// an entry of the block.
template <class T, size_t Count, size_t Bytes>
std::optional<T> ReadEntry(const uint8_t (&blocks)[Count][Bytes], int32_t n) {
  if (n < 0 || static_cast<size_t>(n) >= Count) return std::nullopt;
  return ReadBlock<T>(blocks[n]);
}

// Lets `install` set its stages in a copy of the passes' feature entries,
// then makes the copy the passes' entries (start-up, after the defaults).
template <class Install>
void InstallStages(Install install) {
  passes::FeatureEntries entries = passes::GetFeatureEntries();
  install(entries);
  passes::SetFeatureEntries(entries);
}

}  // namespace gfx::render
