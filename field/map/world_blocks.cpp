// World-map blocks from the field data header.
#include "field/map/world_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/crt.h"
#include "field/map/field_data_view.h"

namespace {
// Treats the world map as a grid of blocks that wraps at its edges, and answers which block holds
// a position, what a block's map is called and which blocks lie nearest. Each query reads the grid
// afresh from the field data header through Axes and fails if there is no usable header. The drift
// ice variant is shared state: it is set directly or by a name lookup whose progress settings
// carry one, and later lookups reuse it.
int32_t gDriftIce = 0;
constexpr int32_t kMaxBlocksPerAxis = 256;

struct Axis {
  float world = 0.0f;
  float block = 0.0f;
  int32_t count = 0;
};

bool Axes(Axis* x, Axis* z) {
  const auto header = GetFieldDataView().GetHeader();
  if (!header) return false;
  *x = Axis{header->worldWidth, header->blockWidth, 0};
  *z = Axis{header->worldDepth, header->blockDepth, 0};
  // The comparisons are negated so that NaN sizes fail them as well.
  for (Axis* a : {x, z}) {
    // Sizes are outside input: a block that is not positive, or a grid of no
    // whole block or of more than kMaxBlocksPerAxis, is no grid.
    if (!(a->block > 0.0f) || !(a->world >= a->block) || !(a->world / a->block < float(kMaxBlocksPerAxis + 1)))
      return false;
    // A partial block at the end is dropped: 1050 over 100 gives 10.
    a->count = int32_t(a->world / a->block);
  }
  return true;
}

// The remainder keeps the sign of the index, so -1 of 8 gives -1 and is raised to 7. The count
// must be above 0, which Axes ensures.
int32_t Wrap(int32_t index, int32_t count) {
  const int32_t m = index % count;
  return m < 0 ? m + count : m;
}

// The world is centred on 0, hence the half width. With a world of 800 and blocks of 100,
// coordinate 450 gives 8.5, cut to 8 and wrapped to block 0.
int32_t IndexOf(const Axis& a, float coordinate) {
  const double t = std::trunc((double(coordinate) + a.world * 0.5) / a.block);
  // Converting a double outside the int32_t range is undefined, so huge values and NaN end in
  // block 0.
  if (!(std::fabs(t) < 2.0e9)) return 0;
  return Wrap(int32_t(t), a.count);
}

float CentreOf(const Axis& a, int32_t index) { return (float(index) + 0.5f) * a.block - a.world * 0.5f; }
}  // namespace

bool GetWorldBlockInfo(WorldBlockInfo* out, const float* position) {
  *out = WorldBlockInfo{};
  Axis ax, az;
  if (!Axes(&ax, &az)) return false;
  const float x = position ? position[0] : 0.0f;
  const float z = position ? position[2] : 0.0f;
  out->xCount = ax.count;
  out->zCount = az.count;
  out->xIndex = IndexOf(ax, x);
  out->zIndex = IndexOf(az, z);
  out->centreX = CentreOf(ax, out->xIndex);
  out->centreZ = CentreOf(az, out->zIndex);
  // Inside the block this runs from -1 to 1: x of -325 in a block centred on -350 and 100 wide
  // gives 25 / 50 = 0.5.
  out->offsetX = (x - out->centreX) / (ax.block * 0.5f);
  out->offsetZ = (z - out->centreZ) / (az.block * 0.5f);
  out->distance = std::sqrt((x - out->centreX) * (x - out->centreX) + (z - out->centreZ) * (z - out->centreZ));
  return true;
}

bool GetWorldBlockMapName(char* out, size_t outSize, int32_t xIndex, int32_t zIndex, uint32_t counter) {
  if (out == nullptr || outSize == 0) return false;
  out[0] = '\0';
  Axis ax, az;
  if (!Axes(&ax, &az)) return false;
  // Callers may pass a neighbour beyond the edge; -1 names the last block.
  xIndex = Wrap(xIndex, ax.count);
  zIndex = Wrap(zIndex, az.count);
  char variant[32] = "normal";
  if (const auto progress = GetFieldDataView().FindProgressSettings(counter)) {
    if (xIndex == 3 && zIndex == 3 && progress->crystal != 0) {
      std::snprintf(variant, sizeof variant, "F_suishou%02d", int(progress->crystal) - 1);
    } else if (xIndex == 4 && zIndex == 3) {
      // 255 leaves the remembered variant in place, so this lookup can both read and change it.
      if (progress->driftIce != 255) gDriftIce = progress->driftIce;
      std::snprintf(variant, sizeof variant, "F_ryuuhyou%02d", int(gDriftIce));
    }
  }
  const int n = std::snprintf(out, outSize, "field%sfld_a_%d_%d", variant, int(xIndex), int(zIndex));
  // A name that doesn't fit is refused and emptied, so a cut name can't pass for another map.
  if (n < 0 || size_t(n) >= outSize) {
    out[0] = '\0';
    return false;
  }
  return true;
}

int32_t GetNearestWorldBlocks(WorldBlockInfo* out, int32_t count, const float* position) {
  Axis ax, az;
  if (out == nullptr || count <= 0 || !Axes(&ax, &az)) return 0;
  const float x = position ? position[0] : 0.0f;
  const float z = position ? position[2] : 0.0f;
  std::vector<WorldBlockInfo> all;
  all.reserve(size_t(ax.count) * size_t(az.count));
  for (int32_t zi = 0; zi < az.count; ++zi) {
    for (int32_t xi = 0; xi < ax.count; ++xi) {
      WorldBlockInfo b;
      b.xIndex = xi;
      b.zIndex = zi;
      b.xCount = ax.count;
      b.zCount = az.count;
      b.centreX = CentreOf(ax, xi);
      b.centreZ = CentreOf(az, zi);
      b.offsetX = (x - b.centreX) / (ax.block * 0.5f);
      b.offsetZ = (z - b.centreZ) / (az.block * 0.5f);
      float dx = std::fabs(x - b.centreX), dz = std::fabs(z - b.centreZ);
      // Going round the edge is shorter beyond half the world: in a world of 800, x 390 and centre
      // -350 are 740 apart, which becomes 60. The offsets above keep the unwrapped difference.
      if (dx > ax.world * 0.5f) dx = ax.world - dx;
      if (dz > az.world * 0.5f) dz = az.world - dz;
      b.distance = std::sqrt(dx * dx + dz * dz);
      all.push_back(b);
    }
  }
  const size_t n = std::min(all.size(), size_t(count));
  // Only the first n entries are ordered, and blocks at equal distance come in no particular
  // order.
  std::partial_sort(all.begin(), all.begin() + std::ptrdiff_t(n), all.end(),
                    [](const WorldBlockInfo& a, const WorldBlockInfo& b) { return a.distance < b.distance; });
  std::copy(all.begin(), all.begin() + std::ptrdiff_t(n), out);
  return int32_t(n);
}

// Names built with a crystal or drift ice variant don't contain this text and give false.
bool IsWorldBlockMapName(const char* name) { return name != nullptr && std::strstr(name, "fieldnormal") != nullptr; }

// A value outside 0 to 2 asks for a random variant.
void SetDriftIceVariant(int32_t value) { gDriftIce = (value >= 0 && value <= 2) ? value : engine::rand() % 3; }
int32_t GetDriftIceVariant() { return gDriftIce; }
