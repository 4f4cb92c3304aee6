// Reading the ".tof" cue table and building the cues.
#include "field/skit/movie/cue_table.h"

#include <cstring>
#include <string>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "field/skit/movie/skit_movie_kit.h"
#include "platform/win32/file.h"

namespace Chat {

// Loads a skit movie's cue table in two separate stages: the file's bytes are checked and decoded
// into entries, and a later step turns neighbouring entries into frame ranges. The file reader
// pulls the whole file into memory and hands it to the parser, which writes its outputs only after
// the last check has passed. Loading does not build the cues, so the build step has to be run
// afterwards with the movie's frame count.
base::Status ParseCueTable(const uint8_t* data, size_t size, CueTableHeader* header,
                           std::vector<CueTableEntry>* entries) {
  if (size < sizeof(CueTableHeader)) return base::Error::At("cue table shorter than its 20-byte header", 0);
  if (std::memcmp(data, "CHTTOFF\0", 8) != 0) return base::Error::At("not a cue table (magic \"CHTTOFF\\0\")", 0);
  CueTableHeader h;
  std::memcpy(h.magic, data, 8);
  h.count = base::LoadU32LE(data + 8);
  h.unused = base::LoadU32LE(data + 12);
  h.size = base::LoadU32LE(data + 16);
  if (h.size != size)
    return base::Error::At(
        "size field " + std::to_string(h.size) + " differs from the file's length " + std::to_string(size), 16);
  // Dividing the room left avoids a product count * 8 that could wrap in 32 bits. A 44-byte file
  // has (44 - 20) / 8 = 3 places, so a count of 4 is refused; the subtraction cannot go below zero
  // after the first check.
  if (h.count > (size - sizeof(CueTableHeader)) / 8)
    return base::Error::At(std::to_string(h.count) + " entries do not fit the file", 8);
  std::vector<CueTableEntry> read(h.count);
  for (uint32_t i = 0; i < h.count; ++i) {
    const uint8_t* e = data + sizeof(CueTableHeader) + size_t(i) * 8;
    read[i] = {base::LoadU32LE(e), base::LoadU32LE(e + 4)};
  }
  *header = h;
  *entries = std::move(read);
  return {};
}

bool ReadCueTableFile(const char* path, CueTableHeader* header, std::vector<CueTableEntry>* entries) {
  int fd = -1;
  if (path == nullptr ||
      platform::win32::FileOpen(path, platform::win32::kFileAccessRead, platform::win32::kFileOpenExisting, &fd) != 0) {
    DebugPrintf("skit cue table %s: cannot be opened\n", path != nullptr ? path : "(none)");
    return false;
  }
  int64_t length = 0;
  std::vector<uint8_t> bytes;
  bool ok = platform::win32::FileGetSize(fd, &length) == 0 && length >= 0 && length <= (int64_t(1) << 30);
  if (ok) {
    bytes.resize(size_t(length));
    size_t got = 0;
    ok = platform::win32::FileReadAt(fd, 0, bytes.data(), bytes.size(), &got) == 0 && got == bytes.size();
  }
  // Closed before the result is looked at, so a failed size query or short read also gives the
  // descriptor back.
  platform::win32::FileClose(fd);
  if (!ok) {
    DebugPrintf("skit cue table %s: cannot be read\n", path);
    return false;
  }
  if (auto s = ParseCueTable(bytes.data(), bytes.size(), header, entries); !s) {
    DebugPrintf("skit cue table refused: %s\n", s.error().In(path).ToString().c_str());
    return false;
  }
  return true;
}

// Replaces the header and entries only; the state's cues stay as they were until they are rebuilt.
// The first use of the state also starts the kit.
bool ReadCueTable(const char* path) {
  SkitMovieState& s = GetSkitMovieState();
  return ReadCueTableFile(path, &s.cueHeader, &s.cueTable);
}

// Entries are not sorted or merged: first frames 40 and 40 give the earlier cue the range 40 to
// 39, which holds no frame.
void BuildSkitMovieCues(const std::vector<CueTableEntry>& entries, int32_t frameCount,
                        std::vector<SkitMovieCue>* cues) {
  cues->assign(entries.size(), SkitMovieCue{});
  for (size_t i = 0; i < entries.size(); ++i) {
    SkitMovieCue& c = (*cues)[i];
    c.index = int32_t(i);
    c.firstFrame = int32_t(entries[i].firstFrame);
    // Words of the file wrap as unsigned values do (a next first frame of 0
    // gives -1), never overflowing.
    c.lastFrame = i + 1 == entries.size() ? frameCount : int32_t(entries[i + 1].firstFrame - 1u);
    c.value = int32_t(entries[i].value);
  }
}

}  // namespace Chat
