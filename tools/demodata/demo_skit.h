// The demo skits: the skit list "chat/chat.dat" with three skits offered from
// the start of the story, their packs (subtitles in English and Japanese)
// and the skit script "chat/chat.so" with its end routine. Their title
// texts (ids 14-16) and the skip question (10017, 10036) are demo texts.
#pragma once
#include <string>
#include <vector>

#include "tools/fps4_writer.h"

namespace tools::demodata {

// Appends the entries of the "chat" archive; with `damaged` the skit list's
// first record names a condition set past its table.
bool AddDemoSkitEntries(std::vector<Fps4Entry>* entries, bool damaged);

// Writes the skit movies and cue tables (each skit with its "_us" twin)
// and the skit voice bank as plain files in FOLDER/chat_swf.
bool WriteDemoSkitMovies(const std::string& folder);

}  // namespace tools::demodata
