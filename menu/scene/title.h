// The title screen: the map "titletitle" run by its own scenario script,
// with the work task "TaskWorkTitle" (queue 1, priority 128) beside it. The
// script draws the title menu and reports the player's choice through
// set_env selector 4 (-1 none, 0 new game, 1 load, 2 and 4 further new-game
// choices, 6 configuration); the task carries it out: it prepares the save
// storage, starts a new game, opens the load or configuration scene, asks
// whether to quit, and runs the consent stage when the script asks for it
// (set_env 43 = 1). The script enables the task's cursor and quit input with
// set_env 40 and shows the quit button in the lower right corner with
// set_logo_step 2 (command 974).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace menu::scene {

// The task's states.
enum TitleState : int32_t {
  kTitleIdle = 0,
  kTitleAct = 1,
  kTitleStorage = 2,
  kTitleNoRoom = 3,
  kTitleNoUser = 4,
  kTitleStorageFailed = 5,
  kTitleQuit = 6,
  kTitleConsent = 7,
};

// The choice values (set_env selector 4).
constexpr int32_t kTitleNoChoice = -1, kTitleNewGame = 0, kTitleLoad = 1, kTitleConfiguration = 6;
// The quit button's area (right and bottom edges outside) and the right
// edge and top of its text.
constexpr float kQuitLeft = 1060, kQuitTop = 660, kQuitRight = 1240, kQuitBottom = 710;
constexpr float kQuitTextRight = 1240, kQuitTextTop = 666;
// Save sizes are prepared in whole blocks of this many bytes.
constexpr uint32_t kTitleSaveBlock = 16384;
// The quit button's text is cut to this many bytes.
constexpr size_t kQuitTextMax = 128;

// Enters the title (at boot and at every return to it): the flags, the
// game-main task stopped, the choice cleared, the task created unless it
// lives, every save block reset, the screen covered in black, the map
// "titletitle" entered at (0, 0, -10) facing pi, flag 23 cleared and flag 19
// set.
void StartTitle();
// The task's body (one run).
void TitleTask(uint64_t self);
bool IsTitleTaskAlive();
int32_t GetTitleState();
// The window the task shows (a select window), -1 for none.
int32_t GetTitleWindowId();
// The next title run after this does the one-time set-up again (the boot's
// first step).
void ResetTitleOneTimeSetup();

// The logo step (set_logo_step); 2 shows the quit button.
void SetLogoStep(int32_t step);
int32_t GetLogoStep();
// Registers set_logo_step (974) into the command table.
void RegisterTitleCommands();

// The quit button's text from the format of text 30657: with fewer than
// two '%' it takes the cancel glyph, else the moon-selector's and the
// cancel's glyphs in that order; at most two "%s" and "%%" are formatted,
// the rest is copied as it stands, and the result is cut to 128 bytes.
std::string FormatTitleExitButton(std::string_view pattern, std::string_view moonTag, std::string_view cancelTag);
// Draws the quit button (queue 1, priority 16).
void DrawTitleExitButton();

// What the title reaches beyond the menus; tests replace them. The live
// table calls the field, the save storage and the main window.
struct TitleOps {
  bool (*changeMap)(const char* name, float x, float y, float z, float heading);
  bool (*startGameFlow)(int32_t mode);
  bool (*isGameMainAlive)();
  void (*stopGameMain)();
  void (*resetSaveBlocks)();
  void (*startFadeOut)(float seconds, uint32_t color);
  void (*startFadeIn)(float seconds);
  void (*openMenuScene)(int32_t id);
  // The save storage: a request of `bytes`, whether it is idle, its last
  // result (0 success) and whether a user is active.
  void (*storageRequest)(uint32_t bytes);
  bool (*storageIdle)();
  int32_t (*storageResult)();
  bool (*hasActiveUser)();
  bool (*hasFreeDiskSpace)(uint64_t bytes);
  uint32_t (*saveSize)();
  // The one-time set-up's services, and the save system's refresh of every
  // run.
  void (*oneTimeSetup)();
  void (*refreshSaves)();
  // Posts the close message to the main window.
  void (*postQuit)();
  // Keeps the title map's look current (idle, no choice).
  void (*keepMapLook)();
  // The backdrop behind a question: the weather back to its default at
  // once and any movie stopped.
  void (*resetBackdrop)();
};
const TitleOps& LiveTitleOps();
// Null restores the live table.
void SetTitleOps(const TitleOps* ops);
// The program's close message (installed by the program).
void SetTitleQuitHook(void (*postQuit)());

// Program aids: the demo conversation (menu_demo_talk.h) starts when the
// title first idles with the player's consent given; "--new-game" makes the
// title's New Game choice once the title idles with consent given and its
// script has shown the quit button (logo step 2), or at once when its map
// was refused.
void SetTitleDemoTalkAid(bool on);
void SetTitleNewGameAid(bool on);
// A program aid drives the game from the title (a demo scene, battle or
// movie, a script, a menu scene, a save or load, a new game): while the
// title idles its input stays off (set_env 40 = 0), so the title script
// shows no menu of its own and the cancel key asks no quit question.
void SetTitleHeldByAid(bool on);

}  // namespace menu::scene
