// Whole-file loading for the renderer's start-up packs: a file read in one
// piece into a buffer the holder owns, from the ordinary allocator or from
// the main heap. A file that cannot be opened, sized or fully read leaves
// the holder empty and gives the reason.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "base/result.h"

class WholeFile {
 public:
  WholeFile() = default;
  ~WholeFile() { Reset(); }
  WholeFile(WholeFile&& other) noexcept;
  WholeFile& operator=(WholeFile&& other) noexcept;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return data_ == nullptr; }
  base::ByteView view() const { return base::ByteView(data_, size_); }
  bool fromMainHeap() const { return mainHeap_; }
  void Reset();

 private:
  friend base::Status LoadWholeFile(WholeFile* holder, const char* path);
  friend base::Status LoadWholeFileToMainHeap(WholeFile* holder, const char* path);
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mainHeap_ = false;
};

// Opens the path ("sim:/..."), reads the whole file into a buffer of its size
// and keeps it in the holder; on any failure the holder is left empty.
base::Status LoadWholeFile(WholeFile* holder, const char* path);
// The same with a main-heap buffer; a file of size 0 also leaves it empty.
base::Status LoadWholeFileToMainHeap(WholeFile* holder, const char* path);
