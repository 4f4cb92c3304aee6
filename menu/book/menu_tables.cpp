// Loading and lookups of the title, world, synopsis and battle-book tables.
#include "menu/book/menu_tables.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "game/state/game_data.h"
#include "ui/text/string_dic.h"

namespace menu::book {

// Turns fixed-record table files into bounds-checked tables and answers lookups straight from the
// raw bytes. A create function loads the file, Parse checks its header, and the result moves into
// one global slot per table, which the getters lend out as a plain pointer. Record fields are
// decoded on each call, so the image stays the single copy of the data. The world and synopsis
// lookups also depend on the scenario counter and event bits, read through hooks that have to be
// installed before progress has any effect. Synopsis progress is written on to the game data.
base::Result<MenuTable> MenuTable::Parse(std::vector<uint8_t> image, uint32_t headerSize, uint32_t recordSize) {
  // The count sits at bytes 12-15, so a header under 16 bytes would let the read below leave the
  // header.
  if (image.size() < headerSize || headerSize < 16)
    return base::Error::At("table shorter than its header", image.size());
  const uint32_t count = base::LoadU32LE(&image[12]);
  // Dividing the space left avoids the overflow that count * recordSize could have. With a 16-byte
  // header, 48-byte records and a 112-byte file, (112 - 16) / 48 = 2, so a count of 2 passes and 3
  // is refused.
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
  // The pointer leads into image_, so it is valid only as long as this table keeps its bytes.
  return index >= 0 && index < count_ ? image_.data() + headerSize_ + size_t(index) * recordSize_ : nullptr;
}

// The id is the first word of a record. 0 comes back for an index outside the table, but a record
// may also carry id 0.
uint32_t MenuTable::GetId(int32_t index) const {
  const uint8_t* r = GetRecord(index);
  return r ? base::LoadU32LE(r) : 0;
}

// A linear search, so ids need no order and the first of two equal ones wins. A result of 0 can
// mean either a match in record 0 or no match; Contains tells them apart.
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

// Casting const away is legal here because image_ is a non-const member of this non-const object.
// Null outside the table, as with GetRecord.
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
  // The bytes are copied into a vector so that the loader's buffer can be freed at once, before
  // Parse can succeed or fail.
  std::vector<uint8_t> image(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  MemFree(data);
  base::Result<menu::book::MenuTable> table = menu::book::MenuTable::Parse(std::move(image), headerSize, recordSize);
  // Parse knows only offsets, so the file name is added to its error here.
  if (!table) table.error().In(name);
  return table;
}

// Loads one table into its singleton; a refused table leaves it empty and
// says why once.
template <typename Table>
void CreateTable(std::unique_ptr<Table>* slot, const char* name, uint32_t headerSize, uint32_t recordSize,
                 const char* what) {
  base::Result<menu::book::MenuTable> t = LoadTable(name, headerSize, recordSize);
  // The slot is written only when the table passed its checks.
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
  // strnlen stops at the field's 16 bytes, so a name that fills them without a terminator does not
  // run on into the points at offset 32.
  return std::string(name, strnlen(name, 16));
}

bool CFameData::ReplaceRecord(int32_t id, const uint8_t source[48]) {
  if (!source || !Contains(id)) return false;
  // The whole record is copied, id word included, so later lookups see whatever id the source
  // carries.
  std::memcpy(MutableRecord(IndexOf(id)), source, kRecordSize);
  return true;
}

int32_t CWorldData::GetRegion(int32_t index) const {
  const uint8_t* r = GetRecord(index);
  return r ? int32_t(base::LoadU32LE(r + 12)) : 0;
}

int32_t CWorldData::GetValueCount(int32_t index) const {
  const uint8_t* r = GetRecord(index);
  // The stored word is read as signed before clamping: 40 becomes 16 and -3 becomes 0.
  return r ? std::clamp(int32_t(base::LoadU32LE(r + 16)), 0, 16) : 0;
}

namespace {

// Together with the four thresholds at 100-115 these fields adjoin: pictures fill 116-243 (4 * 32
// bytes), and the name ids fill 244-259, the end of the 260-byte record.
constexpr uint32_t kPlaceNamesAt = 244, kDescriptionsAt = 20, kPicturesAt = 116, kPictureSize = 32;

const char* TextOf(uint32_t id) {
  const char* t = GetTextById(id);
  return t ? t : "";
}

// The progress choice of a place's record: of the stages k = 0-3 whose
// threshold (signed) the scenario counter reaches, the last whose value is
// not empty; place 7 with event bit 1950 takes stage 3's value, even empty.
// Searched from the last stage down, so only the chosen value is read.
template <typename Value, typename IsEmpty>
auto ChooseStage(const uint8_t* r, Value value, IsEmpty isEmpty) -> decltype(value(0)) {
  if (!r) return {};
  if (int32_t(base::LoadU32LE(r)) == CWorldData::kOverridePlace && menu::book::EventBit(CWorldData::kOverrideEventBit))
    return value(3);
  const int32_t counter = menu::book::ScenarioCounter();
  // With thresholds 0, 100, 200, 300 and counter 250, stage 3 is skipped and stage 2 is tried; if
  // its value is empty, stage 1 answers. An unreached stage does not end the search, so the
  // thresholds need not be sorted.
  for (int32_t k = 3; k >= 0; --k) {
    if (counter < int32_t(base::LoadU32LE(r + 100 + 4 * k))) continue;
    const auto v = value(k);
    if (!isEmpty(v)) return v;
  }
  // An empty result is a null pointer for texts and an empty view for picture names; StageText
  // turns the null into "".
  return {};
}

const char* StageText(const uint8_t* r, uint32_t firstIdAt) {
  const char* t = ChooseStage(
      r, [r, firstIdAt](int32_t k) { return TextOf(base::LoadU32LE(r + firstIdAt + 4 * uint32_t(k))); },
      [](const char* text) { return text[0] == '\0'; });
  return t ? t : "";
}

}  // namespace

const char* CWorldData::GetPlaceName(int32_t index) const { return StageText(GetRecord(index), kPlaceNamesAt); }

const char* CWorldData::GetDescriptionText(int32_t index) const { return StageText(GetRecord(index), kDescriptionsAt); }

std::string CWorldData::GetPictureName(int32_t index) const {
  const uint8_t* r = GetRecord(index);
  // The chosen view points into the table's image; building a string from it gives the caller a
  // copy that outlives the table.
  return std::string(ChooseStage(
      r,
      [r](int32_t k) {
        const char* name = reinterpret_cast<const char*>(r + kPicturesAt + kPictureSize * uint32_t(k));
        return std::string_view(name, strnlen(name, kPictureSize));
      },
      [](std::string_view name) { return name.empty(); }));
}

int32_t CSynopsisData::GetWord(int32_t index, int32_t word) const {
  const uint8_t* r = GetRecord(index);
  return r && word >= 1 && word <= 4 ? int32_t(base::LoadU32LE(r + 4 * word)) : 0;
}

namespace {

bool SpanHolds(const CSynopsisData& table, int32_t index, uint32_t counter) {
  const uint8_t* r = table.GetRecord(index);
  // The end is exclusive: a span of 100 to 300 holds 299 but not 300, and a span whose end equals
  // its start holds nothing.
  return r && base::LoadU32LE(r + 4) <= counter && counter < base::LoadU32LE(r + 8);
}

}  // namespace

int32_t CSynopsisData::IndexOfProgress(uint32_t counter) {
  const CSynopsisData* table = GetSynopsisData();
  if (!table) return 0;
  // Searching from the end makes the later record win where spans overlap. 0 is also the answer
  // when nothing matches.
  for (int32_t i = table->GetCount() - 1; i >= 0; --i)
    if (SpanHolds(*table, i, counter)) return i;
  return 0;
}

void CSynopsisData::UpdateFromProgress() {
  const CSynopsisData* table = GetSynopsisData();
  if (!table) return;
  const uint32_t counter = uint32_t(menu::book::ScenarioCounter());
  // Unlike IndexOfProgress, this does not stop at one match, so overlapping spans are all marked.
  // Marks are only added here, never cleared.
  for (int32_t i = 0; i < table->GetCount(); ++i)
    if (SpanHolds(*table, i, counter)) GetGameData().SetSynopsisSeen(int32_t(table->GetId(i)));
}

// The slots keep ownership. A pointer from a getter dangles once the matching set or destroy
// function runs, or a create function replaces the table.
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
