// The sound theater's models: `TheaterTrackList`, the tracks of one entry as
// ready-made display rows with two player slots (0 music, 1 voice) that
// start tracks and time them, for the main list and the track picker; the
// builder of `TheaterPlaylist`, the entries of one title for the entry grid;
// and the row and slot records the program shares. All list data come
// through the menu facade's sound theater operations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct TheaterPlaylist;

// Texts are cut on a character boundary to their buffers.
void CopyTheaterText(char* out, size_t capacity, const std::string& text);

struct TheaterTrackRow {
  int32_t index = -1;  // -1: an empty row
  int32_t value = 0;   // track id (the program: also a category id below 0)
  uint32_t length = 0;
  int32_t category = -2;  // 0 music, 1 voice, -1 command, -2 none
  uint32_t flags = 0;     // bit 0 track bit 0, 1 a copy (the program's switch A), 2 playable, 3 second text, 4 link
  char number[16] = {};
  char name[1024] = {};
  char lineA[512] = {};
  char lineB[512] = {};
  char lineC[512] = {};
  char text[1024] = {};
  void Clear();
};

struct TheaterPlayerSlot {
  int32_t entry = -1;
  int32_t track = 0;
  int32_t row = -1;
  int32_t state = 0;  // 0 idle, 1 paused, 2 playing (a just-stopped slot keeps 2 with timer 0)
  uint32_t timer = 0;
  uint32_t length = 0;
  uint8_t endsWithSound = 0;
  uint8_t linked = 0;
  char text[1026] = {};
  void Clear();
  // Its track is known to the list, its row and entry are set.
  bool IsValid() const;
};

// The text language is a wide-text one (0, 9 or 10): the shorter cuts.
bool IsTheaterWideText();
// The row texts of a playable track: the name (control codes removed) and
// its three cuts; an empty name leaves the cuts empty.
void FillTheaterRowTexts(TheaterTrackRow* row, int32_t entry, int32_t track, const int32_t cuts[3]);
// Every text of the row is text 30433.
void FillTheaterClosedTexts(TheaterTrackRow* row);

class TheaterTrackList {
 public:
  static constexpr int32_t kRows = 1024;
  // The timer's cap: 99 minutes 59 seconds.
  static constexpr uint32_t kTimerCap = 359940;

  TheaterTrackList();
  void Reset();
  bool Load();
  bool LoadEntry();
  bool StepTitle(int32_t delta, bool wrap);
  bool StepEntry(int32_t delta, bool wrap);
  bool SetEntry(int32_t entry);
  bool StartRow(int32_t row);
  bool Update();
  void StopAll();

  // Slot 0 or 1, else the current slot (the default without one).
  bool IsSlotPlaying(int32_t slot) const;
  int32_t GetSlotState(int32_t slot) const;
  uint32_t GetSlotTimer(int32_t slot) const;
  uint32_t GetSlotLength(int32_t slot) const;
  const char* GetSlotText(int32_t slot) const;
  bool HasCurrentSlot() const;
  bool IsTrackInSlot(int32_t track) const;

  int32_t GetEntry() const { return entry_; }
  uint32_t GetRowCount() const { return entry_ < 0 ? 0 : rowCount_; }
  int32_t GetTrackId(int32_t row) const;
  bool HasFlag0(int32_t row) const;
  bool IsRowPlayable(int32_t row) const;
  bool HasSecondText(int32_t row) const;
  const char* GetNumber(int32_t row) const;
  const char* GetName(int32_t row) const;
  const char* GetLineA(int32_t row) const;
  const char* GetLineB(int32_t row) const;
  const char* GetText(int32_t row) const;
  int32_t FindTrack(int32_t track) const;
  std::string GetHeaderTitle() const;
  std::string GetHeaderEntry() const;

  int32_t currentSlot() const { return currentSlot_; }
  const TheaterPlayerSlot& slot(int32_t i) const { return slots_[i]; }
  bool entryOpen() const { return entryOpen_; }

 private:
  const TheaterTrackRow* Row(int32_t row) const;
  const TheaterPlayerSlot* Slot(int32_t slot) const;

  int32_t entry_ = -1;
  TheaterTrackRow rows_[kRows];
  uint32_t rowCount_ = 0;
  bool entryOpen_ = true;
  TheaterPlayerSlot slots_[2];
  int32_t currentSlot_ = -2;
};

// The entry grid's records for the playlist's title (app/ installs it as
// the playlist's builder).
bool BuildTheaterPlaylist(TheaterPlaylist* playlist, int32_t title);
// Clears the playlist and builds it for title 0; false unless the theater
// list is ready.
bool LoadTheaterPlaylist(TheaterPlaylist* playlist);
