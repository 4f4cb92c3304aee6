// The reference count every object of the Direct3D 9-style layer carries:
// objects start with one reference and delete themselves at the last release.
#pragma once
#include <atomic>

#include "gfx/device/d3d9on11/d3d9.h"

template <class Interface>
class D3D9RefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++refCount; }
  ULONG Release() override {
    ULONG left = --refCount;
    if (left == 0) delete this;
    return left;
  }
  virtual ~D3D9RefCounted() = default;

  std::atomic<ULONG> refCount{1};
};
