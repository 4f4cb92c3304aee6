// What the battle HUD reads of the units and drives of the layers above it.
// Units, the battle menu's panels, text slots and effect objects are reached
// through these hooks, which app/ installs at start-up; a missing hook counts
// as absent (no unit, no panel, nothing created).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/math.h"

namespace BTL {

struct HudUnitInfo {
  int32_t side = 0;
  Vec3 position{0, 0, 0};
  // (bounds max y - bounds min y) x scale y.
  float height = 0.0f;
  int32_t charaId = 0;
  int32_t targetId = 0;
  uint32_t comboDamage = 0;
  uint32_t comboHits = 0;
  uint32_t fbCount = 0;
};

struct HudHooks {
  // False when the unit does not exist.
  bool (*getUnit)(int32_t unitId, HudUnitInfo* out) = nullptr;
  int32_t (*priorityPlayer)() = nullptr;
  // The character's party position; -1 when not in the party.
  int32_t (*partyPosition)(int32_t charaId) = nullptr;
  uint32_t (*defeatCount)() = nullptr;
  // The battle menu's member panels of party positions 0-3.
  void (*memberClear)(int32_t position) = nullptr;
  void (*memberSetPair)(int32_t position, int32_t value, int32_t target) = nullptr;
  void (*memberSet100)(int32_t position, int32_t value) = nullptr;
  void (*memberSetA)(int32_t position, int32_t value) = nullptr;
  void (*slidePanels)(bool visible, float speed) = nullptr;
  // Gauge panels: 0 item, 1 escape.
  void (*gaugeSet)(int32_t panel, int32_t current, int32_t maximum) = nullptr;
  void (*gaugeShow)(int32_t panel, bool shown) = nullptr;
  // The no-item-use time (current, maximum) and the escape value.
  void (*gaugeValues)(int32_t* itemCurrent, int32_t* itemMaximum, int32_t* escape) = nullptr;
  // Skill-name panels of the arte-name boxes.
  void* (*panelCreate)(int32_t style) = nullptr;
  void (*panelDestroy)(void* panel) = nullptr;
  void (*panelSetText)(void* panel, const char* text) = nullptr;
  void (*panelSetIcon)(void* panel, int32_t icon) = nullptr;
  void (*panelPlace)(void* panel, float x, float y, float z, float alpha) = nullptr;
  void (*panelUpdate)(void* panel) = nullptr;
  void (*panelDraw)(void* panel) = nullptr;
  // Text slot n gets a value: kinds 1 character, 2 string, 3 signed, 4
  // unsigned, 5 float (the 64 bits as given).
  void (*setTextSlot)(uint32_t kind, uint32_t slot, uint64_t value) = nullptr;
  // Effect objects from a gadget pack: the parameter words at bytes 128 and
  // 132, a uniform scale and a translation.
  uint64_t (*createEffect)(const void* data, size_t size, uint32_t word128, uint32_t word132, float scale,
                           const Vec3& at) = nullptr;
  bool (*effectActive)(uint64_t handle) = nullptr;
  void (*releaseEffect)(uint64_t handle) = nullptr;
  // A resident gadget's packed bytes; null when not resident.
  const void* (*residentGadget)(const char* name, size_t* size) = nullptr;
  // The skill table walk and the achievement of the tear-down.
  uint32_t (*skillCount)() = nullptr;
  const uint8_t* (*skillRecord)(uint32_t index) = nullptr;
  bool (*skillLearned)(int32_t chara, uint32_t skillId) = nullptr;
  void (*setAchievement)(int32_t id) = nullptr;

  // The result screen: the battle menu's grade, help and cooking panels, the
  // info panels of its item pages and cooking messages (made at their layout
  // position and started), what it reads of the battle and its party units
  // (unit ids; 0 for none), and the system sounds.
  void (*gradeClear)() = nullptr;
  void (*gradeLine)(const char* name, const char* value) = nullptr;
  void (*gradeShow)(bool shown) = nullptr;
  void (*helpShow)(bool shown) = nullptr;
  // The help panel and its alternative switched on or off together.
  void (*helpSwitch)(bool on) = nullptr;
  void (*cookShow)(bool shown) = nullptr;
  void* (*infoCreate)() = nullptr;
  void (*infoEnd)(void* panel) = nullptr;
  void (*infoSetX)(void* panel, float x) = nullptr;
  void (*infoClear)(void* panel) = nullptr;
  void (*infoAddEntry)(void* panel, int32_t itemId, int32_t count) = nullptr;
  void (*infoSetText)(void* panel, const char* text) = nullptr;
  void (*infoUpdate)(void* panel) = nullptr;
  void (*infoDraw)(void* panel) = nullptr;
  // The party's character ids at battle start (up to `max`); their count.
  int32_t (*partySnapshot)(int32_t* out, int32_t max) = nullptr;
  int32_t (*missionComplete)() = nullptr;
  int32_t (*findUnitByChara)(int32_t charaId) = nullptr;
  int32_t (*partyUnits)(int32_t* out, int32_t max) = nullptr;
  bool (*unitLandedHit)(int32_t unitId) = nullptr;
  bool (*unitUndamaged)(int32_t unitId) = nullptr;
  // The unit's flag that lets accessory 502 or 503 raise its experience.
  bool (*unitEquipBonus)(int32_t unitId, int32_t itemId) = nullptr;
  void (*playSystemSe)(int32_t id) = nullptr;
  // Growth notices: the support panel showing a character and hidden (the
  // info panel is the result screen's above), a title's name, and the
  // binding actions of the menus' input device with the active device's
  // kind (1 keyboard and mouse); the result screen reads the same input.
  void (*supportSet)(int32_t charaId) = nullptr;
  void (*supportHide)() = nullptr;
  const char* (*titleName)(int32_t title) = nullptr;
  bool (*actionPressed)(int32_t action) = nullptr;
  bool (*actionReleased)(int32_t action) = nullptr;
  bool (*actionHeld)(int32_t action) = nullptr;
  int32_t (*inputDeviceKind)() = nullptr;
};
void SetHudHooks(const HudHooks& hooks);
const HudHooks& GetHudHooks();

// Short forms over the hooks.
bool HudGetUnit(int32_t unitId, HudUnitInfo* out);
int32_t HudPartyPositionOfUnit(int32_t unitId);

}  // namespace BTL
