// Arbitrary bytes as a mesh's sources with their extents, built into device
// buffers on the Direct3D 11 stand-in. Layout: a 36-byte head {u32 vertex
// format, u16 main stride, u16 vertex count, u8 flags (1 swap, 2 triangle
// list), 3 bytes unused, u32 main-stream bytes, u32 subset-table bytes,
// 16 bytes of second-stream header}, then the main stream, the subset table
// and, to the end, the second source. Each part is copied into a buffer of
// exactly its size so that any read past an extent is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/bytes.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/render/mesh/model_mesh.h"
#include "platform/d3d11/standin.h"

namespace {

std::unique_ptr<uint8_t[]> Copy(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> out(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(out.get(), data, size);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    // The buffers are what is fuzzed: draws are recorded headless, never
    // piling up in a driver's command buffer that no frame submits.
    platform::d3d11::GetConfig().backEnd = platform::d3d11::BackEnd::kHeadless;
    gfx::device::d3d9on11::SetD3DDebugOutput([](const char*) {});
    GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(1)));
    return true;
  }();
  (void)ready;
  if (size < 36) return 0;
  const uint32_t format = base::LoadU32LE(data);
  const uint32_t stride = base::LoadU16LE(data + 4) % 256;
  const uint32_t vertexCount = base::LoadU16LE(data + 6) % 4096;
  const uint8_t flags = data[8];
  size_t rest = size - 36;
  const size_t mainBytes = std::min<size_t>(base::LoadU32LE(data + 12), rest);
  rest -= mainBytes;
  const size_t subsetBytes = std::min<size_t>(base::LoadU32LE(data + 16), rest);
  rest -= subsetBytes;
  const uint8_t* p = data + 36;
  auto vertices = Copy(p, mainBytes);
  auto subsets = Copy(p + mainBytes, subsetBytes);
  auto second = Copy(p + mainBytes + subsetBytes, rest);
  auto header = Copy(data + 20, 16);

  ModelMeshSource s;
  s.vertices = base::ByteView(vertices.get(), mainBytes);
  s.second = second.get();
  s.secondSize = rest;
  s.vertexFormat = format;
  s.mainStride = stride;
  s.vertexCount = vertexCount;
  s.subsets = base::ByteView(subsets.get(), subsetBytes);
  s.primitiveType = (flags & 2) ? 4 : 5;
  s.secondHeader = base::ByteView(header.get(), 16);
  s.swap = flags & 1;
  ModelMesh mesh;
  base::Status made = ModelMesh::Create(&mesh, s);
  (void)made;
  if (float* copy = mesh.AcquireVertexUpload()) copy[0] = 1.0f;
  mesh.UploadVertices(1);
  mesh.BindVertexFormat();
  mesh.Draw();
  (void)mesh.IsUploaded();
  mesh.Release();
  platform::d3d11::ClearValidationErrors();
  return 0;
}
