// The builder of the sound theater's playlist.
#include "menu/book/theater_playlist.h"

namespace {

menu::book::TheaterPlaylistBuilder gBuilder = nullptr;

}  // namespace

namespace menu::book {

void SetTheaterPlaylistBuilder(TheaterPlaylistBuilder builder) { gBuilder = builder; }
TheaterPlaylistBuilder GetTheaterPlaylistBuilder() { return gBuilder; }

}  // namespace menu::book

bool TheaterPlaylist::Reset(int32_t newTitle) {
  count = 0;
  title = newTitle;
  return gBuilder ? gBuilder(this, newTitle) : false;
}
