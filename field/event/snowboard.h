// The snowboard mini-game's storage: eight records of 81,920 bytes saved
// as the "SnowBoard" block and carried into a new game with the grade
// bonus for it, and one working buffer the script fills and copies over a
// record. The bytes are the script's; nothing here looks inside.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t kSnowBoardRecords = 8;
constexpr uint32_t kSnowBoardRecordSize = 81920;
constexpr uint32_t kSnowBoardBlockSize = kSnowBoardRecords * kSnowBoardRecordSize;

void RegisterSnowBoardSaveBlock();
// Reads the "SnowBoard" block of a previous save image of `size` bytes
// into the records when the new game's grade bonus 11 is set, copying no
// more than the block holds; false when the image holds no block.
bool LoadSnowBoardRecords(const uint8_t* image, size_t size);
// Record 0-7, or -1 for the working buffer; null for any other index.
uint8_t* GetSnowBoardBuffer(int32_t index);
// Copies the working buffer over record 0-7; false for another index.
bool SetSnowBoardBuffer(int32_t index);

// get_snowboard_buffer (942), get_snowboard_buffer_size (943),
// set_snowboard_buffer (944).
void RegisterSnowBoardCommands();
