// The menus' facade, the sound theater's list: forwards to the theater's
// data, and the category names as texts.
#include <cstdint>
#include <string>

#include "menu/book/sound_theater.h"
#include "menu/facade/facade_reads.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"

namespace {
// Turns a null answer into an empty string, because std::string cannot be built from null.
std::string Str(const char* t) { return t ? t : ""; }
}  // namespace

namespace MenuIF {

// As in the forwards below, :: names the global function; unqualified, the call would resolve to
// this wrapper and never return.
bool SoundTheaterIsBusy() { return ::SoundTheaterIsBusy(); }
int32_t SoundTheaterGetTitleValue(int32_t title, int32_t kind) { return ::SoundTheaterGetTitleValue(title, kind); }
int32_t SoundTheaterGetTitleValue2(int32_t title, int32_t kind) { return ::SoundTheaterGetTitleValue2(title, kind); }
int32_t SoundTheaterGetTitleEntryA(int32_t title, int32_t j) { return ::SoundTheaterGetTitleEntryA(title, j); }
int32_t SoundTheaterGetTitleEntryB(int32_t title, int32_t j) { return ::SoundTheaterGetTitleEntryB(title, j); }
std::string SoundTheaterGetEntryText(int32_t entry, int32_t kind) {
  return Str(::SoundTheaterGetEntryText(entry, kind));
}
int32_t SoundTheaterGetEntryTrack(int32_t entry, int32_t j) { return ::SoundTheaterGetEntryTrack(entry, j); }
bool SoundTheaterIsEntryOpen(int32_t entry) { return ::SoundTheaterIsEntryOpen(entry); }
bool SoundTheaterHasTrack(int32_t id) { return ::SoundTheaterHasTrack(id); }
int32_t SoundTheaterGetTrackValue2(int32_t id, int32_t kind) { return ::SoundTheaterGetTrackValue2(id, kind); }
bool SoundTheaterIsTrackOpen(int32_t id) { return ::SoundTheaterIsTrackOpen(id); }
// Forwards to SoundTheaterStartTrack. A caller who wants to start a track needs this one, since
// SoundTheaterPlayTrack below goes to SoundTheaterEndTrack.
bool SoundTheaterPrepareTrack(int32_t id, bool cutPrevious) { return ::SoundTheaterStartTrack(id, cutPrevious); }
bool SoundTheaterPlayTrack(int32_t id, int32_t fade) { return ::SoundTheaterEndTrack(id, fade); }
bool SoundTheaterIsTrackPlaying(int32_t id) { return ::SoundTheaterIsTrackPlaying(id); }
// Forwards to the pause call, and SoundTheaterSetTrackParamB to the matching resume call.
bool SoundTheaterSetTrackParamA(int32_t id, int32_t value) { return ::SoundTheaterPauseMusic(id, value); }
bool SoundTheaterSetTrackParamB(int32_t id, int32_t value) { return ::SoundTheaterResumeMusic(id, value); }
// Returns the answer of the paused query for the track; it forwards to no stop call.
bool SoundTheaterStopTrack(int32_t id) { return ::SoundTheaterIsMusicPaused(id); }
bool SoundTheaterFadeTrack(int32_t id, int32_t volume, int32_t time) {
  return ::SoundTheaterSetMusicVolume(id, volume, time);
}
bool SoundTheaterIsTrackKind0(int32_t id) { return ::SoundTheaterIsTrackKind0(id); }
bool SoundTheaterIsTrackKind1(int32_t id) { return ::SoundTheaterIsTrackKind1(id); }
bool SoundTheaterIsTrackKind2(int32_t id) { return ::SoundTheaterIsTrackKind2(id); }

std::string SoundTheaterGetCategoryName(int32_t index) {
  const int32_t id = ::SoundTheaterGetCategoryNameId(index);
  // Zero or less means no name. The test comes before the cast, which would turn a negative id
  // into a huge valid-looking one.
  return id > 0 ? facade::Text(uint32_t(id)) : std::string();
}
std::string SoundTheaterGetCategoryNameById(int32_t id) {
  // Goes from the id to a category index, then to a text id, then to the text; an index without a
  // name ends as an empty string.
  return SoundTheaterGetCategoryName(::SoundTheaterGetCategoryIndex(id));
}

}  // namespace MenuIF

// Kind 0 gives 0, and kinds 1 and 2 share 1. For other kinds the category index decides: 1 to 7
// give -1, anything else, such as 0 or 8, gives -2. Callers must therefore expect two different
// negative results.
int32_t SoundTheaterTrackCategory(int32_t track) {
  switch (::SoundTheaterGetTrackKind(track)) {
    case 0: return 0;
    case 1:
    case 2: return 1;
    default: {
      const int32_t index = ::SoundTheaterGetCategoryIndex(track);
      return index >= 1 && index <= 7 ? -1 : -2;
    }
  }
}
