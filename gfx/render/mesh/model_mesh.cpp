#include "gfx/render/mesh/model_mesh.h"

#include <algorithm>

#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/device/shader/shader_pack.h"

uint32_t ModelMeshStaticStride(uint32_t f) {
  uint32_t base = 0;
  if (f & 0x280) {
    base = (f & 0x530) == 0x30 ? 0 : 12;
  } else {
    switch (f & 0x530) {
      case 0x30: base = 24; break;
      case 0x100: base = 8; break;
      case 0x410: base = 16; break;
      default: base = 12; break;
    }
  }
  if (f & 0x40) base += 4;
  base += (f & 0x800) ? 12 : 8 * (f & 0xF);
  return base;
}

ModelMesh::ModelMesh(ModelMesh&& o) noexcept { *this = std::move(o); }

ModelMesh& ModelMesh::operator=(ModelMesh&& o) noexcept {
  if (this == &o) return *this;
  Release();
  format_ = o.format_;
  vertexCount_ = o.vertexCount_;
  staticStride_ = o.staticStride_;
  deformed_ = o.deformed_;
  subsets_ = std::move(o.subsets_);
  cpu_ = std::move(o.cpu_);
  vb_ = o.vb_;
  dynamic_ = o.dynamic_;
  ib_ = o.ib_;
  stamp_ = o.stamp_;
  uploadFrame_.store(o.uploadFrame_.load());
  pending_.store(o.pending_.load());
  o.vb_ = o.dynamic_ = nullptr;
  o.ib_ = nullptr;
  return *this;
}

base::Status ModelMesh::Create(ModelMesh* mesh, const ModelMeshCreateInfo& info) {
  mesh->Release();
  const uint32_t stride = ModelMeshStaticStride(info.vertexFormat);
  const uint64_t vertexBytes = uint64_t(info.vertexCount) * stride;
  const base::ByteView g = info.geometry;
  if (vertexBytes > 0x7FFFFFFF || vertexBytes + 4 > g.size())
    return base::Error::At("mesh geometry: vertices run past entry 2", 0);
  const uint32_t indexCount = base::LoadU32LE(g.data() + vertexBytes);
  if (uint64_t(indexCount) * 2 > g.size() - vertexBytes - 4)
    return base::Error::At("mesh geometry: indices run past entry 2", size_t(vertexBytes));
  const uint8_t* indices = g.data() + vertexBytes + 4;
  for (uint32_t i = 0; i < indexCount; ++i)
    if (base::LoadU16LE(indices + 2 * i) >= info.vertexCount)
      return base::Error::At("mesh geometry: index past the vertex count", size_t(vertexBytes + 4 + 2 * i));
  std::vector<uint32_t> subsets;
  if (info.subsets.size() >= 4) {
    const uint32_t n = base::LoadU32LE(info.subsets.data());
    if (uint64_t(n) * 8 > info.subsets.size() - 4) return base::Error::At("mesh subsets run past the entry", 0);
    for (uint32_t s = 0; s < n; ++s) {
      const uint32_t first = base::LoadU32LE(info.subsets.data() + 4 + 8 * s);
      const uint32_t count = base::LoadU32LE(info.subsets.data() + 8 + 8 * s);
      if (first > indexCount || count > indexCount - first)
        return base::Error::At("mesh subset outside the indices", 4 + 8 * size_t(s));
      subsets.push_back(first);
      subsets.push_back(count);
    }
  } else if (indexCount) {
    subsets = {0, indexCount};
  }
  mesh->format_ = info.vertexFormat;
  mesh->vertexCount_ = info.vertexCount;
  mesh->staticStride_ = stride;
  mesh->deformed_ = ModelMeshIsDeformed(info.vertexFormat);
  mesh->subsets_ = std::move(subsets);
  if (mesh->deformed_) mesh->cpu_.assign(size_t(info.vertexCount) * 6, 0.0f);
  IDirect3DDevice9Wrapper* d = GfxGetDevice();
  if (!d) return {};
  if (vertexBytes && d->CreateVertexBufferWithData(UINT(vertexBytes), 0, 0, D3DPOOL_MANAGED, g.data(), &mesh->vb_) < 0)
    return base::Error::At("mesh vertex buffer refused by the device", 0);
  if (indexCount &&
      d->CreateIndexBufferWithData(indexCount * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, indices, &mesh->ib_) < 0) {
    mesh->Release();
    return base::Error::At("mesh index buffer refused by the device", 0);
  }
  if (mesh->deformed_ && info.vertexCount &&
      d->CreateVertexBuffer(info.vertexCount * 24, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &mesh->dynamic_, nullptr) <
          0) {
    mesh->Release();
    return base::Error::At("mesh vertex stream refused by the device", 0);
  }
  return {};
}

void ModelMesh::Release() {
  if (vb_) vb_->Release();
  if (dynamic_) dynamic_->Release();
  if (ib_) ib_->Release();
  vb_ = dynamic_ = nullptr;
  ib_ = nullptr;
  pending_ = false;
}

float* ModelMesh::AcquireVertexUpload() {
  if (!deformed_ || cpu_.empty()) return nullptr;
  const uint32_t frame = GfxGetPresentCount() + 1;  // 0 stands for "never"
  uint32_t last = uploadFrame_.load();
  while (last != frame) {
    if (uploadFrame_.compare_exchange_weak(last, frame)) {
      pending_ = true;
      return cpu_.data();
    }
  }
  return nullptr;
}

void ModelMesh::SeedVertices(const float* vertices, uint32_t count) {
  if (cpu_.empty() || !vertices) return;
  const size_t n = std::min(cpu_.size(), size_t(count) * 6);
  std::copy(vertices, vertices + n, cpu_.begin());
  UploadVertices();
}

void ModelMesh::UploadVertices() {
  if (dynamic_) {
    void* p = nullptr;
    if (dynamic_->Lock(0, 0, &p, D3DLOCK_DISCARD) >= 0 && p) {
      std::memcpy(p, cpu_.data(), cpu_.size() * sizeof(float));
      dynamic_->Unlock();
    }
  }
  pending_ = false;
}

void ModelMesh::BindVertexFormat() {
  SetVertexFormat(format_);
  stamp_ = GfxGetPresentCount();
}

void ModelMesh::Draw() {
  IDirect3DDevice9Wrapper* d = GfxGetDevice();
  if (!d || !ib_) return;
  d->SetStreamSource(0, vb_, 0, staticStride_);
  if (deformed_) d->SetStreamSource(1, dynamic_, 0, 24);
  d->SetIndices(ib_);
  for (size_t s = 0; s + 1 < subsets_.size(); s += 2)
    if (subsets_[s + 1] >= 3)
      d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount_, subsets_[s], subsets_[s + 1] / 3);
}

bool ModelMesh::IsUploaded() const { return (stamp_ != 0 && stamp_ >= GfxGetPresentCount()) || pending_.load(); }
