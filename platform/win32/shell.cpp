#include "platform/win32/shell.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::win32 {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

void StripTrailingSlashes(std::string* s) {
  while (s->size() > 1 && s->back() == '/') s->pop_back();
}

// The folder part of a path ("." when there is none).
std::string ParentFolder(const std::string& path) {
  size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return "/";
  return path.substr(0, cut);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; failures are harmless (the data are
// already safe in the renamed file), so they are not reported.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

std::atomic<unsigned> gTempSerial{0};

// The home folder of the user running the process, from the password
// database; empty when it has none.
std::string HomeFromPasswordDatabase() {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(hint > 0 ? static_cast<size_t>(hint) : 16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_dir) return {};
  return found->pw_dir;
}

// The process id of a temporary file name "<file>.tmp.<pid>.<n>", or 0
// when the name is not one of those made for `file`.
long TempFileOwner(const std::string& name, const std::string& file) {
  const std::string prefix = file + ".tmp.";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  const char* p = name.c_str() + prefix.size();
  char* end = nullptr;
  long pid = std::strtol(p, &end, 10);
  if (end == p || pid <= 0 || *end != '.') return 0;
  const char* serial = end + 1;
  if (*serial == '\0') return 0;
  for (const char* c = serial; *c; ++c)
    if (*c < '0' || *c > '9') return 0;
  return pid;
}

}  // namespace

std::string GetLocalAppDataFolder() {
  std::string folder = EnvOrEmpty("XDG_DATA_HOME");
  if (folder.empty()) {
    std::string home = EnvOrEmpty("HOME");
    StripTrailingSlashes(&home);
    if (home.empty()) home = HomeFromPasswordDatabase();
    StripTrailingSlashes(&home);
    if (home.empty()) {
      folder = ".local/share";
    } else {
      folder = home.back() == '/' ? home + ".local/share" : home + "/.local/share";
    }
  }
  StripTrailingSlashes(&folder);
  return folder;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool CreateDirectories(const std::string& path) {
  if (path.empty()) return false;
  // Make every prefix that ends before a '/', then the whole path.
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    std::string prefix = path.substr(0, pos);
    if (!prefix.empty() && prefix.back() != '/') mkdir(prefix.c_str(), 0777);
  }
  mkdir(path.c_str(), 0777);
  return IsDirectory(path);
}

int RemoveStaleTempFiles(const std::string& path) {
  if (path.empty() || path.back() == '/') return 0;
  const std::string folder = ParentFolder(path);
  const size_t cut = path.find_last_of('/');
  const std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  const long self = static_cast<long>(getpid());
  while (struct dirent* e = readdir(dir)) {
    long pid = TempFileOwner(e->d_name, file);
    // A writer that is still running may be about to rename its file.
    if (pid == 0 || pid == self) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    if (unlink((folder + "/" + e->d_name).c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

Result<std::string> ReadRegularFile(const std::string& path, size_t maxBytes) {
  // Non-blocking open, so that a pipe without a writer cannot hold us up;
  // anything but a plain file is refused before a byte is read.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return base::Error::At(std::string("cannot open: ") + std::strerror(errno), 0, path);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return base::Error::At("not a regular file", 0, path);
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    close(fd);
    return base::Error::At("larger than " + std::to_string(maxBytes) + " bytes", maxBytes, path);
  }
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      close(fd);
      return base::Error::At(std::string("read failed: ") + std::strerror(err), out.size(), path);
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (static_cast<size_t>(n) > maxBytes - out.size()) {
      close(fd);
      return base::Error::At("larger than " + std::to_string(maxBytes) + " bytes", maxBytes, path);
    }
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return out;
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  if (path.empty() || path.back() == '/') return false;
  const std::string folder = ParentFolder(path);
  RemoveStaleTempFiles(path);

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp.%ld.%u", static_cast<long>(getpid()), gTempSerial.fetch_add(1));
    temp = path + suffix;
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = WriteAll(fd, static_cast<const unsigned char*>(data), size);
  ok = ok && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace platform::win32
