/*
 * Loads whole files from the simulated device into heap blocks, with optional unpacking and an
 * optional move to the main heap, and writes them back. A load runs in a fixed order: cancel
 * check, path building, hook phase 0, open, read, hook phase 1, unpack, copy. Each stage that
 * replaces the buffer frees the one before it, so one block is left for the caller. Hooks live in
 * one process-wide table, and diagnostics go to a replaceable sink.
 */
#include "engine/file/load_file.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/cancel.h"
#include "engine/crt.h"
#include "engine/file/sim_file.h"
#include "engine/memory.h"
#include "engine/packed.h"

namespace {

// Atomic, so the sink can be swapped while another thread prints.
std::atomic<engine::file::DebugPrintSink> gDebugSink{nullptr};

// "sim:/" and the terminator take 6 bytes, so names of up to 266 characters fit; longer ones are
// refused, not cut.
constexpr size_t kLoadPathSize = 272;
constexpr uint32_t kSpareBytes = 1024;
// An open answered with INVALID_ARGUMENT is tried again every 10 ms, this
// many times in all.
constexpr int kOpenAttempts = 10;

// Needs room of at least 1, since room - 1 would wrap at 0. A null input gives an empty string.
void CopyCut(char* out, size_t room, const char* in) {
  size_t n = in ? std::strlen(in) : 0;
  if (n > room - 1) n = room - 1;
  if (n) std::memcpy(out, in, n);
  out[n] = 0;
}

}  // namespace

namespace engine::file {
void SetDebugPrintSink(DebugPrintSink sink) { gDebugSink.store(sink); }
DebugPrintSink GetDebugPrintSink() { return gDebugSink.load(); }
}  // namespace engine::file

void DebugPrintf(const char* format, ...) {
  // Read once into a local, so the pointer tested for null is the one called even if the sink
  // changes in between.
  engine::file::DebugPrintSink sink = gDebugSink.load();
  if (!sink) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  sink(text);
}

FileHookTable& GetFileHookTable() {
  static FileHookTable table;
  return table;
}

// Duplicates are not checked. When two hooks share a name, FindFileHook returns the one added
// first.
bool AddFileHook(const char* key, const char* name, FileHookCallback callback, uint64_t user) {
  FileHookEntry e{};
  CopyCut(e.key, sizeof e.key, key);
  CopyCut(e.name, sizeof e.name, name);
  e.callback = callback;
  e.user = user;
  GetFileHookTable().entries.push_back(e);
  return true;
}

void RemoveFileHook(const char* key) {
  auto& entries = GetFileHookTable().entries;
  for (auto it = entries.begin(); it != entries.end();) {
    if (key && std::strcmp(it->key, key) == 0) {
      DebugPrintf("unregister %s\n", it->key);
      // erase returns the following element, so the iterator is advanced in the other branch
      // alone; advancing here too would skip a neighbour with the same key.
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

bool FindFileHook(const char* name, FileHookEntry* out) {
  if (!name) return false;
  for (const FileHookEntry& e : GetFileHookTable().entries) {
    if (engine::_stricmp(e.name, name) == 0) {
      *out = e;
      return true;
    }
  }
  return false;
}

base::Result<void*> LoadFileWithReason(const char* name, uint32_t* outSize, bool unpack, bool toMainHeap) {
  if (!name) return base::Error::At("no file name", 0);
  // Each file of a load is a cancel point of the start-up.
  if (engine::CancelPoint("file load")) return base::Error::At(engine::kCancelledReason, 0, name);
  char path[kLoadPathSize];
  if (std::snprintf(path, sizeof path, "sim:/%s", name) >= static_cast<int>(sizeof path))
    return base::Error::At("path too long", 0, name);
  FileHookEntry hook;
  const bool hooked = FindFileHook(name, &hook);
  // The hook is looked up by the plain name but receives the full path, which it may rewrite. From
  // here on errors carry the path, so they name the file really opened.
  if (hooked && hook.callback && !hook.callback(path, sizeof path, 0, hook.user))
    return base::Error::At(kLoadFileHookRefused, 0, name);
  int64_t d = SimFileOpen(path, VX::File::kAccessRead, VX::File::kOpenExisting, 4, 0);
  // The first open counts as attempt 1, so at most nine retries follow, about 90 ms of waiting.
  // Other errors are not retried.
  for (int attempt = 1; d == VX::File::INVALID_ARGUMENT && attempt < kOpenAttempts; ++attempt) {
    ThreadSleep(10);
    d = SimFileOpen(path, VX::File::kAccessRead, VX::File::kOpenExisting, 4, 0);
  }
  if (d == VX::File::NO_SUCH_FILE) return base::Error::At(kLoadFileMissing, 0, path);
  if (d < 0) return base::Error::At("cannot be opened (" + std::to_string(d) + ")", 0, path);
  const int32_t fd = static_cast<int32_t>(d);
  const int64_t size = SimFileGetSize(fd);
  uint8_t* buffer = nullptr;
  // The bound keeps size plus spare within 32 bits. An empty file still gets a 1024-byte block, so
  // a null buffer always means failure.
  if (size >= 0 && uint64_t(size) <= UINT32_MAX - kSpareBytes)
    buffer = static_cast<uint8_t*>(MemAlloc(uint64_t(size) + kSpareBytes, 16));
  // A read that fails or comes up short is a failed load: the caller would
  // otherwise get bytes that were never read.
  const int64_t n = buffer && size > 0 ? SimFileRead(fd, buffer, static_cast<uint32_t>(size)) : 0;
  // Closed before the results are judged, so none of the returns below leaves the descriptor open.
  SimFileClose(fd);
  if (!buffer) return base::Error::At(size < 0 ? "size unknown" : "no memory for the file", 0, path);
  if (n != size) {
    MemFree(buffer);
    return base::Error::At("read cut short", size_t(n > 0 ? n : 0), path);
  }
  uint32_t dataSize = static_cast<uint32_t>(size);
  // Runs after a complete read and before unpacking; its result is ignored.
  if (hooked && hook.callback) hook.callback(path, sizeof path, 1, hook.user);
  if (unpack) {
    // The unpacked size is checked against what the packed bytes can make
    // before it is allocated.
    base::Result<uint64_t> unpacked = CheckUnpackedSize(buffer, dataSize);
    uint8_t* out = nullptr;
    if (unpacked && *unpacked <= UINT32_MAX - kSpareBytes)
      out = static_cast<uint8_t*>(MemAlloc(*unpacked + kSpareBytes, 16));
    // out is null when the size was refused or the allocation failed, and *unpacked is not touched
    // then. The size error is returned first because it says more than "no memory".
    const int r = out ? Decompress(out, static_cast<size_t>(*unpacked), buffer, dataSize) : engine::kPackedNoMemory;
    MemFree(buffer);
    if (!unpacked) return std::move(unpacked.error().In(path));
    if (r != engine::kPackedOk) {
      if (out) MemFree(out);
      return base::Error::At(engine::PackedResultText(r), 0, path);
    }
    buffer = out;
    dataSize = static_cast<uint32_t>(*unpacked);
  }
  if (toMainHeap) {
    // Exactly dataSize bytes, without the spare room. This block belongs to another heap: it goes
    // back through MainHeapFree, not MemFree.
    void* block = MainHeapAlloc(dataSize);
    if (!block) {
      MemFree(buffer);
      return base::Error::At("no room in the main heap", 0, path);
    }
    std::memcpy(block, buffer, dataSize);
    MemFree(buffer);
    buffer = static_cast<uint8_t*>(block);
  }
  // Reached on success alone, which is what leaves the caller's value untouched after a failure.
  if (outSize) *outSize = dataSize;
  return static_cast<void*>(buffer);
}

void* LoadFile(const char* name, uint32_t* outSize, bool unpack, bool toMainHeap) {
  base::Result<void*> r = LoadFileWithReason(name, outSize, unpack, toMainHeap);
  if (r) return *r;
  // A missing file is an answer many callers ask for; anything else is a
  // fault in the data, named once.
  if (r.error().what == engine::kCancelledReason) return nullptr;
  if (r.error().what == kLoadFileHookRefused)
    DebugPrintf("LoadFile(): %s failed\n", r.error().file.c_str());
  else if (r.error().what != kLoadFileMissing)
    DebugPrintf("LoadFile: %s\n", r.error().ToString().c_str());
  return nullptr;
}

uint32_t WriteSimFile(const char* name, const void* buffer, uint32_t size) {
  if (!name) return 0;
  char path[kLoadPathSize];
  if (std::snprintf(path, sizeof path, "sim:/%s", name) >= static_cast<int>(sizeof path)) return 0;
  int64_t d = SimFileOpen(path, VX::File::kAccessWrite, VX::File::kCreateAlways, 4, 0);
  if (d < 0) return 0;
  // A size of 0 creates or empties the file and returns 0, the same answer as a failure.
  int64_t n = size ? SimFileWrite(static_cast<int32_t>(d), buffer, size) : 0;
  SimFileClose(static_cast<int32_t>(d));
  return n > 0 ? static_cast<uint32_t>(n) : 0;
}

bool IsRegionNotJapanese() {
  uint32_t size = 0;
  void* data = LoadFile("common/region", &size, false, false);
  if (!data) return false;
  static constexpr size_t kTextSize = 16 * 1024;
  char* text = static_cast<char*>(MemAlloc(kTextSize, 16));
  bool result = true;
  if (text) {
    // Cleared first because the loaded bytes carry no terminator; copying at most 16,383 of them
    // keeps the last byte zero. The whole text is compared, so "JAPANESE" followed by a newline
    // counts as another region.
    std::memset(text, 0, kTextSize);
    std::memcpy(text, data, size < kTextSize - 1 ? size : kTextSize - 1);
    result = engine::_stricmp(text, "JAPANESE") != 0;
    MemFree(text);
  }
  MemFree(data);
  return result;
}
