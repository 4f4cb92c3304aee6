// A collision world for the event tests: one mesh shape written from
// triangles, and the upward-facing floor squares most tests stand on.
#pragma once
#include <memory>
#include <vector>

#include "gfx/model/collision/shape_world.h"
#include "tools/trsh_writer.h"

namespace field_event_test {

// Upward-facing square [x0, x1] x [z0, z1] at height y, two triangles.
inline void AddFloor(std::vector<tools::TrshTriangle>* out, float x0, float z0, float x1, float z1, float y) {
  out->push_back({{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, 0, 0, {}});
  out->push_back({{x0, y, z0}, {x1, y, z1}, {x1, y, z0}, 0, 0, {}});
}

struct MeshWorld {
  tools::Bytes block;
  std::unique_ptr<KW::trMeshShape> mesh;
  CollisionObject object;
  ShapeWorld world;

  explicit MeshWorld(const std::vector<tools::TrshTriangle>& triangles) {
    tools::TrshOptions o;
    o.cellSizeX = o.cellSizeZ = 64;
    block = tools::WriteTrsh(triangles, o);
    mesh = std::make_unique<KW::trMeshShape>(block.data(), block.size());
    CollisionObjectDesc d;
    d.shape = mesh.get();
    CollisionObject::Init(&object, d);
    ShapeWorld::Create(&world);
    ShapeWorld::Add(&world, &object);
  }
  ~MeshWorld() { ShapeWorld::Destroy(&world); }
  MeshWorld(const MeshWorld&) = delete;
  MeshWorld& operator=(const MeshWorld&) = delete;
};

}  // namespace field_event_test
