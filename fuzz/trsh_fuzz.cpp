// Arbitrary bytes as a "TRSH" collision mesh: the last 48 bytes (when there)
// are two query boxes and a segment; the rest is the block. A block the mesh
// shape accepts is gathered under the boxes and queried through a world.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "gfx/model/collision/shape_world.h"

namespace {
float Finite(const uint8_t* p) {
  const float v = base::LoadF32LE(p);
  return std::isfinite(v) ? std::fmod(v, 4096.0f) : 0.0f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kTail = 48;
  const size_t blockSize = size > kTail ? size - kTail : size;
  std::unique_ptr<uint8_t[]> block(new uint8_t[blockSize + 1]);
  std::memcpy(block.get(), data, blockSize);
  float q[12] = {-50, -50, -50, 50, 50, 50, 0, 100, 0, 0, -100, 0};
  if (size > kTail)
    for (int i = 0; i < 12; ++i) q[i] = Finite(data + blockSize + 4 * size_t(i));
  (void)IsMeshShapeData(block.get(), blockSize);
  KW::trMeshShape shape(block.get(), blockSize);
  if (!shape.HasData()) return 0;
  CollisionObjectDesc desc;
  desc.shape = &shape;
  CollisionObject object;
  CollisionObject::Init(&object, desc);
  std::vector<CollisionTriangle> list;
  CollisionBox box{{std::fmin(q[0], q[3]), std::fmin(q[1], q[4]), std::fmin(q[2], q[5])},
                   {std::fmax(q[0], q[3]), std::fmax(q[1], q[4]), std::fmax(q[2], q[5])}};
  CollisionObject::Gather(&object, box, &list, 0, 0);
  CollisionObject::Gather(&object, box, &list, 0x1, 0x2);
  ShapeWorld world;
  ShapeWorld::Create(&world);
  ShapeWorld::Add(&world, &object);
  CollisionHit hit;
  ShapeWorld::RayCast(&world, SegmentQuery{{q[6], q[7], q[8]}, {q[9], q[10], q[11]}}, &hit);
  ShapeWorld::FindFloor(&world, FloorQuery{{q[6], q[7], q[8]}}, &hit);
  ShapeWorld::SweepCylinder(&world, CylinderQuery{{q[0], q[1], q[2]}, {q[6], q[1], q[8]}, 0, 0, 2.0f, 5.0f}, &hit);
  ShapeWorld::MoveCylinder(&world, CylinderQuery{{q[0], q[1], q[2]}, {q[6], q[1], q[8]}, 0, 0, 2.0f, 5.0f}, &hit);
  ShapeWorld::Destroy(&world);
  return 0;
}
