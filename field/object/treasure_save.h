// The progress of the game's pick-ups: the "TreasureSaveData" block of 588
// bytes. In order: 128 bytes of treasure flags (a box with flag bit n was
// opened; bit n & 7 of byte n / 8, bits 0-1023), 128 bytes of trap flags
// (that box's trap was fought and won), 32 bytes of search flags (a search
// point with flag bit n was found, bits 0-255), 32 bytes of exhausted
// flags, 256 bytes of uses left (one per search point), then three int32:
// the found treasures, the found search points and the search item total.
//
// Only bits that the management tables ("KZRTREM", "KZRSEAM") list are set;
// a load drops the flags of bits they do not list and lowers the counters.
#pragma once
#include <cstddef>
#include <cstdint>

struct SaveBlockEntry;

namespace Treasure {
inline constexpr uint32_t kSaveSize = 588;
inline constexpr int32_t kTreasureBits = 1024;
inline constexpr int32_t kSearchBits = 256;
// Offsets inside the block.
inline constexpr size_t kTreasureFlagsAt = 0, kTrapFlagsAt = 128, kSearchFlagsAt = 256, kExhaustedFlagsAt = 288,
                        kUsesLeftAt = 320, kFoundTreasuresAt = 576, kFoundSearchesAt = 580, kSearchItemTotalAt = 584;
}  // namespace Treasure

// Start-up: clears the block and registers it (ordering value 128).
void TreasureInit();
// The block's save callback: 0 reset, 1 load (a block of another size, or
// none, resets), 2 save. Always true.
bool TreasureSaveCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
// After a load: drops the flags of bits the management tables do not list.
void FixTreasureFlags();
// The block as it is (tests and the commands that clear parts of it).
uint8_t* TreasureSaveBytes();

bool IsTreasureFlagSet(int32_t bit);
bool IsTrapFought(int32_t bit);
bool IsSearchFlagSet(int32_t bit);
bool IsSearchExhausted(int32_t bit);
// Bits outside 0-1023 (0-255 for search points) are ignored; setting a bit
// the management table does not list does nothing.
void SetTreasureFlag(int32_t bit, bool on);
void SetTrapFought(int32_t bit, bool on);
void SetSearchFlag(int32_t bit, bool on);
void SetSearchExhausted(int32_t bit, bool on);
// Uses left of a search point (0 outside 0-255).
int32_t GetSearchUsesLeft(int32_t bit);
void SetSearchUsesLeft(int32_t bit, int32_t uses);
// Zeroes the exhausted flags and the uses left.
void ResetSearchUses();

// Found count / the management table's id count x 100; 0 while the table
// is not ready or lists no ids.
float GetTreasureRate();
float GetSearchRate();
int32_t GetTreasureFoundCount();
int32_t GetSearchFoundCount();
int32_t GetSearchItemTotal();
// A negative total becomes 0, 2147483647 becomes 2147483646.
void SetSearchItemTotal(int32_t total);
