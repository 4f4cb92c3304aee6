// The world map's blocks: the world is cut into a grid of blocks, each a map
// of its own named "field<variant>fld_a_<x>_<z>". These functions turn a
// position into its block, name blocks by the story's progress (the crystal
// and drift-ice variants) and find the blocks nearest to a position across
// the world's wrap-around. Sizes come from the field data header; a header
// with no whole block along an axis gives no blocks.
#pragma once
#include <cstddef>
#include <cstdint>

struct WorldBlockInfo {
  int32_t xIndex = 0;
  int32_t zIndex = 0;
  int32_t xCount = 0;
  int32_t zCount = 0;
  float centreX = 0.0f;
  float centreZ = 0.0f;
  float offsetX = 0.0f;  // from the centre, in half-blocks
  float offsetZ = 0.0f;
  float distance = 0.0f;  // from the position to the centre
};

// The block under a position (x, z; null means (0, 0)). False, with out
// cleared, while the field data is unbound or its sizes give no block.
bool GetWorldBlockInfo(WorldBlockInfo* out, const float* position);
// The name of block (x, z) for a story progress value, both indices wrapped
// into the grid; false when there is no grid or the name does not fit.
bool GetWorldBlockMapName(char* out, size_t outSize, int32_t xIndex, int32_t zIndex, uint32_t counter);
// The `count` blocks nearest to a position, nearest first; the number
// written (at most count and the number of blocks).
int32_t GetNearestWorldBlocks(WorldBlockInfo* out, int32_t count, const float* position);
bool IsWorldBlockMapName(const char* name);
// Values 0-2 are taken as they are; any other picks one at random.
void SetDriftIceVariant(int32_t value);
int32_t GetDriftIceVariant();
