// The device-based file system: devices mounted on drivers, open file
// descriptors and folder searches drawn from fixed pools, and the driver that
// serves a folder of the host's file system.
//
// Driver operations run only on the request worker thread (file_request.h);
// the pools and lists are guarded by the file system's lock.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/thread.h"

namespace platform::win32 {
struct FolderSearch;
}

namespace VX::File {

// A result: 0 or more is success (a descriptor, count, size or position), a
// negative value one of the codes below.
using FileResult = int32_t;

constexpr FileResult NO_SUCH_DEVICE = static_cast<FileResult>(0xFEFFFFFF);
constexpr FileResult NO_SUCH_FILE = static_cast<FileResult>(0xFEFFFFFE);
constexpr FileResult EXISTENT_FILE = static_cast<FileResult>(0xFEFFFFFD);
constexpr FileResult TOO_MANY_MOUNT_DEVICE = static_cast<FileResult>(0xFEFFFFFC);
constexpr FileResult INVALID_ARGUMENT = static_cast<FileResult>(0xFEFFFFFB);
constexpr FileResult TOO_MANY_OPEN_FILE = static_cast<FileResult>(0xFEFFFFFA);
constexpr FileResult BAD_FILE_DESCRIPTOR = static_cast<FileResult>(0xFEFFFFF9);
constexpr FileResult TOO_MANY_REQUEST = static_cast<FileResult>(0xFEFFFFF8);
constexpr FileResult INVALID_SAVE_MODE = static_cast<FileResult>(0xFEFFFFF7);
constexpr FileResult NOT_IMPLEMENTED = static_cast<FileResult>(0xFEFFFFF6);
constexpr FileResult TOO_MANY_FIND_FILE = static_cast<FileResult>(0xFEFFFFF5);
constexpr FileResult BAD_FIND_DESCRIPTOR = static_cast<FileResult>(0xFEFFFFF4);
constexpr FileResult ALLOC_MEMORY_FAILED = static_cast<FileResult>(0xFEFFFFF3);
constexpr FileResult INVALID_OPERATION = static_cast<FileResult>(0xFEFFFFF2);
constexpr FileResult NO_FILE_ENTRY = static_cast<FileResult>(0xFEFFFFF1);
constexpr FileResult INTERNAL = static_cast<FileResult>(0xFEFFFFEF);
constexpr FileResult SYSTEM = static_cast<FileResult>(0xFEFFFFEE);
constexpr FileResult CANCELED = static_cast<FileResult>(0xFEFFFFED);
constexpr FileResult FATAL = static_cast<FileResult>(0xFEFFFFEC);
constexpr FileResult SAVE_UNFORMATTED = static_cast<FileResult>(0xFDFFFFFF);
constexpr FileResult SAVE_NOT_ENOUGH_SPACE = static_cast<FileResult>(0xFDFFFFFE);
constexpr FileResult SAVE_EXISTENT_ENTRY = static_cast<FileResult>(0xFDFFFFFD);
constexpr FileResult SAVE_INVALID_DEVICE = static_cast<FileResult>(0xFDFFFFFC);
constexpr FileResult SAVE_DEVICE_UNAVAILABLE = static_cast<FileResult>(0xFDFFFFFB);
constexpr FileResult SAVE_NON_EXISTENT_ENTRY = static_cast<FileResult>(0xFDFFFFFA);
constexpr FileResult SAVE_NO_ENTRY = static_cast<FileResult>(0xFDFFFFF9);
constexpr FileResult SAVE_NOT_PERMITTED = static_cast<FileResult>(0xFDFFFFF8);
constexpr FileResult SAVE_BROKEN_ENTRY = static_cast<FileResult>(0xFDFFFFF7);
constexpr FileResult SAVE_INTERNAL = static_cast<FileResult>(0xFDFFFFF6);
constexpr FileResult SAVE_NOT_OPENED = static_cast<FileResult>(0xFDFFFFF5);

// "SUCCEEDED" for any non-negative value, "NO_SUCH_ERROR" for a value not in
// the table.
const char* GetResultName(int64_t code);
// The host error code (errno) of the last file call a driver made.
uint32_t GetLastSystemError();

constexpr size_t kPathMax = 260;  // path buffers hold 259 characters
constexpr uint32_t kDefaultChunkSize = 32768;

// Open access bits and dispositions.
constexpr int kAccessRead = 1;
constexpr int kAccessWrite = 2;
enum Disposition : int { kCreateNew = 1, kCreateAlways = 2, kOpenExisting = 3, kOpenAlways = 4, kTruncateExisting = 5 };

// Local time of a file: year counted from 2000.
struct FileTime {
  uint8_t reserved;
  uint8_t second;
  uint8_t minute;
  uint8_t hour;
  uint8_t day;
  uint8_t month;
  uint16_t year;
};

// Attribute bits of FileInformation (all 0 for a system file).
constexpr uint32_t kAttrWritable = 0x02;
constexpr uint32_t kAttrPresent = 0x04;
constexpr uint32_t kAttrFolder = 0x08;
constexpr uint32_t kAttrFile = 0x10;

struct FileInformation {
  uint64_t size;
  FileTime creation;
  FileTime lastAccess;
  FileTime lastWrite;
  uint32_t attributes;
  char name[kPathMax];
};
static_assert(sizeof(FileInformation) == 296);

class VraxFileDriver;

struct FileDescriptorBase {
  virtual ~FileDescriptorBase() = default;
  // Asks the request layer to stop reading at its next chunk.
  virtual void Cancel() { cancel.store(1); }

  int32_t number = -1;
  int32_t priority = 4;
  std::atomic<uint32_t> chunkSize{kDefaultChunkSize};  // set by any thread, read by the worker
  std::atomic<int32_t> cancel{0};
  VraxFileDriver* driver = nullptr;
};

struct Descriptor : FileDescriptorBase {
  int handle = -1;
  // Moved by the request worker; other threads may watch it.
  std::atomic<int64_t> position{0};
};

struct FindDescriptorBase {
  virtual ~FindDescriptorBase() = default;
  int32_t number = -1;
  VraxFileDriver* driver = nullptr;
};

struct FindDescriptor : FindDescriptorBase {
  char folder[kPathMax] = {};
  char pattern[kPathMax] = {};
  // The host search and the name filter of a search started on a path that is
  // not a folder ("*" for a folder).
  platform::win32::FolderSearch* search = nullptr;
  char filter[kPathMax] = {};
};

// A driver serves the paths of one device (the part after the device's ':').
class VraxFileDriver {
 public:
  virtual ~VraxFileDriver() = default;
  virtual int32_t GetInstanceSize() = 0;
  virtual int64_t GetCurrentDirectory(uint32_t capacity, char* out) = 0;
  virtual int64_t Unmount() = 0;
  virtual int64_t Open(const char* path, int access, int disposition, int priority) = 0;
  virtual int64_t Close(int32_t descriptor) = 0;
  virtual int64_t Read(int32_t descriptor, void* buffer, uint32_t size) = 0;
  virtual int64_t Write(int32_t descriptor, const void* buffer, uint32_t size) = 0;
  virtual int64_t Seek(int32_t descriptor, int64_t offset, int origin) = 0;
  virtual int64_t GetSize(int32_t descriptor) = 0;
  virtual int64_t Delete(const char* path) = 0;
  virtual int64_t Copy(const char* path, VraxFileDriver* other, const char* otherPath) = 0;
  virtual int64_t Move(const char* path, VraxFileDriver* other, const char* otherPath) = 0;
  virtual int64_t SetCurrentDirectory(const char* path) = 0;
  virtual int64_t GetInformation(const char* path, FileInformation* out) = 0;
  virtual int64_t SetFileTime(const char* path, const FileInformation* info) = 0;
  virtual int64_t CreateDirectory(const char* path) = 0;
  virtual int64_t RemoveDirectory(const char* path) = 0;
  virtual int64_t FindFirst(const char* path, const char* pattern, FileInformation* out) = 0;
  virtual int64_t FindNext(int32_t findDescriptor, FileInformation* out) = 0;
  virtual int64_t FindClose(int32_t findDescriptor) = 0;
  virtual int64_t Format() = 0;
};

class FileSystem;

// Serves a folder of the host file system.
class DriverWin : public VraxFileDriver {
 public:
  void Setup(FileSystem* owner, const char* deviceName, const char* root);
  const char* DeviceName() const { return deviceName_; }
  const char* Root() const { return root_; }

  int32_t GetInstanceSize() override { return 864; }
  int64_t GetCurrentDirectory(uint32_t capacity, char* out) override;
  int64_t Unmount() override { return 0; }
  int64_t Open(const char* path, int access, int disposition, int priority) override;
  int64_t Close(int32_t descriptor) override;
  int64_t Read(int32_t descriptor, void* buffer, uint32_t size) override;
  int64_t Write(int32_t descriptor, const void* buffer, uint32_t size) override;
  int64_t Seek(int32_t descriptor, int64_t offset, int origin) override;
  int64_t GetSize(int32_t descriptor) override;
  int64_t Delete(const char* path) override;
  int64_t Copy(const char* path, VraxFileDriver* other, const char* otherPath) override;
  int64_t Move(const char* path, VraxFileDriver* other, const char* otherPath) override;
  int64_t SetCurrentDirectory(const char* path) override;
  int64_t GetInformation(const char* path, FileInformation* out) override;
  int64_t SetFileTime(const char* path, const FileInformation* info) override;
  int64_t CreateDirectory(const char* path) override;
  int64_t RemoveDirectory(const char* path) override;
  int64_t FindFirst(const char* path, const char* pattern, FileInformation* out) override;
  int64_t FindNext(int32_t findDescriptor, FileInformation* out) override;
  int64_t FindClose(int32_t findDescriptor) override;
  int64_t Format() override { return NOT_IMPLEMENTED; }

  // The host path of a device path: root + current directory + path, cut to
  // 259 characters, every run of separators made one '/'. False when the
  // path climbs above the root with "..".
  bool BuildPath(const char* path, char* out) const;

 private:
  Descriptor* Lookup(int32_t descriptor) const;
  int64_t StoreError(int err, int64_t notFound, int64_t exists) const;

  FileSystem* owner_ = nullptr;
  char deviceName_[kPathMax] = {};
  char root_[kPathMax] = {};
  char currentDirectory_[kPathMax] = {};
};

// An ordered list of records of one pool.
template <typename T, int N>
struct RecordList {
  T* items[N];
  int count = 0;

  void PushBack(T* p) {
    if (count < N) items[count++] = p;
  }
  T* PopFront() {
    if (count == 0) return nullptr;
    T* p = items[0];
    for (int i = 1; i < count; ++i) items[i - 1] = items[i];
    --count;
    return p;
  }
  bool Remove(T* p) {
    for (int i = 0; i < count; ++i) {
      if (items[i] != p) continue;
      for (int j = i + 1; j < count; ++j) items[j - 1] = items[j];
      --count;
      return true;
    }
    return false;
  }
};

class FileSystem {
 public:
  static constexpr int kDrivers = 8;
  static constexpr int kDescriptors = 16;
  static constexpr int kFindDescriptors = 4;

  int Init();
  void Term();

  int64_t Mount(const char* deviceSpec, const char* targetPath);
  int64_t Unmount(const char* deviceSpec);

  VraxFileDriver* FindMountedDriver(const char* deviceName);
  Descriptor* FindDescriptor(int32_t number);
  ::VX::File::FindDescriptor* FindFindDescriptor(int32_t number);
  Descriptor* TakeDescriptor();
  ::VX::File::FindDescriptor* TakeFindDescriptor();
  DriverWin* TakeDriver();
  // Moves a taken record onto its open list / back to its free list.
  void ListDescriptor(Descriptor* d);
  void ReturnDescriptor(Descriptor* d);
  void ListFindDescriptor(::VX::File::FindDescriptor* d);
  void ReturnFindDescriptor(::VX::File::FindDescriptor* d);
  int32_t NextDescriptorNumber();

  // Sets the cancel flag / chunk size of an open descriptor under the lock.
  int64_t CancelDescriptor(int32_t number);
  int64_t SetChunkSize(int32_t number, uint32_t size);

  void SetLastSystemError(uint32_t e) { lastSystemError_.store(e); }
  uint32_t LastSystemError() const { return lastSystemError_.load(); }

 private:
  bool initialised_ = false;
  Mutex lock_;
  std::atomic<uint32_t> lastSystemError_{0};
  int32_t nextNumber_ = 1;
  DriverWin drivers_[kDrivers];
  Descriptor descriptors_[kDescriptors];
  ::VX::File::FindDescriptor finds_[kFindDescriptors];
  RecordList<DriverWin, kDrivers> mounted_, freeDrivers_;
  RecordList<Descriptor, kDescriptors> open_, freeDescriptors_;
  RecordList<::VX::File::FindDescriptor, kFindDescriptors> openFinds_, freeFinds_;
};

// The process-wide file system (null before Initialize, file_request.h).
FileSystem* GetFileSystem();
void SetFileSystem(FileSystem* fs);

int64_t SetDescriptorChunkSize(int32_t descriptor, uint32_t size);

// Name matching of searches, case-sensitive: '*' any run, '?' any one
// character, '[...]' a set ('^' first negates, "a-c" a range, a '-' before
// ']' reaches up to the top), '\' makes the next character literal.
bool MatchPattern(const char* pattern, const char* name);

}  // namespace VX::File
