// The ring shot: the ring action throws a magic ring that flies straight
// ahead until it hits something or fades. A hit on a field collision box of
// a script group interrupts the main scenario script with the group and the
// hit point ({4, record}). The ring level (0 none, 1-5) sets the ring's
// speed and sound. System flag 15 is set while the ring flies.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "engine/task.h"

constexpr int32_t kRingHitRecords = 32;
constexpr int32_t kInterruptRingHit = 4;

// A hit as the script reads it: group, the hit point truncated, 0, then the
// interrupt's argument block {4, this record}.
struct RingHitRecord {
  int32_t group = 0;
  int32_t x = 0, y = 0, z = 0;
  int32_t zero = 0;
  uint64_t code = 0;
  const void* record = nullptr;
};

struct RingShot {
  int32_t state = 0;  // 0 idle, 1 throwing, 2 flying, 3 ending
  int32_t timer = 0;
  float heading = 0;
  Vec3 direction = {0, 0, 1};
  Vec3 position = {0, 0, 0};
  uint64_t effect = 0;
  TaskHandle ready = 0, shot = 0;
  RingHitRecord hits[kRingHitRecords];
  int32_t hitWrites = 0;
};
const RingShot& GetRingShot();

// Where the ring's path meets the field: the collision worlds of the
// player's map (mask 0x8000000, the player's collision group) and the
// ground, as the field installs it. True on a hit, with its point and the
// group of the field collision box hit (0: none or not a box). Without it
// the ring meets nothing.
struct RingShotOps {
  bool (*castSegment)(const Vec3& from, const Vec3& to, Vec3* hit, int32_t* boxGroup) = nullptr;
};
void SetRingShotOps(const RingShotOps& ops);

// StartRingShotReady (start-up) is declared with the other start-ups.
// The ring's position while it flies, else null.
const Vec3* GetRingShotPosition();
// finish while flying: the ring stops where it is and the shot ends on the
// next run. Otherwise the ring goes at once and the shot ends.
void StopSorcererRingShot(bool finish);
// Character-state condition 11: the character is the player and a shot runs.
bool RingShotRunningFor(uint64_t chara);
// Units per second at a ring level.
float RingShotSpeed(int32_t level);
// One run of "TaskWorkReadyShot" and of "TaskWorkShot".
void RingShotReadyFrame();
void RingShotFrame();

// delete_sorcererring (231), get_sorcererring_pos (396).
void RegisterRingShotCommands();
