// Scripted moves: a character walks along a path of points at a speed,
// building the speed up over an ease time, steered every frame by
// "TaskWorkMovePosition" until it arrives and its callback runs. Doors,
// ladders and drag blocks walk the player the same way.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/math.h"
#include "engine/task.h"

constexpr int32_t kCharaMovesMax = 1024;
constexpr int32_t kCharaMovePathMax = 128;
constexpr int32_t kCharaMoveControlMax = 126;
constexpr int32_t kCharaMoveHistory = 32;

using CharaMoveCallback = void (*)(uint64_t chara, uint64_t user);

struct CharaMoveEntry {
  uint64_t chara = 0;
  std::unique_ptr<Vec3[]> path;  // kCharaMovePathMax points
  uint32_t pointCount = 0;
  uint32_t nextPoint = 1;
  float speed = 0;
  CharaMoveCallback callback = nullptr;
  uint64_t user = 0;
  bool face = false;
  bool paused = false;
  float elapsed = 0;
  float easeTime = 0;
};

struct CharaMoveRecord {
  uint64_t chara = 0;
  int64_t stamp = -1;
  float elapsed = 0, easeTime = 0;
};

struct CharaMoves {
  CharaMoveEntry entries[kCharaMovesMax];
  int32_t count = 0;
  CharaMoveRecord history[kCharaMoveHistory];
  int32_t historyWrites = 0;
  TaskHandle task = 0;
};
const CharaMoves& GetCharaMoves();

// Start-up: empties the table and the history.
void InitCharaMoves();
// Starts or replaces the character's move; no points (or a count of 0)
// cancels it without the callback. False for an invalid character or a
// full table.
bool StartCharaMove(uint64_t chara, const Vec3* points, int32_t count, float speed, bool face,
                    CharaMoveCallback callback, uint64_t user);
bool SetCharaMoveEaseTime(uint64_t chara, float seconds);
// True while the character has a move; its last point and speed when asked.
bool IsCharaScriptMoving(uint64_t chara, Vec3* finalPoint = nullptr, float* speed = nullptr);
void PauseCharaMove(uint64_t chara, bool paused);
// Every map change: ends every move without callbacks, clears the history.
void ResetCharaMoves();
// One run of "TaskWorkMovePosition".
void CharaMovesFrame();
// The ease factor that scales the speed `elapsed` seconds into a move with
// ease time `ease` (1 from `ease` on).
float CharaMoveEaseFactor(float elapsed, float ease);
// The wait of suspend kind 6: a character of the person still moves.
bool WaitPersonMoving(uint64_t* kind, uint64_t* person);

// Moving past people: the player, facing and touching a person on the
// list once its get_param 64 value reached 120, is walked through to the
// far side ("TaskWorkMoveOnNPC", the controls locked until it arrives).
struct MoveOnNpcList {
  uint64_t charas[kCharaMovesMax];
  int32_t count = 0;
  TaskHandle task = 0;
};
const MoveOnNpcList& GetMoveOnNpcList();
// StartMoveOnNpcTask (start-up) is declared with the other start-ups.
// Every map change: the list empties.
void ClearMoveOnNpc();
// Unless listed: into the first stale slot, else appended; false when the
// list is full or the character invalid.
bool AddMoveOnNpc(uint64_t chara);
void RemoveMoveOnNpc(uint64_t chara);
// One run of "TaskWorkMoveOnNPC".
void MoveOnNpcFrame();

// move_pos (53), move_pos_ex (302), move_pos_spline (372),
// cancel_move_pos (472), register_move_on_npc (390),
// unregister_move_on_npc (391).
void RegisterCharaMoveCommands();
