#include "menu/book/book_data.h"

#include <cstdint>

#include "game/save/save_image.h"

namespace {
// The sound theater's block, plain bytes until the theater comes.
uint8_t gSoundTheater[kSoundTheaterBlockSize];
}  // namespace

void SoundTheaterInit() { game::save::RegisterPlainBlock("SoundTheater", gSoundTheater, sizeof gSoundTheater, 128); }
void SoundTheaterTerm() {}
bool SoundTheaterIsReady() { return false; }
void SoundTheaterLoad() {}
void SoundTheaterUnload() {}
uint8_t* SoundTheaterSaveBlock() { return gSoundTheater; }
