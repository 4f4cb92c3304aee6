// Arbitrary bytes as a bone link set, bound to a small skeleton whose
// dynamic bone then swings into it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "gfx/model/bone_link_set.h"
#include "gfx/model/skeleton.h"
#include "tools/bone_table_writer.h"

namespace {
// Binds the input as a link set to a skeleton built from one written bone table, then runs four
// updates so that the swinging bone meets the links.
const tools::Bytes& Table() {
  static const tools::Bytes bytes = [] {
    tools::BoneTableDynamics d;
    d.gravity = 3.0f;
    d.radius = 1.0f;
    return tools::WriteSwingBoneTable(d);
  }();
  return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Declared before the link set, so the copy is destroyed after it.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size + 1]);
  std::memcpy(copy.get(), data, size);
  auto links = BoneLinkSet::Init(base::ByteView(copy.get(), size));
  if (!links.ok()) return 0;
  auto skeleton = Skeleton::Init({base::ByteView(Table().data(), Table().size())});
  if (!skeleton.ok()) return 0;
  Skeleton& s = skeleton.value();
  links->BindSkeleton(&s, 0);
  s.SetOwner(&links.value());
  Matrix4 world;
  MtxIdentity(&world);
  // The last step is 0.05 s, three times the 1/60 s of the others, to cover a long frame too.
  for (int i = 0; i < 4; ++i) s.UpdateMatrices(&world, 0, nullptr, i == 3 ? 0.05f : 1.0f / 60);
  return 0;
}
