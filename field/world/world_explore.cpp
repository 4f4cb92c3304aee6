// The world map's exploration state and the "FIELD_SAVE" block.
#include "field/world/world_explore.h"

#include <cmath>
#include <cstring>

#include "base/bytes.h"
#include "engine/crt.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/map/field_data_view.h"
#include "field/map/script_context.h"
#include "field/world/field_camera.h"
#include "field/world/world_navi.h"
#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace field::world {
namespace {

// One byte block holds everything that is saved: grid, continent bits, develop states and floor
// visits, each at a fixed offset, so saving and loading are plain copies. The player's place, the
// develop countdown and the current region sit beside it and are not saved. A refresh turns the
// followed character's position into a cell, which the exploration step then reveals, so the
// refresh has to come first. The develop timer separately marks random areas as developed, and
// script commands read and write the same block through the range-checked accessors.
struct ExploreState {
  uint8_t block[kFieldSaveSize] = {};
  WorldPlayerPlace place;
  int32_t countdown = 0;
  int32_t region = 6;
};
ExploreState gExplore;

// Cell indices are row * 32 + column: 441 is row 13, column 25. Together they form a small patch
// around that spot.
constexpr int32_t kStartCells[] = {441, 442, 473, 504, 505, 536, 537};
constexpr int32_t kStartDeveloped[] = {65, 67, 69, 70};
constexpr int32_t kCompleteAchievement = 49;
constexpr int32_t kCompleteFlag = 3526;
constexpr int32_t kDevelopOnFlag = 1731;
constexpr int32_t kDevelopOffFlag = 1734;
// Entries 1-75 without the skipped 29 leave 74, the divisor for the develop percentages. It must
// change along with the entry count or the skipped entry.
constexpr int32_t kCountedEntries = 74;

// The six develop regions: first and last entry.
constexpr int32_t kRegions[7][2] = {{0, 0}, {1, 12}, {13, 23}, {24, 47}, {48, 51}, {52, 60}, {61, 75}};

// Ids are in no order, so lookups scan the table. Some hidden rows repeat the pixel of a visible
// one, as 120 does with 3.
constexpr WorldPlace kPlaces[kWorldPlaceCount] = {
    {3, 787, 535, 0},   {6, 854, 427, 0},   {4, 810, 336, 0},   {13, 864, 294, 0},  {11, 638, 307, 0},
    {12, 628, 277, 0},  {15, 538, 227, 0},  {8, 461, 176, 0},   {14, 464, 716, 0},  {10, 226, 800, 0},
    {16, 192, 665, 0},  {5, 0, 0, 1},       {7, 699, 720, 0},   {1, 194, 226, 0},   {9, 78, 90, 0},
    {2, 0, 0, 1},       {126, 511, 513, 0}, {120, 787, 535, 1}, {24, 775, 382, 0},  {37, 909, 321, 0},
    {25, 745, 314, 0},  {121, 638, 307, 1}, {23, 572, 188, 0},  {18, 398, 239, 0},  {20, 489, 114, 0},
    {17, 0, 0, 1},      {19, 299, 804, 0},  {39, 197, 760, 0},  {29, 361, 192, 0},  {21, 217, 584, 0},
    {40, 503, 769, 0},  {35, 614, 765, 0},  {27, 715, 530, 0},  {28, 875, 195, 0},  {38, 513, 513, 0},
    {26, 704, 79, 0},   {36, 900, 772, 0},  {30, 884, 275, 0},  {31, 772, 654, 0},  {32, 564, 127, 0},
    {33, 347, 881, 0},  {34, 282, 314, 0},  {22, 192, 335, 0},  {122, 457, 176, 1}, {123, 647, 848, 0},
    {124, 511, 513, 0}, {125, 0, 0, 1}};

uint8_t* Cells() { return gExplore.block; }
// States are signed 16-bit little-endian values. Entry 75 ends at 1028 + 2 * 76 = 1180, exactly
// where the floor visits begin, so another entry would overlap them.
int16_t Develop(int32_t i) { return int16_t(base::LoadU16LE(gExplore.block + kDevelopAt + 2 * size_t(i))); }
void StoreDevelop(int32_t i, int32_t state) {
  base::StoreU16LE(gExplore.block + kDevelopAt + 2 * size_t(i), uint16_t(int16_t(state)));
}

// Flags are packed eight to a byte, lowest bit first: flag 1731 is bit 3 of byte 216.
bool TestScenarioFlag(int32_t flag) { return (ScenarioFlagBits()[flag / 8] >> (flag % 8)) & 1; }

// Marks a cell seen and tells the navigation map; runs the completion
// check. Cells already seen change nothing.
void Reveal(int32_t cell) {
  cell = WrapCell(cell);
  // Stopping here keeps the full grid count and the completion check to newly seen cells, although
  // the step calls this again and again for the same cell.
  if (Cells()[cell] != 0) return;
  Cells()[cell] = 1;
  DebugPrintf("world map: cell %d seen\n", int(cell));
  QueueRevealCell(cell);
  if (CountSeenCells() == kWorldCells) {
    SetAchievementFlag(kCompleteAchievement, 1);
    ScenarioFlagBits()[kCompleteFlag / 8] |= uint8_t(1u << (kCompleteFlag % 8));
  }
}

int32_t CountByState(int32_t state) {
  int32_t n = 0;
  for (int32_t i = 1; i < kDevelopEntries; ++i)
    if (i != kDevelopSkipped && Develop(i) == state) ++n;
  return n;
}

}  // namespace

// The world origin is the map's centre: x = 0 gives u = 0.5, and z = +depth / 2 gives v = 0
// because v runs against z. On failure the outputs stay untouched, and positions beyond the edges
// give values outside 0-1.
bool WorldToMap(float x, float z, float* u, float* v) {
  const auto header = GetFieldDataView().GetHeader();
  if (!header || header->worldWidth == 0.0f || header->worldDepth == 0.0f) return false;
  *u = (header->worldWidth * 0.5f + x) / header->worldWidth;
  *v = (header->worldDepth * 0.5f - z) / header->worldDepth;
  return true;
}

void MapToCell(float u, float v, int32_t* column, int32_t* row) {
  const auto wrap = [](float f) {
    // floor(32 f) wrapped into 0-31; a non-finite coordinate gives cell 0.
    const float c = std::floor(f * float(kWorldGridSize));
    if (!std::isfinite(c)) return 0;
    // The remainder is taken before the integer conversion, which would be undefined for a huge
    // float. For example, u = -0.01 floors to -1 and becomes 31, while u = 1.0 gives 32 and
    // becomes 0.
    const double m = std::fmod(double(c), double(kWorldGridSize));
    return int32_t(m < 0 ? m + kWorldGridSize : m);
  };
  *column = wrap(u);
  *row = wrap(v);
}

int32_t WrapCell(int32_t cell) {
  // The remainder keeps the sign of the index, so negatives need the extra turn: -1 becomes 1023.
  const int32_t m = cell % kWorldCells;
  return m < 0 ? m + kWorldCells : m;
}

int32_t GetWorldCell(int32_t index) { return index >= 0 && index < kWorldCells ? Cells()[index] : 0; }
void SetWorldCell(int32_t index, int32_t value) {
  if (index >= 0 && index < kWorldCells) Cells()[index] = uint8_t(value);
}
int32_t GetFloorVisit(int32_t index) {
  return index >= 0 && index < kFloorVisits ? gExplore.block[kFloorVisitsAt + size_t(index)] : 0;
}
void SetFloorVisit(int32_t index, int32_t value) {
  if (index >= 0 && index < kFloorVisits) gExplore.block[kFloorVisitsAt + size_t(index)] = uint8_t(value);
}
int32_t GetFieldInfoEntry(int32_t index) { return GetFloorVisit(index); }
void SetFieldInfoEntry(int32_t index, int32_t value) { SetFloorVisit(index, value); }

bool GetDevelopState(int32_t index, int32_t* state) {
  if (index < 0 || index >= kDevelopEntries) return false;
  if (state) *state = Develop(index);
  return true;
}
bool SetDevelopState(int32_t index, int32_t state) {
  // The new state is narrowed to 16 bits before comparing, as it would be stored. False therefore
  // means either a bad index or no change.
  if (index < 0 || index >= kDevelopEntries || Develop(index) == int16_t(state)) return false;
  StoreDevelop(index, state);
  return true;
}

void SetContinentBit(int32_t n, bool on) {
  uint32_t bits = GetContinentBits();
  // The unsigned remainder keeps the shift within 0-31 whatever a script passes; -1 selects bit
  // 31.
  const uint32_t bit = 1u << (uint32_t(n) % 32u);
  bits = on ? (bits | bit) : (bits & ~bit);
  base::StoreU32LE(gExplore.block + kContinentBitsAt, bits);
}
uint32_t GetContinentBits() { return base::LoadU32LE(gExplore.block + kContinentBitsAt); }

// Bits 6-8 and 9-14 form two series in which a later bit replaces the earlier ones. With bit 7
// set, 6 is superseded; 8 and 14 end their series and never are.
bool IsContinentSuperseded(int32_t n) {
  int32_t last = 0;
  if (n == 6 || n == 7)
    last = 8;
  else if (n >= 9 && n <= 13)
    last = 14;
  else
    return false;
  const uint32_t bits = GetContinentBits();
  for (int32_t k = n + 1; k <= last; ++k)
    if (bits & (1u << k)) return true;
  return false;
}

void CountWorldNaviEntries(int32_t* visited, int32_t* developed, int32_t* unexplored) {
  if (visited) *visited = CountByState(1);
  if (developed) *developed = CountByState(2);
  if (unexplored) *unexplored = CountByState(0);
}

const WorldPlace* GetWorldPlaces() { return kPlaces; }
const WorldPlace* FindWorldPlace(int32_t id) {
  for (const WorldPlace& p : kPlaces)
    if (p.id == id) return &p;
  return nullptr;
}

bool FindWorldNaviEntry(Vec3* out, int32_t id) {
  const WorldPlace* p = FindWorldPlace(id);
  const auto header = GetFieldDataView().GetHeader();
  if (p == nullptr || p->hidden || !header) return false;
  // The reverse of WorldToMap, from pixels on the 1024 map. Place 3 at (787, 535) lands about
  // 0.269 widths east of the centre and 0.022 depths south of it, at height 0.
  const float w = header->worldWidth, d = header->worldDepth;
  *out = Vec3{float(p->x) * w / 1024.0f - w * 0.5f, 0.0f, d * 0.5f - float(p->y) * d / 1024.0f};
  return true;
}

bool IsDevelopRegionComplete(int32_t region) {
  if (region < 1 || region > 6) return false;
  for (int32_t i = kRegions[region][0]; i <= kRegions[region][1]; ++i)
    if (i != kDevelopSkipped && Develop(i) != 2) return false;
  return true;
}

float GetDevelopPercent(int32_t state) { return float(CountByState(state)) / float(kCountedEntries) * 100.0f; }

int32_t CountSeenCells() {
  int32_t n = 0;
  for (int32_t i = 0; i < kWorldCells; ++i) n += Cells()[i] != 0;
  return n;
}
float GetExploredPercent() { return float(CountSeenCells()) / float(kWorldCells) * 100.0f; }

const WorldPlayerPlace& GetWorldPlayerPlace() { return gExplore.place; }
void SetWorldPlayerPlace(const WorldPlayerPlace& place) { gExplore.place = place; }

// Every early return leaves the last place standing, and the exploration step goes on using it.
void RefreshWorldPlayerPlace() {
  if (GetSystemFlag(kFlagNoAutoResume)) return;
  Vec3 at{0, 0, 0};
  const CharaObject* o = GetCharaObject(&FocusCharaHandle);
  if (o == nullptr || !GetCharaPosition(&FocusCharaHandle, &at, -1)) return;
  WorldPlayerPlace& p = gExplore.place;
  if (!WorldToMap(at.x, at.z, &p.u, &p.v)) return;
  MapToCell(p.u, p.v, &p.column, &p.row);
  GetFieldCameraAngles(&p.cameraYaw, nullptr);
  p.heading = o->yaw;
}

// The yaw is expected within -180 to 180. Row falls for a yaw near 0 because rows grow southwards.
int32_t CellAhead(int32_t column, int32_t row, float yaw) {
  if (yaw > -45.0f && yaw < 45.0f)
    --row;
  else if (yaw > 45.0f && yaw < 135.0f)
    ++column;
  else if (yaw > 135.0f || yaw < -135.0f)
    ++row;
  else if (yaw < -45.0f)
    --column;  // -135 as well: it is not below -135
  // Exactly -45, 45 and 135 keep the own cell.
  column = ((column % kWorldGridSize) + kWorldGridSize) % kWorldGridSize;
  return WrapCell(row * kWorldGridSize + column);
}

void ExploreStep() {
  const WorldPlayerPlace& p = gExplore.place;
  Reveal(p.row * kWorldGridSize + p.column);
  if (!IsNaviFullyDrawn()) return;
  const float yaw = p.cameraYaw * 57.29578f;
  const int32_t ahead = CellAhead(p.column, p.row, yaw);
  Reveal(ahead);
}

// Develops one random area in the current region, and moves to a neighbouring region, in a
// randomly chosen direction, only when the current one is complete.
void DevelopStep() {
  const int32_t r = engine::rand();
  const int32_t direction = (r % 2 == 0) ? 1 : -1;
  int32_t complete = 0;
  for (int32_t region = 1; region <= 6; ++region) complete += IsDevelopRegionComplete(region);
  // Once five of the six regions are complete, this step develops nothing more.
  if (complete >= 5) return;
  int32_t region = gExplore.region < 1 || gExplore.region > 6 ? 6 : gExplore.region;
  for (int32_t tries = 0; tries < 6; ++tries) {
    if (!IsDevelopRegionComplete(region)) {
      const int32_t first = kRegions[region][0];
      const int32_t size = kRegions[region][1] - first + 1;
      // Redrawing ends because the region was just found incomplete by the same two tests, so a
      // suitable entry exists. Keep the tests in step, or this could loop forever.
      for (;;) {
        const int32_t i = first + engine::rand() % size;
        if (i == kDevelopSkipped || Develop(i) == 2) continue;
        StoreDevelop(i, 2);
        gExplore.region = region;
        return;
      }
    }
    // Regions wrap at both ends, so six tries reach each region once in either direction.
    region += direction;
    if (region < 1) region = 6;
    if (region > 6) region = 1;
  }
}

void DevelopTimerStep() {
  if (!TestScenarioFlag(kDevelopOnFlag) || TestScenarioFlag(kDevelopOffFlag)) return;
  // The value before the decrement decides: a countdown of 2 fires on the third run. It starts at
  // 0, so the first run with the flags right develops an area at once.
  const int32_t before = gExplore.countdown--;
  if (before != 0) return;
  DevelopStep();
  // The next step is 10800 to 17940 counts away, in steps of 60.
  gExplore.countdown = 10800 + 60 * (engine::rand() % 120);
}
int32_t GetDevelopCountdown() { return gExplore.countdown; }
void SetDevelopCountdown(int32_t frames) { gExplore.countdown = frames; }
int32_t GetDevelopRegion() { return gExplore.region; }
void SetDevelopRegion(int32_t region) { gExplore.region = region; }

// Only the saved block is reset; the player's place, countdown and current region keep their
// values.
void ResetFieldSave() {
  std::memset(gExplore.block, 0, sizeof gExplore.block);
  for (int32_t c : kStartCells) Cells()[c] = 1;
  for (int32_t e : kStartDeveloped) StoreDevelop(e, 2);
}

// Operation 0 resets, 1 loads and 2 saves; others are ignored, and the result is true in each
// case. A load without data counts as a new game.
bool FieldSaveCallback(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t) {
  switch (op) {
    case 0: ResetFieldSave(); break;
    case 1:
      if (data == nullptr) {
        ResetFieldSave();
      } else {
        // A shorter stored block fills what it holds; the rest reads zero.
        std::memset(gExplore.block, 0, sizeof gExplore.block);
        std::memcpy(gExplore.block, data, size < kFieldSaveSize ? size : kFieldSaveSize);
      }
      DebugPrintf("world map: exploration loaded, %d cells seen\n", int(CountSeenCells()));
      // Loading replaces the whole grid without passing through Reveal, so no single cells were
      // queued for the map.
      MarkNaviForFullRedraw();
      break;
    case 2:
      // The copy is limited by both sizes, so neither buffer is overrun.
      if (data != nullptr) std::memcpy(data, gExplore.block, size < kFieldSaveSize ? size : kFieldSaveSize);
      DebugPrintf("world map: exploration saved, %d cells seen\n", int(CountSeenCells()));
      break;
    default: break;
  }
  return true;
}

// The block starts as a new game's, as a reset leaves it: a game saved
// before any load or reset holds the start cells too.
void RegisterFieldSaveBlock() {
  ResetFieldSave();
  RegisterSaveBlock("FIELD_SAVE", FieldSaveCallback, kFieldSaveSize, 128, 0);
}

void LoadFieldSaveBlock(const uint8_t* image, uint32_t size) {
  const uint8_t* block = nullptr;
  uint32_t length = 0;
  if (!FindSaveBlock("FIELD_SAVE", &block, &length, image, size)) return;
  // Just the 1024 grid bytes are taken over; continent bits, develop states and floor visits stay.
  // A shorter block leaves the remaining cells as they were, and a missing one changes nothing.
  std::memcpy(gExplore.block, block, length < uint32_t(kWorldCells) ? length : uint32_t(kWorldCells));
}

const uint8_t* FieldSaveBytes() { return gExplore.block; }

namespace {
using script::commands::IntArg;
using script::commands::IntResult;

uint64_t CmdSetContinent(ScriptCall* c) {
  SetContinentBit(IntArg(c, 0), IntArg(c, 1) != 0);
  // The script gets the whole mask after the change, not the single bit.
  return IntResult(int32_t(GetContinentBits()));
}
uint64_t CmdGetMapProgress(ScriptCall* c) {
  // Percentages are cut to whole numbers, so 1023 of 1024 cells still reads 99.
  return IntResult(int32_t(IntArg(c, 0) == 0 ? GetExploredPercent() : GetDevelopPercent(1)));
}
uint64_t CmdGetDevelop(ScriptCall* c) {
  int32_t state = 0;
  // A bad index reads 0, which a script cannot tell from an unexplored area.
  return IntResult(GetDevelopState(IntArg(c, 0), &state) ? state : 0);
}
uint64_t CmdSetDevelop(ScriptCall* c) { return IntResult(SetDevelopState(IntArg(c, 0), IntArg(c, 1)) ? 1 : 0); }
uint64_t CmdGetWorldMapData(ScriptCall* c) { return IntResult(GetWorldCell(IntArg(c, 0))); }
uint64_t CmdSetWorldMapData(ScriptCall* c) {
  // This writes the cell directly, without the map update and completion check that Reveal
  // performs.
  SetWorldCell(IntArg(c, 0), IntArg(c, 1) != 0 ? 1 : 0);
  return 0;
}
uint64_t CmdGetFloor(ScriptCall* c) { return IntResult(GetFloorVisit(IntArg(c, 0))); }
uint64_t CmdSetFloor(ScriptCall* c) {
  SetFloorVisit(IntArg(c, 0), IntArg(c, 1) != 0 ? 1 : 0);
  return 0;
}
// Selectors 1-5 give fixed sizes; 6-9 give whole percentages, with the develop states in the order
// visited, developed, unexplored.
uint64_t CmdGetFieldMapEnv(ScriptCall* c) {
  switch (IntArg(c, 0)) {
    case 1: return IntResult(kWorldCells);
    case 2: return IntResult(kWorldGridSize);
    case 3: return IntResult(kDevelopEntries);
    case 4: return IntResult(kCountedEntries);
    case 5: return IntResult(kFloorVisits);
    case 6: return IntResult(int32_t(GetDevelopPercent(1)));
    case 7: return IntResult(int32_t(GetDevelopPercent(2)));
    case 8: return IntResult(int32_t(GetDevelopPercent(0)));
    case 9: return IntResult(int32_t(GetExploredPercent()));
    default: return 0;
  }
}
}  // namespace

void RegisterWorldExploreCommands() {
  script::RegisterCommand(560, CmdSetContinent);
  script::RegisterCommand(637, CmdGetMapProgress);
  script::RegisterCommand(948, CmdGetDevelop);
  script::RegisterCommand(949, CmdSetDevelop);
  script::RegisterCommand(950, CmdGetWorldMapData);
  script::RegisterCommand(951, CmdSetWorldMapData);
  script::RegisterCommand(952, CmdGetFloor);
  script::RegisterCommand(953, CmdSetFloor);
  script::RegisterCommand(954, CmdGetFieldMapEnv);
}

}  // namespace field::world
