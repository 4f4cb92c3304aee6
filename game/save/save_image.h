// The save-block registry and the save image. Every piece of game state that
// survives a save is a named block registered once at start-up (name, size,
// priority, callback, user value); the registry lays all blocks out in one
// self-describing "KZ5SAVE" image, hands each block its stored bytes back on
// a load and asks every block to reset itself for a new game.
//
// Image layout (little-endian 32-bit words, areas on 16-byte boundaries):
// 256-byte header (magic "KZ5SAVE\0", total size at 8, directory offset 256
// at 32, block count N at 36, data offset D at 40, names offset M at 44),
// N 32-byte directory entries {name offset from M, data offset from D,
// size}, the data area [D, M) and the NUL-terminated names from M.
//
// Images are outside input: the reader and the lookup take the image's size
// and check the header, every directory entry and every name before any
// block sees a byte; a damaged image is refused with its reason and no
// block is touched.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"

struct SaveBlockEntry;

// op 0 reset (data null, size 0), 1 load (the stored bytes, or null and 0
// when the image holds no such block), 2 save (a zero-filled area of the
// registered size). False aborts the whole operation.
using SaveBlockCallback = bool (*)(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);

struct SaveBlockEntry {
  char name[64];
  int32_t priority;
  uint32_t size;
  SaveBlockCallback callback;
  uint64_t user;
};

// Empties the registry.
void ResetSaveBlockRegistry();
// Registers a block, or redefines the block of that name in place. Refused
// (false, logged) for a null name or callback, a name of 64 bytes or more,
// or a 1025th block.
bool RegisterSaveBlock(const char* name, SaveBlockCallback callback, uint32_t size, int32_t priority, uint64_t user);
// The size the next WriteSaveImage produces.
uint32_t GetSaveImageSize();
// Writes the image into `buffer` of `capacity` bytes (at least
// GetSaveImageSize). False when the buffer is too small or a block's save
// callback failed (the buffer then must not be stored).
bool WriteSaveImage(uint8_t* buffer, size_t capacity);
// With an image of `size` bytes: hands every block its stored bytes (op 1);
// false for a damaged image (no block touched) or a failing callback, after
// which every block is reset so that no game is half loaded. With a null
// image: resets every block (op 0), false at the first failing callback.
bool ReadSaveImage(const uint8_t* image, size_t size);
// True when data is not null, size is at least 256 and the magic matches.
bool IsSaveImage(const void* data, size_t size);
// Looks a block up by name in an image of `imageSize` bytes; stores a pointer to its bytes
// and its stored size into the out-arguments given.
bool FindSaveBlock(const char* name, const uint8_t** data, uint32_t* size, const uint8_t* image, size_t imageSize);

namespace game::save {

inline constexpr uint32_t kHeaderSize = 256;
inline constexpr uint32_t kDirEntrySize = 32;
inline constexpr int kMaxBlocks = 1024;
inline constexpr char kMagic[8] = {'K', 'Z', '5', 'S', 'A', 'V', 'E', '\0'};

// The checked shape of an image.
struct ImageLayout {
  uint32_t total = 0;
  uint32_t count = 0;        // N
  uint32_t dataOffset = 0;   // D
  uint32_t namesOffset = 0;  // M
};

// Checks the header, the directory and the names of an image of `size`
// bytes; the reason and offset of the first fault otherwise.
base::Result<ImageLayout> CheckSaveImage(const uint8_t* image, size_t size);
// ReadSaveImage with the reason of a refusal or failure.
base::Status ReadSaveImageChecked(const uint8_t* image, size_t size);

// Registered blocks in registration order (for start-up checks and tests).
int RegisteredBlockCount();
const SaveBlockEntry* RegisteredBlock(int index);

// A block that is a plain byte array of its registered size: reset zeroes
// it, load copies at most the stored size and zero-fills the rest, save
// copies it out. The owner keeps the storage; `user` points at it.
bool PlainBlockCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
// Registers a plain block over `storage` (of `size` bytes).
bool RegisterPlainBlock(const char* name, uint8_t* storage, uint32_t size, int32_t priority);

// The save system's notice of a change of the active user (-1: the user
// was chosen again). The save system keeps nothing per user, so it does
// nothing.
void SaveDataNotify(int32_t user);

}  // namespace game::save
