/*
 * Sends eight script commands through one handler, which picks the blur method by command id and
 * does nothing while no blur exists.
 */
#include "field/event/blur_commands.h"

#include "gfx/render/post/screen_blur.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

using script::commands::FloatArg;
using script::commands::IntArg;

uint64_t BlurCommand(ScriptCall* call) {
  CScreenBlur* blur = GetScreenBlur();
  if (blur == nullptr) return 0;
  const int32_t frames = IntArg(call, 0);
  switch (call->id) {
    // Argument 0 is an on/off switch here, not a frame count.
    case 569: blur->Reset(frames != 0); break;
    // A negative count would turn into a huge unsigned one, so it becomes 0, which ends the blur
    // at once.
    case 570: blur->FadeOut(frames > 0 ? uint32_t(frames) : 0u); break;
    case 571: blur->SetTarget(frames, FloatArg(call, 1)); break;
    case 572: blur->SetParamPairA(frames, FloatArg(call, 1), FloatArg(call, 2)); break;
    case 573: blur->SetParamB(frames, FloatArg(call, 1)); break;
    case 574: blur->SetParamPairC(frames, FloatArg(call, 1), FloatArg(call, 2)); break;
    case 575: blur->SetTint(frames, FloatArg(call, 1), FloatArg(call, 2), FloatArg(call, 3)); break;
    case 647: blur->ResetStrength(frames); break;
    default: break;
  }
  return 0;
}

}  // namespace

void RegisterScreenBlurCommands() {
  for (int id : {569, 570, 571, 572, 573, 574, 575, 647}) script::RegisterCommand(id, &BlurCommand);
}
