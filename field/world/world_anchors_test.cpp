// World positions against numpy: map coordinates, grid cells and blocks.
#include <gtest/gtest.h>

#include "field/map/world_blocks.h"
#include "field/world/anchors/navi_clip_anchors.h"
#include "field/world/world_explore.h"
#include "field/world/world_test_util.h"

namespace {

using namespace field::world;

// Each precomputed anchor goes through the map conversion, then the grid lookup, then separately
// through the block lookup. The cell check reuses the computed coordinates, so an error in the
// first conversion can surface in both.
class WorldAnchors : public world_test::World {};

TEST_F(WorldAnchors, MapCoordinatesCellsAndBlocksMatchNumpy) {
  for (const WorldMapAnchor& a : kWorldMapAnchors) {
    float u = 0, v = 0;
    ASSERT_TRUE(WorldToMap(a.x, a.z, &u, &v));
    EXPECT_NEAR(u, a.u, 1e-6) << a.x << "," << a.z;
    EXPECT_NEAR(v, a.v, 1e-6) << a.x << "," << a.z;
    // Starting at -1 exposes an output left unwritten, since valid cells are 0-31.
    int32_t column = -1, row = -1;
    MapToCell(u, v, &column, &row);
    EXPECT_EQ(column, a.column) << a.x;
    EXPECT_EQ(row, a.row) << a.z;
    const float at[3] = {a.x, 0.0f, a.z};
    WorldBlockInfo info;
    ASSERT_TRUE(GetWorldBlockInfo(&info, at));
    EXPECT_EQ(info.xIndex, a.blockX) << a.x;
    EXPECT_EQ(info.zIndex, a.blockZ) << a.z;
    // Centres and offsets are world distances, hence wider tolerances than for map coordinates.
    EXPECT_NEAR(info.centreX, a.centreX, 1e-3);
    EXPECT_NEAR(info.centreZ, a.centreZ, 1e-3);
    EXPECT_NEAR(info.offsetX, a.offsetX, 1e-4);
    EXPECT_NEAR(info.offsetZ, a.offsetZ, 1e-4);
  }
}

}  // namespace
