// Unit queries and unit commands: requests, unit lookups, flag bits and
// ailments, work slots, lists, pad buttons and the points and matrices
// written into script memory.
#include "battle/action/unit_queries.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "battle/action/command_conventions.h"
#include "battle/core/battle_math.h"
#include "battle/core/pad.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_pad.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_state_frame.h"
#include "battle/unit/unit_strike_items.h"
#include "engine/file/load_file.h"
#include "engine/math.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/skeleton.h"
#include "input/bindings/action_table.h"
#include "input/bindings/binding_manager.h"
#include "input/input.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace BTL {
namespace {

using script::commands::AddressResult;
using script::commands::Arg;
using script::commands::BoolResult;
using script::commands::FloatArg;
using script::commands::FloatResult;
using script::commands::IntArg;
using script::commands::IntResult;
using script::commands::LoadWords;
using script::commands::PointerArg;
using script::commands::StoreBytes;
using script::commands::StoreWords;
using script::commands::TextArg;

// The script-facing ranges.
constexpr int32_t kScriptWorkSlots = CBtlUnitChara::kClearedWorkSlots;
// Elements are numbered 0 to 6; the setter below refuses any other index.
constexpr int32_t kElements = 7;

// The unit argument k names, as a whole unit; null for none.
CBtlUnitBase* WholeUnitArg(const ScriptCall* c, int k) {
  // Needed by commands that use members only CBtlUnitBase has, such as requests and pads. A
  // character that is not a whole unit is treated like a missing one.
  CBtlUnitChara* u = UnitArg(c, k);
  return u ? u->AsUnit() : nullptr;
}

// (x, 0, z) normalised; the zero vector stays zero.
Vec2 FlatDirection(float x, float z) {
  // Dropping the height before normalising keeps the heading level: (3, 4) gives (0.6, 0.8). The
  // result is a Vec2, so callers find z in its y member.
  Vec3 d = {x, 0.0f, z};
  BTL::Vec3Normalize(&d, &d);
  return {d.x, d.z};
}

}  // namespace

// ---- requests ------------------------------------------------------------------------

uint64_t btl_request(ScriptCall* c) {
  // Takes the unit, the request bits and the address of a nine-word block: 0-1 walk or run
  // direction, 2 arte, 3 attack status, 4-5 hit direction, 6 over-limit flag, 7-8 move point. The
  // unit and the block are both checked before anything is changed, so a refused request leaves
  // the unit as it was.
  CBtlUnitBase* u = WholeUnitArg(c, 0);
  if (!u) return 0;
  const uint32_t bits = uint32_t(IntArg(c, 1));
  // Only these requests carry parameters. With none of them set the address is not read, so a
  // script may leave it out.
  constexpr uint32_t kParameterBits = req::kWalk | req::kRun | req::kArte | req::kHit | req::kMovePoint;
  float w[9] = {};
  // All nine words are loaded even if the request uses just one, so the script's block must be 36
  // bytes long whichever bit is set.
  if ((bits & kParameterBits) != 0 && !LoadWords<9>(c, PointerArg(c, 2), w)) return 0;
  // The block mixes floats and integers. Copying the bytes gives a second view of the same words,
  // so an arte number is read by its bits and not converted from a float.
  int32_t words[9];
  std::memcpy(words, w, sizeof words);
  u->SetRequestBits(bits);
  if (bits & (req::kWalk | req::kRun)) {
    // Walk and run share words 0 and 1, so a request with both bits set still has a single
    // direction.
    const Vec2 d = FlatDirection(w[0], w[1]);
    u->SetMoveDirection(d.x, d.y);
  }
  if (bits & req::kArte) {
    u->SetQueuedArte(words[2]);
    // The point where an AI script's arte choice becomes the unit's order.
    if (c->hostKind == script::kHostAI) ::DebugPrintf("battle: unit %d AI orders arte %d\n", u->GetUnitId(), words[2]);
  }
  if (bits & req::kHit) {
    // The hit direction has its own words, 4 and 5, so a hit can be requested together with a walk
    // in another direction. Any non-zero over-limit word is stored as 1.
    HitReaction& r = u->HitBook().reaction;
    const Vec2 d = FlatDirection(w[4], w[5]);
    r.attackStatus = words[3];
    r.x = d.x;
    r.z = d.y;
    r.overLimit = words[6] != 0 ? 1 : 0;
  }
  // This is a position and not a direction, so it is stored without normalising.
  if (bits & req::kMovePoint) u->Book().movePoint = {w[7], w[8]};
  return 0;
}

// ---- finding units -----------------------------------------------------------------

uint64_t btl_get_chara_num(ScriptCall*) { return IntResult(GetUnitCount()); }

uint64_t btl_get_chara_no(ScriptCall* c) {
  const int32_t i = IntArg(c, 0);
  // The index is checked against the current count before the lookup: with three units, 0 to 2
  // give an id, while -1 and 3 give 0.
  const CBtlUnitChara* u = i >= 0 && i < GetUnitCount() ? GetUnitCharaByIndex(i) : nullptr;
  return IntResult(u ? u->GetUnitId() : 0);
}

uint64_t btl_get_chara_num_from_party_no(ScriptCall* c) { return IntResult(CountUnitsOfCharacter(IntArg(c, 0))); }
uint64_t btl_get_chara_no_from_party_no(ScriptCall* c) {
  return IntResult(FindUnitIdByCharacter(IntArg(c, 0), IntArg(c, 1)));
}
uint64_t btl_get_priority_player_no(ScriptCall*) { return IntResult(GetPriorityPlayerNo()); }
// Tells a script whether an id names a unit, which the other queries can't, since they answer 0
// both for a missing unit and for a true zero.
uint64_t btl_is_chara(ScriptCall* c) { return BoolResult(UnitArg(c, 0) != nullptr); }

// ---- flag bits, ailments, elements, tactics ------------------------------------------

uint64_t btl_check_flag(ScriptCall* c) {
  const CBtlUnitChara* u = UnitArg(c, 0);
  const int32_t bit = IntArg(c, 1);
  // The range check has to come before the test, so that a bit number from a script never reaches
  // TestFlagBit outside the flags.
  return BoolResult(u && bit >= 0 && bit < CBtlUnitChara::kFlagBits && u->TestFlagBit(bit));
}

uint64_t btl_check_status_tc(ScriptCall* c) {
  // Guard bits for ailments 8 to 19, indexed by n - 8. The values stop being consecutive after
  // 0x80: 15 maps to 0x80, 16 to 0x400 and 19 to 0x400000. The length must match the range tested
  // below.
  static constexpr uint32_t kSecondBits[12] = {1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80, 0x400, 0x1000, 0x8000, 0x400000};
  CBtlUnitChara* u = UnitArg(c, 0);
  const int32_t n = IntArg(c, 1);
  if (!u) return 0;
  const CPCStatus* s = u->GetStatus();
  // One number range covers three stores. Numbers 1 to 7 are consecutive ailment bits, so 1 tests
  // bit 0 and 7 tests 0x40.
  if (n >= 1 && n <= 7) return BoolResult(s->TestAilment(1u << (n - 1)));
  if (n >= 8 && n <= 19) return BoolResult(s->TestGuardBits(kSecondBits[n - 8]));
  // From 20 on there is no status bit to ask; the ailment counts as present while its slot's
  // duration is not zero.
  if (n >= 20 && n < CBtlUnitChara::kAilmentTypes) return BoolResult(u->GetAilmentSlot(n)->duration != 0);
  return 0;
}

uint64_t btl_clear_status_tc(ScriptCall* c) {
  const int32_t slot = IntArg(c, 1);
  // The slot is bounded by the same kAilmentTypes as the check command. A slot outside it, or an
  // unknown unit, is passed over silently.
  if (CBtlUnitChara* u = UnitArg(c, 0); u && slot >= 0 && slot < CBtlUnitChara::kAilmentTypes) u->ClearAilment(slot);
  return 0;
}

uint64_t btl_set_base_elem_def(ScriptCall* c) {
  const int32_t element = IntArg(c, 1);
  CBtlUnitChara* u = UnitArg(c, 0);
  if (!u || element < 0 || element >= kElements) return 0;
  CPCStatus* s = u->GetStatus();
  s->SetElementValue(element, IntArg(c, 2));
  // Recomputing straight after the change brings the status up to date with the new base value
  // before the script's next query.
  s->Recompute(true, true);
  return 0;
}

uint64_t btl_get_base_elem_def(ScriptCall* c) {
  const CBtlUnitChara* u = UnitArg(c, 0);
  return IntResult(u ? u->GetStatus()->GetElementValue(IntArg(c, 1)) : 0);
}

// The answer is the unit's resistance for argument 1. The lookup takes the id itself, so no unit
// is resolved here.
uint64_t btl_get_tactics(ScriptCall* c) { return IntResult(GetUnitResistance(UnitIdArg(c, 0), IntArg(c, 1))); }

// ---- work slots -----------------------------------------------------------------------

namespace {
// The unit and slot of a work command; null when either is refused.
CBtlUnitChara* WorkUnit(const ScriptCall* c, int32_t* slot) {
  *slot = IntArg(c, 1);
  // The slot is written even when the command is refused, so callers must test the returned unit
  // before they use it. The upper limit keeps scripts to the slots counted by kClearedWorkSlots.
  return *slot >= 0 && *slot < kScriptWorkSlots ? UnitArg(c, 0) : nullptr;
}
}  // namespace

uint64_t btl_set_work(ScriptCall* c) {
  int32_t slot = 0;
  // The value is sign-extended to the slot's 64 bits, so -1 is stored with every bit set.
  if (CBtlUnitChara* u = WorkUnit(c, &slot)) u->SetWork64(slot, uint64_t(int64_t(IntArg(c, 2))));
  return 0;
}
uint64_t btl_set_work_f(ScriptCall* c) {
  int32_t slot = 0;
  // Nothing here notes whether a slot was last written as an int or a float; the script has to
  // remember which form it used.
  if (CBtlUnitChara* u = WorkUnit(c, &slot)) u->SetWorkFloat(slot, FloatArg(c, 2));
  return 0;
}
uint64_t btl_get_work(ScriptCall* c) {
  int32_t slot = 0;
  const CBtlUnitChara* u = WorkUnit(c, &slot);
  return IntResult(u ? u->GetWorkInt(slot) : 0);
}
uint64_t btl_get_work_f(ScriptCall* c) {
  int32_t slot = 0;
  const CBtlUnitChara* u = WorkUnit(c, &slot);
  return FloatResult(u ? u->GetWorkFloat(slot) : 0.0f);
}

// ---- lists and the chain -------------------------------------------------------------------

uint64_t btl_init_chain_history(ScriptCall* c) {
  if (CBtlUnitChara* u = UnitArg(c, 0)) u->ResetChain();
  return 0;
}
uint64_t btl_reset_bone_hide(ScriptCall* c) {
  if (CBtlUnitChara* u = UnitArg(c, 0)) u->ClearBoneHide();
  return 0;
}
uint64_t btl_set_bone_hide(ScriptCall* c) {
  if (CBtlUnitChara* u = UnitArg(c, 0)) {
    // Argument 2 chooses how argument 1 is taken: non-zero passes it to the step form, zero to the
    // plain one.
    if (IntArg(c, 2) != 0)
      u->SetBoneHideStep(IntArg(c, 1));
    else
      u->SetBoneHide(IntArg(c, 1));
  }
  return 0;
}
uint64_t btl_clear_light_sword_range(ScriptCall* c) {
  if (CBtlUnitChara* u = UnitArg(c, 0)) u->ClearLightSwordRange();
  return 0;
}
uint64_t btl_add_light_sword_range(ScriptCall* c) {
  // Each call adds one more entry, so a script that wants a fresh set of ranges has to clear the
  // old ones first.
  if (CBtlUnitChara* u = UnitArg(c, 0)) u->AddLightSwordRange(IntArg(c, 1), FloatArg(c, 2));
  return 0;
}

// ---- pad buttons ------------------------------------------------------------------------------

namespace {

// The length of the three tables below, which are all indexed by script button; an entry added or
// moved in one must be matched in the others.
constexpr int32_t kScriptButtons = 12;
// The battle pad button of each script button, with the configuration's
// button type set and clear.
constexpr int32_t kPadButtonTypeSet[kScriptButtons] = {2, 3, 4, 5, 7, 8, 9, 12, 11, 14, 6, 10};
// Only the first four entries, the movement buttons, depend on the type: script button 0 is pad
// button 2 with it set and 16 with it clear. From 4 on the tables agree, so button 4 is pad button
// 7 in both.
constexpr int32_t kPadButtonTypeClear[kScriptButtons] = {16, 17, 18, 19, 7, 8, 9, 12, 11, 14, 6, 10};
// The key-binding action of each script button.
constexpr const char* kButtonActions[kScriptButtons] = {
    "ACTION_Move_Forward_Btl",     "ACTION_Move_Back_Btl",       "ACTION_Move_Left_Btl",
    "ACTION_Move_Right_Btl",       "ACTION_Activate_Artes",      "ACTION_Guard",
    "ACTION_Normal_Attack",        "ACTION_Btl_Taunt",           "ACTION_Free_Run",
    "ACTION_Trigger_Fatal_Strike", "ACTION_Display_Battle_Menu", "ACTION_Blt_Change_Artes_Set",
};

// A missing configuration counts as the type being clear.
bool ButtonTypeSet() {
  const CConfigData* config = CConfigData::Get();
  return config && config->GetButtonType() != 0;
}

// The unit of a pad command with its pad player (0-3) and the script
// button; null unless a player drives the unit and the button is 0-11.
// `controllable`: the unit must also be one a pad may drive.
CBtlUnitBase* PadUnit(const ScriptCall* c, bool controllable, int32_t* player, int32_t* button) {
  // The outputs may be filled in even when the result is null, so the returned unit alone says
  // whether player and button can be used.
  CBtlUnitBase* u = WholeUnitArg(c, 0);
  *button = IntArg(c, 1);
  if (!u || *button < 0 || *button >= kScriptButtons) return nullptr;
  // Three of the pad commands ask for this check. The invalid_demo one leaves it out, so it can
  // still answer for a unit that IsPadControllable refuses.
  if (controllable && !u->IsPadControllable()) return nullptr;
  *player = u->GetPadPlayer();
  // The player number goes on to index pads and devices, so a unit without a pad player in range
  // is refused here once for all callers.
  return *player >= 0 && *player < kPadPlayers ? u : nullptr;
}

// Doesn't check its index, so the button must already have passed PadUnit. The callers ensure this
// by testing the unit first: && leaves this call out when the unit is null.
int32_t PadButton(int32_t button) { return ButtonTypeSet() ? kPadButtonTypeSet[button] : kPadButtonTypeClear[button]; }

// Asks the key bindings instead of the battle pad. `held` selects the held state over the press,
// and `device` is an input device index, not a player number.
bool AskBinding(bool held, int32_t button, int32_t device) {
  // The actions by name, looked up once (the action table is fixed).
  static const auto kActions = [] {
    // Filled on the first call and kept for the rest of the run, so the action table must be ready
    // by then. An action not found keeps its negative id.
    std::array<int32_t, kScriptButtons> ids{};
    for (int32_t b = 0; b < kScriptButtons; ++b) ids[size_t(b)] = input::bindings::FindAction(kButtonActions[b]);
    return ids;
  }();
  VBindingInfoMgr* m = GetBindingManager();
  const int32_t action = kActions[size_t(button)];
  // Without a binding manager, or for an action that wasn't found, the button reads as not
  // pressed.
  if (!m || action < 0) return false;
  return held ? m->IsHeld(action, device) : m->IsPressed(action, device);
}

}  // namespace

uint64_t btl_get_pad_button_on(ScriptCall* c) {
  int32_t player = 0, button = 0;
  CBtlUnitBase* u = PadUnit(c, true, &player, &button);
  return BoolResult(u && u->GetActivePad().IsOn(player, PadButton(button)));
}

uint64_t btl_get_pad_button_repeat(ScriptCall* c) {
  int32_t player = 0, button = 0;
  CBtlUnitBase* u = PadUnit(c, true, &player, &button);
  return BoolResult(u && u->GetActivePad().IsRepeat(player, PadButton(button)));
}

uint64_t btl_get_pad_button_press(ScriptCall* c) {
  int32_t player = 0, button = 0;
  CBtlUnitBase* u = PadUnit(c, true, &player, &button);
  if (!u) return 0;
  // With the button type clear, artes, guard, normal attack and the battle menu take their press
  // from the key bindings; the other buttons stay on the pad. Button 6 then asks for
  // ACTION_Normal_Attack, but with the type set it asks for pad button 9.
  const bool viaBindings = !ButtonTypeSet() && (button == 4 || button == 5 || button == 6 || button == 10);
  if (viaBindings) return BoolResult(AskBinding(false, button, PadPlayerDevice(player)));
  return BoolResult(u->GetActivePad().IsPress(player, PadButton(button)));
}

uint64_t btl_get_pad_button_on_invalid_demo(ScriptCall* c) {
  int32_t player = 0, button = 0;
  if (!PadUnit(c, false, &player, &button)) return 0;
  // This query goes to the bindings for every button, whatever the button type. A negative index
  // means the player has no device, and the answer is 0.
  const int32_t device = GetPlayerDeviceIndex(player);
  return BoolResult(device >= 0 && AskBinding(true, button, device));
}

// ---- points, bones and textures ---------------------------------------------------------------

uint64_t btl_search_area(ScriptCall* c) {
  // Argument 0 is both input and output: the point is read from this address and the adjusted one
  // written back over it.
  const uint64_t address = PointerArg(c, 0);
  const int32_t kind = IntArg(c, 2);
  const CBtlUnitChara* u = UnitArg(c, 1);
  Vec3 v;
  // The kind, 0 to 2, and the unit are checked before script memory is read, and any refusal
  // leaves the script's point untouched.
  if (!u || kind < 0 || kind > 2 || !LoadWords<3>(c, address, &v.x)) return 0;
  // The resolved unit's own id is passed on, because the script's argument may be 0x7FFFFFFF,
  // which stands for the running unit.
  SearchArea(&v, u->GetUnitId(), kind);
  StoreWords<3>(c, address, &v.x);
  return 0;
}

uint64_t btl_get_formation_pc(ScriptCall* c) {
  const uint64_t address = PointerArg(c, 0);
  const int32_t index = IntArg(c, 1);
  const CGameData& game = GetGameData();
  const CBtlUnitRoot* root = GetBtlUnitRoot();
  // There is no unit root to ask when this is null. The index counts party places from 0, so a
  // party of four accepts 0 to 3.
  if (!root || index < 0 || index >= game.GetPartyCount()) return 0;
  Vec3 v;
  // The formation is looked up by the member in that place, not by the place number. If the lookup
  // fails, nothing is written.
  if (!root->GetFormationPc(&v, game.GetPartyMember(index)) || !StoreBytes(c, address, &v, sizeof v)) return 0;
  // Returning the address the script gave lets it use the call itself as the point, with 0 meaning
  // failure.
  return AddressResult(reinterpret_cast<const void*>(uintptr_t(address)));
}

namespace {
// The first character object with the id, with its skeleton; false when
// none has a built model.
bool FindCharaSkeleton(int32_t charaId, CharaHandle* h, const Skeleton** skeleton) {
  // Several objects may share an id; only the first one the iterator yields is considered, even if
  // it has no model yet.
  CharaIterator it;
  CharaIterator::Begin(&it, charaId);
  if (CharaIterator::IsEnd(&it)) return false;
  CharaIterator::GetHandle(&it, h);
  *skeleton = GetCharaSkeleton(h);
  // Testing the world matrix as well lets the two bone commands use it without a check of their
  // own.
  return *skeleton != nullptr && GetCharaWorldMatrix(h) != nullptr;
}
}  // namespace

uint64_t get_bone_pos(ScriptCall* c) {
  CharaHandle h = 0;
  const Skeleton* skeleton = nullptr;
  if (!FindCharaSkeleton(IntArg(c, 1), &h, &skeleton)) return 0;
  Vec3 local, world;
  skeleton->GetBonePosition(&local, skeleton->FindBone(uint32_t(IntArg(c, 2)), -1));
  // The bone's position is relative to the model, so the character's world matrix is applied to
  // place it in the battle.
  Vec3TransformCoord(&world, &local, GetCharaWorldMatrix(&h));
  // Gives back the script's own pointer word unchanged, or 0 when its memory could not be written.
  return StoreBytes(c, PointerArg(c, 0), &world, sizeof world) ? Arg(c, 0) : 0;
}

uint64_t get_bone_matrix(ScriptCall* c) {
  CharaHandle h = 0;
  const Skeleton* skeleton = nullptr;
  if (!FindCharaSkeleton(IntArg(c, 1), &h, &skeleton)) return 0;
  Matrix4 bone, world;
  skeleton->GetBoneMatrix(&bone, skeleton->FindBone(uint32_t(IntArg(c, 2)), -1));
  // The bone matrix comes first, so its transform is applied before the character's placement; the
  // other order would give a different matrix. The script must provide room for a whole Matrix4.
  MtxMultiply(&world, &bone, GetCharaWorldMatrix(&h));
  return StoreBytes(c, PointerArg(c, 0), &world, sizeof world) ? Arg(c, 0) : 0;
}

uint64_t replace_chara_texture(ScriptCall* c) {
  CharaIterator it;
  CharaIterator::Begin(&it, IntArg(c, 0));
  // No object with this id means there is nothing to change, and the texts are not looked at.
  if (CharaIterator::IsEnd(&it)) return 0;
  CharaHandle h = 0;
  CharaIterator::GetHandle(&it, &h);
  const char* name = TextArg(c, 1);
  const char* replacement = TextArg(c, 2);
  // Both names are required: if either text argument is null the replacement isn't tried and the
  // answer is 0.
  return IntResult(name && replacement ? ReplaceCharaTexture(&h, name, replacement) : 0);
}

void RegisterUnitQueryCommands() {
  const struct {
    const char* name;
    ScriptCommand command;
  } kCommands[] = {
      {"btl_request", btl_request},
      {"btl_get_chara_num", btl_get_chara_num},
      {"btl_get_chara_no", btl_get_chara_no},
      {"btl_get_chara_num_from_party_no", btl_get_chara_num_from_party_no},
      {"btl_get_chara_no_from_party_no", btl_get_chara_no_from_party_no},
      {"btl_get_priority_player_no", btl_get_priority_player_no},
      {"btl_is_chara", btl_is_chara},
      {"btl_check_flag", btl_check_flag},
      {"btl_check_status_tc", btl_check_status_tc},
      {"btl_clear_status_tc", btl_clear_status_tc},
      {"btl_search_area", btl_search_area},
      {"btl_set_base_elem_def", btl_set_base_elem_def},
      {"btl_get_base_elem_def", btl_get_base_elem_def},
      {"btl_get_tactics", btl_get_tactics},
      {"btl_set_work", btl_set_work},
      {"btl_set_work_f", btl_set_work_f},
      {"btl_get_work", btl_get_work},
      {"btl_get_work_f", btl_get_work_f},
      {"btl_init_chain_history", btl_init_chain_history},
      {"btl_reset_bone_hide", btl_reset_bone_hide},
      {"btl_set_bone_hide", btl_set_bone_hide},
      {"btl_clear_light_sword_range", btl_clear_light_sword_range},
      {"btl_add_light_sword_range", btl_add_light_sword_range},
      {"btl_get_pad_button_on", btl_get_pad_button_on},
      {"btl_get_pad_button_repeat", btl_get_pad_button_repeat},
      {"btl_get_pad_button_press", btl_get_pad_button_press},
      {"btl_get_pad_button_on_invalid_demo", btl_get_pad_button_on_invalid_demo},
      {"btl_get_formation_pc", btl_get_formation_pc},
      {"get_bone_pos", get_bone_pos},
      {"get_bone_matrix", get_bone_matrix},
      {"replace_chara_texture", replace_chara_texture},
  };
  // A command missing from the list above can't be reached by scripts through the table, even
  // though its function is declared and built.
  for (const auto& c : kCommands) script::RegisterCommand(script::CommandId(c.name), c.command);
}

}  // namespace BTL
