// The battle's hit manager. Units (their priority-32 task) and effects
// (their post-update) register every frame; the scheduler task
// "CBtlMainHit::TaskWork" (queue 1, priority 10) then gathers the world
// points of all their spheres into one array, pushes overlapping bodies
// apart and tests every attack sphere against every body sphere inside the
// attack's time window, handing each touching pair to ApplyHit. The main
// root makes it with its set-up and, at the end of each of its frames,
// empties the lists and takes over its pause state (disabled while paused).
//
// Sphere records come from the battle tables: body spheres are the MO
// view's secondary records (bone +8, offset +12, radius +24, hurt +28,
// push +32, weak point +36), attack spheres the AT view's records (bone +8,
// offset +12, radius +24, form flag +28, window count +44, windows of 12
// bytes from +48: first frame, last frame, hit id). Only the windows that
// lie inside a record's stored length are read.
#pragma once
#include <cstdint>
#include <vector>

#include "battle/core/tables/tables.h"
#include "engine/math.h"
#include "engine/task.h"

namespace BTL {

class CBtlUnitChara;

// What the hit processing reads of a battle effect task; the effect manager
// lies above and app/ installs the port. Without one no effect takes part.
struct HitEffectInfo {
  bool placed = false;        // the effect object has been placed
  bool objectActive = false;  // its effect object is active
  int32_t owner = 0;          // unit id
  int32_t arte = 0, attackStatus = 0, target = 0;
  bool effectStyle = false;  // its hit style is not 0
  Vec3 origin = {0, 0, 0};   // the owner's model position under the hit option, else the object's
  uint32_t shapeCount = 0;
};
struct HitEffectShape {
  uint64_t object = 0;             // the shape's scene object
  const uint8_t* atSet = nullptr;  // its attack-shape set
  float frame = 0.0f;              // the object's play time x 60
  float scale = 1.0f;              // |R (1, 1, 1)| / |(1, 1, 1)| of its scaling and rotation
  bool skinned = false;            // with a skeleton: points are placed by PlaceShapePoint
};
class HitEffectPort {
 public:
  virtual ~HitEffectPort() = default;
  virtual bool GetEffect(int32_t slot, HitEffectInfo* out) = 0;
  virtual bool GetShape(int32_t slot, uint32_t k, HitEffectShape* out) = 0;
  // A skinned shape's point: the bone's matrix, the object's scaling,
  // rotations about y, x and z, its placement and its world transform.
  virtual Vec3 PlaceShapePoint(int32_t slot, uint32_t k, int32_t bone, const Vec3& offset) = 0;
  virtual bool HasHitRecord(int32_t slot, uint64_t object, int32_t defender, int32_t hitId) = 0;
  virtual void AddHitRecord(int32_t slot, uint64_t object, int32_t defender, int32_t hitId) = 0;
};
void SetHitEffectPort(HitEffectPort* port);

// The fixed arte of a walking or running attack.
constexpr int32_t kWalkAttackArte = 1299;
// How far beyond its own move a push may carry a unit in one frame.
constexpr float kPushSlack = 7.5f;

// The first window of an attack record active at `frame` (first and last 0:
// always; else first <= frame <= last); false when none is.
bool FindActiveWindow(const uint8_t* atRecord, float frame, int32_t* hitId);
// (x + y + z) x 0.33333334 of the unit's scale.
float AverageScale(const CBtlUnitChara& u);

class CBtlMainHit {
 public:
  using HitCallback = void (*)(int32_t id);
  struct UnitEntry {
    int32_t unitId;
    HitCallback onHit;  // null for units
    uint32_t attackStart;
    int32_t attackCount;
    uint32_t bodyStart;
    int32_t bodyCount;
    CBtlUnitChara* unit;  // found when gathered; null when not active
    float frame;          // motion layer 0 time x 60 when gathered
  };
  struct EffectEntry {
    int32_t slot;
    HitCallback onHit;
    uint32_t shapeStart;  // points of all its shapes
    int32_t shapeCount;
    uint32_t firstShape;  // its shapes
    uint32_t shapes;
    HitEffectInfo info;
  };

  CBtlMainHit() = default;
  ~CBtlMainHit() { Term(); }
  CBtlMainHit(const CBtlMainHit&) = delete;
  CBtlMainHit& operator=(const CBtlMainHit&) = delete;

  // Clears disabled and the priority player, reserves room (32 units, 64
  // effects, 128 points) and registers "CBtlMainHit::TaskWork".
  void Init();
  void Term();
  // Empties both lists; their room stays.
  void ClearLists();
  void AddUnit(int32_t unitId, HitCallback onHit);
  void AddEffect(int32_t slot, HitCallback onHit);
  void SetDisabled(bool on) { disabled_ = on; }
  bool IsDisabled() const { return disabled_; }

  // One frame of the task while the battle runs and the manager is not
  // disabled: the priority player, gathering, bodies (not on the result
  // screen or after a defeat), attacks (not after a victory either).
  void RunFrame(int32_t battleState);
  void GatherShapes();
  void ResolveBodies();
  void TestAttacks();
  // True when B yields to A.
  bool GetPushPriority(const CBtlUnitChara& a, const CBtlUnitChara& b) const;
  void SetPriorityPlayer(int32_t unitId) { priorityPlayer_ = unitId; }

  // Motion layer 0 time of a unit in seconds (its character object's, 0
  // without one); tests give their own.
  using MotionTimeReader = float (*)(const CBtlUnitChara& u);
  void SetMotionTimeReader(MotionTimeReader reader) { motionTime_ = reader; }

  const std::vector<UnitEntry>& Units() const { return units_; }
  const std::vector<EffectEntry>& Effects() const { return effects_; }
  const std::vector<Vec3>& Points() const { return points_; }
  size_t UnitCount() const { return units_.size(); }
  size_t EffectCount() const { return effects_.size(); }
  TaskHandle Task() const { return task_; }
  uint32_t ActiveFrames() const { return activeFrames_; }

 private:
  static void TaskWork(TaskHandle self);
  void PushPair(const UnitEntry& a, const UnitEntry& b);
  bool TestUnitAttack(const UnitEntry& a, const UnitEntry& d);
  bool TestEffectAttack(const EffectEntry& e, CBtlUnitChara& owner, const UnitEntry& d);
  struct ShapeState {
    HitEffectShape shape;
    uint32_t start, count;  // its points
  };

  TaskHandle task_ = 0;
  std::vector<UnitEntry> units_;
  std::vector<EffectEntry> effects_;
  std::vector<Vec3> points_;
  std::vector<const uint8_t*> records_;  // the sphere record of each point
  struct Window {
    int32_t hitId;
    bool active;
  };
  std::vector<Window> windows_;  // an attack point's window active this frame
  struct Bounds {
    Vec3 centre;
    float radius;
    bool any;
  };
  // Of the points with the record word at flagAt set (every point for 0).
  Bounds Enclose(uint32_t start, int32_t count, const Vec3& offset, float scale, uint32_t flagAt) const;
  static bool Apart(const Bounds& a, const Bounds& b);
  std::vector<Bounds> attackBounds_, bodyBounds_, effectBounds_;
  std::vector<ShapeState> shapes_;
  CKz5BtlFileAT shapeView_;
  bool disabled_ = false;
  int32_t priorityPlayer_ = 0;
  uint32_t activeFrames_ = 0;
  MotionTimeReader motionTime_ = nullptr;
};

// The current battle's hit manager, null outside a battle; registrations
// outside a battle do nothing.
CBtlMainHit* GetBtlMainHit();
void RegisterHitUnit(int32_t unitId, CBtlMainHit::HitCallback onHit);
void RegisterHitEffect(int32_t slot, void (*onHit)(int32_t slot));

// The root's hit manager slot (BtlHitHooks): made, emptied at the end of
// each root frame (taking the root's pause as its disabled state), deleted.
void* CreateMainHit();
void ClearMainHitLists(void* hit);
void DestroyMainHit(void* hit);

}  // namespace BTL
