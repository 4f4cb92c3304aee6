// Whole-file loading, the file hook table and the file code's diagnostic
// output.
//
// Names are game paths: a file inside the "sim:" device without the device
// ("map/mapobject.dat"); "sim:/" is put in front.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"

// A hook redirects the opening of one file. Phase 0 runs before the open and
// may rewrite the path (room for `capacity` bytes, the terminator included);
// false means failure. Phase 1 runs after LoadFile has read the file.
using FileHookCallback = bool (*)(char* path, size_t capacity, int phase, uint64_t user);

struct FileHookEntry {
  char key[32];   // the owner's key
  char name[64];  // the file name it overrides, any case
  FileHookCallback callback;
  uint64_t user;
};

struct FileHookTable {
  std::vector<FileHookEntry> entries;
};
FileHookTable& GetFileHookTable();

// Appends a hook (key cut to 31 characters, name to 63); true.
bool AddFileHook(const char* key, const char* name, FileHookCallback callback, uint64_t user);
// Removes every hook whose key equals `key` exactly.
void RemoveFileHook(const char* key);
// A copy of the first hook whose name equals `name` without regard to case.
bool FindFileHook(const char* name, FileHookEntry* out);

// Reads "sim:/" + name whole into a 16-aligned MemAlloc block with 1024 spare
// bytes after the data (not cleared). With unpack the data is unpacked into a
// new block of the same kind; with toMainHeap it is then copied into an
// exact-size main-heap block. Null, with *outSize untouched, when the file is
// missing, cannot be read in full, or does not unpack; every failure but a
// missing file is named once in the debug output with its reason. The
// unpacked size is checked against what the packed bytes can make before it
// is allocated.
void* LoadFile(const char* name, uint32_t* outSize, bool unpack, bool toMainHeap);

// LoadFile with the reason of a failure given back instead of logged; a
// missing file's error reads kLoadFileMissing, a refusal by the file's hook
// kLoadFileHookRefused.
constexpr const char* kLoadFileMissing = "no such file";
constexpr const char* kLoadFileHookRefused = "refused by its file hook";
base::Result<void*> LoadFileWithReason(const char* name, uint32_t* outSize, bool unpack, bool toMainHeap);

// Writes "sim:/" + name (created or truncated); the bytes written, 0 when the
// file cannot be opened or written.
uint32_t WriteSimFile(const char* name, const void* buffer, uint32_t size);

// False when "common/region" is missing; else true unless its text (the
// first 16,383 bytes) is "JAPANESE" in any case.
bool IsRegionNotJapanese();

// Diagnostic output of the file code; shown nowhere unless a sink is set.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace engine::file {
using DebugPrintSink = void (*)(const char* text);
// Receives every DebugPrintf line (null: none).
void SetDebugPrintSink(DebugPrintSink sink);
DebugPrintSink GetDebugPrintSink();
}  // namespace engine::file
