// The menu camera: the process-wide camera through which menus, the 2D
// primitive batcher and the simple model objects post the matrices the
// renderer draws with. Each setter keeps its matrix in the camera and posts
// a command that makes the draw side adopt a copy of it, ordered with the
// other commands of the same queue and key.
#pragma once
#include <cstdint>

#include "engine/math.h"

class CLibCamera {
 public:
  CLibCamera();
  virtual ~CLibCamera() = default;

  // Stores the matrix as the world matrix and posts it into draw queue
  // `queue` at sort key `key`; false when the queue had no room (the
  // command is dropped).
  bool Apply(int queue, int32_t key, const Matrix4& matrix);
  // View = the left-handed look-at matrix of eye, target and up, posted.
  bool SetView(int queue, int32_t key, const Vec3& eye, const Vec3& target, const Vec3& up);
  // Projection = the left-handed perspective of the vertical field of view
  // (radians), aspect and clip planes, posted.
  bool SetProjection(int queue, int32_t key, float fovY, float aspect, float nearZ, float farZ);

  const Matrix4& view() const { return view_; }
  const Matrix4& projection() const { return projection_; }
  const Matrix4& world() const { return world_; }

 private:
  Matrix4 view_, projection_, world_;
};

// Creates the camera (once; later calls keep it).
void CreateLibCamera();
void DestroyLibCamera();
// The camera, or null before it is created.
CLibCamera* GetLibCamera();
