// The stand-in's remote storage over a folder of plain files.
#include "platform/steam/steam_remote_storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/shell.h"

namespace {

// Marks a write not yet renamed into place. ValidName refuses it, so such files are neither listed
// nor readable, and SetRemoteStorageFolder deletes leftovers.
constexpr char kTempSuffix[] = ".kwtmp";

// A finished asynchronous read: the file stays open until its bytes are
// fetched.
struct PendingRead {
  // Owned by the entry in Storage::reads; closed by FileReadAsyncComplete, or by ClosePendingReads
  // when the folder changes.
  int fd = -1;
  uint32_t offset = 0;
  uint32_t size = 0;
};

struct Storage {
  std::mutex lock;
  std::string folder;
  // Atomic so that it can be read without the lock, which the file helpers do not hold.
  std::atomic<uint32_t> faults{0};
  std::vector<std::string> names;  // listing of the last GetFileCount
  std::vector<int32_t> sizes;
  std::map<SteamAPICall_t, PendingRead> reads;  // finished asynchronous reads, not fetched yet
};

Storage& S() {
  static Storage& storage = *new Storage;
  return storage;
}

ISteamRemoteStorage gRemoteStorage;

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A remote file name is one plain name: no separators, not "." or "..", no
// temporary-file suffix.
bool ValidName(const char* name) {
  // The bounded count stops after 260 bytes; 259 is the longest name accepted.
  if (!name || !*name || strnlen(name, 260) > 259) return false;
  const std::string_view s(name);
  if (s == "." || s == ".." || s.find_first_of("/\\") != std::string_view::npos) return false;
  return !EndsWith(s, kTempSuffix);
}

uint32_t Faults() { return S().faults.load(std::memory_order_relaxed); }

std::string Folder() {
  // A copy is returned so that no lock is held during the slow file work.
  std::lock_guard<std::mutex> g(S().lock);
  return S().folder;
}

// The path of a remote file, built in the caller's buffer (a header read of
// the slot scan allocates nothing); false without a folder or when it does
// not fit.
using PathBuffer = char[PATH_MAX];
bool PathOf(const char* name, PathBuffer& out) {
  std::lock_guard<std::mutex> g(S().lock);
  if (S().folder.empty()) return false;
  const int n = std::snprintf(out, sizeof out, "%s/%s", S().folder.c_str(), name);
  // snprintf returns the length the whole path needs, so a result equal to the buffer size already
  // means it was cut.
  return n > 0 && size_t(n) < sizeof out;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    // A write may take only part of the data: if 10 of 25 bytes go out, the loop goes on with the
    // other 15. An interrupted call is repeated, and one that writes nothing counts as failure.
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Opens a plain file for reading; its length in *length. -1 when it cannot
// be opened or is not a plain file.
int OpenPlain(const char* path, int64_t* length) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  // Asked of the open descriptor, not the path, so the check and the length concern the very file
  // that will be read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  *length = int64_t(st.st_size);
  return fd;
}

// Reads up to `size` bytes at `offset` of an open file; the count read.
int64_t ReadOpen(int fd, uint64_t offset, void* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    // pread takes its offset as an argument, so the descriptor's own position does not matter.
    const ssize_t n = pread(fd, static_cast<uint8_t*>(data) + done, size - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both end the loop, and the caller sees them as a count below
    // the size it asked for.
    if (n <= 0) break;
    done += size_t(n);
  }
  // Only the reported count is halved, 10 becoming 5; the bytes are already in the buffer.
  if (Faults() & platform::steam::kFaultShortRead) done /= 2;
  return int64_t(done);
}

// Reads up to `size` bytes at `offset`; the count read, -1 when the file
// cannot be opened.
int64_t ReadAt(const char* path, uint64_t offset, void* data, size_t size) {
  int64_t length = 0;
  const int fd = OpenPlain(path, &length);
  if (fd < 0) return -1;
  const int64_t done = ReadOpen(fd, offset, data, size);
  close(fd);
  return done;
}

void ClosePendingReads() {
  // The caller holds the storage lock.
  for (auto& [call, read] : S().reads) close(read.fd);
  S().reads.clear();
}

int64_t FileLength(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return int64_t(st.st_size);
}

// The whole write: temporary file, flush, rename, folder flush.
bool WriteReplacing(const std::string& folder, const char* name, const void* data, uint32_t size) {
  using namespace platform::steam;
  // Read once, so the whole write sees one set of faults even if a test changes them meanwhile.
  const uint32_t faults = Faults();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + name;
  // In the same folder as the target, because a rename replaces a file in one step only within one
  // file system. Until then the old file stays whole.
  const std::string temp = folder + "/" + RemoteTempFileName(name);
  const int fd = (faults & kFaultTempFile) ? -1 : open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size);
  // The bytes must reach the disk before the rename, or a crash could leave the new name on
  // incomplete data.
  ok = ok && !(faults & kFaultFlush) && fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released even when an earlier
  // step failed.
  ok = close(fd) == 0 && ok;
  ok = ok && !(faults & kFaultRename) && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // Flushing the folder makes the rename itself last through a crash. A failure here returns false
  // although the new file is already in place.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool synced = dir >= 0 && !(faults & kFaultFolderFlush) && fsync(dir) == 0;
  if (dir >= 0) synced = close(dir) == 0 && synced;
  return synced;
}

}  // namespace

int32_t ISteamRemoteStorage::GetFileCount() {
  // Each plain file once, with the length it had when listed.
  std::vector<std::pair<std::string, int32_t>> listed;
  const std::string folder = Folder();
  if (DIR* d = folder.empty() ? nullptr : opendir(folder.c_str())) {
    while (const dirent* e = readdir(d)) {
      // Also skips "." and "..".
      if (!ValidName(e->d_name)) continue;
      const int64_t length = FileLength((folder + "/" + e->d_name).c_str());
      if (length < 0) continue;
      listed.emplace_back(e->d_name, int32_t(std::min<int64_t>(length, INT32_MAX)));
    }
    closedir(d);
  }
  // readdir gives no fixed order; sorting by name makes an index mean the same file for the same
  // folder contents.
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> names;
  std::vector<int32_t> sizes;
  for (auto& [name, size] : listed) {
    names.push_back(std::move(name));
    sizes.push_back(size);
  }
  std::lock_guard<std::mutex> g(S().lock);
  // Both lists change together under the lock, so an index always pairs a name with its own size.
  S().names.swap(names);
  S().sizes.swap(sizes);
  return int32_t(S().names.size());
}

const char* ISteamRemoteStorage::GetFileNameAndSize(int32_t index, int32_t* sizeInBytes) {
  std::lock_guard<std::mutex> g(S().lock);
  if (index < 0 || size_t(index) >= S().names.size()) {
    if (sizeInBytes) *sizeInBytes = 0;
    return "";
  }
  if (sizeInBytes) *sizeInBytes = S().sizes[size_t(index)];
  // The pointer is into the stored listing and lasts until the next GetFileCount or
  // SetRemoteStorageFolder.
  return S().names[size_t(index)].c_str();
}

bool ISteamRemoteStorage::FileExists(const char* name) {
  PathBuffer path;
  return ValidName(name) && PathOf(name, path) && FileLength(path) >= 0;
}

int32_t ISteamRemoteStorage::GetFileSize(const char* name) {
  PathBuffer path;
  if (!ValidName(name) || !PathOf(name, path)) return 0;
  // A missing file gives -1, which becomes 0, the same answer as for an empty file; FileExists
  // tells them apart.
  return int32_t(std::clamp<int64_t>(FileLength(path), 0, INT32_MAX));
}

int32_t ISteamRemoteStorage::FileRead(const char* name, void* data, int32_t size) {
  PathBuffer path;
  if (!ValidName(name) || !data || size <= 0 || !PathOf(name, path)) return 0;
  // A file shorter than the buffer gives its own length, and one that cannot be opened gives 0.
  return int32_t(std::max<int64_t>(ReadAt(path, 0, data, size_t(size)), 0));
}

SteamAPICall_t ISteamRemoteStorage::FileWriteAsync(const char* name, const void* data, uint32_t size) {
  // Null data is accepted with size 0, which writes an empty file.
  if (!ValidName(name) || (!data && size) || (Faults() & platform::steam::kFaultNoCallHandle)) return k_uAPICallInvalid;
  // The file is written before this returns; only the report waits for the callback run. With
  // kFaultWriteCode a failure is reported although the write took place.
  const bool ok = WriteReplacing(Folder(), name, data, size) && !(Faults() & platform::steam::kFaultWriteCode);
  const SteamAPICall_t call = platform::steam::NewCallHandle();
  const RemoteStorageFileWriteAsyncComplete_t done{ok ? k_EResultOK : k_EResultFail};
  platform::steam::PostCallResult(call, &done, sizeof done, false);
  return call;
}

SteamAPICall_t ISteamRemoteStorage::FileReadAsync(const char* name, uint32_t offset, uint32_t size) {
  PathBuffer path;
  if (!ValidName(name) || !PathOf(name, path) || (Faults() & platform::steam::kFaultNoCallHandle))
    return k_uAPICallInvalid;
  // The bytes are read when the caller fetches them, straight into its
  // buffer; the completion reports whether the file holds them.
  int64_t length = 0;
  const int fd = OpenPlain(path, &length);
  // Added in 64 bits, so the end cannot wrap: offset 4294967290 plus size 10 is 4294967300, not 4.
  const bool ok = fd >= 0 && uint64_t(length) >= uint64_t(offset) + size &&
                  !(Faults() & (platform::steam::kFaultReadCode | platform::steam::kFaultShortRead));
  const SteamAPICall_t call = platform::steam::NewCallHandle();
  const RemoteStorageFileReadAsyncComplete_t done{call, ok ? k_EResultOK : k_EResultFail, offset, ok ? size : 0};
  if (ok) {
    std::lock_guard<std::mutex> g(S().lock);
    // Stored before the completion is posted, because another thread may run the callbacks at once
    // and its receiver fetch the bytes straight away.
    S().reads[call] = PendingRead{fd, offset, size};
  } else if (fd >= 0) {
    close(fd);
  }
  platform::steam::PostCallResult(call, &done, sizeof done, false);
  return call;
}

bool ISteamRemoteStorage::FileReadAsyncComplete(SteamAPICall_t call, void* buffer, uint32_t size) {
  PendingRead read;
  {
    std::lock_guard<std::mutex> g(S().lock);
    auto it = S().reads.find(call);
    // A null buffer with a nonzero size is refused before the entry is touched, so the read can
    // still be fetched.
    if (it == S().reads.end() || (!buffer && size)) return false;
    read = it->second;
    // Removing the entry under the lock gives the descriptor to this caller alone; a second fetch
    // of the same call returns false.
    S().reads.erase(it);
  }
  // A smaller size gets the first part only: 40 of a 100-byte read gives 40 bytes, and the rest is
  // gone with the entry.
  const uint32_t want = std::min(size, read.size);
  // Fails if the file has become too short since the completion was posted.
  const bool ok = ReadOpen(read.fd, read.offset, buffer, want) == int64_t(want);
  close(read.fd);
  return ok;
}

ISteamRemoteStorage* SteamRemoteStorage() { return &gRemoteStorage; }

namespace platform::steam {

void SetRemoteStorageFolder(const std::string& folder) {
  if (!folder.empty()) {
    platform::win32::CreateDirectories(folder);
    if (DIR* d = opendir(folder.c_str())) {
      // Collected first and deleted after closedir, so the folder does not change while it is
      // being listed.
      std::vector<std::string> stale;
      while (const dirent* e = readdir(d))
        if (EndsWith(e->d_name, kTempSuffix)) stale.emplace_back(folder + "/" + e->d_name);
      closedir(d);
      for (const std::string& path : stale) unlink(path.c_str());
    }
  }
  std::lock_guard<std::mutex> g(S().lock);
  // An empty folder turns the storage off: no path can be built, so reads find nothing and writes
  // fail.
  S().folder = folder;
  S().names.clear();
  S().sizes.clear();
  // Pending reads belong to the old folder; fetching one after this returns false.
  ClosePendingReads();
}

std::string RemoteStorageFolder() { return Folder(); }

void SetRemoteStorageFaults(uint32_t faults) { S().faults.store(faults, std::memory_order_relaxed); }

uint32_t RemoteStorageFaults() { return Faults(); }

std::string RemoteTempFileName(const std::string& name) { return name + kTempSuffix; }

}  // namespace platform::steam
