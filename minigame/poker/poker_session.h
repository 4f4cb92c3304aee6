// The poker mini-game's start and end: StartPoker hides the field behind a
// fade, loads the pack "mg/mg2.dat" (its entry 0 is the layout) and the
// textures "UI/MiniGamePoker.txm"/".txv" in the background, builds the game
// object in the work-object pools and runs it from three tasks; EndPoker
// (also the return-to-title listener) frees everything, restores the field,
// fades back in and posts scenario request kind 11. A pack or texture pair
// that cannot be read or is refused ends the mini-game the same way, the
// reason logged once. Also the match mode (a coin target and a hand limit,
// the player's own coins restored at the end), the poker parameters the
// script commands read and the mini-game result word of the scenario's
// global area.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"
#include "engine/task.h"

class CSysTexObj;

namespace MG2 {
struct PokerGame;
class DeckManager;
class Hand;
}  // namespace MG2

// Boot: no tasks, no pools, nothing loaded, the field view cleared.
void PokerSessionInit();
// Refused while one of the system flags 22, 2, 3, 1025, 17, 10, 21, 13, 14,
// 23, 15, 9, 18 or 20 is set.
void StartPoker();
// Ends a running mini-game (nothing while its work task is not alive).
void EndPoker();

// The game object exists and the loaded flag is set.
bool IsPokerRunning();
// The load task is alive.
bool IsPokerLoading();
// The game's state, -1 when not running.
int32_t GetPokerState();
// The flow's end: clears the loaded flag, and the work task ends the game.
void PokerClearLoaded();
MG2::PokerGame* GetPokerGame();
MG2::DeckManager* GetPokerDeckManager();
MG2::Hand* GetPokerHand();

// Parameters 1-11 (see the table in poker_session.cpp); 0 for others.
int32_t PokerGetParam(int32_t index);
void PokerSetParam(int32_t index, int32_t value);

// Match mode, as the flow reads and counts it.
struct PokerMatch {
  uint8_t flag = 0;
  int32_t handsPlayed = 0;
  int32_t handLimit = -1;
  int32_t coinTarget = 100;
  int32_t savedCoins = 0;
};
PokerMatch& GetPokerMatch();

// The mini-game result word of the scenario's global area: 0 when poker
// loads, 1 when a match is won, 0 when it is lost.
constexpr size_t kMiniGameResultAt = 4000;
int32_t GetMiniGameResult();
void SetMiniGameResult(int32_t value);

// The texture of the table entry named exactly `name`, null when absent.
CSysTexObj* FindPokerTexture(const char* name);
int32_t GetPokerTextureCount();

// What the start and end call outside the mini-game: the screen fade, the
// scenario request and the field view. Tests put recorders in their place.
struct PokerServices {
  void (*startFadeOut)(float seconds, uint32_t color);
  void (*startFadeIn)(float seconds);
  float (*getFadeAlpha)();
  void (*scenarioSuspend)(int kind, int value);
  void (*captureField)();
  void (*restoreField)();
  // Used by the game flow: whether a fade still runs, and a sound effect
  // played once by label (PlaySe2DOneShot at volume 100).
  bool (*isFading)();
  void (*playSe)(const char* label);
};
// Null: the live services.
void SetPokerServices(const PokerServices* services);
const PokerServices& GetPokerServices();

// Entry 0 of the poker pack (the layout) and the size the layout is given:
// its stored size, or its file size when that is smaller. The pack's header
// is converted in place when it reads big-endian. The reason when the bytes
// are no pack or the entry is missing or lies outside them.
struct PokerPackLayout {
  const void* data = nullptr;
  uint32_t size = 0;
};
base::Result<PokerPackLayout> ReadPokerPack(void* pack, uint32_t size);

// The tasks' bodies.
void PokerWorkTask(TaskHandle self);
void PokerDrawTask(TaskHandle self);
void PokerStartupTask(TaskHandle self);
void PokerLoadTask(TaskHandle self);

// Where the files come from.
constexpr const char* kPokerPackPath = "mg/mg2.dat";
constexpr const char* kPokerTextureHeaderPath = "UI/MiniGamePoker.txm";
constexpr const char* kPokerTextureDataPath = "UI/MiniGamePoker.txv";
