// Loading and lookups of the title, world, synopsis and battle-book tables.
#include "menu/book/menu_tables.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "game/state/game_data.h"
#include "ui/text/string_dic.h"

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

const uint8_t* MenuTable::Find(int32_t id) const { return GetRecord(IndexOf(id)); }

bool MenuTable::Contains(int32_t id) const {
  for (int32_t i = 0; i < count_; ++i)
    if (GetId(i) == uint32_t(id)) return true;
  return false;
}

uint8_t* MenuTable::MutableRecord(int32_t index) { return const_cast<uint8_t*>(GetRecord(index)); }

namespace {
MenuTableHooks gHooks;
}  // namespace

int32_t ScenarioCounter() { return gHooks.scenarioCounter ? gHooks.scenarioCounter() : 0; }
bool EventBit(int32_t bit) { return gHooks.eventBit && gHooks.eventBit(bit); }

}  // namespace menu::book

void SetMenuTableHooks(const MenuTableHooks& hooks) { menu::book::gHooks = hooks; }
const MenuTableHooks& GetMenuTableHooks() { return menu::book::gHooks; }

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
  if (t) {
    *slot = std::make_unique<Table>(std::move(*t));
    DebugPrintf("%s table: %s, %d records\n", what, name, (*slot)->GetCount());
  } else {
    DebugPrintf("%s table refused: %s\n", what, t.error().ToString().c_str());
  }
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

bool CFameData::ReplaceRecord(int32_t id, const uint8_t source[48]) {
  if (!source || !Contains(id)) return false;
  std::memcpy(MutableRecord(IndexOf(id)), source, kRecordSize);
  return true;
}

int32_t CWorldData::GetRegion(int32_t index) const {
  const uint8_t* r = GetRecord(index);
  return r ? int32_t(base::LoadU32LE(r + 12)) : 0;
}

int32_t CWorldData::GetValueCount(int32_t index) const {
  const uint8_t* r = GetRecord(index);
  return r ? std::clamp(int32_t(base::LoadU32LE(r + 16)), 0, 16) : 0;
}

int32_t CWorldData::ChooseStage(int32_t index, StageHasValue hasValue) const {
  const uint8_t* r = GetRecord(index);
  if (!r) return -1;
  if (int32_t(base::LoadU32LE(r)) == kOverridePlace && menu::book::EventBit(kOverrideEventBit)) return 3;
  const int32_t counter = menu::book::ScenarioCounter();
  // The last reached stage with a value, searched from the last stage down
  // so that only the stage chosen is looked up.
  for (int32_t k = 3; k >= 0; --k)
    if (counter >= int32_t(base::LoadU32LE(r + 100 + 4 * k)) && hasValue(r, k)) return k;
  return -1;
}

namespace {

const char* TextOf(uint32_t id) {
  const char* t = GetTextById(id);
  return t ? t : "";
}
template <uint32_t kFirstIdAt>
bool HasText(const uint8_t* record, int32_t stage) {
  return TextOf(base::LoadU32LE(record + kFirstIdAt + 4 * uint32_t(stage)))[0] != '\0';
}
constexpr uint32_t kPlaceNamesAt = 244, kDescriptionsAt = 20, kPicturesAt = 116, kPictureSize = 32;

}  // namespace

const char* CWorldData::StageText(int32_t index, StageHasValue hasValue, uint32_t firstIdAt) const {
  const int32_t stage = ChooseStage(index, hasValue);
  return stage >= 0 ? TextOf(base::LoadU32LE(GetRecord(index) + firstIdAt + 4 * uint32_t(stage))) : "";
}

const char* CWorldData::GetPlaceName(int32_t index) const {
  return StageText(index, HasText<kPlaceNamesAt>, kPlaceNamesAt);
}

const char* CWorldData::GetDescriptionText(int32_t index) const {
  return StageText(index, HasText<kDescriptionsAt>, kDescriptionsAt);
}

std::string CWorldData::GetPictureName(int32_t index) const {
  const int32_t stage =
      ChooseStage(index, [](const uint8_t* r, int32_t k) { return r[kPicturesAt + kPictureSize * uint32_t(k)] != 0; });
  if (stage < 0) return {};
  const char* name = reinterpret_cast<const char*>(GetRecord(index) + kPicturesAt + kPictureSize * uint32_t(stage));
  return std::string(name, strnlen(name, kPictureSize));
}

int32_t CSynopsisData::GetWord(int32_t index, int32_t word) const {
  const uint8_t* r = GetRecord(index);
  return r && word >= 1 && word <= 4 ? int32_t(base::LoadU32LE(r + 4 * word)) : 0;
}

namespace {

bool SpanHolds(const CSynopsisData& table, int32_t index, uint32_t counter) {
  const uint8_t* r = table.GetRecord(index);
  return r && base::LoadU32LE(r + 4) <= counter && counter < base::LoadU32LE(r + 8);
}

}  // namespace

int32_t CSynopsisData::IndexOfProgress(uint32_t counter) {
  const CSynopsisData* table = GetSynopsisData();
  if (!table) return 0;
  for (int32_t i = table->GetCount() - 1; i >= 0; --i)
    if (SpanHolds(*table, i, counter)) return i;
  return 0;
}

void CSynopsisData::UpdateFromProgress() {
  const CSynopsisData* table = GetSynopsisData();
  if (!table) return;
  const uint32_t counter = uint32_t(menu::book::ScenarioCounter());
  for (int32_t i = 0; i < table->GetCount(); ++i)
    if (SpanHolds(*table, i, counter)) GetGameData().SetSynopsisSeen(int32_t(table->GetId(i)));
}

CFameData* GetFameData() { return gFame.get(); }
void SetFameData(std::unique_ptr<CFameData> table) { gFame = std::move(table); }
CWorldData* GetWorldData() { return gWorld.get(); }
CSynopsisData* GetSynopsisData() { return gSynopsis.get(); }
CBattleBookData* GetBattleBookData() { return gBattleBook.get(); }
void SetWorldData(std::unique_ptr<CWorldData> table) { gWorld = std::move(table); }
void SetSynopsisData(std::unique_ptr<CSynopsisData> table) { gSynopsis = std::move(table); }
void SetBattleBookData(std::unique_ptr<CBattleBookData> table) { gBattleBook = std::move(table); }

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
