// The world map's own gadgets: two roaming gadgets ("KK_FIELD_APH" and
// "KK_FIELD_DEV"), characters wearing a gadget model that travel closed
// routes of the field data, stop while the party is close and show or hide
// with the story's progress ("TaskWorkFieldGadget"; their places saved in
// "FieldGadget"); and the fixed "F_" gadgets the map places, of which those
// that do not fit the progress or the scenario flags are erased when the
// map is shown ("TaskWorkDestroyGadget").
#pragma once
#include <cstdint>

#include "engine/math.h"

struct SaveBlockEntry;

namespace field::world {

struct FieldGadget {
  uint32_t route;
  const char* name;
  float nearRadius;
  float collisionRadius;
  int32_t personId;
  float display[2];
  uint32_t hidden[3][2];
  Vec3 position;
  uint64_t chara;
};

void FieldGadgetsInit();
void FieldGadgetsStart();
void FieldGadgetsStop();
bool IsFieldGadgetTaskAlive();
void ResetFieldGadgets();
bool IsFieldGadgetShown(int32_t gadget, bool* progressOk, bool* allowed);
bool IsNearFieldGadget(const Vec3& point, int32_t gadget);
void GetFieldGadgetPosition(Vec3* out, int32_t gadget);
void GetFieldGadgetChara(uint64_t* out, int32_t gadget);
FieldGadget* GetFieldGadget(int32_t gadget);
// Whether the erase rule table lets a named "F_" gadget stand at the
// progress counter (names in no row always stand).
bool FieldGadgetMayStand(const char* name, uint32_t counter);
void EraseStaleFieldGadgets();
// Starts the route of a gadget from the route point nearest to it.
void StartFieldGadgetRoute(int32_t gadget);
// The route point index nearest to a position (points closer than 10 are
// passed over; the later point wins a tie); -1 without points.
int32_t NearestRoutePoint(const Vec3& at, uint32_t first, uint32_t count);

// One run of the task (tests).
void FieldGadgetStep();

bool FieldGadgetSaveCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);

}  // namespace field::world
