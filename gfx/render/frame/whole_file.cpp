/*
 * Reads a file in one piece into a buffer owned by a WholeFile. Both loaders empty the holder,
 * then run the shared Load with their own allocate and release pair, and Load fills the holder's
 * pointer and size only once the read is complete. The holder remembers which heap its buffer came
 * from, because Reset must return it to the same one.
 */
#include "gfx/render/frame/whole_file.h"

#include <string>

#include "engine/file/sim_file.h"
#include "engine/memory.h"

namespace {

// Opens, sizes and reads the whole file into memory from `alloc`; `minSize`
// is the smallest size kept.
template <class Alloc, class Free>
base::Status Load(const char* path, int64_t minSize, Alloc alloc, Free release, uint8_t** out, size_t* outSize) {
  *out = nullptr;
  *outSize = 0;
  if (!path) return base::Error::At("no path", 0);
  const int64_t d = SimFileOpen(path, VX::File::kAccessRead, VX::File::kOpenExisting, 4, 0);
  if (d < 0) return base::Error::At("cannot be opened (" + std::to_string(d) + ")", 0, path);
  const int32_t fd = static_cast<int32_t>(d);
  const int64_t size = SimFileGetSize(fd);
  // The upper bound keeps the size within the 32-bit count passed to SimFileRead below.
  if (size < minSize || size > int64_t(UINT32_MAX)) {
    SimFileClose(fd);
    return base::Error::At(size < 0 ? "size unknown" : "unusable size " + std::to_string(size), 0, path);
  }
  // An empty file still gets one byte, so its pointer is not null and `empty()` stays false while
  // `size()` is 0.
  uint8_t* buffer = static_cast<uint8_t*>(alloc(uint64_t(size ? size : 1)));
  if (!buffer) {
    SimFileClose(fd);
    return base::Error::At("no memory for the file", 0, path);
  }
  const int64_t n = size > 0 ? SimFileRead(fd, buffer, static_cast<uint32_t>(size)) : 0;
  SimFileClose(fd);
  if (n != size) {
    release(buffer);
    return base::Error::At("read cut short", size_t(n > 0 ? n : 0), path);
  }
  *out = buffer;
  *outSize = size_t(size);
  return {};
}

}  // namespace

WholeFile::WholeFile(WholeFile&& o) noexcept { *this = std::move(o); }

WholeFile& WholeFile::operator=(WholeFile&& o) noexcept {
  if (this == &o) return *this;
  // Must come before the fields are taken over: it frees the old buffer by the old `mainHeap_`.
  Reset();
  data_ = o.data_;
  size_ = o.size_;
  mainHeap_ = o.mainHeap_;
  o.data_ = nullptr;
  o.size_ = 0;
  return *this;
}

void WholeFile::Reset() {
  if (data_) {
    if (mainHeap_)
      MainHeapFree(data_);
    else
      MemFree(data_);
  }
  data_ = nullptr;
  size_ = 0;
  mainHeap_ = false;
}

base::Status LoadWholeFile(WholeFile* holder, const char* path) {
  holder->Reset();
  return Load(
      path, 0, [](uint64_t n) { return MemAlloc(n, 16); }, [](void* p) { MemFree(p); }, &holder->data_, &holder->size_);
}

base::Status LoadWholeFileToMainHeap(WholeFile* holder, const char* path) {
  holder->Reset();
  base::Status s = Load(
      path, 1, [](uint64_t n) { return MainHeapAlloc(n); }, [](void* p) { MainHeapFree(p); }, &holder->data_,
      &holder->size_);
  // Set after the load, so a failed one leaves the flag false along with the null pointer.
  holder->mainHeap_ = holder->data_ != nullptr;
  return s;
}
