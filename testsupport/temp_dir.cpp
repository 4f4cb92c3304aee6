// Temporary folders, files written into them and read back, and game data
// folders for tests.
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

bool WriteBytes(const std::string& path, const void* data, size_t size) {
  std::error_code ec;
  // The error code is not checked here: if the folder is absent, opening the file fails and the
  // check below reports it.
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  // Closing flushes the buffer, so the check after it also catches errors that appear only when
  // the last bytes are written.
  out.close();
  if (!out) ADD_FAILURE() << "cannot write " << path;
  return bool(out);
}

}  // namespace

TempDir::TempDir(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards. On
  // failure root_ stays empty.
  if (mkdtemp(pattern.data()))
    root_ = pattern + "/";
  else
    ADD_FAILURE() << "cannot make a temporary folder like " << pattern;
}

TempDir::~TempDir() { Remove(); }

// Emptying the source leaves one owner, so the folder is not deleted when the moved-from object
// dies.
TempDir::TempDir(TempDir&& other) noexcept : root_(std::exchange(other.root_, {})) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
  if (this != &other) {
    // The folder held so far is deleted first, as its path is about to be overwritten.
    Remove();
    root_ = std::exchange(other.root_, {});
  }
  return *this;
}

void TempDir::Remove() {
  // An empty root means nothing is owned, as after a move or a failed creation.
  if (root_.empty()) return;
  std::error_code ec;
  fs::remove_all(root_, ec);
  root_.clear();
}

bool TempDir::Write(const std::string& rel, const std::vector<uint8_t>& bytes) const {
  return WriteBytes(Path(rel), bytes.data(), bytes.size());
}

bool TempDir::WriteText(const std::string& rel, const std::string& text) const {
  return WriteBytes(Path(rel), text.data(), text.size());
}

bool TempDir::MakeFolder(const std::string& rel) const {
  std::error_code ec;
  fs::create_directories(Path(rel), ec);
  if (ec) ADD_FAILURE() << "cannot make " << Path(rel);
  return !ec;
}

DataFolder::DataFolder(const std::string& prefix) : dir_(prefix) { dir_.MakeFolder("Data64"); }

// This body runs before dir_ is destroyed, so the process leaves the folder before it is deleted.
// An empty previous_ means MakeCurrent never succeeded.
DataFolder::~DataFolder() {
  if (previous_.empty()) return;
  std::error_code ec;
  fs::current_path(previous_, ec);
}

bool DataFolder::Write(const std::string& rel, const std::vector<uint8_t>& bytes) const {
  return dir_.Write("Data64/" + rel, bytes);
}

bool DataFolder::MakeCurrent() {
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  if (!ec) fs::current_path(dir_.root(), ec);
  if (ec) {
    ADD_FAILURE() << "cannot change to " << dir_.root();
    return false;
  }
  // Only the first call records the starting folder; a second would otherwise save the temporary
  // folder as the place to return to.
  if (previous_.empty()) previous_ = here.string();
  return true;
}

// A file that cannot be opened reads as empty, with no test failure.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
