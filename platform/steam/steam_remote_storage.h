// The Steamworks stand-in's remote storage: the user's cloud files are the
// plain files of one folder ("remote/" under the per-user data folder).
// Writes are never half done: the bytes go to a temporary file that is
// flushed, renamed over the old file, and the folder is flushed; the write's
// completion carries k_EResultOK only when every step succeeded, otherwise
// the old file stays as it was. Temporary files a killed writer left are
// removed when the folder is set. Completions of the asynchronous calls
// arrive only inside SteamAPI_RunCallbacks. Tests can make each step fail,
// a read come back short or a call lack its handle.
#pragma once
#include <cstdint>
#include <string>

#include "platform/steam/steam_call_result.h"
#include "platform/steam/steam_user_stats.h"

struct RemoteStorageFileWriteAsyncComplete_t {
  static constexpr int k_iCallback = 1331;
  EResult m_eResult;
};
struct RemoteStorageFileReadAsyncComplete_t {
  static constexpr int k_iCallback = 1332;
  SteamAPICall_t m_hFileReadAsync;
  EResult m_eResult;
  uint32_t m_nOffset;
  uint32_t m_cubRead;
};

class ISteamRemoteStorage {
 public:
  int32_t GetFileCount();
  // The name of file `index` (listing order) and its size; "" when out of range.
  const char* GetFileNameAndSize(int32_t index, int32_t* sizeInBytes);
  bool FileExists(const char* name);
  // 0 for a missing file.
  int32_t GetFileSize(const char* name);
  // Reads up to `size` bytes from the start; the count read (0 on failure).
  int32_t FileRead(const char* name, void* data, int32_t size);
  // Writes the whole file (see above); the call handle, or k_uAPICallInvalid.
  SteamAPICall_t FileWriteAsync(const char* name, const void* data, uint32_t size);
  // Reads `size` bytes at `offset`; fetched by FileReadAsyncComplete once the
  // completion came.
  SteamAPICall_t FileReadAsync(const char* name, uint32_t offset, uint32_t size);
  // Copies up to `size` bytes of the finished read `call`; false when the call
  // is unknown or already fetched.
  bool FileReadAsyncComplete(SteamAPICall_t call, void* buffer, uint32_t size);
};

ISteamRemoteStorage* SteamRemoteStorage();

namespace platform::steam {

// The folder of the remote files (made when missing; stale temporary files
// of earlier runs removed). Empty: no storage (every file missing, every
// write failing).
void SetRemoteStorageFolder(const std::string& folder);
std::string RemoteStorageFolder();

// Steps a test can make fail.
enum RemoteStorageFault : uint32_t {
  kFaultTempFile = 1u << 0,      // the temporary file cannot be made or written
  kFaultFlush = 1u << 1,         // flushing the temporary file fails
  kFaultRename = 1u << 2,        // the rename over the old file fails
  kFaultFolderFlush = 1u << 3,   // flushing the folder after the rename fails
  kFaultWriteCode = 1u << 4,     // the write's completion carries a failure code
  kFaultNoCallHandle = 1u << 5,  // asynchronous calls answer no handle
  kFaultShortRead = 1u << 6,     // reads return half of what they could
  kFaultReadCode = 1u << 7,      // an asynchronous read's completion fails
};
void SetRemoteStorageFaults(uint32_t faults);
uint32_t RemoteStorageFaults();

// The name a remote file's temporary file gets (for tests of the clean-up).
std::string RemoteTempFileName(const std::string& name);

}  // namespace platform::steam
