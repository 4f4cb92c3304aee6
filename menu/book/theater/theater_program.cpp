// The sound theater's program and its sequencer.
#include "menu/book/theater/theater_program.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "menu/facade/facade_reads.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"

namespace {

// Keeps a program of tracks and commands in step with the save block and plays it on a music slot
// and a voice slot. Load fills the rows from the saved ids, and edits change both the row and the
// save block. StartPosition fills the slot matching the track's category and, for a linked
// position, calls RunFrom, which runs commands until it meets a track. Update is meant for once a
// frame: it counts the wait and the slot timers and starts the next position when a slot is idle.
// wait_, lastStarted_ and the slots' rows carry the sequence from frame to frame.
constexpr int32_t kWaits[5] = {0, 60, 300, 600, 1800};
// Character limits for a row's lines, the second set for wide text. The first line shrinks from 50
// to 30, the short one used as slot text from 18 to 10.
constexpr int32_t kProgramCuts[2][3] = {{50, 30, 18}, {30, 18, 10}};

}  // namespace

TheaterProgram::TheaterProgram() { Reset(); }

// Only the object's own state is emptied: the save block is not written and no sound is stopped.
void TheaterProgram::Reset() {
  totalLength_ = 0;
  loaded_ = running_ = false;
  wait_ = 0;
  currentSlot_ = -2;
  lastStarted_ = -1;
  starting_ = -1;
  for (TheaterTrackRow& r : rows_) r.Clear();
  for (TheaterPlayerSlot& s : slots_) s.Clear();
}

bool TheaterProgram::Load() {
  // Tested before Reset, so a failed Load leaves the rows and slots as they were.
  if (!MenuIF::SoundTheaterIsReady()) return false;
  Reset();
  loaded_ = true;
  LoadAll();
  totalLength_ = ComputeTotal();
  return true;
}

void TheaterProgram::LoadPosition(int32_t p) {
  if (p < 0 || p >= kRows) return;
  TheaterTrackRow& r = rows_[p];
  r.Clear();
  const int32_t v = MenuIF::SoundTheaterGetTitleInt(p);
  r.index = p;
  // -2 marks an empty position and stays if the id is 0; -1 marks a command, 0 music and 1 a
  // voice.
  r.category = -2;
  std::snprintf(r.number, sizeof r.number, "%03d", int(p + 1));
  if (v == 0) return;
  if (v < 0) {
    r.value = v;
    r.category = -1;
    const std::string name = MenuIF::SoundTheaterGetCategoryNameById(v);
    for (char* out : {r.name, r.lineA, r.lineB, r.lineC}) CopyTheaterText(out, 512, name);
    return;
  }
  if (MenuIF::SoundTheaterGetTrackValue(v, 1) == 0) {
    // The list no longer has the track: the position is cleared.
    MenuIF::SoundTheaterSetTitleInt(p, 0);
    MenuIF::SoundTheaterSetFlagA(p, false);
    MenuIF::SoundTheaterSetFlagB(p, false);
    r.Clear();
    return;
  }
  r.value = v;
  r.category = SoundTheaterTrackCategory(v);
  if (r.category != 0 && r.category != 1) r.category = -2;
  r.length = uint32_t(MenuIF::SoundTheaterGetTrackValue(v, 9));
  // Bit 4 says the track is open. Bits 2 (switch A) and 16 (link) are not read from the save block
  // here; the toggles set them in memory.
  r.flags = (MenuIF::SoundTheaterGetTrackValue(v, 8) != 0 ? 1u : 0u) | (MenuIF::SoundTheaterIsTrackOpen(v) ? 4u : 0u) |
            (MenuIF::SoundTheaterGetTrackValue(v, 6) != 0 ? 8u : 0u);
  if (r.flags & 4)
    FillTheaterRowTexts(&r, MenuIF::SoundTheaterGetTrackValue(v, 3), v, kProgramCuts[IsTheaterWideText() ? 1 : 0]);
  else
    FillTheaterClosedTexts(&r);
}

void TheaterProgram::LoadAll() {
  for (TheaterTrackRow& r : rows_) r.Clear();
  for (int32_t p = 0; p < kPositions; ++p) LoadPosition(p);
}

uint32_t TheaterProgram::ComputeTotal() const {
  // Summed in 64 bits and held at UINT32_MAX, so a long program cannot wrap to a small total.
  // Commands and closed tracks add nothing.
  uint64_t total = 0;
  for (int32_t p = 0; p < kPositions; ++p)
    if (rows_[p].value > 0 && (rows_[p].flags & 4)) total += rows_[p].length;
  return uint32_t(std::min<uint64_t>(total, UINT32_MAX));
}

// ---- editing ---------------------------------------------------------------------

bool TheaterProgram::SetPosition(int32_t p, int32_t id) {
  if (!loaded_) return false;
  if (p == -1) {
    // -1 asks for the first empty position. A full program leaves p at -1, and nothing is written.
    for (int32_t i = 0; i < kPositions && p == -1; ++i)
      if (MenuIF::SoundTheaterGetTitleInt(i) == 0) p = i;
    if (p == -1) return false;
  }
  if (p < 0 || p >= kPositions) return false;
  // The id has to be saved before LoadPosition, which reads it back from the save block.
  MenuIF::SoundTheaterSetTitleInt(p, id);
  LoadPosition(p);
  MenuIF::SoundTheaterSetFlagA(p, (rows_[p].flags & 2) != 0);
  MenuIF::SoundTheaterSetFlagB(p, false);
  totalLength_ = ComputeTotal();
  return true;
}

void TheaterProgram::ClearPosition(int32_t p) {
  if (!loaded_ || p < 0 || p >= kPositions || rows_[p].category == -2) return;
  MenuIF::SoundTheaterSetTitleInt(p, 0);
  MenuIF::SoundTheaterSetFlagA(p, false);
  MenuIF::SoundTheaterSetFlagB(p, false);
  LoadPosition(p);
  totalLength_ = ComputeTotal();
}

void TheaterProgram::ToggleSwitchA(int32_t p) {
  if (!loaded_ || p < 0 || p >= kPositions) return;
  TheaterTrackRow& r = rows_[p];
  if (r.category != 0 || !(r.flags & 1)) return;
  r.flags ^= 2;
  const bool on = (r.flags & 2) != 0;
  MenuIF::SoundTheaterSetFlagA(p, on);
  // A change during play reaches the running music at once; it is matched by track id, not by
  // position.
  if (r.value == slots_[0].track) slots_[0].endsWithSound = on ? 1 : 0;
}

void TheaterProgram::ToggleLink(int32_t p) {
  if (!loaded_ || p < 0 || p >= kPositions) return;
  TheaterTrackRow& r = rows_[p];
  if (r.category != 0) return;
  if (r.flags & 16) {
    r.flags &= ~16u;
  } else {
    r.flags |= 16;
    // Linking also turns switch A on if its saved flag is off. ToggleSwitchA refuses a track
    // without bit 1, but the link is still set. Unlinking leaves switch A alone.
    if (!MenuIF::SoundTheaterTestFlagA(p)) ToggleSwitchA(p);
  }
  const bool on = (r.flags & 16) != 0;
  MenuIF::SoundTheaterSetFlagB(p, on);
  if (r.value == slots_[0].track) slots_[0].linked = on ? 1 : 0;
}

// ---- playing ---------------------------------------------------------------------

int32_t TheaterProgram::NextFilled(int32_t from) const {
  for (int32_t q = std::max(from, 0); q < kPositions; ++q)
    if (rows_[q].category != -2) return q;
  return -1;
}

bool TheaterProgram::StartPosition(int32_t p, bool stopFirst) {
  if (!loaded_ || p < 0 || p >= kPositions) return false;
  if (stopFirst) StopAll();
  const TheaterTrackRow& r = rows_[p];
  if (r.category == -1) return RunFrom(p);
  if (!(r.flags & 4)) return false;
  // In a running program a wait holds back voices, not music.
  if (running_ && r.category == 1 && wait_ > 0) return false;
  if (r.category != 0 && r.category != 1) return false;
  const int32_t c = r.category;
  running_ = true;
  currentSlot_ = c;
  lastStarted_ = p;
  MenuIF::SoundTheaterPrepareTrack(r.value, false);
  TheaterPlayerSlot& s = slots_[c];
  s.Clear();
  s.entry = MenuIF::SoundTheaterGetTrackValue(r.value, 3);
  s.track = r.value;
  s.row = p;
  s.state = 2;
  s.timer = 0;
  s.length = r.length;
  // With bit 1 or a link, Update ends the slot as soon as its sound stops; otherwise the slot is
  // held until its timer reaches the length.
  s.endsWithSound = (r.flags & (1 | 16)) ? 1 : 0;
  s.linked = (r.flags & 16) ? 1 : 0;
  CopyTheaterText(s.text, sizeof s.text, r.lineC);
  // The link is read from the save block, so it works after a reload too, when the row's bit 16 is
  // clear.
  if (c == 0 && MenuIF::SoundTheaterTestFlagB(p) && starting_ != p) {
    // Starting a linked position runs the positions after it; the one whose
    // start runs them is not started again by that run.
    const int32_t outer = starting_;
    starting_ = p;
    RunFrom(p);
    starting_ = outer;
  }
  return true;
}

// Looks past linked positions for the first unlinked one, and takes the last linked one if nothing
// else follows. A command is run and the search goes on behind it; a track ends the run. With
// linked music at 0, a pause at 1, a resume at 2 and a voice at 3, one call runs both commands and
// starts the voice.
bool TheaterProgram::RunFrom(int32_t a) {
  while (a < kPositions) {
    int32_t remembered = -1;
    int32_t q = -1;
    for (;;) {
      q = NextFilled(a);
      if (q == -1) {
        if (remembered == -1) return true;
        q = remembered;
        break;
      }
      if (MenuIF::SoundTheaterTestFlagB(q)) {
        remembered = q;
        a = q + 1;
        continue;
      }
      break;
    }
    const TheaterTrackRow& r = rows_[q];
    if (r.category != -1) {
      if (q != starting_ && !(r.category == 1 && wait_ > 0)) StartPosition(q, false);
      return true;
    }
    if (!RunCommand(r.value)) return true;
    a = q + 1;
  }
  return true;
}

bool TheaterProgram::RunCommand(int32_t id) {
  const int32_t index = MenuIF::SoundTheaterGetCategoryIndex(id);
  switch (index) {
    case 1:
    case 2:
    case 3:
    case 4:
      // A second wait is refused while one runs, which makes RunFrom stop there and keeps the
      // running count.
      if (wait_ > 0) return false;
      wait_ = kWaits[index];
      return true;
    case 5:
      if (IsSlotPlaying(0)) StopSlot(0);
      return true;
    case 6:
      if (!IsSlotPaused(0)) PauseSlot(0);
      return true;
    case 7:
      if (IsSlotPaused(0)) ResumeSlot(0);
      return true;
    default: return false;
  }
}

bool TheaterProgram::Update() {
  if (!loaded_) return false;
  if (!running_) {
    StopAll();
    return false;
  }
  // Counted down before the slots are looked at, so a voice can start in the very update that
  // brings the wait to 0.
  if (wait_ > 0) --wait_;
  int32_t candidate = -1;
  // Music comes first so that the voice slot sees its new state: a voice waiting for the music
  // starts in the update that ends it. The voice also sets candidate last, so it becomes the
  // current slot when both run.
  for (int32_t i = 0; i < 2; ++i) {
    TheaterPlayerSlot& s = slots_[i];
    const TheaterPlayerSlot& other = slots_[1 - i];
    if (MenuIF::SoundTheaterIsTrackPlaying(s.track)) {
      ++s.timer;
      candidate = i;
      continue;
    }
    // A slot that has ended (state 0) is not timed again to its length.
    if (s.state != 0 && s.endsWithSound == 0 && s.timer < s.length) {
      ++s.timer;
      candidate = i;
      continue;
    }
    if (s.state != 0) {
      // Despite its name, this call with 0 ends the sound. The slot keeps its row, from which the
      // search below goes on.
      MenuIF::SoundTheaterPlayTrack(s.track, 0);
      s.state = 0;
      s.timer = 0;
    }
    // The music slot moves the program on only during a wait with no voice in state 2. The voice
    // slot does so outside a wait, once the music has left state 2 or if that music is linked.
    const bool advance = i == 0 ? wait_ > 0 && other.state != 2 : wait_ <= 0 && (other.state != 2 || other.linked);
    if (!advance) continue;
    int32_t j = s.row;
    if (j == -1) j = lastStarted_;
    if (j == -1) continue;
    // The other slot may be further on: if this one ended at 1 and position 3 was started last,
    // the search begins at 4.
    if (lastStarted_ != -1 && j < lastStarted_) j = lastStarted_;
    const int32_t q = NextFilled(j + 1);
    if (q == -1) continue;
    if (rows_[q].category == -1) {
      // For a wait, this call sets the count and RunFrom's own try at the same command is refused,
      // so nothing behind it starts yet.
      RunCommand(rows_[q].value);
      RunFrom(q);
      if (q > lastStarted_) lastStarted_ = q;
    } else {
      StartPosition(q, false);
    }
  }
  if (candidate >= 0) currentSlot_ = candidate;
  return true;
}

bool TheaterProgram::StopOne(TheaterPlayerSlot& s) {
  if (!s.IsValid()) return false;
  if (s.state != 0) {
    MenuIF::SoundTheaterPlayTrack(s.track, 0);
    // A just-stopped slot keeps its playing state with the timer at 0.
    s.state = 2;
    s.timer = 0;
  }
  return true;
}

void TheaterProgram::StopAll() {
  // The slots are stopped while they still know their tracks, then cleared. wait_ and lastStarted_
  // are not touched, so a caller that wants no leftover wait also calls ClearWait.
  StopSlot(0);
  StopSlot(1);
  running_ = false;
  for (TheaterPlayerSlot& s : slots_) s.Clear();
}

TheaterPlayerSlot* TheaterProgram::Slot(int32_t slot) {
  const int32_t i = slot == 0 || slot == 1 ? slot : currentSlot_;
  return i == 0 || i == 1 ? &slots_[i] : nullptr;
}
const TheaterPlayerSlot* TheaterProgram::Slot(int32_t slot) const {
  return const_cast<TheaterProgram*>(this)->Slot(slot);
}

bool TheaterProgram::StopSlot(int32_t slot) {
  if (!loaded_) return false;
  if (TheaterPlayerSlot* s = Slot(slot)) return StopOne(*s);
  // Both results are taken first, because a direct || would skip slot 1 whenever slot 0 succeeds.
  const bool a = StopOne(slots_[0]);
  const bool b = StopOne(slots_[1]);
  return a || b;
}

bool TheaterProgram::PauseSlot(int32_t slot) {
  if (!loaded_) return false;
  auto pause = [](TheaterPlayerSlot& s) {
    if (!s.IsValid()) return false;
    if (s.state == 1) return true;
    // This call pauses the sound; its counterpart in ResumeSlot, SoundTheaterSetTrackParamB,
    // resumes it.
    MenuIF::SoundTheaterSetTrackParamA(s.track, 0);
    s.state = 1;
    return true;
  };
  if (TheaterPlayerSlot* s = Slot(slot)) return pause(*s);
  const bool a = pause(slots_[0]);
  const bool b = pause(slots_[1]);
  return a || b;
}

bool TheaterProgram::ResumeSlot(int32_t slot) {
  if (!loaded_) return false;
  auto resume = [](TheaterPlayerSlot& s) {
    if (!s.IsValid()) return false;
    if (s.state != 1) return true;
    MenuIF::SoundTheaterSetTrackParamB(s.track, 0);
    s.state = 2;
    return true;
  };
  if (TheaterPlayerSlot* s = Slot(slot)) return resume(*s);
  const bool a = resume(slots_[0]);
  const bool b = resume(slots_[1]);
  return a || b;
}

bool TheaterProgram::IsSlotPlaying(int32_t slot) const {
  if (!loaded_) return false;
  if (const TheaterPlayerSlot* s = Slot(slot)) return s->IsValid() && s->state == 2;
  // Without a current slot, a running wait counts as playing too.
  return (slots_[0].IsValid() && slots_[0].state == 2) || (slots_[1].IsValid() && slots_[1].state == 2) || wait_ > 0;
}

bool TheaterProgram::IsSlotPaused(int32_t slot) const {
  if (!loaded_) return false;
  if (const TheaterPlayerSlot* s = Slot(slot)) return s->IsValid() && s->state == 1;
  return (slots_[0].IsValid() && slots_[0].state == 1) || (slots_[1].IsValid() && slots_[1].state == 1);
}

int32_t TheaterProgram::GetSlotPosition(int32_t slot) const {
  const TheaterPlayerSlot* s = loaded_ ? Slot(slot) : nullptr;
  return s && s->IsValid() ? s->row : -1;
}
int32_t TheaterProgram::GetSlotState(int32_t slot) const {
  const TheaterPlayerSlot* s = loaded_ ? Slot(slot) : nullptr;
  return s && s->IsValid() ? s->state : 0;
}
uint32_t TheaterProgram::GetSlotTimer(int32_t slot) const {
  const TheaterPlayerSlot* s = loaded_ ? Slot(slot) : nullptr;
  return s && s->IsValid() ? s->timer : 0;
}
const char* TheaterProgram::GetSlotText(int32_t slot) const {
  const TheaterPlayerSlot* s = loaded_ ? Slot(slot) : nullptr;
  return s && s->IsValid() ? s->text : nullptr;
}
bool TheaterProgram::IsTrackInSlot(int32_t track) const {
  if (!loaded_) return false;
  for (const TheaterPlayerSlot& s : slots_)
    if (s.track == track && s.state != 0) return true;
  return false;
}

// ---- positions -------------------------------------------------------------------

const TheaterTrackRow* TheaterProgram::Row(int32_t p) const {
  // Of the 128 rows only the 99 positions are handed out.
  return loaded_ && p >= 0 && p < kPositions ? &rows_[p] : nullptr;
}
bool TheaterProgram::IsPosition(int32_t p) const { return Row(p) != nullptr; }
int32_t TheaterProgram::GetIndex(int32_t p) const {
  const TheaterTrackRow* r = Row(p);
  return r ? r->index : -1;
}
int32_t TheaterProgram::GetValue(int32_t p) const {
  const TheaterTrackRow* r = Row(p);
  // The fallback -1 is also the id of the 60-frame wait, so IsPosition is what tells the two
  // apart.
  return r ? r->value : -1;
}
int32_t TheaterProgram::GetCategory(int32_t p) const {
  const TheaterTrackRow* r = Row(p);
  return r ? r->category : -2;
}
bool TheaterProgram::IsPlayable(int32_t p) const {
  const TheaterTrackRow* r = Row(p);
  return r && (r->flags & 4);
}
bool TheaterProgram::HasSecondText(int32_t p) const {
  const TheaterTrackRow* r = Row(p);
  return r && (r->flags & 8);
}
const char* TheaterProgram::GetNumber(int32_t p) const {
  const TheaterTrackRow* r = Row(p);
  return r ? r->number : nullptr;
}
const char* TheaterProgram::GetName(int32_t p) const {
  const TheaterTrackRow* r = Row(p);
  return r ? r->name : nullptr;
}
const char* TheaterProgram::GetLineA(int32_t p) const {
  const TheaterTrackRow* r = Row(p);
  return r ? r->lineA : nullptr;
}
const char* TheaterProgram::GetText(int32_t p) const {
  const TheaterTrackRow* r = Row(p);
  return r ? r->text : nullptr;
}
// Both tests read the save block rather than the row's bits, so they show saved flags right after
// a Load.
bool TheaterProgram::TestSwitchA(int32_t p) const { return Row(p) && MenuIF::SoundTheaterTestFlagA(p); }
bool TheaterProgram::TestLink(int32_t p) const { return Row(p) && MenuIF::SoundTheaterTestFlagB(p); }
int32_t TheaterProgram::GetPositionCount() const { return MenuIF::SoundTheaterGetCount(7); }
