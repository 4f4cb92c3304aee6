// Temporary folders for tests: a fresh folder under the system's temporary
// folder, filled with files (folders on the way are made), and removed with
// everything in it when its guard goes. Reading a file back whole, and a
// game data folder (a Data64 folder the test can make current).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  // A new folder named PREFIX followed by six random characters; a test
  // failure is recorded when it cannot be made.
  explicit TempDir(const std::string& prefix = "kw_");
  ~TempDir();
  TempDir(TempDir&& other) noexcept;
  TempDir& operator=(TempDir&& other) noexcept;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending in '/' (empty after a move).
  const std::string& root() const { return root_; }
  // A path below the folder.
  std::string Path(const std::string& rel) const { return root_ + rel; }
  // Writes a file below the folder, making the folders on the way; a test
  // failure is recorded when it cannot be written.
  bool Write(const std::string& rel, const std::vector<uint8_t>& bytes) const;
  bool WriteText(const std::string& rel, const std::string& text) const;
  // Makes a folder below the folder (and those on the way).
  bool MakeFolder(const std::string& rel) const;

 private:
  void Remove();
  std::string root_;
};

// A temporary game folder: its Data64 folder holds the game's data files,
// written by name below Data64; MakeCurrent changes the working folder to it
// and the guard changes back before the folder goes.
class DataFolder {
 public:
  explicit DataFolder(const std::string& prefix = "kw_data_");
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  const TempDir& dir() const { return dir_; }
  const std::string& root() const { return dir_.root(); }
  // Writes Data64/<rel>.
  bool Write(const std::string& rel, const std::vector<uint8_t>& bytes) const;
  // The game folder becomes the working folder until the guard goes.
  bool MakeCurrent();

 private:
  TempDir dir_;
  std::string previous_;
};

// The whole file (empty when it cannot be read).
std::string ReadText(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);

}  // namespace testsupport
