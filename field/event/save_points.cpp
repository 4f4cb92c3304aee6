// Save points: their table, effects and areas, what entering and acting
// inside do, the first-visit tutorial and the "SavePoint" save block.
#include "field/event/save_points.h"

#include <cstddef>
#include <cstring>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/event/screen_fade.h"
#include "field/map/game_main.h"
#include "field/map/scenario.h"
#include "field/object/effect_objects.h"
#include "field/object/chara_pack_effect.h"
#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "input/input.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "sound/game/script_se.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_manager.h"

using field_event::ScopeHandle;

namespace {

// Entries move when a point is added or erased, so a pointer or reference into points must not be
// kept across either. The visited flags outlive the points: deleting a point or changing the map
// leaves them set.
SavePointState gSave;

// What a kind adds to a point, indexed by the kind number itself. The order of the rows is
// therefore part of the script interface: kind 1 heals because it is the second row.
struct KindRow {
  const char* effect;
  const char* sound;
  bool heals;
};
constexpr KindRow kKinds[2] = {{"E_A010_SAVE", "SEL_KZ5_SYS_SAVE_POINT00", false},
                               {"E_A014_SAVE02", "SEL_KZ5_SYS_SAVE_POINT01", true}};

constexpr uint32_t kEffectHidden = 0x20;
constexpr float kAreaRadius = 50.0f;
constexpr int32_t kIconKind = 3, kIconSize = 128, kIconMode = 1;
constexpr int32_t kAchievementAllSavePoints = 62;
constexpr int32_t kTalkExamineAction = 15;
constexpr int32_t kTutorialFrames = 150;
constexpr int32_t kTutorialWindowKind = 2, kTutorialWindowId = 0;
constexpr uint32_t kTutorialTitle = 10225, kTutorialText = 10067;
constexpr int kPriority = 128;

// Other kinds give null, and callers must allow for it: such a point still gets an area and counts
// as visited, but has no effect and no sound.
const KindRow* Row(int32_t kind) { return kind == 0 || kind == 1 ? &kKinds[kind] : nullptr; }

// Changes only the hidden bit and keeps the effect's other flags. A handle that no longer finds a
// record is skipped.
void SetEffectHidden(uint64_t effect, bool hidden) {
  if (EffectObjectRecord* r = EffectObjectGet(effect))
    r->arg.flags = hidden ? r->arg.flags | kEffectHidden : r->arg.flags & ~kEffectHidden;
}

void SetEffectUserWord(uint64_t effect, uint32_t value) {
  if (EffectObjectRecord* r = EffectObjectGet(effect)) r->arg.user[0] = value;
}

// The scope callback gets only an area handle, so this search leads back to the point. The result
// is good only until the table changes.
SavePoint* FindByArea(ScopeHandle area) {
  for (SavePoint& p : gSave.points)
    if (p.area == area) return &p;
  return nullptr;
}

// Drops the control lock along with the task, because no other code here would lift it once the
// tutorial is running. The frame counter is left alone, as StartTutorial resets it.
void EndTutorial() {
  SetSystemFlag(kFlagControlLock, 0);
  TaskKill(&gSave.tutorial);
  gSave.tutorial = 0;
}

void TutorialTask(TaskHandle) { SavePointTutorialFrame(); }

void StartTutorial() {
  SetSystemFlag(kFlagControlLock, 1);
  const CharaHandle player = GetPlayerCharaHandle();
  if (CharaObject* o = LockCharaObject(&player)) {
    // The lock alone leaves the speed the player already had, so it is zeroed here to stop them on
    // the spot.
    o->velocity = {0, 0, 0};
    UnlockChara(&player);
  }
  gSave.tutorialFrames = 0;
  // If the task can't be created, the lock is taken back at once. Only the task's own frames end
  // the tutorial, so the player would otherwise stay frozen.
  if (!TaskCreate(&gSave.tutorial, 1, TutorialTask, kPriority, nullptr, "TaskSavePointTutorial")) {
    gSave.tutorial = 0;
    SetSystemFlag(kFlagControlLock, 0);
  }
}

// Marks a numbered point visited; the number of visited points after it,
// or 0 when nothing new was marked.
int32_t MarkVisited(int32_t number) {
  // A point without a number has -1 and stops here, as does 89 or more, although the array has
  // room for 512 flags.
  if (number < 0 || number >= kSavePointNumbers || gSave.visited[number] != 0) return 0;
  gSave.visited[number] = 1;
  int32_t count = 0;
  // Counted afresh from the flags, not kept in a counter, so the result is also right after a save
  // has replaced them.
  for (int32_t i = 0; i < kSavePointNumbers; ++i) count += gSave.visited[i] != 0 ? 1 : 0;
  return count;
}

// A repeated entry gets a count of 0, so neither the tutorial nor the achievement can fire again,
// while the heal and the sound do. The visit is handled before the row check, so a kind without a
// row is counted too.
void Enter(SavePoint& p) {
  p.inside = true;
  SetEffectUserWord(p.effect, 1);
  const int32_t count = MarkVisited(p.number);
  if (count > 0) DebugPrintf("save point: visited %d (%d of %d)\n", p.number, count, kSavePointNumbers);
  if (count == kSavePointNumbers) SetAchievementFlag(kAchievementAllSavePoints, 1);
  if (count == 1) StartTutorial();
  const KindRow* row = Row(p.kind);
  if (row == nullptr) return;
  if (row->heals) {
    GetGameData().RecoverParty(100);
    DebugPrintf("save point: party healed\n");
  }
  PlaySe2DOneShot(row->sound, 100.0f, 0.0f, 0);
  DebugPrintf("save point: sound %s\n", row->sound);
}

// op 0 clears the flags, 1 loads them from data and 2 stores them into data. Data shorter than 512
// bytes is ignored and the flags keep their values; the result is true even then. Only the first
// 512 bytes of the 1024-byte block are used.
bool SaveBlock(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t) {
  if (op == 0) std::memset(gSave.visited, 0, sizeof gSave.visited);
  if (op == 1 && data != nullptr && size >= kSavePointVisitedSize)
    std::memcpy(gSave.visited, data, kSavePointVisitedSize);
  if (op == 2 && data != nullptr && size >= kSavePointVisitedSize)
    std::memcpy(data, gSave.visited, kSavePointVisitedSize);
  return true;
}

// Both handles are released before the erase, since p refers to the slot that the next point then
// moves into. For the same reason a caller looping by index must look at i again.
void DeleteAt(size_t i) {
  SavePoint& p = gSave.points[i];
  EffectObjectRelease(&p.effect, false);
  field_event::ScopeRelease(&p.area);
  gSave.points.erase(gSave.points.begin() + std::ptrdiff_t(i));
}

using script::commands::IntArg;

// Arguments 2 to 4 are read as integers, so a script can place a point only at whole coordinates.
uint64_t SetSavePoint(ScriptCall* call) {
  const Vec3 at{float(IntArg(call, 2)), float(IntArg(call, 3)), float(IntArg(call, 4))};
  CreateSavePoint(IntArg(call, 0), IntArg(call, 1), at);
  return 1;
}

uint64_t DeleteSavePoint(ScriptCall* call) {
  DeleteSavePoints(IntArg(call, 0));
  return 0;
}

uint64_t SetSavePointIndex(ScriptCall* call) {
  SetSavePointNumber(IntArg(call, 0), IntArg(call, 1));
  return 0;
}

}  // namespace

const SavePointState& GetSavePointState() { return gSave; }

// Clearing the table releases no effects or areas, so points still alive must go through
// ReleaseSavePoints first. The visited flags are not reset here; that is left to the save block's
// op 0.
void InitSavePoints() {
  gSave.enabled = true;
  RegisterSaveBlock("SavePoint", SaveBlock, kSavePointBlockSize, 128, 0);
  gSave.points.clear();
}

// Each pass removes at least the front point, so the loop ends. With ids 1, 2, 1 it takes two
// passes: both points of id 1, then id 2.
void ReleaseSavePoints() {
  while (!gSave.points.empty()) DeleteSavePoints(gSave.points.front().id);
}

// Only the effects change here. The areas stay live, so entering a disabled point still plays the
// sound, heals and counts the visit; just the menu and IsAtSavePoint are switched off.
void SetSavePointsEnabled(bool on) {
  for (const SavePoint& p : gSave.points) SetEffectHidden(p.effect, !on);
  gSave.enabled = on;
}

bool GetSavePointsEnabled() { return gSave.enabled; }

bool IsAtSavePoint() {
  if (!gSave.enabled) return false;
  for (const SavePoint& p : gSave.points)
    if (p.inside) return true;
  return false;
}

// Ids need not be unique. The point is added and true returned even when its effect or area could
// not be created.
bool CreateSavePoint(int32_t id, int32_t kind, const Vec3& position) {
  SavePoint p;
  p.id = id;
  p.kind = kind;
  if (const KindRow* row = Row(kind)) {
    EffectArg arg{};
    InitEffectParams(&arg);
    // Row 3 of the matrix holds the translation.
    arg.matrix.m[3][0] = position.x;
    arg.matrix.m[3][1] = position.y;
    arg.matrix.m[3][2] = position.z;
    if (!gSave.enabled) arg.flags |= kEffectHidden;
    if (CreateEffectFromCharaPackMember(&p.effect, row->effect, &arg)) EffectObjectSetGroup(p.effect, id);
  }
  if (field_event::ScopeCreate(&p.area, 0)) {
    field_event::ScopeSetKind(p.area, id);
    field_event::ScopeSetCircle(p.area, position, kAreaRadius);
    field_event::ScopeSetActInfo(p.area, kIconKind, kIconSize, kIconMode);
    field_event::ScopeSetFlag(p.area, field_event::kScopeEnabled, true);
    field_event::ScopeSetCallback(p.area, SavePointScopeEvent);
  }
  // The table may reallocate here. The area's callback is unaffected because it finds its point by
  // handle, not by address.
  gSave.points.push_back(p);
  return true;
}

void DeleteSavePoints(int32_t id) {
  // The index advances only past a point that stays. With ids 1, 2, 1 and id 1 deleted, index 0
  // goes, 2 slides into its place and is passed, then index 1 goes.
  for (size_t i = 0; i < gSave.points.size();) {
    if (gSave.points[i].id == id)
      DeleteAt(i);
    else
      ++i;
  }
}

// Only the first point with the id gets the number. It is not range-checked here, and it counts
// from the next entry on, even if the player is already inside.
void SetSavePointNumber(int32_t id, int32_t number) {
  for (SavePoint& p : gSave.points) {
    if (p.id != id) continue;
    p.number = number;
    return;
  }
}

// Code 0 is leaving, 1 entering and 2 the chance to act inside. False means the event was taken,
// which happens only when the button opens the menu; an unknown area or code gives true.
bool SavePointScopeEvent(ScopeHandle area, int32_t code) {
  SavePoint* p = FindByArea(area);
  if (p == nullptr) return true;
  switch (code) {
    case 0:
      p->inside = false;
      SetEffectUserWord(p->effect, 0);
      return true;
    case 1: Enter(*p); return true;
    case 2:
      if (gSave.enabled && !IsFading() && CSysInput::IsActionPressed(kTalkExamineAction)) {
        if (GetGameMainHooks().openMenuScene) GetGameMainHooks().openMenuScene(kSaveMenuScene);
        return false;
      }
      return true;
    default: return true;
  }
}

void SavePointTutorialFrame() {
  // Tested before the window, so that an open explanation can't keep the lock through a map load.
  if (GetSystemFlag(kFlagMapLoading)) {
    // A map load ends the explanation; the lock it took goes with it.
    DebugPrintf("save point: the explanation ends with the map load\n");
    EndTutorial();
    return;
  }
  CWindowManager& windows = GetWindowManager();
  // Any window with this id holds the tutorial here, so one opened elsewhere during the wait also
  // pauses the count.
  if (windows.GetWindowById(kTutorialWindowId) != nullptr) return;
  if (gSave.tutorialFrames < kTutorialFrames) {
    // Run 150 raises the counter from 149 to 150 and shows the window. The counter then stays at
    // 150, so the window opens once, and the first later run that finds it gone ends the tutorial.
    if (++gSave.tutorialFrames == kTutorialFrames) {
      const char* title = GetTextById(kTutorialTitle);
      const char* text = GetTextById(kTutorialText);
      windows.Entry(CreateSystemWindow(kTutorialWindowKind, 0, title != nullptr ? title : "",
                                       text != nullptr ? text : "", nullptr),
                    kTutorialWindowId);
      DebugPrintf("save point: the explanation shows (texts %u, %u)\n", kTutorialTitle, kTutorialText);
    }
    return;
  }
  DebugPrintf("save point: the explanation closed\n");
  EndTutorial();
}

void RegisterSavePointCommands() {
  script::RegisterCommand(340, SetSavePoint);
  script::RegisterCommand(341, DeleteSavePoint);
  script::RegisterCommand(734, SetSavePointIndex);
}
