// The stream players' file access: five replaceable callbacks (open, close,
// read, seek, cancel) and the defaults installed when none are set, over
// the host's files (16 handles, 765-780; names resolved without regard to
// case, '/' and '\' both separators, 64-bit offsets).
#pragma once
#include <cstdint>

using WoStreamOpenFn = int32_t (*)(const char* name, uint64_t param);
using WoStreamCloseFn = int32_t (*)(int32_t handle);
using WoStreamReadFn = int64_t (*)(int32_t handle, void* destination, uint64_t count);
using WoStreamSeekFn = int64_t (*)(int32_t handle, int64_t offset);
using WoStreamCancelFn = int32_t (*)(int32_t handle);

void woStreamSetOpenFunc(WoStreamOpenFn fn);
void woStreamSetCloseFunc(WoStreamCloseFn fn);
void woStreamSetReadFunc(WoStreamReadFn fn);
void woStreamSetSeekFunc(WoStreamSeekFn fn);
void woStreamSetCancelFunc(WoStreamCancelFn fn);
WoStreamOpenFn woStreamGetOpenFunc();
WoStreamCloseFn woStreamGetCloseFunc();
WoStreamReadFn woStreamGetReadFunc();
WoStreamSeekFn woStreamGetSeekFunc();
WoStreamCancelFn woStreamGetCancelFunc();

namespace sound::library {

constexpr int32_t kStreamFirstHandle = 765;
constexpr int32_t kStreamFileSlots = 16;

// Output start: installs the defaults when no open callback is set.
void InstallDefaultStreamFiles();
// Output end: closes every default file still open.
void ReleaseDefaultStreamFiles();

// The defaults themselves.
int32_t DefaultStreamOpen(const char* name, uint64_t param);
int32_t DefaultStreamClose(int32_t handle);
int64_t DefaultStreamRead(int32_t handle, void* destination, uint64_t count);
int64_t DefaultStreamSeek(int32_t handle, int64_t offset);
int32_t DefaultStreamCancel(int32_t handle);

}  // namespace sound::library
