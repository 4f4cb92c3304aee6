// The skit movie's cue table (".tof", beside the movie): a 20-byte header
// ("CHTTOFF\0", the entry count N, a word not read, the file's size) and N
// entries {first frame, value word}; and the cues built from it, which
// cover the movie from the first entry's frame to its last frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"
#include "field/skit/movie/chat_movie.h"

struct CueTableHeader {
  char magic[8];
  uint32_t count;
  uint32_t unused;
  uint32_t size;
};
static_assert(sizeof(CueTableHeader) == 20);
struct CueTableEntry {
  uint32_t firstFrame;
  uint32_t value;
};

namespace Chat {

// A whole ".tof" file image: the magic byte for byte (with its zero), the
// size field equal to the image's length and N entries inside it (checked
// before anything is allocated). Nothing is changed on failure.
base::Status ParseCueTable(const uint8_t* data, size_t size, CueTableHeader* header,
                           std::vector<CueTableEntry>* entries);
// Reads the plain file at `path` ('\' separators, parts matched without
// regard to case) and parses it; the reason is logged on failure.
bool ReadCueTableFile(const char* path, CueTableHeader* header, std::vector<CueTableEntry>* entries);
// ReadCueTableFile into the skit movie state's cue table.
bool ReadCueTable(const char* path);

// One cue per entry: entry i's first frame to the next entry's first frame
// - 1, the last to `frameCount`; the value word copied; shown flag and text
// zero.
void BuildSkitMovieCues(const std::vector<CueTableEntry>& entries, int32_t frameCount, std::vector<SkitMovieCue>* cues);

}  // namespace Chat
