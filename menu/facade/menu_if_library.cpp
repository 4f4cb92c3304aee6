// The menus' facade for the library row's screens: the battle book's last
// page, the monster and item record words the books read, the records
// screen's statistics and ranking downloads, and the world navigation view
// the world map menu drives.
#include <cmath>
#include <cstdint>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/map/field_system.h"
#include "field/event/screen_fade.h"
#include "field/map/scenario.h"
#include "field/world/field_vehicles.h"
#include "field/world/world_explore.h"
#include "field/world/world_menu_view.h"
#include "field/world/world_navi.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "game/online/boards/leaderboards.h"
#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "input/input.h"
#include "menu/facade/facade_reads.h"
#include "menu/facade/menu_if.h"

namespace {

using MenuIF::facade::WordAfter;

// Empty until SetWorldNaviHooks fills it. Each user tests the member it needs and falls back on
// the field's own functions, so members can be set one by one.
MenuIF::WorldNaviHooks gNaviHooks;

// The navigation display's views: centre x and y, width and height. The
// small one is the 525 x 420 window at (577, 60) beside the place list; the
// full one fills the screen, its selection drawn at (840, 270) with a zoom
// of half the map each way.
constexpr float kNaviSmall[4] = {839.5f, 270.0f, 525.0f, 420.0f};
// The centre is half the size, which puts the top left corner at (0, 0).
constexpr float kNaviFull[4] = {640.0f, 512.0f, 1280.0f, 1024.0f};
constexpr float kNaviFullCursor[2] = {840.0f, 270.0f};
constexpr float kNaviFullHalf = 0.5f;
constexpr int32_t kNaviOrder = 15, kNaviPlayerMark = 150;
// Entries are numbered from 1 to 75 and one of them is left out, so shares are taken of 74.
constexpr int32_t kNaviEntries = 75, kNaviSkipped = 29;
// The warp's height for a party that arrives on foot or on another vehicle
// than vehicle 0, which it rides from there.
constexpr float kWarpHeight = 1600.0f;

// Clears the scroll too, so that movement left over from the full view doesn't carry on in the
// small one.
void SmallView(field::world::WorldNaviView* v) {
  v->centreX = kNaviSmall[0], v->centreY = kNaviSmall[1], v->width = kNaviSmall[2], v->height = kNaviSmall[3];
  v->scrollX = v->scrollY = 0.0f;
}

// Puts the player (or the vehicle ridden) at (x, z), on vehicle 0, behind a
// cut to black that fades in over a second.
bool WarpParty(float x, float z) {
  // The player is the default; the ridden vehicle's character takes its place only when a vehicle
  // is ridden and its character can be found.
  CharaHandle handle = GetPlayerCharaHandle();
  const int32_t ridden = field::world::GetRiddenVehicle();
  uint64_t vehicle = 0;
  if (ridden >= 0 && field::world::GetVehicleChara(ridden, &vehicle)) handle = vehicle;
  // Both refusals come before anything is changed, so a false result leaves position, vehicle and
  // screen as they were.
  if (!IsCharaValid(&handle)) return false;
  CharaObject* object = LockCharaObject(&handle);
  if (!object) return false;
  object->position.x = x;
  object->position.z = z;
  // A party already on vehicle 0 keeps its height. Anything else, including a negative value for
  // nobody riding, is lifted and then put on vehicle 0 once the character is unlocked.
  if (ridden != 0) object->position.y = kWarpHeight;
  UnlockChara(&handle);
  if (ridden != 0) field::world::SelectVehicle(0);
  ResetCharaDynamicBones(&handle);
  // The order matters: the zero-length fade out sets the black that the fade in starts from.
  StartFadeOut(0.0f, 0xFF000000u);
  StartFadeIn(1.0f);
  return true;
}

// The counter isn't range checked, so callers must stay inside recordStats; the ones below pass
// constants up to 35.
int32_t Stat(int32_t counter) { return GetGameData().recordStats[counter]; }

}  // namespace

namespace MenuIF {

// This is the bit that last went from clear to set, not the highest one. After setting 28 and then
// 3 it is 3, and setting 28 again doesn't change it.
int32_t GetBattleBookValue() { return GetGameData().data.lastBattleBookBit; }

int32_t GetMonsterWord7(int32_t i) { return GetMonsterWord(i, 7); }
int32_t GetMonsterWord10(int32_t i) { return GetMonsterWord(i, 10); }
int32_t GetMonsterWord27(int32_t i) { return GetMonsterWord(i, 27); }
int32_t GetMonsterWord36(int32_t i) { return GetMonsterWord(i, 36); }
int32_t GetMonsterWord37(int32_t i) { return GetMonsterWord(i, 37); }
int32_t GetMonsterWord38(int32_t i) { return GetMonsterWord(i, 38); }
int32_t GetMonsterWord47(int32_t i) { return GetMonsterWord(i, 47); }
int32_t GetMonsterWord61(int32_t i) { return GetMonsterWord(i, 61); }
int32_t GetMonsterWord64(int32_t i) { return GetMonsterWord(i, 64); }
int32_t GetMonsterWord65(int32_t i) { return GetMonsterWord(i, 65); }
int32_t GetMonsterWord66(int32_t i) { return GetMonsterWord(i, 66); }

int32_t GetItemParam159(int32_t id) { return GetItemParam(id, 159); }
// The bound on j in this and the next three keeps a read inside its own block. For example, the 9
// values from parameter 92 end at 100, and j = 9 would reach 101, which GetItemEffectKind reads as
// the first effect's kind.
int32_t GetItemParam25(int32_t id, int32_t j) { return j >= 0 && j < 3 ? GetItemParam(id, WordAfter(25, j)) : 0; }
int32_t GetItemParam57(int32_t id, int32_t j) { return j >= 0 && j < 32 ? GetItemParam(id, WordAfter(57, j)) : 0; }
int32_t GetItemParam89(int32_t id, int32_t j) { return j >= 0 && j < 2 ? GetItemParam(id, WordAfter(89, j)) : 0; }
int32_t GetItemParam92(int32_t id, int32_t j) { return j >= 0 && j < 9 ? GetItemParam(id, WordAfter(92, j)) : 0; }

// The number in these names is not the counter's index: 3 reads counter 6 and 20 reads counter 35.
// Go by the argument when adding one.
int32_t GetRecordStat3() { return Stat(6); }
int32_t GetRecordStat8() { return Stat(12); }
int32_t GetRecordStat14() { return Stat(18); }
int32_t GetRecordStat16() { return Stat(20); }
int32_t GetRecordStat20() { return Stat(35); }
int32_t GetPartyDataG() { return GetGameData().GetCompLevel(); }
int32_t GetRecordClock() { return int32_t(GetGameData().GetBestClearTime()); }
int32_t GetPartyDataB() { return GetGameData().GetFastestBattle(); }
// The letters are shifted by one against the source: A reads total B, B reads C and C reads D.
int32_t GetGameRecordA() { return GetGameData().GetBattleTotalB(); }
int32_t GetGameRecordB() { return GetGameData().GetBattleTotalC(); }
int32_t GetGameRecordC() { return GetGameData().GetBattleTotalD(); }
int32_t GetScenarioWord99() { return GetProgressWord99(); }

bool IsBusyState() {
  // Without the service there is nothing to wait for. Jobs still in the queue count as busy, so a
  // caller that polls right after QueueLeaderboardScore doesn't see an idle moment before the
  // download starts.
  const CSteamLeaderboards* boards = GetSteamLeaderboards();
  return boards && (boards->Busy() || !boards->jobs.empty());
}
void QueueLeaderboardScore(int32_t board, int32_t mode) { ::QueueLeaderboardDownload(board, mode); }

// ---- the world navigation view -------------------------------------------------------------

void SetWorldNaviHooks(const WorldNaviHooks& hooks) { gNaviHooks = hooks; }

// Returns a copy, so later changes to the view don't show in it. The field keeps a centre and a
// size while menus get the top left corner: 839.5 - 525 / 2 = 577 and 270 - 420 / 2 = 60.
WorldNaviView GetWorldNaviView() {
  const field::world::WorldNaviView& v = *field::world::GetWorldNavi();
  WorldNaviView out;
  out.open = field::world::GetWorldNaviDisplay().menuMode;
  out.mode = v.mode;
  out.rect[0] = v.centreX - v.width / 2.0f;
  out.rect[1] = v.centreY - v.height / 2.0f;
  out.rect[2] = v.width;
  out.rect[3] = v.height;
  out.selected = v.selected;
  out.order = v.order;
  out.color = v.color;
  out.scroll[0] = v.scrollX;
  out.scroll[1] = v.scrollY;
  return out;
}

void OpenWorldNavi() {
  // On the world map the field keeps the display open itself.
  const bool fieldView = GetSystemFlag(kFlagWorldMap) == 0;
  // The values below are written after the opening, so they stand whatever the opening itself put
  // into the view.
  if (fieldView) field::world::OpenWorldNavi();
  field::world::WorldNaviView& v = *field::world::GetWorldNavi();
  SmallView(&v);
  v.color = 0xFFFFFFFFu;
  v.order = kNaviOrder;
  v.selected = kNaviPlayerMark;
  // Turns on the menu's switch, read back as menuMode. CloseWorldNavi does nothing unless it is
  // on.
  field::world::SetFieldNaviValue(1);
  DebugPrintf("world navigation: open %.0f x %.0f at (%.0f, %.0f), mark %d%s\n", v.width, v.height,
              v.centreX - v.width / 2.0f, v.centreY - v.height / 2.0f, v.selected,
              fieldView ? ", field view made" : "");
}

void CloseWorldNavi() {
  // A second close, or one without an open, ends here and so can't shut a display that the menu
  // didn't open.
  if (!field::world::GetWorldNaviDisplay().menuMode) return;
  field::world::SetFieldNaviValue(0);
  if (GetSystemFlag(kFlagWorldMap) == 0) field::world::CloseWorldNavi();
  DebugPrintf("world navigation: closed\n");
}

// Sets the selected place, in spite of the name; the view's mode is set by ScrollWorldNavi.
void SetWorldNaviMode(int32_t placeId) { field::world::GetWorldNavi()->selected = placeId; }

void ScrollWorldNavi(int32_t mode) {
  field::world::WorldNaviView& v = *field::world::GetWorldNavi();
  // Mode 1 is the full view. Any other mode gets the small window and is stored in 16 bits, so it
  // has to fit there.
  if (mode != 1) {
    SmallView(&v);
    v.mode = int16_t(mode);
    return;
  }
  v.centreX = kNaviFull[0], v.centreY = kNaviFull[1], v.width = kNaviFull[2], v.height = kNaviFull[3];
  // Opposite directions cancel out; right and back are positive.
  const float dx = CSysInput::GetActionValue(ACTION_Move_Right) - CSysInput::GetActionValue(ACTION_Move_Left);
  const float dy = CSysInput::GetActionValue(ACTION_Move_Back) - CSysInput::GetActionValue(ACTION_Move_Forward);
  // A difference of 1 scrolls by 0.005 per call. Anything not finite becomes 0, so it can't get
  // into the view's scroll.
  v.scrollX = std::isfinite(dx) ? dx / 200.0f : 0.0f;
  v.scrollY = std::isfinite(dy) ? dy / 200.0f : 0.0f;
  v.cursorX = kNaviFullCursor[0], v.cursorY = kNaviFullCursor[1];
  v.halfWidth = v.halfHeight = kNaviFullHalf;
  v.mode = 1;
}

bool SetWorldViewCamera(int32_t placeId) {
  if (GetSystemFlag(kFlagControlLock) != 0 || GetSystemFlag(kFlagWorldMap) == 0) return false;
  // The warp sets the party on vehicle 0, so its state must be above 0 before a move is tried.
  if (field::world::GetVehicleState(0) <= 0) return false;
  float x = 0, z = 0;
  if (gNaviHooks.findEntry) {
    if (!gNaviHooks.findEntry(placeId, &x, &z)) return false;
  } else {
    Vec3 at{0, 0, 0};
    if (!field::world::FindWorldNaviEntry(&at, placeId)) return false;
    // The entry's height is dropped; WarpParty decides the height itself.
    x = at.x, z = at.z;
  }
  // A hook reports nothing back, so with one set the move counts as done.
  if (gNaviHooks.moveParty)
    gNaviHooks.moveParty(x, z, false);
  else if (!WarpParty(x, z))
    return false;
  DebugPrintf("world navigation: party moved to place %d\n", placeId);
  return true;
}

// 1 asks for visited entries and 2 for developed ones; any other value, such as 7, counts the
// unexplored.
float GetWorldNaviRate(int32_t n) {
  const int32_t wanted = n == 1 || n == 2 ? n : 0;
  int32_t count = 0;
  if (gNaviHooks.entryState) {
    for (int32_t entry = 1; entry <= kNaviEntries; ++entry)
      if (entry != kNaviSkipped && gNaviHooks.entryState(entry) == wanted) ++count;
  } else {
    int32_t visited = 0, developed = 0, unexplored = 0;
    field::world::CountWorldNaviEntries(&visited, &developed, &unexplored);
    count = wanted == 1 ? visited : wanted == 2 ? developed : unexplored;
  }
  // The cast comes before the division, since whole numbers would give 0 for every share below 1.
  // Three entries give 3 / 74.
  return float(count) / float(kNaviEntries - 1);
}

}  // namespace MenuIF
