// The effect commands of the battle scripts, and the bank and pack loads.
#include "battle/action/effect_commands.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "battle/action/command_conventions.h"
#include "battle/core/battle_math.h"
#include "battle/core/tables/column_tables.h"
#include "battle/core/tables/table_view.h"
#include "battle/present/effect_group.h"
#include "battle/present/effect_manager.h"
#include "battle/present/effect_move.h"
#include "battle/present/effect_sound.h"
#include "battle/present/effect_task.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_root.h"
#include "engine/math.h"
#include "field/object/gadget_commands.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/drema/drema_struct.h"
#include "script/runners/runner.h"
#include "sound/game/se_bank.h"

namespace BTL {
namespace {

using script::commands::AddressResult;
using script::commands::BoolResult;
using script::commands::FloatArg;
using script::commands::FloatResult;
using script::commands::InImage;
using script::commands::IntArg;
using script::commands::IntResult;
using script::commands::LoadWords;
using script::commands::PointerArg;
using script::commands::Readable;
using script::commands::StoreBytes;
using script::commands::StoreWords;
using script::commands::TextArg;
using script::commands::UIntResult;
using script::commands::Writable;

// ---- what the commands act on -----------------------------------------------------------

// The manager of the running battle; null with no battle running (gated
// commands) or no manager.
CBtlEffectManagerTask* GatedManager() { return BattleRunning() ? GetEffectManager() : nullptr; }

// The effect of the handle in cell argument k (E), null for a stale handle
// or a cell outside the caller's memory.
CBtlEffectTask* CellEffect(const ScriptCall* c, int k, CBtlEffectManagerTask* m) {
  // The manager is tested before the cell is read, so callers can pass GatedManager() straight in.
  // The handle is looked up again on every call and no pointer is kept, which is how an effect
  // that has ended turns into null here.
  uint64_t address = 0, handle = 0;
  if (m == nullptr || !HandleCellArg(c, k, &address, &handle)) return nullptr;
  return m->GetEffectTask(handle);
}
// Most handle commands below start here: no running battle, an unreadable cell and a stale handle
// all come back as the same null, which the command takes as nothing to do.
CBtlEffectTask* GatedEffect(const ScriptCall* c, int k) { return CellEffect(c, k, GatedManager()); }
// The effect in the manager slot of argument k (ES).
CBtlEffectTask* SlotEffect(const ScriptCall* c, int k, CBtlEffectManagerTask* m) {
  // The slot number is passed on as unsigned, so an argument of -1 asks the manager for slot
  // 4294967295, not for a slot before the first.
  return m != nullptr ? m->GetEffectTaskBySlot(uint32_t(IntArg(c, k))) : nullptr;
}
// The group of the handle in cell argument k (G).
CBtlEffectGroupTask* GatedGroup(const ScriptCall* c, int k) {
  // Same order as in CellEffect: manager first, then the cell, then the lookup by handle.
  CBtlEffectManagerTask* m = GatedManager();
  uint64_t address = 0, handle = 0;
  if (m == nullptr || !HandleCellArg(c, k, &address, &handle)) return nullptr;
  return m->GetEffectGroup(handle);
}

// A placement or boot command from a 4-word block: the op, then three
// floats.
bool CommandBlockArg(const ScriptCall* c, int k, EffectGenerateCommand* out) {
  // All four words are loaded as floats, though the first is an integer. Its bits are copied out
  // with memcpy: op 3 arrives as the float with bits 0x00000003, and a cast would turn that tiny
  // value into 0. On a failed load out is left untouched, so callers use it only after true.
  float w[4];
  if (!LoadWords<4>(c, PointerArg(c, k), w)) return false;
  std::memcpy(&out->op, &w[0], 4);
  out->a = w[1];
  out->b = w[2];
  out->c = w[3];
  return true;
}

// A new handle into the out cell of argument 0: the order is made only when
// the cell can take the handle.
template <class Order>
uint64_t OrderInto(const ScriptCall* c, Order order) {
  // order() creates something in the manager, so it must not run until the cell is known to be
  // writable; otherwise the script would hold no handle to what was made. The command itself
  // returns 0 either way, and the script learns the result from the cell.
  const uint64_t address = PointerArg(c, 0);
  if (Writable(c, address, 8) == nullptr) return 0;
  WriteHandleCell(c, address, order());
  return 0;
}

// Script memory as the pointer channels read and write it: what the
// caller owns, big-endian inside a DREMA image.
class CallMemory : public EffectChannelMemory {
 public:
  // Holds the call by pointer, so an object of this class must not outlive the command it was made
  // in. SetIntChannel builds one as a temporary for a single SetPointerChannel call.
  explicit CallMemory(const ScriptCall* c) : c_(c) {}
  // Copies the bytes as they are stored and reports their order through bigEndian; swapping is
  // left to the reader. Address 0 is refused before any lookup, and on false neither out nor
  // bigEndian has been set.
  bool Read(uint64_t address, void* out, size_t len, bool* bigEndian) const override {
    const uint8_t* p = address != 0 ? Readable(c_, address, len) : nullptr;
    if (p == nullptr) return false;
    std::memcpy(out, p, len);
    *bigEndian = InImage(c_, address);
    return true;
  }
  // Mirror of Read with the stricter Writable test. The bytes go in unswapped, and bigEndian tells
  // the channel afterwards which order that memory uses.
  bool Write(uint64_t address, const void* in, size_t len, bool* bigEndian) const override {
    uint8_t* p = address != 0 ? Writable(c_, address, len) : nullptr;
    if (p == nullptr) return false;
    std::memcpy(p, in, len);
    *bigEndian = InImage(c_, address);
    return true;
  }

 private:
  const ScriptCall* c_;
};

// Channel value v (argument 2) as the integer commands pass it; a channel
// whose value names script memory reads or writes it in the caller's own.
void SetIntChannel(const ScriptCall* c, CBtlEffectTask* t) {
  // Argument 2 is read in two ways: as a 32-bit integer for plain channels, and again through
  // PointerArg for pointer channels, since an address needs 64 bits. A plain value is handed over
  // in three forms, so that the channel can take the one it stores: -1 goes out as -1, 4294967295
  // and -1.0.
  const uint32_t channel = uint32_t(IntArg(c, 1));
  const int32_t v = IntArg(c, 2);
  if (CBtlEffectTask::IsPointerChannel(channel))
    t->SetPointerChannel(channel, PointerArg(c, 2), CallMemory(c));
  else
    t->SetChannel(channel, v, uint32_t(v), float(v));
}
// The integer forms come from SaturateToInt because a plain C++ cast of a float outside the int
// range is undefined. The float form keeps the exact argument, fraction included.
void SetFloatChannel(const ScriptCall* c, CBtlEffectTask* t) {
  const float f = FloatArg(c, 2);
  const int32_t v = SaturateToInt(f);
  t->SetChannel(uint32_t(IntArg(c, 1)), v, uint32_t(v), f);
}
// Accepts a null effect and answers 0 for it, so the get commands can pass their lookup result on
// unchecked. The null third pointer tells GetChannel that the float form is not wanted.
uint64_t IntChannel(const CBtlEffectTask* t, const ScriptCall* c) {
  int32_t v = 0;
  if (t != nullptr) t->GetChannel(uint32_t(IntArg(c, 1)), &v, nullptr);
  return IntResult(v);
}
// Float twin of IntChannel: a null effect answers 0.0, and here it is the integer form that is
// declined.
uint64_t FloatChannel(const CBtlEffectTask* t, const ScriptCall* c) {
  float f = 0.0f;
  if (t != nullptr) t->GetChannel(uint32_t(IntArg(c, 1)), nullptr, &f);
  return FloatResult(f);
}

// ---- ordering, placing and ending -----------------------------------------------------------

uint64_t btl_init_effect_param(ScriptCall* c) {
  // Needs no manager and no running battle: it just puts handle 0 in the cell, so that a script
  // can clear its cells ahead of the first order.
  const uint64_t address = PointerArg(c, 0);
  if (Writable(c, address, 8) != nullptr) WriteHandleCell(c, address, 0);
  return 0;
}

// Argument 0 is the out cell and argument 3 the owning unit. Owner 0 stands for both no manager
// and no such unit, so one test covers them, and past it m is known to be non-null inside the
// lambda. On that early return the cell keeps its old content.
uint64_t btl_order_effect(ScriptCall* c) {
  CBtlEffectManagerTask* m = GatedManager();
  const int32_t owner = m ? UnitIdArg(c, 3) : 0;
  if (owner == 0) return 0;
  return OrderInto(c, [&] { return m->OrderEffect(IntArg(c, 1), IntArg(c, 2), owner); });
}

// As btl_order_effect, but with one number fewer, which moves the owner up to argument 2.
uint64_t btl_order_effect_event(ScriptCall* c) {
  CBtlEffectManagerTask* m = GatedManager();
  const int32_t owner = m ? UnitIdArg(c, 2) : 0;
  if (owner == 0) return 0;
  return OrderInto(c, [&] { return m->OrderEffectEvent(IntArg(c, 1), owner); });
}

// With no battle or a stale handle the answer is false, so a script cannot tell an effect still
// loading from one that is gone.
uint64_t btl_is_ready_effect(ScriptCall* c) {
  const CBtlEffectTask* t = GatedEffect(c, 0);
  return BoolResult(t && t->IsReady());
}

// Replaces the command at the index in argument 1, with the block in argument 2. The block is read
// only once the effect is found, and an unreadable block leaves the effect's commands as they
// were.
uint64_t btl_set_effect_generate_command(ScriptCall* c) {
  EffectGenerateCommand command;
  if (CBtlEffectTask* t = GatedEffect(c, 0); t && CommandBlockArg(c, 2, &command))
    t->SetGenerateCommand(uint32_t(IntArg(c, 1)), command);
  return 0;
}

// Appends, so there is no index and the block moves up to argument 1.
uint64_t btl_add_effect_generate_command(ScriptCall* c) {
  EffectGenerateCommand command;
  if (CBtlEffectTask* t = GatedEffect(c, 0); t && CommandBlockArg(c, 1, &command)) t->AddGenerateCommand(command);
  return 0;
}

// One body serves two script commands: btl_generate_effect is registered with false and
// btl_generate_effect_exec_script with true. The flag is handed to Place as its second argument.
template <bool kRunScript>
uint64_t GenerateEffect(ScriptCall* c) {
  if (CBtlEffectTask* t = GatedEffect(c, 0)) t->Place(nullptr, kRunScript, true);
  return 0;
}

uint64_t btl_is_generate_effect(ScriptCall* c) {
  const CBtlEffectTask* t = GatedEffect(c, 0);
  return BoolResult(t && t->IsGenerated());
}

// Stricter than btl_is_generate_effect: the effect must be placed, must not be ending, and must
// have a scene object. A placed effect whose object handle is 0 counts as not playing.
uint64_t btl_is_play_effect(ScriptCall* c) {
  const CBtlEffectTask* t = GatedEffect(c, 0);
  return BoolResult(t && t->IsGenerated() && !t->IsEnding() && t->GetObjectHandle() != 0);
}

uint64_t btl_destroy_effect(ScriptCall* c) {
  if (CBtlEffectTask* t = GatedEffect(c, 0)) t->Destroy(false, false);
  return 0;
}

// The second handle is read from its cell but not looked up here; AddLinkEffect gets the raw
// handle.
uint64_t btl_set_effect_link(ScriptCall* c) {
  uint64_t address = 0, other = 0;
  if (CBtlEffectTask* t = GatedEffect(c, 0); t && HandleCellArg(c, 1, &address, &other)) t->AddLinkEffect(other);
  return 0;
}

// Unlike btl_set_effect_link, both effects must be alive: the second is looked up before anything
// changes, so a stale handle leaves the first effect without a link or flag. AddHitLink is called
// on the first effect, while the once-per-attack flag is set on both.
uint64_t btl_add_effect_hit_link(ScriptCall* c) {
  CBtlEffectManagerTask* m = GatedManager();
  uint64_t address = 0, other = 0;
  CBtlEffectTask* t = CellEffect(c, 0, m);
  CBtlEffectTask* u = t && HandleCellArg(c, 1, &address, &other) ? m->GetEffectTask(other) : nullptr;
  if (u == nullptr) return 0;
  t->AddHitLink(other);
  t->SetEffectFlags(CBtlEffectTask::kHitOncePerAttack, true);
  u->SetEffectFlags(CBtlEffectTask::kHitOncePerAttack, true);
  return 0;
}

uint64_t btl_add_effect_attack_status_set(ScriptCall* c) {
  if (CBtlEffectTask* t = GatedEffect(c, 0)) t->AddAttackStatusSet(IntArg(c, 1), IntArg(c, 2));
  return 0;
}

uint64_t btl_before_effect_degenerate(ScriptCall* c) {
  if (CBtlEffectTask* t = GatedEffect(c, 0)) t->BeginDegenerate();
  return 0;
}

// The ef_ commands name their effect by manager slot in argument 0, where the btl_ commands above
// take the address of a handle cell.
uint64_t ef_end_btl_effect_degenerate(ScriptCall* c) {
  if (CBtlEffectTask* t = SlotEffect(c, 0, GatedManager())) t->EndDegenerate();
  return 0;
}

// Takes GetEffectManager() and not GatedManager(), so linked effects can also be destroyed when no
// battle is running.
uint64_t ef_destroy_link_effect(ScriptCall* c) {
  if (CBtlEffectTask* t = SlotEffect(c, 0, GetEffectManager())) t->DestroyLinkEffects(IntArg(c, 1) != 0, false);
  return 0;
}

}  // namespace

// Covers a unit's body with effects: one for every usable sphere of its body record, following
// that sphere's bone and owned by the unit in argument 0. Argument 1 is the unit being covered.
// Nothing is ordered unless the manager, both units and a bound body record are there.
uint64_t btl_set_effect_at_blow_chara(ScriptCall* c) {
  constexpr int32_t kBlowRow = 375;
  CBtlEffectManagerTask* m = GatedManager();
  const int32_t owner = m ? UnitIdArg(c, 0) : 0;
  CBtlUnitChara* target = owner ? UnitArg(c, 1) : nullptr;
  if (target == nullptr) return 0;
  const CKz5BtlFileMO& body = target->GetBodyView();
  if (!body.IsBound()) return 0;
  // Handles are collected, not pointers, and the linking loop looks each one up again, so an
  // effect that is gone by then is skipped. Links are added in both directions: three placed
  // spheres give six AddHitLink calls.
  std::vector<uint64_t> placed;
  for (uint32_t i = 0, n = body.SubCount(); i < n; ++i) {
    const uint8_t* sphere = body.SubRecordByIndex(i);
    const uint64_t h = m->OrderEffect(kBlowRow, 0, owner);
    CBtlEffectTask* t = sphere ? m->GetEffectTask(h) : nullptr;
    if (t == nullptr) continue;
    placed.push_back(h);
    // The effect is made 10 units larger than the float stored at offset 24 of the sphere: 40
    // there gives 50 for all three values of command 1.
    const float r = BtlF32(sphere, 24) + 10.0f;
    // Target, commands, movement and flags are all set before Place at the end of the loop body,
    // so the effect is complete when it is put into the battle.
    t->SetTarget(target->GetUnitId());
    t->AddGenerateCommand({1, r, r, r});
    t->AddGenerateCommand({3, BtlF32(sphere, 12), BtlF32(sphere, 16), BtlF32(sphere, 20)});
    t->SetEndMode(0, 0);
    CBtlEffectMoveTask* move = t->GetMoveTask();
    move->SetMode(8);
    move->SetFollowFlags(0x8000000Fu);
    // Offset 8 of the sphere record holds the bone index, which ties the effect to the same bone
    // as the sphere it covers.
    move->SetFollowBone(BtlI32(sphere, 8));
    t->SetBlowLock(true);
    // Works together with the links made after the loop: the spheres of one body overlap, and
    // without flag and links each effect would keep hits of its own.
    t->SetEffectFlags(CBtlEffectTask::kHitOncePerAttack, true);
    t->Place(nullptr, false, true);
  }
  // Every sphere's effect links every other: one set of hit records.
  for (uint64_t h : placed)
    if (CBtlEffectTask* t = m->GetEffectTask(h))
      for (uint64_t other : placed)
        if (other != h) t->AddHitLink(other);
  return 0;
}

namespace {

// ---- parameter channels ----------------------------------------------------------------------

uint64_t btl_set_effect_param(ScriptCall* c) {
  // Arguments for the whole set family: 0 the effect, 1 the channel number, 2 the value. The btl_
  // and ef_ versions differ only in how argument 0 finds the effect.
  if (CBtlEffectTask* t = GatedEffect(c, 0)) SetIntChannel(c, t);
  return 0;
}
uint64_t btl_set_effect_param_f(ScriptCall* c) {
  if (CBtlEffectTask* t = GatedEffect(c, 0)) SetFloatChannel(c, t);
  return 0;
}
// A failed lookup is passed on as null and read as 0, so the script cannot tell it from a channel
// that holds 0.
uint64_t btl_get_effect_param(ScriptCall* c) { return IntChannel(GatedEffect(c, 0), c); }
uint64_t btl_get_effect_param_f(ScriptCall* c) { return FloatChannel(GatedEffect(c, 0), c); }
uint64_t ef_set_btl_effect_param(ScriptCall* c) {
  if (CBtlEffectTask* t = SlotEffect(c, 0, GatedManager())) SetIntChannel(c, t);
  return 0;
}
uint64_t ef_set_btl_effect_param_f(ScriptCall* c) {
  if (CBtlEffectTask* t = SlotEffect(c, 0, GatedManager())) SetFloatChannel(c, t);
  return 0;
}
uint64_t ef_get_btl_effect_param(ScriptCall* c) { return IntChannel(SlotEffect(c, 0, GatedManager()), c); }
uint64_t ef_get_btl_effect_param_f(ScriptCall* c) { return FloatChannel(SlotEffect(c, 0, GatedManager()), c); }

// Finds an effect by its position among the manager's magic effects, the range counted by
// btl_get_magic_effect_count. A negative index is refused before the cast, which would turn it
// into a huge unsigned one. The result is const: scripts can read these effects but not set them
// this way.
const CBtlEffectTask* MagicEffect(const ScriptCall* c) {
  const CBtlEffectManagerTask* m = GatedManager();
  const int32_t i = IntArg(c, 0);
  return m && i >= 0 ? m->GetMagicEffect(uint32_t(i)) : nullptr;
}
// The channel's 32 bits are answered as unsigned, unlike in btl_get_effect_param: a stored -1
// comes back as 4294967295.
uint64_t btl_get_magic_effect_param(ScriptCall* c) { return UIntResult(uint32_t(IntChannel(MagicEffect(c), c))); }
uint64_t btl_get_magic_effect_param_f(ScriptCall* c) { return FloatChannel(MagicEffect(c), c); }

// ---- groups ----------------------------------------------------------------------------------

uint64_t btl_create_effect_group(ScriptCall* c) {
  // Follows the pattern of btl_order_effect: the owner, here argument 1, is settled first, and
  // OrderInto creates the group only if its handle can be written to argument 0.
  CBtlEffectManagerTask* m = GatedManager();
  const int32_t owner = m ? UnitIdArg(c, 1) : 0;
  if (owner == 0) return 0;
  return OrderInto(c, [&] { return m->CreateEffectGroup(owner, uint32_t(IntArg(c, 2)), uint32_t(IntArg(c, 3))); });
}

// The member is passed on as a handle, without checking here that the effect is still alive.
uint64_t btl_regist_effect_group_effect(ScriptCall* c) {
  uint64_t address = 0, effect = 0;
  if (CBtlEffectGroupTask* g = GatedGroup(c, 0); g && HandleCellArg(c, 1, &address, &effect))
    g->RegistEffectGroupEffect(effect);
  return 0;
}

uint64_t btl_set_effect_group_boot_command(ScriptCall* c) {
  EffectGenerateCommand command;
  if (CBtlEffectGroupTask* g = GatedGroup(c, 0); g && CommandBlockArg(c, 2, &command))
    g->SetBootCommand(uint32_t(IntArg(c, 1)), command);
  return IntResult(0);
}

uint64_t btl_add_effect_group_boot_command(ScriptCall* c) {
  EffectGenerateCommand command;
  if (CBtlEffectGroupTask* g = GatedGroup(c, 0); g && CommandBlockArg(c, 1, &command)) g->AddBootCommand(command);
  return 0;
}

// The six words: frame, op, member index, parameter, value, second value.
uint64_t btl_add_effect_group_command(ScriptCall* c) {
  // LoadWords delivers floats, so the six integers are loaded as float bit patterns and copied
  // over whole. Words 2 and 3 are then read as signed, so 0xFFFFFFFF becomes -1 there, while the
  // other four stay unsigned.
  float w[6];
  CBtlEffectGroupTask* g = GatedGroup(c, 0);
  if (g == nullptr || !LoadWords<6>(c, PointerArg(c, 1), w)) return 0;
  uint32_t u[6];
  std::memcpy(u, w, sizeof u);
  g->AddGroupCommand({u[0], u[1], int32_t(u[2]), int32_t(u[3]), u[4], u[5]});
  return 0;
}

uint64_t btl_boot_effect_group(ScriptCall* c) {
  if (CBtlEffectGroupTask* g = GatedGroup(c, 0)) g->Boot(nullptr);
  return 0;
}

uint64_t btl_destroy_effect_group(ScriptCall* c) {
  if (CBtlEffectGroupTask* g = GatedGroup(c, 0)) g->Destroy(false);
  return IntResult(0);
}

// The value is passed twice, as SetGroupParam takes two; a single script value fills both.
uint64_t btl_set_effect_group_param(ScriptCall* c) {
  const int32_t v = IntArg(c, 2);
  if (CBtlEffectGroupTask* g = GatedGroup(c, 0)) g->SetGroupParam(IntArg(c, 1), v, v);
  return 0;
}

// Group parameters are integers, so the float is converted, with saturation, before it is passed
// on, and both values get the converted number. A fraction does not survive, in contrast to
// SetFloatChannel.
uint64_t btl_set_effect_group_param_f(ScriptCall* c) {
  const int32_t v = SaturateToInt(FloatArg(c, 2));
  if (CBtlEffectGroupTask* g = GatedGroup(c, 0)) g->SetGroupParam(IntArg(c, 1), v, v);
  return 0;
}

// ---- the whole battle's effects --------------------------------------------------------------

uint64_t btl_set_all_effect_fade(ScriptCall* c) {
  // Walks the manager's effects by index and skips entries that come back null. Flag and length
  // are the same for all of them; effects ordered after this call are not touched by it.
  CBtlEffectManagerTask* m = GatedManager();
  if (m == nullptr) return 0;
  for (uint32_t i = 0, n = m->GetEffectCount(); i < n; ++i)
    if (CBtlEffectTask* t = m->GetEffectByIndex(i)) {
      t->SetFadeOut(IntArg(c, 0) != 0);
      t->SetFadeLength(uint32_t(IntArg(c, 1)));
    }
  return 0;
}

// Turns a captureless lambda into a plain command function, so one-line manager calls can be
// written directly in the table of RegisterEffectCommands. F runs only with a battle running, so
// it can take the manager by reference.
template <auto F>
uint64_t ManagerCall(ScriptCall* c) {
  if (CBtlEffectManagerTask* m = GatedManager()) F(*m, c);
  return 0;
}
// The variant for questions: F gets a const manager and must return a value already in script form
// (BoolResult, UIntResult). With no battle the answer is 0, which a script reads as false or none.
template <auto F>
uint64_t ManagerAnswer(ScriptCall*) {
  const CBtlEffectManagerTask* m = GatedManager();
  return m ? F(*m) : 0;
}

// Returns the address of the direction itself, not a copy, and does so whether or not a battle is
// running.
uint64_t btl_get_effect_base_dir(ScriptCall*) { return AddressResult(&GetEffectBaseDir()); }

// ---- effect sounds ---------------------------------------------------------------------------

// A sound request in native form (the DREMA struct type 7 once converted):
// the label's address, the offset, pan, priority, volume, duration, fade-in
// and fade-out, the followed scene object, its bone and the repeat interval.
constexpr uint32_t kSeRequestType = 7;
// The fields are packed: the 8-byte follow handle starts at 44, which is no multiple of 8, and the
// last word at 56 ends the record at 60. That is why SeRequestArg picks fields out by offset and
// does not lay a struct over the bytes.
constexpr size_t kSeRequestBytes = 60;

// Brings the request into b in native order by one of two ways, conversion for a DREMA caller and
// a straight copy for others, then unpacks it the same way for both. Every check comes before the
// first write to out, so a false return leaves it as it was.
bool SeRequestArg(const ScriptCall* c, int k, EffectSeParams* out) {
  uint8_t b[kSeRequestBytes];
  const uint64_t address = PointerArg(c, k);
  if (c->drema != nullptr) {
    // The conversion writes straight into b, so a struct type of any other size would overrun the
    // buffer or leave part of it unfilled.
    if (script::drema::StructNativeSize(kSeRequestType) != kSeRequestBytes) return false;
    // Nothing comes back when the structure lies outside known memory.
    std::memset(b, 0, sizeof b);
    DremaConvertStruct(address, reinterpret_cast<uintptr_t>(b), kSeRequestType, 1, InImage(c, address),
                       script::commands::CallContext(c));
    // b was zeroed before the conversion, so a label address still at 0 means that nothing was
    // converted, or that the request has no label; both are refused.
    if (base::LoadU64LE(b) == 0) return false;
  } else {
    const uint8_t* p = Readable(c, address, kSeRequestBytes);
    if (p == nullptr) return false;
    std::memcpy(b, p, sizeof b);
  }
  size_t len = 0;
  const char* label = script::commands::Text(c, base::LoadU64LE(b), &len);
  // A label that fills the whole field is refused, not cut short, because the terminator written
  // below needs the last byte.
  if (label == nullptr || len >= sizeof out->label) return false;
  std::memcpy(out->label, label, len);
  out->label[len] = 0;
  std::memcpy(&out->offset, b + 8, 12);
  // Stored as a 32-bit word but kept as 16 bits: 65537 would become 1.
  out->priority = uint16_t(base::LoadU32LE(b + 24));
  std::memcpy(&out->volume, b + 28, 4);
  out->duration = base::LoadU32LE(b + 32);
  out->fadeIn = base::LoadU32LE(b + 36);
  out->fadeOut = base::LoadU32LE(b + 40);
  out->follow = base::LoadU64LE(b + 44);
  out->followBone = int32_t(base::LoadU32LE(b + 52));
  out->repeat = base::LoadU32LE(b + 56);
  return true;
}

// The effect is looked up first and p is used only after SeRequestArg has filled it. The answer is
// what PlaySe returns, or 0 when the effect or the request is not usable; ef_stop_se and
// ef_is_play_se take a number of this kind in argument 1.
uint64_t ef_play_se(ScriptCall* c) {
  EffectSeParams p;
  CBtlEffectTask* t = SlotEffect(c, 0, GatedManager());
  return t && SeRequestArg(c, 1, &p) ? UIntResult(t->GetSoundTask().PlaySe(p)) : 0;
}
uint64_t ef_stop_se(ScriptCall* c) {
  if (CBtlEffectTask* t = SlotEffect(c, 0, GatedManager()))
    t->GetSoundTask().StopSe(uint32_t(IntArg(c, 1)), uint32_t(IntArg(c, 2)));
  return 0;
}
uint64_t ef_is_play_se(ScriptCall* c) {
  CBtlEffectTask* t = SlotEffect(c, 0, GatedManager());
  return BoolResult(t && t->GetSoundTask().IsPlaySe(uint32_t(IntArg(c, 1))));
}

// ---- the effect table, scene objects and vectors (ungated) -----------------------------------

uint64_t get_speed_rate_by_btl_ef_file(ScriptCall* c) {
  // Reads the effect table alone, so it needs no battle. Without a loaded table the rate is 0.0,
  // not 1.0.
  const CKz5BtlFileEF* ef = CKz5BtlFileEF::GetInstance();
  return FloatResult(ef ? ef->GetSpeedRate(IntArg(c, 0)) : 0.0f);
}

// The bone's matrix in the world of a live scene object, the identity for
// one that is gone; an object without the bone leaves the output alone.
// The 64 bytes go out in native order, also into a script image.
uint64_t get_effect_bone_matrix(ScriptCall* c) {
  // The manager is taken ungated, and its object port does the scene lookups. The output is tested
  // for all 64 bytes before any lookup, so nothing is written in part.
  const CBtlEffectManagerTask* m = GetEffectManager();
  EffectObjectPort* port = m ? m->GetObjectPort() : nullptr;
  const uint64_t out = PointerArg(c, 0);
  uint64_t address = 0, object = 0;
  if (port == nullptr || Writable(c, out, sizeof(Matrix4)) == nullptr || !HandleCellArg(c, 1, &address, &object))
    return 0;
  Matrix4 world;
  // This call serves as the test for a live object. The matrix it yields is not sent out: for a
  // live object world is overwritten by the bone's matrix below.
  if (!port->GetSceneMatrix(object, &world)) {
    MtxIdentity(&world);
    StoreBytes(c, out, &world, sizeof world);
    return 0;
  }
  const int32_t bone = port->FindSceneBone(object, IntArg(c, 2));
  if (bone >= 0 && port->GetSceneBoneMatrix(object, bone, &world)) StoreBytes(c, out, &world, sizeof world);
  return 0;
}

// (address of a scene-object handle, read as stored; unit; value).
uint64_t btl_register_stencil_order_ref_chara(ScriptCall* c) {
  // Each step depends on the one before: no port gives no p, and no p gives unit 0. The single
  // test on unit therefore covers all three, and port and p can be used after it.
  const CBtlEffectManagerTask* m = GetEffectManager();
  EffectObjectPort* port = m ? m->GetObjectPort() : nullptr;
  const uint8_t* p = port ? Readable(c, PointerArg(c, 0), 8) : nullptr;
  const int32_t unit = p ? UnitIdArg(c, 1) : 0;
  if (unit == 0) return 0;
  uint64_t object;
  // Copied byte for byte, with no byte-order conversion, where HandleCellArg would read the cell
  // by the script's conventions. memcpy also spares the address from having to be aligned.
  std::memcpy(&object, p, 8);
  return BoolResult(port->RegisterStencil(unit, object, IntArg(c, 2)));
}

// (cell of a scene object, cell of the anchor object, value): the object
// drawn in the anchor's stencil order.
uint64_t btl_register_stencil_order_ref_effect(ScriptCall* c) {
  const CBtlEffectManagerTask* m = GetEffectManager();
  EffectObjectPort* port = m ? m->GetObjectPort() : nullptr;
  // Both cells must be readable before anything is registered. The address is only a by-product of
  // HandleCellArg, so the two reads share one variable.
  uint64_t address, object, anchor;
  if (port == nullptr || !HandleCellArg(c, 0, &address, &object) || !HandleCellArg(c, 1, &address, &anchor)) return 0;
  return BoolResult(port->RegisterStencilWithObject(object, anchor, IntArg(c, 2)));
}

// (handle of a DREMA caller's scene-object parameter block, effect row):
// the block's three-float vector, its second colour, becomes the row's
// second vector, in its native copy and in the block itself (in the
// caller's byte order; the rest of the block is left as it is); nothing for
// other callers, a row without one or a block outside the caller's memory.
constexpr uint64_t kScriptParamColour2 = 220;
uint64_t set_effect_param_by_btl_ef_file(ScriptCall* c) {
  if (c->drema == nullptr) return 0;
  const float* v = CKz5BtlFileEF::GetInstance()->GetVector2(IntArg(c, 1));
  const uint64_t block = PointerArg(c, 0);
  // The row's vector is looked up first, so a row without one never maps the block, and one null
  // test then covers both cases.
  EffectParam* native = v ? MapScriptEffectParam(c, block) : nullptr;
  if (native == nullptr) return 0;
  std::memcpy(native->colour2, v, sizeof native->colour2);
  // The second of two writes that keep the copies equal: the native copy was set just above, and
  // this puts the same 12 bytes into the script's block at offset 220, in its own byte order.
  StoreWords<3>(c, block + kScriptParamColour2, v);
  return 0;
}

// The colour words (16-19) of a script's effect parameter block, which
// reaches to word 50.
uint64_t set_color_by_btl_color_pattern(ScriptCall* c) {
  // The full 204 bytes must be writable, although only bytes 64 to 79, the four colour words, are
  // read and written. A shorter block is refused outright.
  constexpr uint64_t kBlockBytes = 51 * 4, kColourAt = 16 * 4;
  const CBtlEffectManagerTask* m = GetEffectManager();
  const uint64_t block = PointerArg(c, 0);
  float colour[4];
  if (m == nullptr || Writable(c, block, kBlockBytes) == nullptr || !LoadWords<4>(c, block + kColourAt, colour))
    return 0;
  // Works on the native copy in place: the colour goes in as the block has it, comes back changed
  // by the pattern, and is stored over the same four words.
  m->SetColorByBtlColorPattern(colour, IntArg(c, 1), IntArg(c, 2));
  StoreWords<4>(c, block + kColourAt, colour);
  return 0;
}

uint64_t vec_normalize(ScriptCall* c) {
  // The input is read completely into v before the output is written, so a script may pass the
  // same address for both and normalize a vector in place. If either address is not usable, the
  // output keeps its old content.
  const uint64_t out = PointerArg(c, 0), in = PointerArg(c, 1);
  Vec3 v, n;
  if (Writable(c, out, 12) == nullptr || !LoadWords<3>(c, in, &v.x)) return 0;
  BTL::Vec3Normalize(&n, &v);
  StoreWords<3>(c, out, &n.x);
  return 0;
}

uint64_t vec_calc_angle(ScriptCall* c) {
  Vec3 a, b;
  // An unreadable vector answers 0.0, the same as two vectors that point the same way.
  if (!LoadWords<3>(c, PointerArg(c, 0), &a.x) || !LoadWords<3>(c, PointerArg(c, 1), &b.x)) return FloatResult(0.0f);
  return FloatResult(Vec3AngleBetween(&a, &b));
}

// ---- bank and pack loads ---------------------------------------------------------------------

// The file path `format` makes of a script's name text, or false.
template <size_t N>
bool ScriptFilePath(const ScriptCall* c, int k, const char* format, char (&out)[N]) {
  // The name must pass IsPlainFileName before it becomes part of a path. snprintf returns the
  // length it needed, not what it wrote, so n at or above N means a cut path, which is refused. A
  // name "ab" with "chara/%s.dat" gives "chara/ab.dat", n = 12.
  const char* name = TextArg(c, k);
  if (!script::runners::IsPlainFileName(name, kScriptFileNameMax)) return false;
  const int n = std::snprintf(out, N, format, name);
  return n > 0 && size_t(n) < N;
}

uint64_t btl_is_load_sebank(ScriptCall* c) { return BoolResult(IsSeBankLoaded(IntArg(c, 0))); }
uint64_t btl_delete_sebank(ScriptCall* c) { return BoolResult(UnloadSeBankById(IntArg(c, 0))); }

// The member function is a template argument, so registering and unregistering a pack share the
// name check and the path format. Without a unit root, or with a refused name, nothing is called.
template <void (CBtlUnitRoot::*F)(const char*)>
uint64_t PackCall(ScriptCall* c) {
  // The 16 spare bytes hold the fixed text around the name: "chara/" and ".dat" take 10, the
  // terminator one more. A longer format needs this raised, or ScriptFilePath starts to refuse
  // long names.
  char path[kScriptFileNameMax + 16];
  CBtlUnitRoot* root = GetBtlUnitRoot();
  if (root != nullptr && ScriptFilePath(c, 0, "chara/%s.dat", path)) (root->*F)(path);
  return 0;
}
// Answers false without a unit root, so a script waiting on this keeps waiting until there is one.
uint64_t btl_is_load_chara_pack(ScriptCall*) {
  const CBtlUnitRoot* root = GetBtlUnitRoot();
  return BoolResult(root && root->IsLoadCharaPack());
}

}  // namespace

// A refused name answers -1 without trying a load; otherwise the script gets the result of
// LoadSeBankByName.
uint64_t btl_load_sebank(ScriptCall* c) {
  char path[kScriptFileNameMax + 16];
  return IntResult(ScriptFilePath(c, 0, "snd/%s.SE3", path) ? LoadSeBankByName(path) : -1);
}

// Builds the same "chara/" path as PackCall, so a script can use one name for the request and for
// the register and unregister commands.
uint64_t btl_load_request_chara_pack(ScriptCall* c) {
  char path[kScriptFileNameMax + 16];
  if (CBtlUnitRoot* root = GetBtlUnitRoot(); root && ScriptFilePath(c, 0, "chara/%s.dat", path))
    root->LoadRequestCharaPack(path);
  return 0;
}

// Must run before a script calls one of these commands. The list is the one place where script
// names meet their functions, so a new command needs a line here as well as its body.
void RegisterEffectCommands() {
  using M = CBtlEffectManagerTask;
  // Entries are plain function pointers, which is why the lambdas capture nothing and reach the
  // manager and the call through their parameters.
  const struct {
    const char* name;
    ScriptCommand command;
  } kCommands[] = {
      {"btl_init_effect_param", btl_init_effect_param},
      {"set_effect_param_by_btl_ef_file", set_effect_param_by_btl_ef_file},
      {"btl_order_effect", btl_order_effect},
      {"btl_order_effect_event", btl_order_effect_event},
      {"btl_is_ready_effect", btl_is_ready_effect},
      {"btl_set_effect_generate_command", btl_set_effect_generate_command},
      {"btl_add_effect_generate_command", btl_add_effect_generate_command},
      {"btl_generate_effect", GenerateEffect<false>},
      {"btl_generate_effect_exec_script", GenerateEffect<true>},
      {"btl_is_generate_effect", btl_is_generate_effect},
      {"btl_is_play_effect", btl_is_play_effect},
      {"btl_destroy_effect", btl_destroy_effect},
      {"btl_set_effect_link", btl_set_effect_link},
      {"btl_add_effect_hit_link", btl_add_effect_hit_link},
      {"btl_add_effect_attack_status_set", btl_add_effect_attack_status_set},
      {"btl_before_effect_degenerate", btl_before_effect_degenerate},
      {"ef_end_btl_effect_degenerate", ef_end_btl_effect_degenerate},
      {"ef_destroy_link_effect", ef_destroy_link_effect},
      {"btl_set_effect_at_blow_chara", btl_set_effect_at_blow_chara},
      {"btl_set_effect_param", btl_set_effect_param},
      {"btl_set_effect_param_f", btl_set_effect_param_f},
      {"btl_get_effect_param", btl_get_effect_param},
      {"btl_get_effect_param_f", btl_get_effect_param_f},
      {"ef_set_btl_effect_param", ef_set_btl_effect_param},
      {"ef_set_btl_effect_param_f", ef_set_btl_effect_param_f},
      {"ef_get_btl_effect_param", ef_get_btl_effect_param},
      {"ef_get_btl_effect_param_f", ef_get_btl_effect_param_f},
      {"btl_get_magic_effect_param", btl_get_magic_effect_param},
      {"btl_get_magic_effect_param_f", btl_get_magic_effect_param_f},
      {"btl_create_effect_group", btl_create_effect_group},
      {"btl_regist_effect_group_effect", btl_regist_effect_group_effect},
      {"btl_set_effect_group_boot_command", btl_set_effect_group_boot_command},
      {"btl_add_effect_group_boot_command", btl_add_effect_group_boot_command},
      {"btl_add_effect_group_command", btl_add_effect_group_command},
      {"btl_boot_effect_group", btl_boot_effect_group},
      {"btl_destroy_effect_group", btl_destroy_effect_group},
      {"btl_set_effect_group_param", btl_set_effect_group_param},
      {"btl_set_effect_group_param_f", btl_set_effect_group_param_f},
      {"btl_set_all_effect_pause", ManagerCall<[](M& m, ScriptCall* c) { m.SetAllEffectPause(IntArg(c, 0) != 0); }>},
      {"btl_set_all_effect_fade", btl_set_all_effect_fade},
      {"btl_destroy_all_effect",
       ManagerCall<[](M& m, ScriptCall* c) { m.DestroyAllEffect(IntArg(c, 0) != 0, IntArg(c, 1) != 0); }>},
      {"btl_destroy_all_effect_mystic", ManagerCall<[](M& m, ScriptCall*) { m.DestroyAllEffectMystic(); }>},
      {"btl_set_effect_order_mystic",
       ManagerCall<[](M& m, ScriptCall* c) { m.SetEffectOrderMystic(IntArg(c, 0) != 0); }>},
      {"btl_clear_effect_rbm", ManagerCall<[](M& m, ScriptCall*) { m.ClearEffectRbm(); }>},
      {"btl_clear_effect_ebm", ManagerCall<[](M& m, ScriptCall*) { m.ClearEffectEbm(); }>},
      {"btl_using_effect", ManagerCall<[](M& m, ScriptCall* c) { m.UsingEffect(IntArg(c, 0)); }>},
      {"btl_is_attack_magic", ManagerAnswer<[](const M& m) { return BoolResult(m.IsAttackMagic()); }>},
      {"btl_get_magic_effect_count", ManagerAnswer<[](const M& m) { return UIntResult(m.GetMagicEffectCount()); }>},
      {"btl_get_effect_base_dir", btl_get_effect_base_dir},
      {"ef_play_se", ef_play_se},
      {"ef_stop_se", ef_stop_se},
      {"ef_is_play_se", ef_is_play_se},
      {"get_speed_rate_by_btl_ef_file", get_speed_rate_by_btl_ef_file},
      {"get_effect_bone_matrix", get_effect_bone_matrix},
      {"btl_register_stencil_order_ref_chara", btl_register_stencil_order_ref_chara},
      {"btl_register_stencil_order_ref_effect", btl_register_stencil_order_ref_effect},
      {"set_color_by_btl_color_pattern", set_color_by_btl_color_pattern},
      {"vec_normalize", vec_normalize},
      {"vec_calc_angle", vec_calc_angle},
      {"btl_load_sebank", btl_load_sebank},
      {"btl_is_load_sebank", btl_is_load_sebank},
      {"btl_delete_sebank", btl_delete_sebank},
      {"btl_load_request_chara_pack", btl_load_request_chara_pack},
      {"btl_is_load_chara_pack", btl_is_load_chara_pack},
      {"btl_register_chara_pack", PackCall<&CBtlUnitRoot::RegisterCharaPack>},
      {"btl_unregister_chara_pack", PackCall<&CBtlUnitRoot::UnregisterCharaPack>},
  };
  // The id is made from the name text, so the spelling in the table is what scripts depend on:
  // renaming a C++ function changes nothing for them, while changing the string does.
  for (const auto& c : kCommands) script::RegisterCommand(script::CommandId(c.name), c.command);
}

}  // namespace BTL
