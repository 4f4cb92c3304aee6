// The gadget scripts' own commands: create_effect (12), get_effect_arg
// (17), create_thread_ (25), destroy_thread (740) and is_thread (741).
// All of them work only for a DREMA caller; from anywhere else they do
// nothing and return 0.
#include "field/object/gadget_commands.h"

#include <cstring>

#include "base/bytes.h"
#include "field/object/effect_commands.h"
#include "field/object/effect_objects.h"
#include "field/object/gadget_scripts.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_struct.h"
#include "ui/text/text_prompts.h"

namespace {

using namespace script::commands;

// Struct types of the script-side records: the parameter block and its calcs.
constexpr uint32_t kStructEffectParam = 0;
constexpr uint32_t kStructEffectCalc = 1;
// Bytes of one calc on the script side; used to check the whole calc array before it is mapped.
constexpr size_t kScriptCalcSize = 128;

// A 64-bit value into a script variable, big-endian inside a script image.
bool StoreValue(const ScriptCall* c, uint64_t address, uint64_t value) {
  // Address 0 and ranges that cannot be written for all 8 bytes store nothing.
  uint8_t* p = address ? Writable(c, address, 8) : nullptr;
  if (!p) return false;
  if (InImage(c, address))
    base::StoreU64BE(p, value);
  else
    base::StoreU64LE(p, value);
  return true;
}

}  // namespace

void ApplyPadActionGlyph(EffectParam* param) {
  static constexpr char kPrefix[] = "U_MINIGAMETAIKO1";
  const char* name = param->name;
  // The 16 compared characters contain no terminator, so once they match, name[16] is still inside
  // the string, at worst its terminator.
  if (!name || std::strncmp(name, kPrefix, 16) != 0) return;
  int32_t action = 0;
  switch (name[16]) {
    case '1': action = 0x23; break;
    case '3': action = 0x25; break;
    case '5': action = 0x24; break;
    case '7': action = 0x22; break;
    default: return;
  }
  const PromptGlyph g = GetActionGlyph(action);
  // The corners run round the rectangle from (u, v): with u 0.25 and uSize 0.5 the u values are
  // 0.25, 0.75, 0.75, 0.25.
  const float corners[4][2] = {{g.u, g.v}, {g.u + g.uSize, g.v}, {g.u + g.uSize, g.v + g.vSize}, {g.u, g.v + g.vSize}};
  std::memcpy(param->uv, corners, sizeof corners);
  // Glyphs from icon texture 2 are shown at half size, so a width of 64 gives a scale of 32.
  const float factor = g.iconTexture == 2 ? 0.5f : 1.0f;
  param->scale[0] = g.width * factor;
  param->scale[1] = g.height * factor;
  param->name = GetPromptGlyphTextureName(g.iconTexture);
}

EffectParam* MapScriptEffectParam(const ScriptCall* c, uint64_t record) {
  if (!c->drema) return nullptr;
  const DremaContext* context = CallContext(c);
  const uint8_t* script = record ? Readable(c, record, script::drema::StructScriptSize(kStructEffectParam)) : nullptr;
  if (!script) return nullptr;
  const void* owner = context ? static_cast<const void*>(context->owner) : nullptr;
  // The calcs are mapped first, so that the record's calc field resolves
  // to their native copies.
  const uint16_t calcs = base::LoadU16BE(script + 2);
  const uint32_t calcHandle = script::drema::LoadScriptHandle(script + 32, true);
  const uint64_t calcArray = calcHandle ? DremaGetHandlePtr(calcHandle) : 0;
  uint64_t nativeCalcs = 0;
  // Three calcs need 384 readable bytes. If the check fails, nativeCalcs stays 0 and the block
  // goes on without calcs.
  if (calcs > 0 && calcArray && Readable(c, calcArray, uint64_t(calcs) * kScriptCalcSize))
    nativeCalcs = DremaMapStruct(owner, calcArray, kStructEffectCalc, calcs, context);
  auto* native = reinterpret_cast<EffectParam*>(DremaMapStruct(owner, record, kStructEffectParam, 1, context));
  if (!native) return nullptr;
  // Calcs that could not be mapped are left out rather than read as native.
  if (reinterpret_cast<uintptr_t>(native->calcs) != nativeCalcs || nativeCalcs == 0) {
    native->calcs = nullptr;
    native->calcCount = 0;
  }
  // A parts sprite only from a definition the parts commands copied.
  if (native->kind == 6 && !IsScriptPartsDefinition(reinterpret_cast<const EffectPartsDef*>(native->kindData)))
    return nullptr;
  return native;
}

namespace {

// Runs for the gadget script whose instance is current and makes the new object a child of that
// script's owner. When no gadget script is running or its owner is gone, the object is made with
// no parent.
uint64_t CreateEffectCommand(ScriptCall* c) {
  if (!c->drema) return 0;
  const uint64_t out = PointerArg(c, 0);
  EffectParam* native = MapScriptEffectParam(c, PointerArg(c, 1));
  if (!native) return 0;
  const GadgetScript* running = FindGadgetScriptByInstance(DremaGetCurrent());
  EffectObjectRecord* effect = running ? EffectObjectGet(running->owner) : nullptr;
  // Works on the native block, so the script's own record keeps its name.
  ApplyPadActionGlyph(native);
  uint64_t handle = 0;
  const bool made = SceneObjectCreate(&handle, native, effect ? &effect->arg : nullptr, effect ? effect->handle : 0);
  StoreValue(c, out, handle);
  return BoolResult(made);
}

uint64_t GetEffectArgCommand(ScriptCall* c) {
  if (!c->drema) return 0;
  const GadgetScript* running = FindGadgetScriptByInstance(DremaGetCurrent());
  return running ? AddressResult(EffectObjectGet(running->owner)) : 0;
}

// Argument 0 is where the thread value goes, argument 1 is handed to DremaCreateInstance, and the
// rest are the new thread's values. The instance is made in the caller's own program.
uint64_t CreateThreadCommand(ScriptCall* c) {
  if (!c->drema) return 0;
  const DremaHandle program = DremaGetParent(DremaGetCurrent());
  if (!DremaProgramIsValid(program)) return 0;
  const uint64_t out = PointerArg(c, 0);
  // Cleared first, so a failed creation leaves 0 in the script's variable and not an old thread.
  StoreValue(c, out, 0);
  uint64_t values[64] = {};
  // With argc 5 there are 3 values; argc 1 gives 0 rather than a negative count, and argc 70 is
  // cut to the 64 that fit.
  const int count = c->argc - 2 < 0 ? 0 : (c->argc - 2 > 64 ? 64 : c->argc - 2);
  for (int k = 0; k < count; ++k) values[k] = uint32_t(Arg(c, 2 + k));
  DremaHandle instance;
  if (!DremaCreateInstance(&instance, program, Arg(c, 1), count, values)) return 0;
  const uint32_t handle = DremaRegisterPtr(reinterpret_cast<uintptr_t>(instance.record));
  // Key in the upper half, handle in the lower: key 3 and handle 0x10 give 0x0000000300000010.
  StoreValue(c, out, (uint64_t(uint32_t(instance.key)) << 32) | handle);
  return 1;
}

// The instance a thread value names among the running program's own; an
// invalid handle when none.
DremaHandle ThreadOf(uint64_t value) {
  const uint64_t address = script::drema::HandleAddress(uint32_t(value));
  const DremaHandle program = DremaGetParent(DremaGetCurrent());
  if (address == 0 || !DremaProgramIsValid(program)) return {};
  // The address is only compared with the program's own instances, so a made-up value is not
  // followed as a pointer.
  for (DremaInstanceIterator it(program); !it.AtEnd(); it.Next()) {
    const DremaHandle h = it.Get();
    // The key comes from the script's value and not from h, so the callers' validity check judges
    // the thread the script meant, even if the record now serves another.
    if (reinterpret_cast<uintptr_t>(h.record) == address) return DremaHandle{value >> 32, h.record};
  }
  return {};
}

uint64_t DestroyThreadCommand(ScriptCall* c) {
  if (!c->drema) return 0;
  DremaHandle instance = ThreadOf(Arg(c, 0));
  if (DremaInstanceIsValid(instance)) DremaReleaseInstance(&instance);
  return 0;
}

uint64_t IsThreadCommand(ScriptCall* c) {
  if (!c->drema) return 0;
  return BoolResult(DremaInstanceIsValid(ThreadOf(Arg(c, 0))));
}

}  // namespace

void RegisterGadgetScriptCommands() {
  script::RegisterCommand(12, &CreateEffectCommand);
  script::RegisterCommand(17, &GetEffectArgCommand);
  script::RegisterCommand(25, &CreateThreadCommand);
  script::RegisterCommand(740, &DestroyThreadCommand);
  script::RegisterCommand(741, &IsThreadCommand);
}
