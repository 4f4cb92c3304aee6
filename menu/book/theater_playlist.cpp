// The sound theater's source of answers and the playlist's rebuild.
#include "menu/book/theater_playlist.h"

namespace {

menu::book::SoundTheaterSource gSource;

}  // namespace

namespace menu::book {

void SetSoundTheaterSource(const SoundTheaterSource& source) { gSource = source; }
const SoundTheaterSource& GetSoundTheaterSource() { return gSource; }

}  // namespace menu::book

bool TheaterPlaylist::Reset(int32_t newTitle) {
  count = 0;
  title = newTitle;
  return gSource.reset ? gSource.reset(this, newTitle) : false;
}
