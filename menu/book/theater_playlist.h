// The sound theater's playlist record (the tracks of one title, filled by
// the theater for the title its menus show) and the theater's queries on its
// titles, tracks and entries. Until the theater's list comes, the queries
// answer nothing and a rebuild finds no entries; a source installed with
// SetSoundTheaterSource answers instead.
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

// The theater's answers; a missing one answers 0, an empty text or false.
struct SoundTheaterSource {
  int32_t (*count)(int32_t kind) = nullptr;
  int32_t (*entryValue)(int32_t value, int32_t field) = nullptr;
  int32_t (*entryValue2)(int32_t entry, int32_t field) = nullptr;
  int32_t (*trackValue)(int32_t track, int32_t field) = nullptr;
  uint32_t (*titleText)(int32_t title, int32_t field) = nullptr;  // a text id
  uint32_t (*trackText)(int32_t track, int32_t field) = nullptr;  // a text id
  bool (*reset)(TheaterPlaylist* playlist, int32_t title) = nullptr;
};
void SetSoundTheaterSource(const SoundTheaterSource& source);
const SoundTheaterSource& GetSoundTheaterSource();

}  // namespace menu::book
