// What the battle camera asks of the rest of the battle: the units it
// frames (id, side, position, facing, box, control, life, targets), the
// effects the fixed camera and the magic adjuster follow, the ground under
// the eye and a few settings. The units and effects live above or beside
// the camera and implement this; without an implementation the camera sees
// no unit and no effect.
#pragma once
#include <cstdint>

#include "engine/math.h"

namespace BTL {

struct CameraUnitView {
  int32_t id = 0;
  int32_t side = 0;  // 1 party, 2 enemies, 3 others
  Vec3 position{0, 0, 0};
  float facing = 0.0f;  // rotation about the up axis, radians
  Vec3 boxMin{0, 0, 0};
  Vec3 boxMax{0, 0, 0};
  Vec3 scale{1, 1, 1};
  int32_t controlMode = 2;  // 0 and 1: a pad controls the unit
  int32_t hp = 1;
  int32_t target = 0;  // the current target's id, 0 for none
  int32_t subTarget = 0;
  int32_t cameraKind = 0;
  bool freeRunHeld = false;  // its player holds the free-run action now
  int32_t lifeState = 0;     // 0 alive
  int32_t actionState = 1;   // 11: an arte in progress
  int32_t charaId = 0;       // 1-9 for party characters
  // The unit's battle parameter record: camera offset and distance of a
  // unit focus.
  Vec3 focusOffset{0, 0, 0};
  float focusDistance = 0.0f;
};

class CameraWorld {
 public:
  virtual ~CameraWorld() = default;
  // The priority player's unit id, 0 when there is none.
  virtual int32_t PriorityPlayerId() const = 0;
  // The units in creation order.
  virtual int32_t UnitCount() const = 0;
  virtual int32_t UnitIdAt(int32_t index) const = 0;
  // False when no unit has that id.
  virtual bool FindUnit(int32_t id, CameraUnitView* out) const = 0;
  // The marked unit of the special battles; 0 for none.
  virtual int32_t MarkedUnitId() const { return 0; }
  // The battle main root's control mode.
  virtual uint32_t MainRootControlMode() const { return 0; }
  // The configuration's automatic camera switch (Dynamic instead of Auto).
  virtual bool ConfigCameraSwitch() const { return false; }
  // The offset of a bone of the unit from its position, in world axes.
  virtual bool BoneOffset(int32_t, int32_t, Vec3*) const { return false; }
  // Position and facing of a live effect object by handle; by slot, the
  // position alone.
  virtual bool FindEffect(uint64_t, Vec3*, float*) const { return false; }
  virtual bool FindEffectSlot(int32_t, Vec3*) const { return false; }
  // The ground height under a point, when there is ground.
  virtual bool GroundHeight(const Vec3&, float*) const { return false; }
  // The engine's active pad number, -1 for none, and whether a binding
  // action (the result orbit's angle or zoom action) is held on it.
  virtual int32_t ActivePad() const { return -1; }
  virtual bool IsCameraAngleHeld(int32_t) const { return false; }
  virtual bool IsCameraZoomHeld(int32_t) const { return false; }
};

// The implementation in use (not owned); null for none.
void SetCameraWorld(CameraWorld* world);
CameraWorld* GetCameraWorld();

// Reads a unit through the world in use; false without one.
bool CameraFindUnit(int32_t id, CameraUnitView* out);

// Height (box height x scale.y) and half width of a unit.
float UnitHeight(const CameraUnitView& u);
float UnitHalfWidth(const CameraUnitView& u);

}  // namespace BTL
