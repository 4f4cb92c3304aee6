/*
 * Keeps the sizes given to the last successful Build and a render target flag in file-level
 * variables shared by every caller, while a lookup by name gives null.
 */
#include "gfx/device/texture_dictionary.h"

namespace {
size_t gHeaderSize = 0;
size_t gDataSize = 0;
bool gRenderTargetCreated = false;
}  // namespace

KW::UTIL::TexDic* KW::UTIL::TexDic::Get() {
  static TexDic instance;
  return &instance;
}

KW::CTextureBase* KW::UTIL::TexDic::Find(const char* name) {
  (void)Get();
  (void)name;
  return nullptr;
}

bool CSysTexDic::Build(const void* header, size_t headerSize, const void* data, size_t dataSize) {
  // A refused call leaves the sizes of an earlier Build unchanged.
  if (!header || !data) return false;
  gHeaderSize = headerSize;
  gDataSize = dataSize;
  return true;
}

size_t CSysTexDic::BuiltHeaderSize() { return gHeaderSize; }
size_t CSysTexDic::BuiltDataSize() { return gDataSize; }

void CommonRenderTarget::Create() { gRenderTargetCreated = true; }
bool CommonRenderTarget::IsCreated() { return gRenderTargetCreated; }
