// Ladders: a bottom and a top point, a facing angle and optional bends.
// Pressing act at either end walks the player there, turns it to the
// ladder and mounts it; "TaskWorkLadder" then climbs rung by rung with the
// stick and gets the player off at the ends. System flag 13 is set while a
// ladder is in use.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "engine/task.h"
#include "field/event/event_scopes.h"

constexpr int32_t kLaddersMax = 128;
constexpr int32_t kLadderBendsMax = 32;

struct LadderBend {
  int32_t rung = 0;
  float before = 0, after = 0;
  Vec3 rungVector = {0, 80, 0};
};

struct Ladder {
  int32_t id = 0;
  field_event::ScopeHandle scopes[2] = {0, 0};  // bottom, top
  Vec3 bottom = {0, 0, 0}, top = {0, 0, 0};
  int16_t rung = 0, rungCount = 0, bendCount = 0, frames = 0, timer = 0, soundIndex = 0;
  float angle = 0;
  Vec3 rungVector = {0, 80, 0};
  int32_t state = 0, nextState = 0;
  bool fromTop = false;  // later: the last step went down
  bool camera = false;
  bool isShort = false;
  LadderBend bends[kLadderBendsMax];
};

struct Ladders {
  Ladder entries[kLaddersMax];
  int32_t count = 0;
  TaskHandle task = 0;
  int32_t climbed = 0;       // the id the task climbs
  bool locked = false;       // the climb holds a control lock
  uint64_t camera = 0;       // "LadderCamera"
  uint64_t fieldCamera = 0;  // the field camera the climb took over from
};
const Ladders& GetLadders();

// ClearLadders (start-up) is declared with the other start-ups.
// Every map change.
void ReleaseLadders();
// A bend list: `count` pairs {rung count, angle in degrees}, ending early
// at a rung count of 0.
bool SetLadder(int32_t id, const Vec3& bottom, const Vec3& top, float angle, bool camera, const int32_t* bends,
               int32_t bendPairs);
void DeleteLadder(int32_t id);
bool SetLadderSe(int32_t id, int32_t sound);
// -1: the ladder being climbed (-1 unless it is mounting, stepping or
// holding); 0 when not found.
int32_t GetLadderSe(int32_t id);
// A ladder is in use and "LadderCamera" exists.
bool IsLadderCameraActive();
// Character-state condition 9 for the player.
bool LadderStateFor(uint64_t chara, float value);
// The ends' scope callback.
bool LadderScopeEvent(field_event::ScopeHandle scope, int32_t code);
// One run of "TaskWorkLadder".
void LadderFrame();

// set_ladder (80), delete_ladder (590), set_ladder_se (693).
void RegisterLadderCommands();
