// The stencil-order registry's ten script commands. Arguments are the
// call's 8-byte slots (a missing one reads as 0); handles are 64-bit.
#include <bit>

#include "gfx/render/features/stencil_order.h"
#include "script/command_table.h"

namespace {
// Translates script calls into registry operations. The argument readers unpack 8-byte slots, and
// two handlers choose the operation by command id. CharaCommand treats slot 0 as a filter and
// repeats its operation for each match, while EffectCommand treats it as one object handle.
uint64_t Arg(const ScriptCall* call, int i) { return i < call->argc ? call->args[i] : 0; }
// Takes the low 32 bits as a signed number, so a slot of 0xFFFFFFFD reads as -3.
int32_t IntArg(const ScriptCall* call, int i) { return static_cast<int32_t>(static_cast<uint32_t>(Arg(call, i))); }
float FloatArg(const ScriptCall* call, int i) { return std::bit_cast<float>(static_cast<uint32_t>(Arg(call, i))); }

// Carries the call through the void* of the callback, whose plain function pointer type rules out
// capturing lambdas.
struct CharaArgs {
  const ScriptCall* call;
};

void ForEachChara(const ScriptCall* call, void (*fn)(uint64_t chara, void* user)) {
  // args lives on this stack frame, so the hook has to finish its calls to fn before it returns.
  CharaArgs args{call};
  gfx::render::features::ForEachStencilOrderChara(Arg(call, 0), fn, &args);
}

uint64_t CharaCommand(ScriptCall* call) {
  switch (call->id) {
    case 492:
      ForEachChara(call, [](uint64_t chara, void* user) {
        const ScriptCall* c = static_cast<CharaArgs*>(user)->call;
        // Slots 2 to 4 are passed on as raw 32-bit words, with no conversion to float.
        const uint32_t position[3] = {static_cast<uint32_t>(Arg(c, 2)), static_cast<uint32_t>(Arg(c, 3)),
                                      static_cast<uint32_t>(Arg(c, 4))};
        RegisterStencilOrderForChara(chara, static_cast<uint32_t>(Arg(c, 1)), position, FloatArg(c, 5));
      });
      break;
    case 493:
      ForEachChara(call, [](uint64_t chara, void* user) {
        RegisterStencilOrderForCharaValue(chara, IntArg(static_cast<CharaArgs*>(user)->call, 1));
      });
      break;
    case 494: ForEachChara(call, [](uint64_t chara, void*) { UnregisterStencilOrder(chara); }); break;
  }
  return 0;
}

uint64_t EffectCommand(ScriptCall* call) {
  const uint64_t h = Arg(call, 0);
  switch (call->id) {
    case 495: RegisterStencilOrderForEffect(h, 0, nullptr, 0, IntArg(call, 1)); break;
    case 496: RegisterStencilOrderForEffectValue(h, IntArg(call, 1), IntArg(call, 2)); break;
    // 497 and 733 differ only in the group flag: 0 sorts the group by its own position, 1 by a
    // member's depth.
    case 497: RegisterStencilOrderForEffectGroup(h, Arg(call, 1), 0, IntArg(call, 2)); break;
    case 733: RegisterStencilOrderForEffectGroup(h, Arg(call, 1), 1, IntArg(call, 2)); break;
    case 498: UnregisterStencilOrderObject(h); break;
    case 525: SetStencilOrderClipFlag(h, 1, IntArg(call, 1) != 0); break;
    // The float's bits are returned, not a rounded number; an unregistered object gives -1.0f,
    // which is 0xBF800000.
    case 731: return std::bit_cast<uint32_t>(GetStencilOrderDepth(h));
  }
  return 0;
}
}  // namespace

void RegisterStencilOrderCommands() {
  // An id must appear both here and in its handler's switch; an id the switch does not know
  // returns 0 and does nothing.
  for (int id : {492, 493, 494}) script::RegisterCommand(id, &CharaCommand);
  for (int id : {495, 496, 497, 498, 525, 731, 733}) script::RegisterCommand(id, &EffectCommand);
}
