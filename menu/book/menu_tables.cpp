// Loading and lookups of the title, world, synopsis and battle-book tables.
#include "menu/book/menu_tables.h"

#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"

namespace menu::book {

base::Result<MenuTable> MenuTable::Parse(std::vector<uint8_t> image, uint32_t headerSize, uint32_t recordSize) {
  if (image.size() < headerSize || headerSize < 16)
    return base::Error::At("table shorter than its header", image.size());
  const uint32_t count = base::LoadU32LE(&image[12]);
  if (count > (image.size() - headerSize) / recordSize)
    return base::Error::At("record count past the end of the table", 12);
  MenuTable t;
  t.image_ = std::move(image);
  t.headerSize_ = headerSize;
  t.recordSize_ = recordSize;
  t.count_ = int32_t(count);
  return t;
}

const uint8_t* MenuTable::GetRecord(int32_t index) const {
  return index >= 0 && index < count_ ? image_.data() + headerSize_ + size_t(index) * recordSize_ : nullptr;
}

uint32_t MenuTable::GetId(int32_t index) const {
  const uint8_t* r = GetRecord(index);
  return r ? base::LoadU32LE(r) : 0;
}

int32_t MenuTable::IndexOf(int32_t id) const {
  for (int32_t i = 0; i < count_; ++i)
    if (GetId(i) == uint32_t(id)) return i;
  return 0;
}

}  // namespace menu::book

namespace {

std::unique_ptr<CFameData> gFame;
std::unique_ptr<CWorldData> gWorld;
std::unique_ptr<CSynopsisData> gSynopsis;
std::unique_ptr<CBattleBookData> gBattleBook;

base::Result<menu::book::MenuTable> LoadTable(const char* name, uint32_t headerSize, uint32_t recordSize) {
  uint32_t size = 0;
  void* data = LoadFile(name, &size, false, false);
  if (!data) return base::Error::At("missing or unreadable", 0, name);
  std::vector<uint8_t> image(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  MemFree(data);
  base::Result<menu::book::MenuTable> table = menu::book::MenuTable::Parse(std::move(image), headerSize, recordSize);
  if (!table) table.error().In(name);
  return table;
}

// Loads one table into its singleton; a refused table leaves it empty and
// says why once.
template <typename Table>
void CreateTable(std::unique_ptr<Table>* slot, const char* name, uint32_t headerSize, uint32_t recordSize,
                 const char* what) {
  base::Result<menu::book::MenuTable> t = LoadTable(name, headerSize, recordSize);
  if (t)
    *slot = std::make_unique<Table>(std::move(*t));
  else
    DebugPrintf("%s table refused: %s\n", what, t.error().ToString().c_str());
}

}  // namespace

int32_t CFameData::GetCharacter(int32_t index) const {
  const uint8_t* r = GetRecord(index);
  return r ? int32_t(base::LoadU32LE(r + 12)) : 0;
}

int32_t CFameData::GetPoints(int32_t index) const {
  const uint8_t* r = GetRecord(index);
  return r ? int32_t(base::LoadU32LE(r + 32)) : 0;
}

std::string CFameData::GetModelName(int32_t index) const {
  const uint8_t* r = GetRecord(index);
  if (!r) return {};
  const char* name = reinterpret_cast<const char*>(r + 16);
  return std::string(name, strnlen(name, 16));
}

const uint8_t* CWorldData::Find(int32_t id) const { return GetRecord(IndexOf(id)); }

int32_t CWorldData::GetRegion(int32_t index) const {
  const uint8_t* r = GetRecord(index);
  return r ? int32_t(base::LoadU32LE(r + 12)) : 0;
}

int32_t CSynopsisData::GetWord(int32_t index, int32_t word) const {
  const uint8_t* r = GetRecord(index);
  return r && word >= 1 && word <= 4 ? int32_t(base::LoadU32LE(r + 4 * word)) : 0;
}

void CSynopsisData::UpdateFromProgress(uint32_t counter, void (*markSeen)(int32_t id)) const {
  if (markSeen == nullptr) return;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const uint8_t* r = GetRecord(i);
    if (counter >= base::LoadU32LE(r + 4) && counter < base::LoadU32LE(r + 8)) markSeen(int32_t(GetId(i)));
  }
}

CFameData* GetFameData() { return gFame.get(); }
void SetFameData(std::unique_ptr<CFameData> table) { gFame = std::move(table); }
CWorldData* GetWorldData() { return gWorld.get(); }
CSynopsisData* GetSynopsisData() { return gSynopsis.get(); }
CBattleBookData* GetBattleBookData() { return gBattleBook.get(); }

void CreateFameData() { CreateTable(&gFame, "menu/FameData.bin", 16, 48, "title"); }
void CreateWorldData() { CreateTable(&gWorld, "menu/WorldData.bin", 16, 260, "world"); }
void CreateSynopsisData() {
  CreateTable(&gSynopsis, "menu/SynopsisData.bin", CSynopsisData::kHeaderSize, CSynopsisData::kRecordSize, "synopsis");
}
void CreateBattleBookData() {
  CreateTable(&gBattleBook, "menu/BattleBookData.bin", CBattleBookData::kHeaderSize, CBattleBookData::kRecordSize,
              "battle-book");
}

void DestroyFameData() { gFame.reset(); }
void DestroyWorldData() { gWorld.reset(); }
void DestroySynopsisData() { gSynopsis.reset(); }
void DestroyBattleBookData() { gBattleBook.reset(); }
