// The battle data pack "btl/BTL_PACK.dat": read once at game-data start-up,
// each of its 24 members copied into a block of its own (kept for the life
// of the program) and handed to the load of the table that serves it; and
// the resident effect data "btl/BTL_EFFECT.dav", of which other code asks
// whether a pointer lies inside it. A missing or damaged pack or member
// leaves its tables empty; every refusal is logged once with the file, the
// member, the set and the reason, and the game runs on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace BTL {

constexpr int kBtlPackMembers = 24;
inline constexpr const char* kBtlPackFile = "btl/BTL_PACK.dat";
inline constexpr const char* kBtlEffectFile = "btl/BTL_EFFECT.dav";

// Copies `length` bytes of `source` into member `index`'s block (freeing the
// previous copy) and loads the member's table from it; the refused sets are
// appended to `log` as lines. Null or 0 bytes leaves the table empty.
void StoreBtlPackMember(int index, const void* source, size_t length, std::vector<std::string>* log);
// Stores members 0-23 from a pack image (members it lacks are stored
// empty); the lines say what was refused.
std::vector<std::string> LoadBtlPackImage(void* image, size_t size);
// Reads both files from the game data, logging every refusal once.
void LoadBtlPack();
// Frees every member and the effect data; the tables are left empty.
void ReleaseBtlPack();
// The resident copy of member `index`; null when it has none.
const uint8_t* GetBtlPackMember(int index, size_t* size);
// The table code of a member ("MO", "EMST"; "scripts" and "definitions"
// for the two archives).
const char* BtlPackMemberName(int index);

// True when the resident range is set and start <= p < start + length.
bool IsInBtlEffectData(const void* p);
void SetBtlEffectDataRange(const void* start, size_t length);
const void* GetBtlEffectData(size_t* size);

}  // namespace BTL
