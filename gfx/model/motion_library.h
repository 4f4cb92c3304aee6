// Motion libraries: the named motions of a character pack, each copied into
// memory of its own and bound to a MotionClip. Libraries live in a pool of
// 64 handles; motion controllers look a motion up by name across every live
// library, the oldest library holding the name winning. The motion system's
// start-up (pool, counters, the motion-definition and motion-script files)
// is here too.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/model/motion_clip.h"

using MotionLibraryHandle = uint64_t;
constexpr int kMotionLibraryCount = 64;

void InitMotionSystem();
void InitMotionLibraryPool();
MotionLibraryHandle AllocMotionLibrarySlot(uint32_t list);
void FreeMotionLibrarySlot(MotionLibraryHandle handle);

bool MotionLibraryCreate(MotionLibraryHandle* out);
// Every entry of an FPS4 pack of motions, named by its path, from entry 0
// while the entry's size is not 0. A pack that cannot be fully added leaves
// no library (out 0, false).
bool MotionLibraryCreateFromPack(MotionLibraryHandle* out, void* pack, size_t size);
bool MotionLibraryAddPack(const MotionLibraryHandle* handle, void* pack, size_t size);
// The first motion of a name wins: adding it again changes nothing (true).
bool MotionLibraryAdd(const MotionLibraryHandle* handle, const char* name, const void* data, uint32_t size);
void MotionLibraryRemove(const MotionLibraryHandle* handle, const char* name);
void MotionLibraryRelease(MotionLibraryHandle* handle);
bool MotionLibraryHas(const MotionLibraryHandle* handle, const char* name);
uint32_t MotionLibraryGetSize(const MotionLibraryHandle* handle);
bool IsMotionLibraryValid(MotionLibraryHandle handle);

// The clip of the oldest live library that holds the name; null when none.
const MotionClip* FindMotionInLibraries(const char* name);

// The bytes of every entry (sizes rounded up to 16) and the entry count.
int32_t GetMotionLibraryTotalBytes();
int32_t GetMotionLibraryEntryCount();
// Whether a clip found earlier is still held by a live library.
bool IsMotionClipLive(const MotionClip* clip, uint32_t serial);
// Counts every removal or release of a motion, so that a holder of a clip
// can tell when it must look its clip up again.
uint64_t GetMotionLibraryGeneration();
