#include "engine/file/file_system.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/win32/file.h"

namespace VX::File {

namespace {

struct ResultName {
  int64_t code;
  const char* name;
};

const ResultName kResultNames[] = {
    {NO_SUCH_DEVICE, "NO_SUCH_DEVICE"},
    {NO_SUCH_FILE, "NO_SUCH_FILE"},
    {EXISTENT_FILE, "EXISTENT_FILE"},
    {TOO_MANY_MOUNT_DEVICE, "TOO_MANY_MOUNT_DEVICE"},
    {INVALID_ARGUMENT, "INVALID_ARGUMENT"},
    {TOO_MANY_OPEN_FILE, "TOO_MANY_OPEN_FILE"},
    {BAD_FILE_DESCRIPTOR, "BAD_FILE_DESCRIPTOR"},
    {TOO_MANY_REQUEST, "TOO_MANY_REQUEST"},
    {INVALID_SAVE_MODE, "INVALID_SAVE_MODE"},
    {NOT_IMPLEMENTED, "NOT_IMPLEMENTED"},
    {TOO_MANY_FIND_FILE, "TOO_MANY_FIND_FILE"},
    {BAD_FIND_DESCRIPTOR, "BAD_FIND_DESCRIPTOR"},
    {ALLOC_MEMORY_FAILED, "ALLOC_MEMORY_FAILED"},
    {INVALID_OPERATION, "INVALID_OPERATION"},
    {NO_FILE_ENTRY, "NO_FILE_ENTRY"},
    {INTERNAL, "INTERNAL"},
    {SYSTEM, "SYSTEM"},
    {CANCELED, "CANCELED"},
    {FATAL, "FATAL"},
    {SAVE_UNFORMATTED, "SAVE_UNFORMATTED"},
    {SAVE_NOT_ENOUGH_SPACE, "SAVE_NOT_ENOUGH_SPACE"},
    {SAVE_EXISTENT_ENTRY, "SAVE_EXISTENT_ENTRY"},
    {SAVE_INVALID_DEVICE, "SAVE_INVALID_DEVICE"},
    {SAVE_DEVICE_UNAVAILABLE, "SAVE_DEVICE_UNAVAILABLE"},
    {SAVE_NON_EXISTENT_ENTRY, "SAVE_NON_EXISTENT_ENTRY"},
    {SAVE_NO_ENTRY, "SAVE_NO_ENTRY"},
    {SAVE_NOT_PERMITTED, "SAVE_NOT_PERMITTED"},
    {SAVE_BROKEN_ENTRY, "SAVE_BROKEN_ENTRY"},
    {SAVE_INTERNAL, "SAVE_INTERNAL"},
    {SAVE_NOT_OPENED, "SAVE_NOT_OPENED"},
    {0, nullptr},
};

FileSystem* gFileSystem = nullptr;

// Copies at most 259 characters.
void CopyPath(char* out, const char* in) {
  size_t n = std::strlen(in);
  if (n > kPathMax - 1) n = kPathMax - 1;
  std::memcpy(out, in, n);
  out[n] = 0;
}

bool IsSep(char c) { return c == '/' || c == '\\'; }

// False when ".." would climb above the start of the path.
bool StaysInside(const std::string& rel) {
  int depth = 0;
  size_t i = 0;
  while (i < rel.size()) {
    while (i < rel.size() && IsSep(rel[i])) ++i;
    size_t j = i;
    while (j < rel.size() && !IsSep(rel[j])) ++j;
    std::string part = rel.substr(i, j - i);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    i = j;
  }
  return true;
}

// The name filter of a host search, as a case-insensitive file system
// matches it: '*' any run, '?' any one character.
bool MatchFilter(const char* f, const char* n) {
  while (*f) {
    if (*f == '*') {
      while (*f == '*') ++f;
      if (!*f) return true;
      for (const char* s = n;; ++s) {
        if (MatchFilter(f, s)) return true;
        if (!*s) return false;
      }
    }
    if (!*n) return false;
    if (*f != '?' && std::tolower(static_cast<unsigned char>(*f)) != std::tolower(static_cast<unsigned char>(*n)))
      return false;
    ++f;
    ++n;
  }
  return *n == 0;
}

FileTime ToFileTime(const platform::win32::LocalTime& t) {
  FileTime f{};
  f.second = static_cast<uint8_t>(t.second);
  f.minute = static_cast<uint8_t>(t.minute);
  f.hour = static_cast<uint8_t>(t.hour);
  f.day = static_cast<uint8_t>(t.day);
  f.month = static_cast<uint8_t>(t.month);
  f.year = static_cast<uint16_t>(t.year - 2000);
  return f;
}

platform::win32::LocalTime FromFileTime(const FileTime& f) {
  return platform::win32::LocalTime{static_cast<int16_t>(f.year) + 2000, f.month, f.day, f.hour, f.minute, f.second};
}

void FillInformation(const platform::win32::PathInfo& pi, const char* name, FileInformation* out) {
  std::memset(out, 0, sizeof *out);
  out->size = pi.size;
  out->creation = ToFileTime(pi.creation);
  out->lastAccess = ToFileTime(pi.lastAccess);
  out->lastWrite = ToFileTime(pi.lastWrite);
  if (!pi.isSystem) {
    out->attributes = kAttrPresent | (pi.writable ? kAttrWritable : 0) | (pi.isFolder ? kAttrFolder : kAttrFile);
  }
  CopyPath(out->name, name);
}

}  // namespace

const char* GetResultName(int64_t code) {
  if (code >= 0) return "SUCCEEDED";
  for (const ResultName* r = kResultNames; r->code != 0; ++r)
    if (r->code == code) return r->name;
  return "NO_SUCH_ERROR";
}

uint32_t GetLastSystemError() { return gFileSystem ? gFileSystem->LastSystemError() : 0; }

FileSystem* GetFileSystem() { return gFileSystem; }
void SetFileSystem(FileSystem* fs) { gFileSystem = fs; }

int64_t SetDescriptorChunkSize(int32_t descriptor, uint32_t size) {
  return gFileSystem ? gFileSystem->SetChunkSize(descriptor, size) : BAD_FILE_DESCRIPTOR;
}

bool MatchPattern(const char* p, const char* n) {
  while (*p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '*') {
      while (*p == '*') ++p;
      if (!*p) return true;
      for (const char* s = n;; ++s) {
        if (MatchPattern(p, s)) return true;
        if (!*s) return false;
      }
    }
    if (!*n) return false;
    unsigned char ch = static_cast<unsigned char>(*n);
    if (c == '?') {
      ++p;
      ++n;
      continue;
    }
    if (c == '[') {
      const char* q = p + 1;
      bool negate = false, hit = false;
      if (*q == '^') {
        negate = true;
        ++q;
      }
      while (*q && *q != ']') {
        unsigned char lo = static_cast<unsigned char>(*q++);
        if (*q == '-' && q[1] == ']') {
          if (ch >= lo) hit = true;
          ++q;
        } else if (*q == '-' && q[1]) {
          unsigned char hi = static_cast<unsigned char>(q[1]);
          if (ch >= lo && ch <= hi) hit = true;
          q += 2;
        } else if (ch == lo) {
          hit = true;
        }
      }
      if (*q != ']') return false;  // a set without its end matches nothing
      if (hit == negate) return false;
      p = q + 1;
      ++n;
      continue;
    }
    if (c == '\\' && p[1]) c = static_cast<unsigned char>(*++p);
    if (ch != c) return false;
    ++p;
    ++n;
  }
  return *n == 0;
}

// ---- FileSystem ------------------------------------------------------------

int FileSystem::Init() {
  MutexInit(&lock_);
  nextNumber_ = 1;
  mounted_.count = freeDrivers_.count = 0;
  open_.count = freeDescriptors_.count = 0;
  openFinds_.count = freeFinds_.count = 0;
  for (auto& d : drivers_) freeDrivers_.PushBack(&d);
  for (auto& d : descriptors_) {
    d.number = -1;
    freeDescriptors_.PushBack(&d);
  }
  for (auto& f : finds_) {
    f.number = -1;
    freeFinds_.PushBack(&f);
  }
  initialised_ = true;
  return 1;
}

void FileSystem::Term() {
  if (!initialised_) return;
  // Host handles still open are closed so that nothing outlives the object.
  for (int i = 0; i < open_.count; ++i) {
    if (open_.items[i]->handle >= 0) platform::win32::FileClose(open_.items[i]->handle);
    open_.items[i]->handle = -1;
    open_.items[i]->number = -1;
  }
  for (int i = 0; i < openFinds_.count; ++i) {
    platform::win32::FolderSearchClose(openFinds_.items[i]->search);
    openFinds_.items[i]->search = nullptr;
    openFinds_.items[i]->number = -1;
  }
  MutexTerm(&lock_);
  initialised_ = false;
}

int64_t FileSystem::Mount(const char* deviceSpec, const char* targetPath) {
  const char* colon = std::strchr(deviceSpec, ':');
  size_t nameLen = colon ? static_cast<size_t>(colon - deviceSpec) : 0;
  if (nameLen >= kPathMax - 1) return INVALID_ARGUMENT;
  const char* tcolon = std::strchr(targetPath, ':');
  size_t tLen = tcolon ? static_cast<size_t>(tcolon - targetPath) : 0;
  if (tLen >= kPathMax - 1) return INVALID_ARGUMENT;
  std::string target(targetPath, tLen);
  bool drive = tLen == 1 && std::isalpha(static_cast<unsigned char>(targetPath[0]));
  bool smb = target == "smb";
  if (!(tLen == 0 || drive || target == "game" || target == "cache" || smb || target == "rom")) return NO_SUCH_DEVICE;
  DriverWin* d = TakeDriver();
  if (!d) return TOO_MANY_MOUNT_DEVICE;
  std::string name(deviceSpec, nameLen);
  std::string root(targetPath);
  if (smb) root.replace(0, 3, "net");
  d->Setup(this, name.c_str(), root.c_str());
  MutexGuard g(&lock_);
  mounted_.PushBack(d);
  return 0;
}

int64_t FileSystem::Unmount(const char* deviceSpec) {
  const char* colon = std::strchr(deviceSpec, ':');
  size_t nameLen = colon ? static_cast<size_t>(colon - deviceSpec) : 0;
  if (nameLen >= kPathMax - 1) return INVALID_ARGUMENT;
  std::string name(deviceSpec, nameLen);
  MutexGuard g(&lock_);
  DriverWin* d = static_cast<DriverWin*>(FindMountedDriver(name.c_str()));
  if (!d) return NO_SUCH_DEVICE;
  int64_t r = d->Unmount();
  if (r != 0) return r;
  mounted_.Remove(d);
  freeDrivers_.PushBack(d);
  return 0;
}

VraxFileDriver* FileSystem::FindMountedDriver(const char* deviceName) {
  MutexGuard g(&lock_);
  for (int i = 0; i < mounted_.count; ++i)
    if (std::strcmp(mounted_.items[i]->DeviceName(), deviceName) == 0) return mounted_.items[i];
  return nullptr;
}

Descriptor* FileSystem::FindDescriptor(int32_t number) {
  MutexGuard g(&lock_);
  for (int i = 0; i < open_.count; ++i)
    if (open_.items[i]->number == number) return open_.items[i];
  return nullptr;
}

::VX::File::FindDescriptor* FileSystem::FindFindDescriptor(int32_t number) {
  MutexGuard g(&lock_);
  for (int i = 0; i < openFinds_.count; ++i)
    if (openFinds_.items[i]->number == number) return openFinds_.items[i];
  return nullptr;
}

Descriptor* FileSystem::TakeDescriptor() {
  MutexGuard g(&lock_);
  return freeDescriptors_.PopFront();
}

::VX::File::FindDescriptor* FileSystem::TakeFindDescriptor() {
  MutexGuard g(&lock_);
  return freeFinds_.PopFront();
}

DriverWin* FileSystem::TakeDriver() {
  MutexGuard g(&lock_);
  return freeDrivers_.PopFront();
}

void FileSystem::ListDescriptor(Descriptor* d) {
  MutexGuard g(&lock_);
  open_.PushBack(d);
}

void FileSystem::ReturnDescriptor(Descriptor* d) {
  MutexGuard g(&lock_);
  d->number = -1;
  open_.Remove(d);
  freeDescriptors_.PushBack(d);
}

void FileSystem::ListFindDescriptor(::VX::File::FindDescriptor* d) {
  MutexGuard g(&lock_);
  openFinds_.PushBack(d);
}

void FileSystem::ReturnFindDescriptor(::VX::File::FindDescriptor* d) {
  MutexGuard g(&lock_);
  d->number = -1;
  openFinds_.Remove(d);
  freeFinds_.PushBack(d);
}

int32_t FileSystem::NextDescriptorNumber() {
  MutexGuard g(&lock_);
  int32_t n = nextNumber_;
  nextNumber_ = nextNumber_ == 0x7FFFFFFF ? 1 : nextNumber_ + 1;
  return n;
}

int64_t FileSystem::CancelDescriptor(int32_t number) {
  MutexGuard g(&lock_);
  Descriptor* d = FindDescriptor(number);
  if (!d) return BAD_FILE_DESCRIPTOR;
  d->Cancel();
  return 0;
}

int64_t FileSystem::SetChunkSize(int32_t number, uint32_t size) {
  MutexGuard g(&lock_);
  Descriptor* d = FindDescriptor(number);
  if (!d) return BAD_FILE_DESCRIPTOR;
  d->chunkSize = size;
  return 0;
}

// ---- DriverWin ------------------------------------------------------------

void DriverWin::Setup(FileSystem* owner, const char* deviceName, const char* root) {
  owner_ = owner;
  CopyPath(deviceName_, deviceName);
  CopyPath(root_, root);
  currentDirectory_[0] = 0;
}

bool DriverWin::BuildPath(const char* path, char* out) const {
  std::string full = std::string(root_) + currentDirectory_ + path;
  if (full.size() > kPathMax - 1) full.resize(kPathMax - 1);
  // Checked after the cut, which could turn a name like "..." into "..".
  const size_t rootLen = std::strlen(root_);
  if (full.size() > rootLen && !StaysInside(full.substr(rootLen))) return false;
  size_t o = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    if (IsSep(full[i])) {
      if (o > 0 && out[o - 1] == '/') continue;
      out[o++] = '/';
    } else {
      out[o++] = full[i];
    }
  }
  out[o] = 0;
  return true;
}

Descriptor* DriverWin::Lookup(int32_t descriptor) const {
  Descriptor* d = owner_->FindDescriptor(descriptor);
  return d && d->driver == this ? d : nullptr;
}

int64_t DriverWin::StoreError(int err, int64_t notFound, int64_t exists) const {
  owner_->SetLastSystemError(static_cast<uint32_t>(err));
  switch (platform::win32::ClassifyFileError(err)) {
    case platform::win32::FileErrorKind::kNone: return 0;
    case platform::win32::FileErrorKind::kNotFound: return notFound;
    case platform::win32::FileErrorKind::kExists: return exists;
    case platform::win32::FileErrorKind::kNotAFile: return INVALID_OPERATION;
    default: return SYSTEM;
  }
}

int64_t DriverWin::GetCurrentDirectory(uint32_t capacity, char* out) {
  if (capacity == 0 || !out) return 0;
  size_t n = std::strlen(currentDirectory_);
  if (n > capacity - 1) n = capacity - 1;
  std::memcpy(out, currentDirectory_, n);
  out[n] = 0;
  return 0;
}

int64_t DriverWin::Open(const char* path, int access, int disposition, int priority) {
  char host[kPathMax];
  if (!BuildPath(path, host)) return INVALID_ARGUMENT;
  int fd = -1;
  int err = platform::win32::FileOpen(host, access, disposition, &fd);
  if (int64_t r = StoreError(err, NO_SUCH_FILE, EXISTENT_FILE); r != 0) return r;
  Descriptor* d = owner_->TakeDescriptor();
  if (!d) {
    platform::win32::FileClose(fd);
    return TOO_MANY_OPEN_FILE;
  }
  d->number = owner_->NextDescriptorNumber();
  d->priority = priority;
  d->chunkSize = kDefaultChunkSize;
  d->cancel.store(0);
  d->driver = this;
  d->handle = fd;
  d->position = 0;
  owner_->ListDescriptor(d);
  return d->number;
}

int64_t DriverWin::Close(int32_t descriptor) {
  Descriptor* d = Lookup(descriptor);
  if (!d) return BAD_FILE_DESCRIPTOR;
  int err = platform::win32::FileClose(d->handle);
  owner_->SetLastSystemError(static_cast<uint32_t>(err));
  d->handle = -1;
  owner_->ReturnDescriptor(d);
  return err ? SYSTEM : 0;
}

int64_t DriverWin::Read(int32_t descriptor, void* buffer, uint32_t size) {
  Descriptor* d = Lookup(descriptor);
  if (!d) return BAD_FILE_DESCRIPTOR;
  const uint32_t chunk = d->chunkSize;
  uint32_t n = (chunk == 0 || chunk > size) ? size : chunk;
  size_t got = 0;
  int err = platform::win32::FileReadAt(d->handle, d->position, buffer, n, &got);
  owner_->SetLastSystemError(static_cast<uint32_t>(err));
  if (err) return SYSTEM;
  d->position += static_cast<int64_t>(got);
  return static_cast<int64_t>(got);
}

int64_t DriverWin::Write(int32_t descriptor, const void* buffer, uint32_t size) {
  Descriptor* d = Lookup(descriptor);
  if (!d) return BAD_FILE_DESCRIPTOR;
  size_t done = 0;
  int err = platform::win32::FileWriteAt(d->handle, d->position, buffer, size, &done);
  owner_->SetLastSystemError(static_cast<uint32_t>(err));
  d->position += static_cast<int64_t>(done);
  if (err) return SYSTEM;
  return static_cast<int64_t>(done);
}

int64_t DriverWin::Seek(int32_t descriptor, int64_t offset, int origin) {
  Descriptor* d = Lookup(descriptor);
  if (!d) return BAD_FILE_DESCRIPTOR;
  int64_t base = 0;
  if (origin == 1) {
    base = d->position;
  } else if (origin == 2) {
    int err = platform::win32::FileGetSize(d->handle, &base);
    if (err) {
      owner_->SetLastSystemError(static_cast<uint32_t>(err));
      return SYSTEM;
    }
  } else if (origin != 0) {
    return INVALID_ARGUMENT;
  }
  if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) {
    owner_->SetLastSystemError(EINVAL);
    return SYSTEM;
  }
  int64_t pos = 0;
  int err = platform::win32::FileSeek(d->handle, base + offset, 0, &pos);
  owner_->SetLastSystemError(static_cast<uint32_t>(err));
  if (err) return SYSTEM;
  d->position = pos;
  return pos;
}

int64_t DriverWin::GetSize(int32_t descriptor) {
  Descriptor* d = Lookup(descriptor);
  if (!d) return BAD_FILE_DESCRIPTOR;
  int64_t size = 0;
  int err = platform::win32::FileGetSize(d->handle, &size);
  owner_->SetLastSystemError(static_cast<uint32_t>(err));
  return err ? SYSTEM : size;
}

int64_t DriverWin::Delete(const char* path) {
  char host[kPathMax];
  if (!BuildPath(path, host)) return INVALID_ARGUMENT;
  return StoreError(platform::win32::PathDelete(host), NO_SUCH_FILE, SYSTEM);
}

int64_t DriverWin::Copy(const char* path, VraxFileDriver* other, const char* otherPath) {
  DriverWin* o = dynamic_cast<DriverWin*>(other);
  char from[kPathMax], to[kPathMax];
  if (!o || !BuildPath(path, from) || !o->BuildPath(otherPath, to)) return INVALID_ARGUMENT;
  return StoreError(platform::win32::PathCopy(from, to), SYSTEM, SYSTEM);
}

int64_t DriverWin::Move(const char* path, VraxFileDriver* other, const char* otherPath) {
  DriverWin* o = dynamic_cast<DriverWin*>(other);
  char from[kPathMax], to[kPathMax];
  if (!o || !BuildPath(path, from) || !o->BuildPath(otherPath, to)) return INVALID_ARGUMENT;
  return StoreError(platform::win32::PathMove(from, to), SYSTEM, SYSTEM);
}

int64_t DriverWin::SetCurrentDirectory(const char* path) {
  std::string p = path;
  if ((p.empty() || !IsSep(p.back())) && p.size() < 258) p += '/';
  if (!StaysInside(p)) return INVALID_ARGUMENT;
  std::string host = std::string(root_) + p;
  platform::win32::PathInfo info{};
  int64_t r = StoreError(platform::win32::PathGetInfo(host.c_str(), &info), NO_SUCH_FILE, SYSTEM);
  if (r != 0) return r;
  if (!info.isFolder) return INVALID_ARGUMENT;
  CopyPath(currentDirectory_, p.c_str());
  return 0;
}

int64_t DriverWin::GetInformation(const char* path, FileInformation* out) {
  char host[kPathMax];
  if (!BuildPath(path, host)) return INVALID_ARGUMENT;
  platform::win32::PathInfo info{};
  int64_t r = StoreError(platform::win32::PathGetInfo(host, &info), NO_SUCH_FILE, SYSTEM);
  if (r != 0) return r;
  const char* name = path;
  for (const char* s = path; *s; ++s)
    if (IsSep(*s)) name = s + 1;
  FillInformation(info, name, out);
  return 0;
}

int64_t DriverWin::SetFileTime(const char* path, const FileInformation* info) {
  char host[kPathMax];
  if (!BuildPath(path, host)) return INVALID_ARGUMENT;
  int err = platform::win32::PathSetTimes(host, FromFileTime(info->lastAccess), FromFileTime(info->lastWrite));
  return StoreError(err, SYSTEM, SYSTEM);
}

int64_t DriverWin::CreateDirectory(const char* path) {
  char host[kPathMax];
  if (!BuildPath(path, host)) return INVALID_ARGUMENT;
  return StoreError(platform::win32::FolderCreate(host), NO_SUCH_FILE, EXISTENT_FILE);
}

int64_t DriverWin::RemoveDirectory(const char* path) {
  char host[kPathMax];
  if (!BuildPath(path, host)) return INVALID_ARGUMENT;
  return StoreError(platform::win32::FolderRemove(host), NO_SUCH_FILE, SYSTEM);
}

int64_t DriverWin::FindFirst(const char* path, const char* pattern, FileInformation* out) {
  char host[kPathMax];
  if (!BuildPath(path, host)) return INVALID_ARGUMENT;
  std::string folder, filter;
  platform::win32::PathInfo info{};
  const bool wholeFolder = platform::win32::PathGetInfo(host, &info) == 0 && info.isFolder;
  if (wholeFolder) {
    if (std::strlen(host) + 2 > kPathMax - 1) return INVALID_ARGUMENT;
    folder = host;
    filter.assign(1, '*');
  } else {
    const char* slash = std::strrchr(host, '/');
    folder = slash ? std::string(host, static_cast<size_t>(slash - host) + 1) : std::string();
    filter = slash ? slash + 1 : host;
  }
  platform::win32::FolderSearch* search = nullptr;
  int err = platform::win32::FolderSearchOpen(folder.c_str(), &search);
  if (err) return StoreError(err, wholeFolder ? NO_FILE_ENTRY : NO_SUCH_FILE, SYSTEM);
  bool filterHit = false;
  std::string name;
  for (;;) {
    err = platform::win32::FolderSearchNext(search, &name, &info);
    if (err) {
      platform::win32::FolderSearchClose(search);
      if (err != ENOENT) return StoreError(err, SYSTEM, SYSTEM);
      owner_->SetLastSystemError(ENOENT);
      return (wholeFolder || filterHit) ? NO_FILE_ENTRY : NO_SUCH_FILE;
    }
    if (!MatchFilter(filter.c_str(), name.c_str())) continue;
    filterHit = true;
    if (MatchPattern(pattern, name.c_str())) break;
  }
  ::VX::File::FindDescriptor* fd = owner_->TakeFindDescriptor();
  if (!fd) {
    platform::win32::FolderSearchClose(search);
    return TOO_MANY_FIND_FILE;
  }
  FillInformation(info, name.c_str(), out);
  fd->number = owner_->NextDescriptorNumber();
  fd->driver = this;
  CopyPath(fd->folder, folder.c_str());
  CopyPath(fd->pattern, pattern);
  CopyPath(fd->filter, filter.c_str());
  fd->search = search;
  owner_->ListFindDescriptor(fd);
  return fd->number;
}

int64_t DriverWin::FindNext(int32_t findDescriptor, FileInformation* out) {
  ::VX::File::FindDescriptor* fd = owner_->FindFindDescriptor(findDescriptor);
  if (!fd || fd->driver != this) return BAD_FIND_DESCRIPTOR;
  std::string name;
  platform::win32::PathInfo info{};
  for (;;) {
    int err = platform::win32::FolderSearchNext(fd->search, &name, &info);
    if (err == ENOENT) return NO_FILE_ENTRY;
    if (err) return StoreError(err, SYSTEM, SYSTEM);
    if (MatchFilter(fd->filter, name.c_str()) && MatchPattern(fd->pattern, name.c_str())) break;
  }
  FillInformation(info, name.c_str(), out);
  return 0;
}

int64_t DriverWin::FindClose(int32_t findDescriptor) {
  ::VX::File::FindDescriptor* fd = owner_->FindFindDescriptor(findDescriptor);
  if (!fd || fd->driver != this) return BAD_FIND_DESCRIPTOR;
  platform::win32::FolderSearchClose(fd->search);
  fd->search = nullptr;
  owner_->ReturnFindDescriptor(fd);
  return 0;
}

}  // namespace VX::File
