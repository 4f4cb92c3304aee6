#include "platform/win32/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace platform::win32 {

namespace {

bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Finds an entry of `folder` equal to `name` without regard to case.
bool FindNoCase(const std::string& folder, const std::string& name, std::string* found) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return false;
  bool ok = false;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      *found = e->d_name;
      ok = true;
      break;
    }
  }
  closedir(d);
  return ok;
}

LocalTime ToLocal(time_t t) {
  tm b{};
  localtime_r(&t, &b);
  return LocalTime{b.tm_year + 1900, b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec};
}

timespec FromLocal(const LocalTime& l) {
  tm b{};
  b.tm_year = l.year - 1900;
  b.tm_mon = l.month - 1;
  b.tm_mday = l.day;
  b.tm_hour = l.hour;
  b.tm_min = l.minute;
  b.tm_sec = l.second;
  b.tm_isdst = -1;
  timespec ts{};
  ts.tv_sec = mktime(&b);
  return ts;
}

void FillInfo(const struct stat& st, PathInfo* out) {
  out->size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  out->creation = ToLocal(st.st_ctime);
  out->lastAccess = ToLocal(st.st_atime);
  out->lastWrite = ToLocal(st.st_mtime);
  out->isFolder = S_ISDIR(st.st_mode);
  out->isFile = S_ISREG(st.st_mode);
  out->isSystem = !out->isFolder && !out->isFile;
  out->writable = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

int CopyContents(int in, int out) {
  std::vector<char> buf(1 << 16);
  for (;;) {
    ssize_t n = read(in, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    size_t done = 0;
    while (done < static_cast<size_t>(n)) {
      ssize_t w = write(out, buf.data() + done, static_cast<size_t>(n) - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (w == 0) return EIO;
      done += static_cast<size_t>(w);
    }
  }
}

}  // namespace

std::string ResolvePath(const char* path) {
  std::string p = path ? path : "";
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.empty() || Exists(p)) return p;

  std::string out;
  size_t i = 0;
  if (p[0] == '/') {
    out = "/";
    i = 1;
  }
  bool matching = true;
  while (i < p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    std::string sep = j < p.size() ? "/" : "";
    if (part.empty()) {
      out += sep;
    } else if (!matching || part == "." || part == "..") {
      out += part + sep;
    } else if (Exists(out + part)) {
      out += part + sep;
    } else {
      std::string found;
      if (FindNoCase(out, part, &found)) {
        out += found + sep;
      } else {
        // Nothing below a missing part can exist: keep the rest as written.
        out += part + sep;
        matching = false;
      }
    }
    i = j + 1;
  }
  if (p.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
  return out;
}

FileErrorKind ClassifyFileError(int err) {
  switch (err) {
    case 0: return FileErrorKind::kNone;
    case ENOENT:
    case ENOTDIR: return FileErrorKind::kNotFound;
    case EEXIST: return FileErrorKind::kExists;
    case kErrNotAFile: return FileErrorKind::kNotAFile;
    default: return FileErrorKind::kOther;
  }
}

int FileOpen(const char* path, int access, int disposition, int* outFd) {
  int flags = O_CLOEXEC;
  const bool rd = (access & kFileAccessRead) != 0, wr = (access & kFileAccessWrite) != 0;
  flags |= wr ? (rd ? O_RDWR : O_WRONLY) : O_RDONLY;
  switch (disposition) {
    case kFileCreateNew: flags |= O_CREAT | O_EXCL; break;
    case kFileCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case kFileOpenExisting: break;
    case kFileOpenAlways: flags |= O_CREAT; break;
    case kFileTruncateExisting:
      if (!wr) return EINVAL;
      flags |= O_TRUNC;
      break;
    default: return EINVAL;
  }
  std::string host = ResolvePath(path);
  // Only plain files are opened: a device, pipe or socket is refused before
  // the open (which could block or act on the device), and the open itself
  // does not block in case one takes the path's place in between.
  struct stat st;
  if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : kErrNotAFile;
  int fd;
  do {
    fd = open(host.c_str(), flags | O_NONBLOCK, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ENXIO ? kErrNotAFile : errno;
  int err = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : !S_ISREG(st.st_mode) ? kErrNotAFile : 0;
  if (!err && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) err = errno;
  if (err) {
    close(fd);
    return err;
  }
  *outFd = fd;
  return 0;
}

int FileClose(int fd) { return close(fd) == 0 ? 0 : errno; }

namespace {

// Repeats a positioned transfer of `size` bytes until all are done, the file
// ends (a zero count) or an error other than an interruption; `transfer`
// moves bytes from offset `done` of the caller's buffer at file offset `at`.
template <class Transfer>
int TransferAt(int64_t pos, size_t size, size_t* outDone, Transfer transfer) {
  size_t done = 0;
  *outDone = 0;
  if (pos < 0) return EINVAL;
  while (done < size) {
    ssize_t n = transfer(done, static_cast<off_t>(pos + static_cast<int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      *outDone = done;
      return errno;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  *outDone = done;
  return 0;
}

}  // namespace

int FileReadAt(int fd, int64_t pos, void* buf, size_t size, size_t* outRead) {
  char* p = static_cast<char*>(buf);
  return TransferAt(pos, size, outRead, [&](size_t done, off_t at) { return pread(fd, p + done, size - done, at); });
}

int FileWriteAt(int fd, int64_t pos, const void* buf, size_t size, size_t* outWritten) {
  const char* p = static_cast<const char*>(buf);
  return TransferAt(pos, size, outWritten,
                    [&](size_t done, off_t at) { return pwrite(fd, p + done, size - done, at); });
}

int FileSeek(int fd, int64_t offset, int whence, int64_t* outPos) {
  int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
  if (w < 0) return EINVAL;
  off_t r = lseek(fd, static_cast<off_t>(offset), w);
  if (r < 0) return errno;
  *outPos = static_cast<int64_t>(r);
  return 0;
}

int FileGetSize(int fd, int64_t* outSize) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  *outSize = static_cast<int64_t>(st.st_size);
  return 0;
}

int PathGetInfo(const char* path, PathInfo* out) {
  std::string host = ResolvePath(path);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return errno;
  FillInfo(st, out);
  return 0;
}

int PathSetTimes(const char* path, const LocalTime& lastAccess, const LocalTime& lastWrite) {
  std::string host = ResolvePath(path);
  timespec ts[2] = {FromLocal(lastAccess), FromLocal(lastWrite)};
  return utimensat(AT_FDCWD, host.c_str(), ts, 0) == 0 ? 0 : errno;
}

int PathDelete(const char* path) {
  std::string host = ResolvePath(path);
  return unlink(host.c_str()) == 0 ? 0 : errno;
}

int PathCopy(const char* from, const char* to) {
  std::string src = ResolvePath(from), dst = ResolvePath(to);
  int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat st;
  int serr = fstat(in, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : !S_ISREG(st.st_mode) ? EINVAL : 0;
  if (serr) {
    close(in);
    return serr;
  }
  int out = open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
  if (out < 0) {
    int err = errno;
    close(in);
    return err;
  }
  int err = CopyContents(in, out);
  close(in);
  if (close(out) != 0 && err == 0) err = errno;
  return err;
}

int PathMove(const char* from, const char* to) {
  std::string src = ResolvePath(from), dst = ResolvePath(to);
  if (rename(src.c_str(), dst.c_str()) == 0) return 0;
  if (errno != EXDEV) return errno;
  int err = PathCopy(src.c_str(), dst.c_str());
  if (err) return err;
  return unlink(src.c_str()) == 0 ? 0 : errno;
}

int FolderCreate(const char* path) {
  std::string host = ResolvePath(path);
  return mkdir(host.c_str(), 0755) == 0 ? 0 : errno;
}

int FolderRemove(const char* path) {
  std::string host = ResolvePath(path);
  return rmdir(host.c_str()) == 0 ? 0 : errno;
}

struct FolderSearch {
  DIR* dir = nullptr;
  std::string folder;
};

int FolderSearchOpen(const char* folder, FolderSearch** out) {
  std::string host = ResolvePath(folder);
  DIR* d = opendir(host.empty() ? "." : host.c_str());
  if (!d) return errno;
  FolderSearch* s = new (std::nothrow) FolderSearch;
  if (!s) {
    closedir(d);
    return ENOMEM;
  }
  s->dir = d;
  s->folder = host.empty() ? "." : host;
  if (s->folder.back() != '/') s->folder += '/';
  *out = s;
  return 0;
}

int FolderSearchNext(FolderSearch* s, std::string* name, PathInfo* info) {
  errno = 0;
  dirent* e = readdir(s->dir);
  if (!e) return errno ? errno : ENOENT;
  *name = e->d_name;
  struct stat st;
  if (stat((s->folder + e->d_name).c_str(), &st) == 0) {
    FillInfo(st, info);
  } else {
    *info = PathInfo{};
    info->isSystem = true;  // a dangling link: nothing to report about it
  }
  return 0;
}

void FolderSearchClose(FolderSearch* s) {
  if (!s) return;
  if (s->dir) closedir(s->dir);
  delete s;
}

}  // namespace platform::win32
