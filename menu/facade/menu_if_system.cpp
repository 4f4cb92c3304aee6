// The menus' facade, system family.
#include "menu/facade/menu_if_system.h"

#include <cstring>

#include "battle/unit/unit_root.h"
#include "engine/login.h"
#include "engine/sysflag.h"
#include "field/event/save_points.h"
#include "field/map/scenario.h"
#include "game/save/flow/save_flow.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/state_commands.h"
#include "game/save/play_data_manager.h"
#include "game/state/system_sounds.h"
#include "gfx/render/render_system.h"
#include "input/bindings/action_table.h"
#include "input/bindings/binding_manager.h"
#include "input/input.h"
#include "menu/book/book_data.h"
#include "menu/facade/menu_startup_tables.h"
#include "script/game_commands/game_commands.h"
#include "sound/game/footsteps.h"
#include "sound/game/music.h"
#include "sound/game/script_se.h"

namespace {

// This address belongs to the menu manager and is not owned here. While it is null, the edit mode
// reads 0 and writes to it are dropped.
uint8_t* gEditSwitch = nullptr;
MenuIF::SystemSeSink gSeSink = nullptr;
// One value for the whole process. It starts at 0 and keeps the last value set until somebody sets
// another.
uint8_t gReturnValue = 0;

// Byte offsets of the two flag sets in the sound theater's save block. The 128 title values of 4
// bytes fill bytes 0..511, set A's 128 bits take the 16 bytes 512..527, and set B follows from
// 528. Moving one offset means moving the others with it.
constexpr uint32_t kFlagSetA = 512, kFlagSetB = 528;

bool Flag(int index) { return GetSystemFlag(index) != 0; }

// The one place that limits access numbers to 1 and 2. It gives null for anything else, so every
// caller below tests the result before using it.
CMemoryCardAccess* Access(int32_t n) { return (n == 1 || n == 2) ? GetMemoryCardAccess(n) : nullptr; }

// Reads one bit of the set that starts at byte `at`, lowest bit first. Bit 9 of set B is byte 528
// + 1, shifted right by 1. The range test comes first because a negative bit would turn into a
// huge offset in the cast.
bool TestBit(uint32_t at, int32_t bit) {
  if (bit < 0 || bit > 127) return false;
  return (SoundTheaterSaveBlock()[at + uint32_t(bit) / 8] >> (bit % 8)) & 1;
}

// Changes a single bit and leaves the other seven of its byte as they were. Bit 127 of set A is
// byte 527 with mask 0x80, the last one before set B; a bit outside 0..127 is ignored.
void SetBit(uint32_t at, int32_t bit, bool on) {
  if (bit < 0 || bit > 127) return;
  uint8_t& byte = SoundTheaterSaveBlock()[at + uint32_t(bit) / 8];
  const uint8_t mask = uint8_t(1u << (bit % 8));
  byte = on ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
}

}  // namespace

namespace MenuIF {

// A sink replaces the game sound completely, so nothing is heard while one is set. The leading ::
// on the fallback picks the global function; without it this function would call itself.
void PlaySystemSe(int32_t id) {
  if (gSeSink) {
    gSeSink(id);
    return;
  }
  ::PlaySystemSe(id);
}

bool IsSystemFlag8() { return Flag(8); }

uint8_t GetMenuEditMode() { return gEditSwitch ? *gEditSwitch : 0; }

void SetMenuEditMode(uint8_t value) {
  if (gEditSwitch) *gEditSwitch = value;
}

// The pointer is kept, not the byte, so null has to be passed in before that byte goes away.
void SetMenuEditSwitch(uint8_t* editSwitch) { gEditSwitch = editSwitch; }

void SetSystemSeSink(SystemSeSink sink) { gSeSink = sink; }

void SetSystemFlag3(uint8_t value) { SetSystemFlag(3, value); }
void SetSystemFlag9(uint8_t value) { SetSystemFlag(9, value); }
void SetSystemFlag24(uint8_t value) { SetSystemFlag(24, value); }
bool IsSystemFlag2() { return Flag(2); }
bool IsSystemFlag3() { return Flag(3); }
bool IsSystemFlag5() { return Flag(5); }
bool IsSystemFlag9() { return Flag(9); }
bool IsSystemFlag12() { return Flag(12); }
bool IsSystemFlag13() { return Flag(13); }
bool IsSystemFlag16() { return Flag(16); }
bool IsSystemFlag23() { return Flag(23); }
bool IsSystemFlag24() { return Flag(24); }
bool IsSystemFlag25() { return Flag(25); }
bool IsSystemFlag28() { return Flag(28); }

uint8_t GetMenuReturnValue() { return gReturnValue; }
void SetMenuReturnValue(uint8_t value) { gReturnValue = value; }

// Any one of the three openers is enough, but flag 20 vetoes them all. The sign-in and party
// checks run last, and only when the flags already allow saving.
bool GetTopMenuState() {
  if (!(IsAtSavePoint() || Flag(12) || Flag(8))) return false;
  return !Flag(20) && IsUserSignedIn() && GetGameData().HasActiveFighter();
}

// The map prefix wins over the weather: "las01" with "rain" gives 7, while "fld01" with "rain"
// gives 1.
int32_t WeatherKindOf(const char* mapName, const char* weatherName) {
  if (mapName && std::strlen(mapName) >= 3 &&
      (std::strncmp(mapName, "las", 3) == 0 || std::strncmp(mapName, "lat", 3) == 0 ||
       std::strncmp(mapName, "lar", 3) == 0))
    return 7;
  const char* weather = weatherName ? weatherName : "";
  // The row's name must be a prefix of the weather name, not the other way round: "rainy" matches
  // "rain", but "sun" does not match a longer row name. The first matching row decides, so the
  // table's order matters if one name begins another.
  for (const menu::facade::WeatherKind& row : menu::facade::WeatherKinds()) {
    if (std::strncmp(weather, row.name, std::strlen(row.name)) == 0) return row.kind;
  }
  return 7;
}

int32_t GetAreaWeatherKind() { return WeatherKindOf(GetCurrentMapName(), GetWeatherName()); }

void RequestHalfCaptureAfterPost() { RenderSystem::Get().RequestCapture(1, 0); }
void RequestHalfCaptureAtFrameEnd() { RenderSystem::Get().RequestCapture(1, 1); }
bool ReturnTrue() { return true; }
bool ReturnFalse() { return false; }
void Nop() {}

// The :: here and in the forwards below reaches the global function of the same name; dropping it
// would make the wrapper recurse without end.
void SaveSystemInit() { ::SaveSystemInit(); }
void SaveSystemTerm() { ::SaveSystemTerm(); }
uint32_t GetSaveFileSize() { return CMemoryCardAccess::GetRequiredSize(); }

void ResetMemCardAccess(int32_t n) {
  if (CMemoryCardAccess* access = Access(n)) access->Reset();
}

void StartMemCardAccess(int32_t n) {
  if (CMemoryCardAccess* access = Access(n)) access->Start(0);
}

void SelectMemCardSlot(int32_t n, int32_t slot) {
  if (CMemoryCardAccess* access = Access(n)) access->Select(slot);
}

// Moves the object on by one update and returns what that update answers; GetMemCardAccessState
// reads the state without updating.
int32_t UpdateMemCardAccess(int32_t n) {
  CMemoryCardAccess* access = Access(n);
  return access ? access->Update() : 0;
}

int32_t GetMemCardAccessState(int32_t n) {
  CMemoryCardAccess* access = Access(n);
  return access ? access->state() : 0;
}

// This request and the two after it take effect at once: the state reads 8, 12 or 17 straight
// after the call, with no update in between.
void MemCardRequestState8(int32_t n) {
  if (CMemoryCardAccess* access = Access(n)) access->Decline();
}

void MemCardRequestState12(int32_t n) {
  if (CMemoryCardAccess* access = Access(n)) access->Confirm();
}

void MemCardRequestState17(int32_t n) {
  if (CMemoryCardAccess* access = Access(n)) access->Cancel();
}

int32_t GetSaveSlotCount() { return game::save::kSaveSlots; }
// Answers 0 both for a slot outside the range and when there is no card data. The range is tested
// before the slot is passed on, so the data object gets only 0..kSaveSlots - 1.
int32_t GetSaveSlotState(int32_t slot) {
  const CMemoryCardData* data = GetMemoryCardData();
  return data && slot >= 0 && slot < game::save::kSaveSlots ? data->GetSlotStatus(slot) : 0;
}
// The record belongs to the card data, so the caller must not free it. Check for null before
// reading.
const SaveInfo* GetSaveSlotInfo(int32_t slot) {
  const CMemoryCardData* data = GetMemoryCardData();
  return data && slot >= 0 && slot < game::save::kSaveSlots ? data->GetSlot(slot) : nullptr;
}
bool IsSaveListStale() { return ::IsSaveListStale(); }
bool SaveGame() { return ::SaveGame(); }
void LoadGame() { ::LoadGame(); }
int32_t FindLatestSave() { return ::FindLatestSave(); }
void SetLoadSkip(bool on) { ::SetLoadSkip(on); }

uint8_t GetStateByte() { return GetGameData().forbidSpecial; }
const char* GetCurrentAreaName() { return GetPlaceName(); }
void BtlQueryUnit(int32_t a, int32_t b, int32_t c) { BTL::SetUnitBattleValues(a, b, c); }

void CycleBattleCameraOptions() {
  VBindingInfoMgr* bindings = GetBindingManager();
  CConfigData* config = CConfigData::Get();
  if (!bindings || !config) return;
  // The device is read once, so the three tests of this frame look at the same one.
  const int32_t device = CSysInput::GetInstance().GetUiInputDevice();
  if (bindings->IsPressed(ACTION_Change_Camera_Zoom_Btl, device)) config->StepNaviStateA(true);
  if (bindings->IsPressed(ACTION_Change_Camera_Angle_Btl, device)) config->StepNaviStateB(true);
  // Kept last so that a reset beats steps made in the same frame: zoom 1 and angle 1 with all
  // three pressed go to 2 and 2, then to 0 and 0.
  if (bindings->IsPressed(ACTION_Reset_Camera, device)) {
    config->ResetNaviStateA();
    config->ResetNaviStateB();
  }
}

void UpdateMenuSe() { ::UpdateMenuSe(); }

// The system sounds are set up first because the labels below are read from them. If the menu
// players can't be set up, no id or label is assigned.
void InitMenuSeTable() {
  InitSystemSounds();
  if (!InitMenuSe(kSystemSoundCount)) return;
  for (int32_t i = 0; i < kSystemSoundCount; ++i) SetMenuSeId(i, i);
  // Starts at 1: entry 0 gets an id above but no label, as sound 0 is the silent one.
  for (int32_t i = 1; i < kSystemSoundCount; ++i) SetMenuSeLabel(i, GetSystemSoundLabel(i));
}

void FadeOutSounds() {
  StopAllSe(250);
  StopMusic(250);
}

void SoundTheaterLoad() { ::SoundTheaterLoad(); }
void SoundTheaterUnload() { ::SoundTheaterUnload(); }
bool SoundTheaterIsReady() { return ::SoundTheaterIsReady(); }

int32_t SoundTheaterGetCategoryId(int32_t index) { return ::SoundTheaterGetCategoryId(index); }
int32_t SoundTheaterGetCategoryIndex(int32_t id) { return ::SoundTheaterGetCategoryIndex(id); }
int32_t SoundTheaterGetCategoryNameId(int32_t index) { return ::SoundTheaterGetCategoryNameId(index); }
// Goes from id to row to name: -7 gives row 7 and name 30593. An unknown id becomes row 0, so this
// answers 0 there, not the -1 of a bad row.
int32_t SoundTheaterGetCategoryNameIdById(int32_t id) {
  return ::SoundTheaterGetCategoryNameId(::SoundTheaterGetCategoryIndex(id));
}

void SoundTheaterClearSave() { std::memset(SoundTheaterSaveBlock(), 0, kSoundTheaterBlockSize); }

// Value 127 sits in bytes 508..511, right below flag set A, so the range test also protects the
// flags. The copy avoids reading an int through a byte pointer.
int32_t SoundTheaterGetTitleInt(int32_t index) {
  if (index < 0 || index > 127) return 0;
  int32_t v;
  std::memcpy(&v, SoundTheaterSaveBlock() + index * 4, 4);
  return v;
}

void SoundTheaterSetTitleInt(int32_t index, int32_t value) {
  if (index < 0 || index > 127) return;
  std::memcpy(SoundTheaterSaveBlock() + index * 4, &value, 4);
}

bool SoundTheaterTestFlagA(int32_t bit) { return TestBit(kFlagSetA, bit); }
void SoundTheaterSetFlagA(int32_t bit, bool on) { SetBit(kFlagSetA, bit, on); }
bool SoundTheaterTestFlagB(int32_t bit) { return TestBit(kFlagSetB, bit); }
void SoundTheaterSetFlagB(int32_t bit, bool on) { SetBit(kFlagSetB, bit, on); }

// Writes only when the flag is set, so a frame with nothing to clear leaves the flag store
// untouched.
void ClearSystemFlag30() {
  if (Flag(30)) SetSystemFlag(30, 0);
}

void SetEnvironmentValue40(int32_t value) { script::game_commands::Environment().titleValueC = value; }

}  // namespace MenuIF
