// The sound theater's track list and the entry grid's records.
#include "menu/book/theater/theater_models.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "menu/book/theater_playlist.h"
#include "menu/facade/facade_reads.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "ui/text/text_language.h"
#include "ui/text/text_slots.h"

namespace {

// Turns the raw theater list into fixed display records for the menus. The track list must be
// loaded first; after that, stepping or choosing an entry refills its rows, with a closed row
// showing one substitute text everywhere. Starting a row copies what the player display needs into
// one of two slots, music or voice, so the slots outlive a change of entry. Update then has to run
// regularly to count playing time and notice ended tracks. The playlist functions build the
// entries of one title in the same way but keep no state of their own.
constexpr uint32_t kClosedText = 30433;
// The first index is 1 for the wide-text languages, and the three columns are the cuts for lineA,
// lineB and lineC.
constexpr int32_t kListCuts[2][3] = {{50, 50, 18}, {30, 30, 10}};

// The result doubles as the player slot index, 0 or 1. Any other kind gives -2, which StartRow
// refuses before it can index the slots.
int32_t Category(int32_t track) {
  const int32_t kind = MenuIF::SoundTheaterGetTrackValue(track, 14);
  return kind == 0 ? 0 : kind == 1 || kind == 2 ? 1 : -2;
}

}  // namespace

// Copies whole UTF-8 characters while they fit beside the closing zero. With a capacity of 5 and
// two characters of 3 bytes, the first fits (3 of 4) and the second would need 6, so 3 bytes and
// the zero are written.
void CopyTheaterText(char* out, size_t capacity, const std::string& text) {
  if (!out || capacity == 0) return;
  size_t n = 0;
  while (n < text.size()) {
    // At least one byte is taken, so a byte with a lead length of 0 cannot hold the loop in place.
    const size_t step = std::max<size_t>(ui::text::Utf8LeadLength(uint8_t(text[n])), 1);
    // The first test stops at a character cut off by the end of the text, the second at the end of
    // the buffer.
    if (n + step > text.size() || n + step > capacity - 1) break;
    n += step;
  }
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

void TheaterTrackRow::Clear() { *this = TheaterTrackRow{}; }

// Puts row and entry back to -1, which makes IsValid false whatever track 0 means to the list.
void TheaterPlayerSlot::Clear() { *this = TheaterPlayerSlot{}; }

bool TheaterPlayerSlot::IsValid() const { return MenuIF::SoundTheaterHasTrack(track) && row != -1 && entry != -1; }

bool IsTheaterWideText() {
  const int language = GetTextLanguage();
  return language == 0 || language == 9 || language == 10;
}

void FillTheaterClosedTexts(TheaterTrackRow* row) {
  const std::string closed = MenuIF::facade::Text(kClosedText);
  // The sizes are taken here, where the members are still arrays; the pair keeps nothing but a
  // pointer.
  for (const auto& [out, size] : std::initializer_list<std::pair<char*, size_t>>{{row->name, sizeof row->name},
                                                                                 {row->lineA, sizeof row->lineA},
                                                                                 {row->lineB, sizeof row->lineB},
                                                                                 {row->lineC, sizeof row->lineC},
                                                                                 {row->text, sizeof row->text}})
    CopyTheaterText(out, size, closed);
}

// Expects a cleared row with its flags already set: the three lines are not written when the name
// is empty, and bit 3 of the flags picks the text.
void FillTheaterRowTexts(TheaterTrackRow* row, int32_t entry, int32_t track, const int32_t cuts[3]) {
  std::string name = SoundTheaterFormatTrackName(entry, track);
  PlainMenuText(&name);
  CopyTheaterText(row->name, sizeof row->name, name);
  if (!name.empty()) {
    // The lines are made from the name as stored, after control codes are removed and the buffer's
    // limit applied, so all four agree.
    CopyTheaterText(row->lineA, sizeof row->lineA, SoundTheaterFormatTrackLine(row->name, cuts[0], entry, track));
    CopyTheaterText(row->lineB, sizeof row->lineB, SoundTheaterFormatTrackLine(row->name, cuts[1], entry, track));
    CopyTheaterText(row->lineC, sizeof row->lineC, SoundTheaterFormatTrackLine(row->name, cuts[2], entry, track));
  }
  const bool second = (row->flags & 8) != 0;
  CopyTheaterText(row->text, sizeof row->text, MenuIF::SoundTheaterGetTrackText(track, second ? 4 : 3));
}

// ---- TheaterTrackList -----------------------------------------------------------

TheaterTrackList::TheaterTrackList() { Reset(); }

// Clears records and stops no sound. StopAll needs the tracks in the slots, so it has to run
// before this.
void TheaterTrackList::Reset() {
  entry_ = -1;
  rowCount_ = 0;
  entryOpen_ = true;
  for (TheaterTrackRow& r : rows_) r.Clear();
  for (TheaterPlayerSlot& s : slots_) s.Clear();
  currentSlot_ = -2;
}

// While the list is not ready the old state is kept. Reset sets entry_ to -1, so entry 0 has to be
// chosen after it.
bool TheaterTrackList::Load() {
  if (!MenuIF::SoundTheaterIsReady()) return false;
  Reset();
  entry_ = 0;
  return LoadEntry();
}

bool TheaterTrackList::LoadEntry() {
  // Clears just the rows of the previous entry, since those beyond are already empty. It therefore
  // has to come before rowCount_ is set to 0.
  for (uint32_t i = 0; i < rowCount_ && i < uint32_t(kRows); ++i) rows_[i].Clear();
  rowCount_ = 0;
  entryOpen_ = MenuIF::SoundTheaterIsEntryOpen(entry_);
  const int32_t tracks = MenuIF::SoundTheaterGetEntryValue2(entry_, 14);
  // The rows are fixed: an entry's further tracks are not shown.
  rowCount_ = uint32_t(std::clamp(tracks, 0, kRows));
  // An entry without tracks gives false but stays the current entry, so stepping can go on from
  // it.
  if (rowCount_ == 0) return false;
  const int32_t* cuts = kListCuts[IsTheaterWideText() ? 1 : 0];
  for (uint32_t i = 0; i < rowCount_; ++i) {
    TheaterTrackRow& r = rows_[i];
    const int32_t track = MenuIF::SoundTheaterGetEntryTrack(entry_, int32_t(i));
    r.index = int32_t(i);
    r.value = track;
    r.category = Category(track);
    r.length = uint32_t(MenuIF::SoundTheaterGetTrackValue(track, 9));
    const bool flag0 = MenuIF::SoundTheaterGetTrackValue(track, 8) != 0;
    // A track is playable when both its entry and the track itself are open. For example, a track
    // with flag 0, open and without a second text gets 3 + 4 = 7.
    r.flags = (flag0 ? 3u : 0u) | (entryOpen_ && MenuIF::SoundTheaterIsTrackOpen(track) ? 4u : 0u) |
              (MenuIF::SoundTheaterGetTrackValue(track, 6) != 0 ? 8u : 0u);
    // Three digits are the least, not the most: row 0 gives 001 and row 1023 gives 1024.
    std::snprintf(r.number, sizeof r.number, "%03d", int(i + 1));
    if (r.flags & 4)
      FillTheaterRowTexts(&r, entry_, track, cuts);
    else
      FillTheaterClosedTexts(&r);
  }
  return true;
}

// Lands on the first entry in list A of the new title, whichever entry of the old title was
// current.
bool TheaterTrackList::StepTitle(int32_t delta, bool wrap) {
  if (entry_ < 0 || delta == 0) return false;
  const int32_t n = MenuIF::SoundTheaterGetCount(1);
  // The sum is made in 64 bits, so a delta near the int32 limits cannot overflow.
  int64_t t = int64_t(MenuIF::SoundTheaterGetEntryValue(entry_, 3)) + delta;
  if (t < 0) t = wrap ? n - 1 : 0;
  if (t >= n) t = wrap ? 0 : n - 1;
  entry_ = MenuIF::SoundTheaterGetTitleEntryA(int32_t(std::max<int64_t>(t, 0)), 0);
  return LoadEntry();
}

// Overshooting goes to an end and is not taken modulo the count: with 5 entries, entry 3 plus 4
// gives 0 with wrap and 4 without. A step that is held at the end still reloads the entry.
bool TheaterTrackList::StepEntry(int32_t delta, bool wrap) {
  if (entry_ < 0 || delta == 0) return false;
  const int32_t n = MenuIF::SoundTheaterGetCount(2);
  int64_t e = int64_t(entry_) + delta;
  if (e < 0) e = wrap ? n - 1 : 0;
  if (e >= n) e = wrap ? 0 : n - 1;
  // With no entries the bounds above yield -1, which is raised to 0 because a negative entry_
  // means not loaded.
  entry_ = int32_t(std::max<int64_t>(e, 0));
  return LoadEntry();
}

// A refused number leaves the current entry and its rows as they were. Before a successful Load
// every number is refused.
bool TheaterTrackList::SetEntry(int32_t entry) {
  if (entry_ < 0 || entry < 0 || entry >= MenuIF::SoundTheaterGetCount(2)) return false;
  entry_ = entry;
  return LoadEntry();
}

// The category selects the slot, so a new music track replaces the music slot and leaves the voice
// slot alone.
bool TheaterTrackList::StartRow(int32_t i) {
  const TheaterTrackRow* r = Row(i);
  if (!r || !(r->flags & 4) || (r->category != 0 && r->category != 1)) return false;
  const int32_t c = r->category;
  currentSlot_ = c;
  MenuIF::SoundTheaterPrepareTrack(r->value, false);
  TheaterPlayerSlot& s = slots_[c];
  s.Clear();
  s.entry = entry_;
  s.track = r->value;
  s.row = i;
  // Marked as playing without asking the sound. If the track is not heard, the next Update sets
  // the slot to idle.
  s.state = 2;
  s.timer = 0;
  s.endsWithSound = r->flags & 1;
  s.length = r->length;
  // A copy, because the row is cleared when another entry is loaded while the track plays on.
  CopyTheaterText(s.text, sizeof s.text, r->lineC);
  return true;
}

// The timer counts calls, not time. Its cap of 359940 is 5999 seconds times 60, so it reads as
// time at 60 calls a second.
bool TheaterTrackList::Update() {
  if (entry_ < 0) return false;
  int32_t candidate = -1;
  for (int32_t i = 0; i < 2; ++i) {
    TheaterPlayerSlot& s = slots_[i];
    if (s.state != 2) continue;
    if (MenuIF::SoundTheaterIsTrackPlaying(s.track)) {
      s.timer = std::min(s.timer + 1, kTimerCap);
      // The later slot wins, so when both play the voice becomes the current slot. When neither
      // plays, the current slot stays.
      candidate = i;
    } else {
      // Entry, track, row and text are kept, so the slot remains valid and its text can still be
      // shown after the sound has ended.
      s.state = 0;
      s.timer = 0;
    }
  }
  if (candidate >= 0) currentSlot_ = candidate;
  return true;
}

// Clearing comes after the loop that uses the tracks. currentSlot_ is kept, so queries on the
// current slot then read an idle, invalid slot.
void TheaterTrackList::StopAll() {
  for (TheaterPlayerSlot& s : slots_)
    if (s.IsValid() && s.state != 0) MenuIF::SoundTheaterPlayTrack(s.track, 0);
  for (TheaterPlayerSlot& s : slots_) s.Clear();
}

// Any number but 0 and 1 means the current slot. Before a track has been started that is -2, and
// the result is null.
const TheaterPlayerSlot* TheaterTrackList::Slot(int32_t slot) const {
  const int32_t i = slot == 0 || slot == 1 ? slot : currentSlot_;
  return i == 0 || i == 1 ? &slots_[i] : nullptr;
}

bool TheaterTrackList::IsSlotPlaying(int32_t slot) const {
  const TheaterPlayerSlot* s = Slot(slot);
  return s && s->IsValid() && s->state == 2;
}
int32_t TheaterTrackList::GetSlotState(int32_t slot) const {
  const TheaterPlayerSlot* s = Slot(slot);
  return s ? s->state : 0;
}
uint32_t TheaterTrackList::GetSlotTimer(int32_t slot) const {
  const TheaterPlayerSlot* s = Slot(slot);
  return s ? s->timer : 0;
}
uint32_t TheaterTrackList::GetSlotLength(int32_t slot) const {
  const TheaterPlayerSlot* s = Slot(slot);
  return s && s->IsValid() ? s->length : 0;
}
// Gives a single space rather than null, so the result can be drawn without a test.
const char* TheaterTrackList::GetSlotText(int32_t slot) const {
  const TheaterPlayerSlot* s = Slot(slot);
  return s && s->IsValid() ? s->text : " ";
}
bool TheaterTrackList::HasCurrentSlot() const { return entry_ >= 0 && (currentSlot_ == 0 || currentSlot_ == 1); }
bool TheaterTrackList::IsTrackInSlot(int32_t track) const {
  for (const TheaterPlayerSlot& s : slots_)
    if (s.track == track && s.state != 0) return true;
  return false;
}

// The one bounds check behind the row getters; testing for negatives first makes the unsigned
// comparison valid.
const TheaterTrackRow* TheaterTrackList::Row(int32_t row) const {
  if (entry_ < 0 || row < 0 || uint32_t(row) >= rowCount_) return nullptr;
  return &rows_[row];
}
int32_t TheaterTrackList::GetTrackId(int32_t row) const {
  const TheaterTrackRow* r = Row(row);
  return r ? r->value : -1;
}
bool TheaterTrackList::HasFlag0(int32_t row) const {
  const TheaterTrackRow* r = Row(row);
  return r && (r->flags & 1);
}
bool TheaterTrackList::IsRowPlayable(int32_t row) const {
  const TheaterTrackRow* r = Row(row);
  return r && (r->flags & 4);
}
bool TheaterTrackList::HasSecondText(int32_t row) const {
  const TheaterTrackRow* r = Row(row);
  return r && (r->flags & 8);
}
// This and the text getters below return null for a bad row. Their pointers lead into the row
// itself, so the text changes with the next LoadEntry.
const char* TheaterTrackList::GetNumber(int32_t row) const {
  const TheaterTrackRow* r = Row(row);
  return r ? r->number : nullptr;
}
const char* TheaterTrackList::GetName(int32_t row) const {
  const TheaterTrackRow* r = Row(row);
  return r ? r->name : nullptr;
}
const char* TheaterTrackList::GetLineA(int32_t row) const {
  const TheaterTrackRow* r = Row(row);
  return r ? r->lineA : nullptr;
}
const char* TheaterTrackList::GetLineB(int32_t row) const {
  const TheaterTrackRow* r = Row(row);
  return r ? r->lineB : nullptr;
}
const char* TheaterTrackList::GetText(int32_t row) const {
  const TheaterTrackRow* r = Row(row);
  return r ? r->text : nullptr;
}
// Searches the current entry alone; if a track is listed twice, the first row is returned.
int32_t TheaterTrackList::FindTrack(int32_t track) const {
  if (entry_ < 0) return -1;
  for (uint32_t i = 0; i < rowCount_; ++i)
    if (rows_[i].value == track) return int32_t(i);
  return -1;
}

std::string TheaterTrackList::GetHeaderTitle() const {
  // entryOpen_ dates from the last LoadEntry, so an entry that opens later keeps its closed header
  // until it is loaded again.
  if (entry_ >= 0 && entryOpen_)
    return MenuIF::SoundTheaterGetTitleText(MenuIF::SoundTheaterGetEntryValue(entry_, 3), 2);
  return MenuIF::facade::Text(kClosedText);
}

std::string TheaterTrackList::GetHeaderEntry() const {
  if (entry_ >= 0 && entryOpen_) return MenuIF::SoundTheaterGetEntryText(entry_, 2);
  return MenuIF::facade::Text(kClosedText);
}

// ---- the entry grid's playlist ---------------------------------------------------

bool BuildTheaterPlaylist(TheaterPlaylist* p, int32_t title) {
  if (!p) return false;
  // Clears all records, also those past the new count, so nothing of a longer title remains.
  for (TheaterPlaylistEntry& e : p->entries) {
    e.title = 0;
    e.track = 0;
    e.unlocked = 0;
    e.name[0] = e.detail[0] = 0;
  }
  p->title = title;
  // The records are fixed: a title's further entries are not shown.
  p->count = std::clamp(MenuIF::SoundTheaterGetTitleValue2(title, 8), 0, TheaterPlaylist::kMaxEntries);
  for (int32_t i = 0; i < p->count; ++i) {
    TheaterPlaylistEntry& e = p->entries[i];
    const int32_t entry = MenuIF::SoundTheaterGetTitleEntryB(title, i);
    e.title = title;
    // The field named track receives the entry's number from the title's list B, not a track id.
    e.track = entry;
    e.unlocked = MenuIF::SoundTheaterIsEntryOpen(entry) ? 1 : 0;
    if (e.unlocked) {
      std::string name = MenuIF::SoundTheaterGetEntryText(entry, 3);
      PlainMenuText(&name);
      CopyTheaterText(e.name, sizeof e.name, name);
      CopyTheaterText(e.detail, sizeof e.detail, MenuIF::SoundTheaterGetEntryText(entry, 5));
    } else {
      const std::string closed = MenuIF::facade::Text(kClosedText);
      CopyTheaterText(e.name, sizeof e.name, closed);
      CopyTheaterText(e.detail, sizeof e.detail, closed);
    }
  }
  // False for a title without entries, though the playlist has been cleared and now carries that
  // title.
  return p->count > 0;
}

// When the list is not ready the playlist is left untouched, with its old records and count.
bool LoadTheaterPlaylist(TheaterPlaylist* p) {
  if (!p || !MenuIF::SoundTheaterIsReady()) return false;
  p->count = 0;
  p->title = 0;
  return BuildTheaterPlaylist(p, 0);
}
