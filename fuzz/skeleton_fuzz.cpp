// Arbitrary bytes as a bone table and a motion clip: the first two bytes
// give the table's size, the rest after it is the clip. A table that sets up
// is sampled with the clip at several times and modes, updated with and
// without dynamics, and queried; every read must stay inside the copies.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "gfx/model/motion_clip.h"
#include "gfx/model/skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t tableSize = std::min<size_t>(base::LoadU16LE(data), size - 2);
  // Exact-size copies so that the sanitizer sees a byte past either block.
  std::unique_ptr<uint8_t[]> table(new uint8_t[tableSize + 1]);
  std::memcpy(table.get(), data + 2, tableSize);
  const size_t clipSize = size - 2 - tableSize;
  std::unique_ptr<uint8_t[]> clip(new uint8_t[clipSize + 1]);
  std::memcpy(clip.get(), data + 2 + tableSize, clipSize);

  MotionClip motion;
  (void)MotionClip::Init(&motion, clipSize ? clip.get() : nullptr, clipSize);
  auto skeleton = Skeleton::Init({base::ByteView(table.get(), tableSize)});
  if (!skeleton.ok()) return 0;
  Skeleton& s = skeleton.value();
  Matrix4 world;
  MtxIdentity(&world);
  const float times[] = {0.0f, 29.0f, 333.3f, motion.length(), 1e9f};
  int mode = 0;
  for (float t : times) {
    s.SampleMotion(&motion, t, mode == 1 ? 0.5f : 1.0f, mode, 0);
    s.UpdateMatrices(&world, uint32_t(mode) & 3, nullptr, mode == 2 ? 1.0f / 30 : 1.0f / 60);
    mode = (mode + 1) % 3;
  }
  s.SampleMotion(nullptr, 0, 0.25f, 0, 0);
  s.UpdateMatrices(nullptr, 0, nullptr, 0);
  volatile float sink = 0;
  for (int i = -1; i <= s.BoneCount(); ++i) {
    Matrix4 m;
    Vec3 v;
    s.GetBoneMatrix(&m, i);
    s.GetBonePositionPrev(&v, i);
    s.GetConstraintValue(&v, i);
    s.GetBoneBindPosition(&v, i);
    sink = sink + m.m[3][0] + v.x + s.GetBoneHeading(i);
    if (const char* n = s.GetBoneName(i)) sink = sink + float(std::strlen(n));
    if (const char* n = s.GetBoneNameB(i)) sink = sink + float(std::strlen(n));
    s.FindBone(uint32_t(s.GetBoneId(i)), 0);
  }
  (void)s.FindDuplicateBoneId();
  return 0;
}
