// The HUD, stage and camera commands of the battle scripts.
#include "battle/action/present_commands.h"

#include "battle/action/arte_commands.h"
#include "battle/action/command_conventions.h"
#include "battle/core/battle_math.h"
#include "battle/core/main_state.h"
#include "battle/core/stage/stage_task.h"
#include "battle/present/camera_fix.h"
#include "battle/present/camera_quake.h"
#include "battle/present/camera_task.h"
#include "battle/present/hud/fade_task.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "engine/math.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "ui/text/string_dic.h"

namespace BTL {
namespace {

using script::commands::Arg;
using script::commands::BoolResult;
using script::commands::FloatArg;
using script::commands::FloatResult;
using script::commands::IntArg;
using script::commands::IntResult;
using script::commands::LoadWords;
using script::commands::PointerArg;
using script::commands::PointerArgs;
using script::commands::StoreWords;
using script::commands::TextArg;
using script::commands::UIntResult;

// The objects the commands drive, while a battle runs; null otherwise.
CBtl2DManagerTask* Hud() { return BattleRunning() ? Get2DManager() : nullptr; }
CBtlBgTask* Stage() { return BattleRunning() ? GetBtlStageTask() : nullptr; }
CBtlCameraTask* Camera() { return BattleRunning() ? GetCameraTask() : nullptr; }

// A command of the object `Get` gives: `F`(object, call), or 0 without it.
template <auto Get, auto F>
uint64_t With(ScriptCall* c) {
  // The object is fetched again on each call and not kept between calls, so a script running
  // outside a battle gets null here and the result 0. `F` receives a reference and needs no null
  // test of its own.
  auto* object = Get();
  return object ? F(*object, c) : 0;
}
// A command of the object and the unit argument 0 names (its real id): 0
// without either.
template <auto Get, auto F>
uint64_t WithUnit(ScriptCall* c) {
  // The unit argument is resolved only once the object exists, and 0 means failure from either
  // step. `F` receives the resolved id in place of the raw argument, so the lambdas built on this
  // read their own values from argument 1 on.
  auto* object = Get();
  const int32_t unit = object ? UnitIdArg(c, 0) : 0;
  return unit != 0 ? F(*object, unit, c) : 0;
}
// A command of the fix mover the unit argument 0 owns.
template <auto F>
uint64_t WithFixMover(ScriptCall* c) {
  // Three lookups chained so that a failure in one skips the rest: no camera leaves the unit at 0,
  // and unit 0 leaves the mover null. A unit that exists but owns no fix mover therefore gives 0,
  // just like a missing unit. `F` is not handed the unit, since the mover was found through it.
  CBtlCameraTask* camera = Camera();
  const int32_t unit = camera ? UnitIdArg(c, 0) : 0;
  CBtlCameraMoveFixTask* mover = unit != 0 ? camera->GetMoverIfId(unit) : nullptr;
  return mover ? F(*mover, c) : 0;
}

// Bound to command names that scripts may call but that have no effect here; registering them
// gives those calls a defined result of 0.
uint64_t Nothing(ScriptCall*) { return 0; }

// Unit argument k where 0 stands for no unit: the real id, or 0; false when
// the argument names a unit that does not exist.
bool UnitOrNoneArg(const ScriptCall* c, int k, int32_t* id) {
  *id = IntArg(c, k) == 0 ? 0 : UnitIdArg(c, k);
  // The raw argument is tested again because `*id` alone is ambiguous. Argument 0 leaves `*id` at
  // 0 and returns true; an argument of 5 that resolves to no unit also leaves `*id` at 0 but
  // returns false.
  return IntArg(c, k) == 0 || *id != 0;
}

// Lets one function serve several registered names. The string must match the one in the
// registration table exactly, since both sides go through `CommandId`; a misspelling would just
// compare false and select the plain form.
bool IsId(const ScriptCall* c, const char* name) { return c->id == script::CommandId(name); }

// An arte-name box with `text`: the plain, priority and priority-and-frames
// forms, told apart by the call's id.
uint64_t ShowBox(ScriptCall* c, const char* text, bool priority, bool frames) {
  // A null `text` ends the call before the HUD is touched, so callers may pass a lookup result
  // straight in. Unit 0 is accepted and passed on as "no unit"; only an argument naming a unit
  // that does not exist stops the box.
  CBtl2DManagerTask* hud = Hud();
  int32_t unit = 0;
  if (!hud || !text || !UnitOrNoneArg(c, 0, &unit)) return 0;
  // Argument 2 is read for all three forms, but the plain form drops the value.
  const uint32_t p = uint32_t(IntArg(c, 2));
  // Tested before `priority` because the callers set both flags for the frames form. In the other
  // order argument 3 would not be used and the box would be shown without its frame count.
  if (frames) return IntResult(hud->ShowArtsNamePriorityFrames(unit, text, p, uint32_t(IntArg(c, 3)), 0));
  if (priority) return IntResult(hud->ShowArtsNamePriority(unit, text, p, 0));
  return IntResult(hud->ShowArtsName(unit, text, 0));
}

// The fade task argument k names (0-2), while a battle runs.
CBtl2DFadeTask* FadeArg(const ScriptCall* c, int k) {
  // Null whenever no battle runs, so callers have to test the result. The fade commands do that
  // before they resolve a unit.
  CBtl2DManagerTask* hud = Hud();
  return hud ? hud->GetFadeTask(IntArg(c, k)) : nullptr;
}

// A value of btl_set_fix_target: the slot itself or, from a DREMA caller,
// the 64-bit cell a script handle in it names; false when that cell lies
// outside the caller's memory.
bool FixTargetValue(const ScriptCall* c, int k, uint64_t* out) {
  // Only calls with a `drema` caller go through handle resolution; for other callers the slot is
  // already the value.
  const uint64_t slot = Arg(c, k);
  if (c->drema != nullptr) {
    const uint64_t address = script::commands::ResolveHandle(slot);
    // An address equal to the slot means the slot was no handle, so it is taken as a literal. If
    // slot 3 resolves to 3, the value is 3; if it resolves to some other address, the value is the
    // 64-bit cell read there, and a failed read is returned as false.
    if (address != slot) return ReadHandleCell(c, address, out);
  }
  *out = slot;
  // Reached for plain values only, which cannot fail; false comes from the cell read alone.
  return true;
}

}  // namespace

// ---- HUD -----------------------------------------------------------------------------

uint64_t btl_disp_magic_arts_name(ScriptCall* c) {
  // The frames form counts as a priority form too. The `_priority_frame` name gives frames and
  // priority both true, `_priority` gives false and true, and the plain name gives false and
  // false.
  const bool frames = IsId(c, "btl_disp_magic_arts_name_priority_frame");
  const bool priority = frames || IsId(c, "btl_disp_magic_arts_name_priority");
  // The battle test is repeated here although `ShowBox` checks the HUD, because the text argument
  // is evaluated before `ShowBox` is entered. Without it the arte name would be looked up even
  // outside a battle.
  return BattleRunning() ? ShowBox(c, ArteNameText(IntArg(c, 1)), priority, frames) : 0;
}

// Works as the arte-name command does, except that argument 1 is a text id looked up directly
// instead of an arte id.
uint64_t btl_disp_magic_arts_string(ScriptCall* c) {
  const bool frames = IsId(c, "btl_disp_magic_arts_string_priority_frame");
  const bool priority = frames || IsId(c, "btl_disp_magic_arts_string_priority");
  return BattleRunning() ? ShowBox(c, GetTextById(uint32_t(IntArg(c, 1))), priority, frames) : 0;
}

// The unit is argument 1 here, not argument 0 as in the commands that show the box. It may be 0
// for no unit; a unit that does not exist leaves the number unset, and the script gets 0 either
// way.
uint64_t btl_set_magic_arts_string_value_i(ScriptCall* c) {
  CBtl2DManagerTask* hud = Hud();
  int32_t unit = 0;
  if (hud && UnitOrNoneArg(c, 1, &unit))
    hud->SetArtsNameNumber(IntArg(c, 0), unit, uint32_t(IntArg(c, 2)), IntArg(c, 3));
  return 0;
}

// Argument 0 is the unit and argument 1 picks the fade task. Unlike the arte-name boxes, a fade
// needs a real unit: argument 0 given as 0 is not treated as "no unit", and an id that resolves to
// 0 does nothing.
uint64_t btl_fade_out(ScriptCall* c) {
  CBtl2DFadeTask* fade = FadeArg(c, 1);
  const int32_t unit = fade ? UnitIdArg(c, 0) : 0;
  if (unit != 0) fade->FadeOut(unit, uint32_t(IntArg(c, 2)), uint32_t(IntArg(c, 3)));
  return 0;
}

// Takes the unit and fade task in the same positions as `btl_fade_out`, with one value after them
// where the fade-out has two.
uint64_t btl_fade_in(ScriptCall* c) {
  CBtl2DFadeTask* fade = FadeArg(c, 1);
  const int32_t unit = fade ? UnitIdArg(c, 0) : 0;
  if (unit != 0) fade->FadeIn(unit, uint32_t(IntArg(c, 2)));
  return 0;
}

// A flush belongs to no unit, so the fade task index moves up to argument 0 and the four values
// follow as arguments 1 to 4.
uint64_t btl_flush(ScriptCall* c) {
  if (CBtl2DFadeTask* fade = FadeArg(c, 0))
    fade->Flush(uint32_t(IntArg(c, 1)), uint32_t(IntArg(c, 2)), uint32_t(IntArg(c, 3)), uint32_t(IntArg(c, 4)));
  return 0;
}

// ---- stage ---------------------------------------------------------------------------

uint64_t btl_get_bg_radius(ScriptCall*) {
  const CBtlMainState* state = BattleRunning() ? GetBtlMainState() : nullptr;
  // Scripts see a radius 10 smaller than the one the battle state holds: a state radius of 500 is
  // reported as 490. Code comparing a script's value with the state's own must allow for that
  // margin.
  return state ? FloatResult(state->GetBgRadius() - 10.0f) : 0;
}

// Arguments 1 and 2 are X and Z. With unit 0 they are world coordinates at height 0; with a unit
// they are an offset in that unit's own space.
uint64_t btl_ground_break(ScriptCall* c) {
  CBtlBgTask* stage = Stage();
  int32_t unit = 0;
  if (!stage || !UnitOrNoneArg(c, 0, &unit)) return 0;
  Vec3 at = {FloatArg(c, 1), 0.0f, FloatArg(c, 2)};
  if (unit != 0) {
    // The id is nonzero only after `UnitOrNoneArg` has resolved it, and the lookup is used
    // directly on that ground. The world matrix is copied, so the transform works on one fixed
    // placement.
    const Matrix4 world = GetUnitCharaById(unit)->GetWorldMatrix();
    // The input is copied so that the transform does not read from the vector it is writing. For
    // an unrotated, unscaled unit at (100, 5, 50), arguments 10 and 20 become (110, 5, 70): the
    // height then comes from the unit.
    const Vec3 local = at;
    Vec3TransformPoint(&at, &local, &world);
  }
  stage->GroundBreak(at, FloatArg(c, 3), IntArg(c, 4));
  return 0;
}

// The name is passed through `TextCopy` together with the call, not returned as the stage's own
// pointer.
uint64_t btl_get_ground_break_scene_name(ScriptCall* c) {
  const CBtlBgTask* stage = Stage();
  return stage ? script::commands::TextCopy(c, stage->GetGroundBreakSceneName(IntArg(c, 0))) : 0;
}

uint64_t btl_set_bg_layer_speed(ScriptCall* c) {
  CBtlBgTask* stage = Stage();
  // The layer name is read only when there is a stage, so one null test covers both a missing
  // battle and a missing name.
  const char* layer = stage ? TextArg(c, 0) : nullptr;
  if (layer) stage->SetBgLayerSpeed(layer, FloatArg(c, 1));
  return 0;
}

uint64_t btl_get_bg_layer_speed(ScriptCall* c) {
  const CBtlBgTask* stage = Stage();
  const char* layer = stage ? TextArg(c, 0) : nullptr;
  // The result 0 also stands for no running battle or no layer name, so a script cannot rely on it
  // alone to tell that a layer is standing still.
  return layer ? FloatResult(stage->GetBgLayerSpeed(layer)) : 0;
}

// ---- camera --------------------------------------------------------------------------

uint64_t btl_set_fix_target(ScriptCall* c) {
  return WithFixMover<[](CBtlCameraMoveFixTask& mover, ScriptCall* call) -> uint64_t {
    // The kind decides how argument 3 is understood: for `kUnit` it is a unit id, and for other
    // kinds the 64-bit value goes to the mover uninterpreted.
    const int32_t kind = IntArg(call, 1);
    uint64_t target = 0, bone = 0;
    // Both values are read before the mover is changed, so a failed read of the second leaves the
    // previous fix target whole.
    if (!FixTargetValue(call, 3, &target) || !FixTargetValue(call, 4, &bone)) return 0;
    int32_t unit = 0;
    if (kind == CBtlCameraMoveFixTask::kUnit) {
      // The cast through `uint32_t` keeps the low 32 bits and then restores the sign, so
      // 0xFFFFFFFF and 0xFFFFFFFFFFFFFFFF both become -1.
      const CBtlUnitChara* u = GetUnitCharaById(int32_t(uint32_t(target)));
      if (!u) return 0;
      // The id is taken from the unit that was found, not from the argument, so the mover holds
      // the unit's own id even if the lookup accepted another number for it.
      unit = u->GetUnitId();
    }
    // For kinds other than `kUnit`, `unit` is still 0 here. The full `target` is passed in every
    // case, while `bone` is cut to its low 32 bits like the unit id.
    mover.SetFixTarget(kind, uint32_t(IntArg(call, 2)), unit, target, int32_t(uint32_t(bone)));
    return 0;
  }>(c);
}

uint64_t btl_set_fix_param(ScriptCall* c) {
  return WithFixMover<[](CBtlCameraMoveFixTask& mover, ScriptCall* call) -> uint64_t {
    // The plain form carries arguments 0 to 8. Arguments 9 and 10 are read only under the `_ex`
    // name; the plain name passes 0.0 for both, so its script need not supply them.
    const bool extended = IsId(call, "btl_set_fix_param_ex");
    mover.StartFixMove(IntArg(call, 1), uint32_t(IntArg(call, 2)), IntArg(call, 3), IntArg(call, 4), FloatArg(call, 5),
                       FloatArg(call, 6), FloatArg(call, 7), FloatArg(call, 8), extended ? FloatArg(call, 9) : 0.0f,
                       extended ? FloatArg(call, 10) : 0.0f);
    return 0;
  }>(c);
}

uint64_t btl_get_camera_rot(ScriptCall* c) {
  // The rotation goes back through pointer argument 0, not the return value, which is 0 in any
  // case. Three words are copied starting at `x`, which depends on the components lying next to
  // each other in memory. Without a camera nothing is written, and the script's buffer keeps its
  // old contents.
  if (CBtlCameraTask* camera = Camera()) StoreWords<3>(c, PointerArg(c, 0), &camera->GetCameraRot()->x);
  return 0;
}

// Binds each script name to a plain function pointer. The short commands are lambdas given as
// template arguments, so every one yields its own function; they must stay without captures to be
// usable that way. A name that shares its function with others needs an `IsId` test inside that
// function if it is to behave differently.
void RegisterPresentCommands() {
  using Hud2D = CBtl2DManagerTask;
  using Cam = CBtlCameraTask;
  using Fix = CBtlCameraMoveFixTask;
  using Bg = CBtlBgTask;
  using Call = ScriptCall*;
  // Needed only while registering: the loop at the end passes on ids and function pointers, not
  // the rows themselves, so the table can be local.
  const struct {
    const char* name;
    ScriptCommand command;
  } kCommands[] = {
      // HUD.
      {"btl_disp_magic_arts_name", btl_disp_magic_arts_name},
      {"btl_disp_magic_arts_name_priority", btl_disp_magic_arts_name},
      {"btl_disp_magic_arts_name_priority_frame", btl_disp_magic_arts_name},
      {"btl_disp_magic_arts_string", btl_disp_magic_arts_string},
      {"btl_disp_magic_arts_string_priority", btl_disp_magic_arts_string},
      {"btl_disp_magic_arts_string_priority_frame", btl_disp_magic_arts_string},
      {"btl_set_magic_arts_string_value_i", btl_set_magic_arts_string_value_i},
      {"btl_set_ui_enable", With<Hud,
                                 [](Hud2D& h, Call c) -> uint64_t {
                                   // Any nonzero argument 0 shows the panel, as with the other
                                   // on/off commands in this table.
                                   h.SetMenuPanelVisible(IntArg(c, 0) != 0, FloatArg(c, 1));
                                   return 0;
                                 }>},
      {"btl_display_great", With<Hud,
                                 [](Hud2D& h, Call) -> uint64_t {
                                   h.DisplayGreat();
                                   return 0;
                                 }>},
      {"btl_is_display_great", With<Hud, [](Hud2D& h, Call) { return BoolResult(h.IsDisplayGreat()); }>},
      {"btl_set_enable_limit_time", With<Hud,
                                         [](Hud2D& h, Call c) -> uint64_t {
                                           h.SetLimitTimeEnabled(IntArg(c, 0) != 0);
                                           return 0;
                                         }>},
      // A party member's automatic item request on the HUD: (unit, item,
      // target unit) shown, (unit) hidden.
      {"btl_disp_auto_item_request", WithUnit<Hud,
                                              [](Hud2D& h, int32_t unit, Call c) {
                                                // The target is resolved like the requesting unit,
                                                // and the request is not shown if it cannot be
                                                // found. Argument 1, the item, is passed on as
                                                // given.
                                                const int32_t target = UnitIdArg(c, 2);
                                                if (target != 0) h.ShowAutoItemRequest(unit, IntArg(c, 1), target);
                                                return uint64_t{0};
                                              }>},
      {"btl_hide_auto_item_request", WithUnit<Hud,
                                              [](Hud2D& h, int32_t unit, Call) {
                                                h.HideAutoItemRequest(unit);
                                                return uint64_t{0};
                                              }>},
      {"btl_set_limit_time", With<Hud,
                                  [](Hud2D& h, Call c) -> uint64_t {
                                    // The cast makes a negative argument a very large unsigned
                                    // one: -1 arrives as 4294967295.
                                    h.SetLimitTime(uint32_t(IntArg(c, 0)));
                                    return 0;
                                  }>},
      {"btl_get_limit_time", With<Hud, [](Hud2D& h, Call) { return UIntResult(h.GetLimitTimeRemaining()); }>},
      {"btl_set_enable_dead_count", With<Hud,
                                         [](Hud2D& h, Call c) -> uint64_t {
                                           h.SetDeadCountEnabled(IntArg(c, 0) != 0);
                                           return 0;
                                         }>},
      {"btl_set_dead_count_target", With<Hud,
                                         [](Hud2D& h, Call c) -> uint64_t {
                                           h.SetDeadCountTarget(uint32_t(IntArg(c, 0)));
                                           return 0;
                                         }>},
      {"btl_fade_out", btl_fade_out},
      {"btl_fade_in", btl_fade_in},
      {"btl_flush", btl_flush},
      // Stage.
      {"btl_get_bg_radius", btl_get_bg_radius},
      {"btl_start_system_degenerate_bg", Nothing},
      {"btl_end_system_degenerate_bg", Nothing},
      {"btl_start_system_degenerate_chara", Nothing},
      {"btl_end_system_degenerate_chara", Nothing},
      {"btl_start_degenerate_bg", WithUnit<Stage,
                                           [](Bg& s, int32_t unit, Call c) -> uint64_t {
                                             // Argument 0 has already been used up as the unit, so
                                             // the effect's own values are arguments 1 to 5.
                                             s.StartDegenerateBg(unit, IntArg(c, 1), uint32_t(IntArg(c, 2)),
                                                                 FloatArg(c, 3), FloatArg(c, 4), FloatArg(c, 5));
                                             return 0;
                                           }>},
      {"btl_end_degenerate_bg", WithUnit<Stage,
                                         [](Bg& s, int32_t unit, Call) -> uint64_t {
                                           // Ending takes the unit alone; none of the values given
                                           // at the start have to be repeated.
                                           s.EndDegenerateBg(unit);
                                           return 0;
                                         }>},
      {"btl_is_ground_break", With<Stage, [](Bg& s, Call) { return BoolResult(s.IsGroundBreak()); }>},
      {"btl_get_ground_break_scene_name", btl_get_ground_break_scene_name},
      {"btl_ground_break", btl_ground_break},
      {"btl_set_mystic_ground_enable", Nothing},
      {"btl_start_mystic_bg", With<Stage,
                                   [](Bg& s, Call) -> uint64_t {
                                     // The second flag is fixed to true when starting, whereas
                                     // `btl_end_mystic_bg` lets the script choose it through
                                     // argument 0.
                                     s.SetMysticBg(true, true);
                                     return 0;
                                   }>},
      {"btl_end_mystic_bg", With<Stage,
                                 [](Bg& s, Call c) -> uint64_t {
                                   s.SetMysticBg(false, IntArg(c, 0) != 0);
                                   return 0;
                                 }>},
      {"btl_set_mystic_bg_ground_clip", With<Stage,
                                             [](Bg& s, Call c) -> uint64_t {
                                               s.SetMysticBgGroundClip(IntArg(c, 0) != 0);
                                               return 0;
                                             }>},
      {"btl_set_ctrl_color_bg", With<Stage,
                                     [](Bg& s, Call c) -> uint64_t {
                                       s.SetCtrlColorBg(FloatArg(c, 0), FloatArg(c, 1), FloatArg(c, 2));
                                       return 0;
                                     }>},
      {"btl_set_ctrl_color_chara", With<Stage,
                                        [](Bg& s, Call c) -> uint64_t {
                                          s.SetCtrlColorChara(FloatArg(c, 0), FloatArg(c, 1), FloatArg(c, 2));
                                          return 0;
                                        }>},
      {"btl_set_bg_layer_speed", btl_set_bg_layer_speed},
      {"btl_get_bg_layer_speed", btl_get_bg_layer_speed},
      {"btl_change_map", With<Stage,
                              [](Bg& s, Call c) -> uint64_t {
                                s.ChangeMap(IntArg(c, 0), IntArg(c, 1));
                                return 0;
                              }>},
      {"btl_is_change_map", With<Stage, [](Bg& s, Call) { return BoolResult(s.IsChangeMap()); }>},
      // Camera.
      {"btl_init_camera_position", With<Camera,
                                        [](Cam& t, Call) -> uint64_t {
                                          t.InitCameraPosition();
                                          return 0;
                                        }>},
      {"btl_cut_change", With<Camera,
                              [](Cam& t, Call) -> uint64_t {
                                // Scripts can only request a cut; no command in this table passes
                                // false to withdraw it.
                                t.SetCut(true);
                                return 0;
                              }>},
      {"btl_cross_fade", With<Camera,
                              [](Cam& t, Call c) -> uint64_t {
                                t.CrossFade(IntArg(c, 0));
                                return 0;
                              }>},
      {"btl_set_camera_pause", With<Camera,
                                    [](Cam& t, Call c) -> uint64_t {
                                      t.SetCameraPause(IntArg(c, 0) != 0);
                                      return 0;
                                    }>},
      {"btl_set_camera_off_mode", WithUnit<Camera,
                                           [](Cam& t, int32_t unit, Call c) -> uint64_t {
                                             // The switch is argument 1 because argument 0 names
                                             // the unit: a call with (9000, 1) turns the mode on
                                             // for unit 9000, provided that unit exists.
                                             t.SetCameraOffMode(unit, IntArg(c, 1) != 0);
                                             return 0;
                                           }>},
      {"btl_set_camera_air_mode", WithUnit<Camera,
                                           [](Cam& t, int32_t unit, Call c) -> uint64_t {
                                             t.SetCameraAirMode(unit, IntArg(c, 1) != 0);
                                             return 0;
                                           }>},
      {"btl_set_player_lr", With<Camera,
                                 [](Cam& t, Call c) -> uint64_t {
                                   t.SetPlayerLr(IntArg(c, 0));
                                   return 0;
                                 }>},
      {"btl_start_system_fix", WithUnit<Camera,
                                        [](Cam& t, int32_t unit, Call) -> uint64_t {
                                          // Despite the similar name, this pair works through the
                                          // camera's unit focus and not through `StartFixCamera`,
                                          // so `btl_end_fix_camera` is not its counterpart;
                                          // `btl_end_system_fix` is.
                                          t.FocusUnit(unit);
                                          return 0;
                                        }>},
      {"btl_end_system_fix", WithUnit<Camera,
                                      [](Cam& t, int32_t unit, Call) -> uint64_t {
                                        t.ReleaseUnitFocus(unit);
                                        return 0;
                                      }>},
      {"btl_start_fix_camera", WithUnit<Camera,
                                        [](Cam& t, int32_t unit, Call c) -> uint64_t {
                                          t.StartFixCamera(unit, IntArg(c, 1) != 0);
                                          return 0;
                                        }>},
      {"btl_end_fix_camera", WithUnit<Camera,
                                      [](Cam& t, int32_t unit, Call c) -> uint64_t {
                                        t.EndFixCamera(unit, IntArg(c, 1) != 0);
                                        return 0;
                                      }>},
      {"btl_is_fix_camera",
       WithUnit<Camera, [](Cam& t, int32_t unit, Call) { return BoolResult(t.IsFixCamera(unit)); }>},
      {"btl_set_fix_target", btl_set_fix_target},
      {"btl_set_fix_param", btl_set_fix_param},
      {"btl_set_fix_param_ex", btl_set_fix_param},
      {"btl_set_fix_pos", WithFixMover<[](Fix& m, Call c) -> uint64_t {
         // Argument 0 was spent on finding the mover, so the switch is argument 1. The setting
         // belongs to that unit's mover, and the call does nothing while the unit owns none.
         m.SetFixPos(IntArg(c, 1) != 0);
         return 0;
       }>},
      {"btl_set_fix_rot_y", WithFixMover<[](Fix& m, Call c) -> uint64_t {
         m.SetFixRotY(IntArg(c, 1) != 0);
         return 0;
       }>},
      {"btl_set_fix_lock_camera", WithFixMover<[](Fix& m, Call c) -> uint64_t {
         m.SetFixLockCamera(IntArg(c, 1) != 0);
         return 0;
       }>},
      {"btl_check_fix_reverse", WithFixMover<[](Fix& m, Call) { return BoolResult(m.CheckFixReverse()); }>},
      {"btl_quake", With<Camera,
                         [](Cam& t, Call c) -> uint64_t {
                           // This quake is not tied to a unit, so its values begin at argument 0,
                           // while the `act_quake` commands below keep that place for the unit.
                           t.Quake(FloatArg(c, 0), FloatArg(c, 1), FloatArg(c, 2), IntArg(c, 3));
                           return 0;
                         }>},
      {"btl_start_act_quake", WithUnit<Camera,
                                       [](Cam& t, int32_t unit, Call) -> uint64_t {
                                         // Passes only the unit; the values of the quake's step
                                         // come separately through `btl_set_act_quake`.
                                         t.StartActQuake(unit);
                                         return 0;
                                       }>},
      {"btl_end_act_quake", WithUnit<Camera,
                                     [](Cam& t, int32_t unit, Call c) -> uint64_t {
                                       t.EndActQuake(unit, IntArg(c, 1));
                                       return 0;
                                     }>},
      {"btl_set_act_quake", WithUnit<Camera,
                                     [](Cam& t, int32_t unit, Call c) -> uint64_t {
                                       // The step goes to the quake task found for this unit. If
                                       // there is none the values are dropped, not kept for a
                                       // later start, so the quake has to exist before its step is
                                       // set.
                                       if (CBtlCameraQuakeTask* q = t.FindActQuake(unit))
                                         q->SetActQuakeStep(FloatArg(c, 1), FloatArg(c, 2), FloatArg(c, 3),
                                                            IntArg(c, 4));
                                       return 0;
                                     }>},
      {"btl_start_extra_camera", With<Camera,
                                      [](Cam& t, Call) -> uint64_t {
                                        t.StartExtraCamera();
                                        return 0;
                                      }>},
      {"btl_end_extra_camera", With<Camera,
                                    [](Cam& t, Call) -> uint64_t {
                                      t.EndExtraCamera();
                                      return 0;
                                    }>},
      {"btl_is_move_extra_camera", With<Camera, [](Cam& t, Call) { return BoolResult(t.IsMoveExtraCamera()); }>},
      {"btl_get_camera_rot", btl_get_camera_rot},
      {"btl_call_debug_function", Nothing},
  };
  // Ids are made with the same `CommandId` that `IsId` uses, which is what lets a shared function
  // recognise the name it was called by.
  for (const auto& c : kCommands) script::RegisterCommand(script::CommandId(c.name), c.command);
}

}  // namespace BTL
