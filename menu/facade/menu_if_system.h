// The menus' facade, system family: system flags, the layout tools' edit
// switch, the menu return value, screen captures, save and load access, the
// menu sounds, the sound theater's categories and save block, the battle
// camera options, and the weather kind and place name of the current area.
// Menu objects reach these services only through here.
#pragma once
#include <cstdint>
#include <string>

struct SaveInfo;

namespace MenuIF {

// Plays menu sound `id` (0 and ids without an entry play nothing).
void PlaySystemSe(int32_t id);
// System flag 8 (the developer switch).
bool IsSystemFlag8();
// The menu manager's edit switch; 0 when there is no manager.
uint8_t GetMenuEditMode();
// Stores the edit switch when the manager exists.
void SetMenuEditMode(uint8_t value);

// The manager hands the address of its edit switch over when it is made and
// takes it back (null) when it is destroyed.
void SetMenuEditSwitch(uint8_t* editSwitch);

// Where PlaySystemSe goes instead of the game sound while set (tests count
// the menu sounds through it); null restores the game sound.
using SystemSeSink = void (*)(int32_t id);
void SetSystemSeSink(SystemSeSink sink);

// System flags.
void SetSystemFlag3(uint8_t value);
void SetSystemFlag9(uint8_t value);
void SetSystemFlag24(uint8_t value);
bool IsSystemFlag2();
bool IsSystemFlag3();
bool IsSystemFlag5();
bool IsSystemFlag9();
bool IsSystemFlag12();
bool IsSystemFlag13();
bool IsSystemFlag16();
bool IsSystemFlag23();
bool IsSystemFlag24();
bool IsSystemFlag25();
bool IsSystemFlag28();

// Menu state.
uint8_t GetMenuReturnValue();
void SetMenuReturnValue(uint8_t value);
// The top menu's save entry: (the player inside an enabled save point, or
// flag 12 or flag 8 set) and flag 20 clear, a signed-in user and a party
// member who can fight.
bool GetTopMenuState();
// The weather kind of the current area (7 on maps named "las", "lat",
// "lar"..., and for a weather name no kind begins).
int32_t GetAreaWeatherKind();
// The same on given names (the map name, then the weather name; null reads
// as empty).
int32_t WeatherKindOf(const char* mapName, const char* weatherName);
// The renderer's half-size screen copy of this frame, taken after the post
// effects or at the frame's end.
void RequestHalfCaptureAfterPost();
void RequestHalfCaptureAtFrameEnd();
bool ReturnTrue();
bool ReturnFalse();
void Nop();
inline void* PassThrough(void* p) { return p; }

// Save and load access objects: 1 save, 2 load; other numbers do nothing
// and answer 0.
void SaveSystemInit();
void SaveSystemTerm();
uint32_t GetSaveFileSize();
void ResetMemCardAccess(int32_t n);
void StartMemCardAccess(int32_t n);
void SelectMemCardSlot(int32_t n, int32_t slot);
int32_t UpdateMemCardAccess(int32_t n);
int32_t GetMemCardAccessState(int32_t n);
// Puts object n back to the slot choice (8), on to the transfer (12) or to
// its end (17).
void MemCardRequestState8(int32_t n);
void MemCardRequestState12(int32_t n);
void MemCardRequestState17(int32_t n);
// The slots on the storage, a slot's state (1 a valid save) and its
// information record (null when empty or outside the slots).
int32_t GetSaveSlotCount();
int32_t GetSaveSlotState(int32_t slot);
const SaveInfo* GetSaveSlotInfo(int32_t slot);
bool IsSaveListStale();
bool SaveGame();
void LoadGame();
int32_t FindLatestSave();
void SetLoadSkip(bool on);

// The special-forbid byte scripts set, and the place name they last set.
uint8_t GetStateByte();
const char* GetCurrentAreaName();
// The battle unit's values (BTL::SetUnitBattleValues): a is the unit, b and
// c its battle parameters 130 and 129.
void BtlQueryUnit(int32_t a, int32_t b, int32_t c);

// Once a frame in the battle menu: a press this frame of the camera-zoom,
// camera-angle and camera-reset actions on the active device steps the zoom
// setting, steps the angle setting and resets both, tested in that order.
void CycleBattleCameraOptions();

// Menu sounds.
void UpdateMenuSe();
// The 24 menu sounds: the system sound table, given to the menu sound
// players.
void InitMenuSeTable();
// Stops every sound effect and the music with the fade value 250.
void FadeOutSounds();

// Sound theater.
void SoundTheaterLoad();
void SoundTheaterUnload();
bool SoundTheaterIsReady();
// Categories 0..7: ids 0, -1 ... -7, names 0 and 30587 ... 30593.
int32_t SoundTheaterGetCategoryId(int32_t index);       // 0 outside 0..7
int32_t SoundTheaterGetCategoryIndex(int32_t id);       // 0 when absent
int32_t SoundTheaterGetCategoryNameId(int32_t index);   // -1 outside 0..7
int32_t SoundTheaterGetCategoryNameIdById(int32_t id);  // the first category's when absent
// The save block: 128 title values and flag sets A and B of 128 bits;
// indices outside 0..127 read 0 / false and write nothing.
void SoundTheaterClearSave();
int32_t SoundTheaterGetTitleInt(int32_t index);
void SoundTheaterSetTitleInt(int32_t index, int32_t value);
bool SoundTheaterTestFlagA(int32_t bit);
void SoundTheaterSetFlagA(int32_t bit, bool on);
bool SoundTheaterTestFlagB(int32_t bit);
void SoundTheaterSetFlagB(int32_t bit, bool on);

// The save screen's frame: system flag 30 (the event-skip request) is
// cleared whenever it is set.
void ClearSystemFlag30();
// Environment value 40 (set_env selector 40), which the title screen sets
// and the load screen clears before it hands a loaded save on.
void SetEnvironmentValue40(int32_t value);

// The configuration screens: system flag 23 (the return to the title),
// system flag 36 (the key page is open: the disconnect watcher follows the
// menu device), the title's pending menu choice (set_env selector 4, -1
// none), the title-mode value (set_env selector 40) and a synchronous rescan
// of the installed downloadable content.
void SetSystemFlag23(uint8_t value);
void SetSystemFlag36(uint8_t value);
bool IsSystemFlag36();
int32_t GetTitleMenuChoice();
int32_t GetTitleModeFlag();
void UpdateDLC();

// The sound theater's list (forwards to the theater's data of the same
// names; PrepareTrack starts a track, PlayTrack ends it, SetTrackParamA and
// B pause and resume its music, StopTrack asks whether the music is paused,
// FadeTrack sets the music's volume).
bool SoundTheaterIsBusy();
int32_t SoundTheaterGetTitleValue(int32_t title, int32_t kind);
int32_t SoundTheaterGetTitleValue2(int32_t title, int32_t kind);
int32_t SoundTheaterGetTitleEntryA(int32_t title, int32_t j);
int32_t SoundTheaterGetTitleEntryB(int32_t title, int32_t j);
std::string SoundTheaterGetEntryText(int32_t entry, int32_t kind);
int32_t SoundTheaterGetEntryTrack(int32_t entry, int32_t j);
bool SoundTheaterIsEntryOpen(int32_t entry);
bool SoundTheaterHasTrack(int32_t id);
int32_t SoundTheaterGetTrackValue2(int32_t id, int32_t kind);
bool SoundTheaterIsTrackOpen(int32_t id);
bool SoundTheaterPrepareTrack(int32_t id, bool cutPrevious);
bool SoundTheaterPlayTrack(int32_t id, int32_t fade);
bool SoundTheaterIsTrackPlaying(int32_t id);
bool SoundTheaterSetTrackParamA(int32_t id, int32_t value);
bool SoundTheaterSetTrackParamB(int32_t id, int32_t value);
bool SoundTheaterStopTrack(int32_t id);
bool SoundTheaterFadeTrack(int32_t id, int32_t volume, int32_t time);
bool SoundTheaterIsTrackKind0(int32_t id);
bool SoundTheaterIsTrackKind1(int32_t id);
bool SoundTheaterIsTrackKind2(int32_t id);
// The name text of category row i (empty outside 0..7) and of a category id
// (row 0's when absent).
std::string SoundTheaterGetCategoryName(int32_t index);
std::string SoundTheaterGetCategoryNameById(int32_t id);

}  // namespace MenuIF
