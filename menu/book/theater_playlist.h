// The sound theater's playlist record: the entries of one title as the entry
// grid shows them, filled by the theater's builder for the title its menus
// show.
#pragma once
#include <cstdint>
#include <string>

struct TheaterPlaylistEntry {
  int32_t title;
  int32_t track;
  uint8_t unlocked;
  char name[1024];  // UTF-8, control codes removed
  char detail[1024];
};

struct TheaterPlaylist {
  static constexpr int32_t kMaxEntries = 1024;
  TheaterPlaylistEntry entries[kMaxEntries];
  int32_t count;
  int32_t title;

  // Rebuilds the playlist for `title`; false when nothing was built.
  bool Reset(int32_t title);

  // Reading and stepping (the menus' side).
  int32_t GetValue() const;
  bool StepTitle(int32_t delta, bool wrap);
  bool SetEntry(int32_t value);
  int32_t FindNearest(int32_t trackId) const;
  std::string GetTitleText() const;
  int32_t GetEntryId(int32_t index) const;
  const char* GetEntryText(int32_t index) const;
};

namespace menu::book {

// Who builds a playlist for a title: the sound theater's entry grid model,
// which sits above the facade that steps the playlist; app/ installs it.
// Without one a rebuild finds no entries.
using TheaterPlaylistBuilder = bool (*)(TheaterPlaylist* playlist, int32_t title);
void SetTheaterPlaylistBuilder(TheaterPlaylistBuilder builder);
TheaterPlaylistBuilder GetTheaterPlaylistBuilder();

}  // namespace menu::book
