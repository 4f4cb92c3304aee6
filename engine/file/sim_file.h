// The file calls game code uses. They take device paths ("sim:/map/x.dat")
// and descriptors and hide the archives: a read-only open of a game path that
// the archive table resolves opens the archive file positioned at the entry,
// and later seeks and size queries on that descriptor are relative to the
// entry. Everything else goes straight to the file requests.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/file/file_request.h"

// Set whenever a file call ends with SYSTEM; never cleared by the file code.
extern std::atomic<int32_t> gMediaErrorFlag;
void SetMediaError();

int64_t SimFileOpen(const char* path, int access, int disposition, int priority, int32_t value);
int64_t SimFileClose(int32_t descriptor);
int64_t SimFileRead(int32_t descriptor, void* buffer, uint32_t size);
int64_t SimFileWrite(int32_t descriptor, const void* buffer, uint32_t size);
int64_t SimFileSeek(int32_t descriptor, int64_t offset, int origin);
int64_t SimFileGetSize(int32_t descriptor);
int64_t SimFileGetInfo(const char* path, VX::File::FileInformation* out);
int64_t SimFileFindFirst(const char* pattern, VX::File::FileInformation* out);
int64_t SimFileFindNext(int32_t findDescriptor, VX::File::FileInformation* out);
int64_t SimFileFindClose(int32_t findDescriptor);

// Asynchronous forms: a non-negative value when submitted, else a code; the
// callback delivers the result. An archive open reports its descriptor only
// once the archive file has been positioned at the entry.
int32_t SimFileOpenAsync(const char* path, int access, int disposition, int priority, int32_t value,
                         VX::File::FileCallback cb, void* user);
int32_t SimFileCloseAsync(int32_t descriptor, VX::File::FileCallback cb, void* user);
int32_t SimFileReadAsync(int32_t descriptor, void* buffer, uint32_t size, VX::File::FileCallback cb, void* user);
int32_t SimFileWriteAsync(int32_t descriptor, const void* buffer, uint32_t size, VX::File::FileCallback cb, void* user);
int32_t SimFileSeekAsync(int32_t descriptor, int64_t offset, int origin, VX::File::FileCallback cb, void* user);
int32_t SimFileGetSizeAsync(int32_t descriptor, VX::File::FileCallback cb, void* user);
int32_t SimFileGetInfoAsync(const char* path, VX::File::FileInformation* out, VX::File::FileCallback cb, void* user);
int32_t SimFileFindFirstAsync(const char* pattern, VX::File::FileInformation* out, VX::File::FileCallback cb,
                              void* user);
int32_t SimFileFindNextAsync(int32_t findDescriptor, VX::File::FileInformation* out, VX::File::FileCallback cb,
                             void* user);
int32_t SimFileFindCloseAsync(int32_t findDescriptor, VX::File::FileCallback cb, void* user);

// Replaces the first "sim:" of the text in `buffer` (room for `capacity`
// bytes) by "Data64"; with backslashes every '/' becomes '\'. False when there
// is no "sim:" or the result does not fit (the buffer is then unchanged).
bool SimPathToNative(char* buffer, size_t capacity, bool backslashes);

// Copies the text before the first ':' (all of it when there is none) into
// `device` and returns the text after the ':' (the end of the path when there
// is none); null when the device name needs capacity - 1 characters or more.
const char* SplitDevicePrefix(const char* path, char* device, size_t capacity);
