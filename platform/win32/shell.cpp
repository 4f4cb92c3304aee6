#include "platform/win32/shell.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace plat {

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

}  // namespace

std::string GetLocalAppDataFolder() {
  std::string folder = EnvOrEmpty("XDG_DATA_HOME");
  if (folder.empty()) {
    std::string home = EnvOrEmpty("HOME");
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

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  if (path.empty() || path.back() == '/') return false;
  const std::string folder = ParentFolder(path);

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

}  // namespace plat
