// The sound theater's list on random bytes: as the whole pack file, or as
// the list image put into a pack stored or packed with zlib; then every
// count, record, value and text over indices in and around the list's,
// the availability of every entry and track, playback on a silent game
// sound, the track browser stepping through entries and titles, and the
// program filled from the bytes and run. Then the save block's callback on
// a random stored size. No sanitizer report; counts answer 0 unless the
// list was bound.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "engine/memory.h"
#include "fuzz/fuzz_input.h"
#include "menu/book/sound_theater.h"
#include "menu/book/theater/theater_models.h"
#include "menu/book/theater/theater_program.h"
#include "menu/facade/menu_if_system.h"
#include "tools/sound_theater_writer.h"

namespace {

// One flag stands for all music and all voices: the start hooks set it, the stop hooks clear it
// and the playing queries read it. Nothing clears it with time, so a track ends only when a stop
// hook or the main loop changes the flag.
bool gPlaying = false;

void Setup() {
  // The static initializer runs once per process, so the heap and the hooks are shared by all
  // inputs.
  static const bool done = [] {
    MainHeapInit();
    SoundTheaterSound s;
    s.playMusic = [](const char*, int32_t, float) { return gPlaying = true; };
    s.playMusicFade = s.playMusic;
    s.stopMusic = [](int32_t) { gPlaying = false; };
    s.stopAllMusic = [](int32_t) { gPlaying = false; };
    s.pauseMusic = [] {};
    s.resumeMusic = [] {};
    s.setMusicVolume = [](float, int32_t) { return true; };
    s.isMusicPlaying = [] { return gPlaying; };
    s.isMusicLabel = [](const char*) { return gPlaying; };
    s.isMusicPaused = [] { return false; };
    s.changeVoicePack = [](int32_t, int32_t, int32_t, const char*) { return true; };
    s.playVoice = [](uint32_t, const char*, uint32_t) { return gPlaying = true; };
    // The assignment yields false, so the negation clears the flag and reports success in one
    // expression.
    s.stopVoice = [](uint32_t) { return !(gPlaying = false); };
    s.stopAllVoices = [] { gPlaying = false; };
    s.isVoicePlaying = [](uint32_t) { return gPlaying; };
    s.isVoiceKeyInUse = [](uint32_t) { return gPlaying; };
    SetSoundTheaterSound(s);
    // Only bits divisible by 3 read as set, so conditions on them come out both ways.
    SetSoundTheaterHooks({[] { return 500000; }, [](int32_t bit) { return bit % 3 == 0; }});
    return true;
  }();
  (void)done;
}

void Queries() {
  const int32_t titles = int32_t(SoundTheaterGetCount(1)), entries = int32_t(SoundTheaterGetCount(2)),
                tracks = int32_t(SoundTheaterGetCount(3));
  // The range takes in one index before the list and one past it, even when the count is 0. The
  // cap of 64 bounds the run, because the count comes from the input.
  for (int32_t t = -1; t <= titles && t < 64; ++t) {
    for (int32_t k = 0; k <= 9; ++k) (void)SoundTheaterGetTitleValue(t, k);
    (void)SoundTheaterGetTitleText(t, 1);
    (void)SoundTheaterGetTitleText(t, 2);
    for (int32_t j = -1; j < 4; ++j) {
      (void)SoundTheaterGetTitleEntryA(t, j);
      (void)SoundTheaterGetTitleEntryB(t, j);
    }
  }
  for (int32_t e = -1; e <= entries && e < 64; ++e) {
    for (int32_t k = 0; k <= 21; ++k) (void)SoundTheaterGetEntryValue(e, k);
    for (int32_t k = 0; k <= 6; ++k) (void)SoundTheaterGetEntryText(e, k);
    for (int32_t j = -1; j < 4; ++j) (void)SoundTheaterGetEntryTrack(e, j);
    (void)SoundTheaterIsEntryOpen(e);
  }
  for (int32_t i = 0; i < tracks && i < 64; ++i) {
    // The id is whatever entry 0 holds at this position, so the calls below also see ids that the
    // input made up.
    const int32_t id = SoundTheaterGetEntryTrack(0, i);
    for (int32_t k = 0; k <= 15; ++k) (void)SoundTheaterGetTrackValue(id, k);
    for (int32_t k = 0; k <= 5; ++k) (void)SoundTheaterGetTrackText(id, k);
    if (SoundTheaterIsTrackOpen(id)) {
      (void)SoundTheaterStartTrack(id, i % 2 == 0);
      (void)SoundTheaterIsTrackPlaying(id);
      (void)SoundTheaterPauseMusic(id, 0);
      (void)SoundTheaterSetMusicVolume(id, 50, 10);
      (void)SoundTheaterEndTrack(id, 0);
    }
  }
  // The last offset, 2^40, has zero in its low 32 bits, so cutting it to 32 bits would wrongly
  // turn it into offset 0.
  for (uint64_t offset : {uint64_t(0), uint64_t(1), uint64_t(1) << 40}) (void)SoundTheaterResolveString(offset);
  for (int32_t i = -1; i < 4; ++i) (void)SoundTheaterGetString(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size < 2) return 0;
  const uint8_t mode = data[0] % 3;
  // The size runs from 0 to 765, on both sides of the 544 bytes that the save block is checked
  // against below.
  const uint16_t blockSize = uint16_t(data[1] * 3);
  const std::vector<uint8_t> bytes(data + 2, data + size);
  std::vector<uint8_t> pack;
  // In the other modes the writer builds a valid pack around the bytes, so they reach the list
  // reader instead of failing at the pack's own header.
  if (mode == 0)
    pack = bytes;
  else
    pack = tools::WriteSoundTheaterPack(
        bytes, {}, mode == 1 ? tools::SoundTheaterPacking::kStored : tools::SoundTheaterPacking::kZlib);
  const bool bound = SoundTheaterLoadPack(pack.data(), pack.size()).ok();
  CHECK(bound == SoundTheaterIsReady());
  if (!bound) CHECK(SoundTheaterGetCount(7) == 0 && SoundTheaterGetCount(3) == 0);
  Queries();

  static auto* list = new TheaterTrackList();
  // The object outlives each input, so state from the previous one has to be cleared before
  // loading.
  list->Reset();
  if (list->Load()) {
    // Six passes cover all four pairs of direction and flag; pass 0 steps by -1 with true, pass 1
    // by 1 with false.
    for (int i = 0; i < 6; ++i) {
      (void)list->StartRow(i);
      (void)list->Update();
      (void)list->StepEntry(i % 2 ? 1 : -1, i % 3 == 0);
      (void)list->StepTitle(1, true);
      (void)list->GetHeaderTitle();
    }
    CHECK(list->GetRowCount() <= uint32_t(TheaterTrackList::kRows));
    list->StopAll();
  }
  static auto* program = new TheaterProgram();
  program->Reset();
  MenuIF::SoundTheaterClearSave();
  for (int32_t p = 0; p < 99 && size_t(p) < bytes.size(); ++p) {
    const int8_t b = int8_t(bytes[size_t(p)]);
    // Bytes from -100 to 100 store 0, lower ones a value from -7 to 0 (-101 gives -5), and higher
    // ones a track id from the loaded list. The list must therefore still be bound here.
    MenuIF::SoundTheaterSetTitleInt(p, b < -100 ? -((-b) % 8) : b > 100 ? SoundTheaterGetEntryTrack(0, b % 4) : 0);
    MenuIF::SoundTheaterSetFlagB(p, (b & 1) != 0);
  }
  if (program->Load()) {
    (void)program->SetPosition(-1, SoundTheaterGetEntryTrack(0, 0));
    program->ToggleLink(0);
    (void)program->StartPosition(0, true);
    for (int i = 0; i < 300; ++i) {
      // The flag flips nine times in 300 updates, at 0, 37 and so on up to 296, so the program
      // sees playback stop and start without asking for it.
      if (i % 37 == 0) gPlaying = !gPlaying;
      (void)program->Update();
    }
    program->StopAll();
  }
  // Both players are static and live on, so they are stopped before the list they play from goes
  // away.
  SoundTheaterUnload();
  CHECK(!SoundTheaterIsReady());

  // The save block on a stored block of a random size.
  std::vector<uint8_t> stored(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), blockSize));
  // Operation 1 takes the stored bytes in and operation 2 writes them back out; an empty block
  // goes in as null with size 0 and must be accepted too.
  CHECK(SoundTheaterSaveBlock(1, nullptr, stored.empty() ? nullptr : stored.data(), uint32_t(stored.size()), 0));
  std::vector<uint8_t> out(544);
  CHECK(SoundTheaterSaveBlock(2, nullptr, out.data(), uint32_t(out.size()), 0));
  const size_t n = std::min<size_t>(stored.size(), 544);
  // With 300 stored bytes, 300 must come back and the other 244 read 0; with 765, only the first
  // 544 are compared. The test on n keeps a null pointer from an empty vector out of memcmp.
  if (n) CHECK(std::memcmp(out.data(), stored.data(), n) == 0);
  for (size_t i = n; i < 544; ++i) CHECK(out[i] == 0);
  return 0;
}
