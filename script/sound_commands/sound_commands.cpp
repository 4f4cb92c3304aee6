// The sound commands: argument decoding and registration (see
// sound_commands.h).
#include "script/sound_commands/sound_commands.h"

#include <cstring>

#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/drema/drema_memory.h"
#include "script/drema/drema_runtime.h"
#include "sound/game/footsteps.h"
#include "sound/game/music_selection.h"
#include "sound/game/script_se.h"
#include "sound/game/se_bank_holder.h"
#include "sound/game/sound_listener.h"
#include "sound/game/voice_channel.h"
#include "sound/game/voice_pack.h"

namespace script::sound_commands {
namespace {

using script::commands::FloatArg;
using script::commands::IntArg;
using script::commands::LoadWords;
using script::commands::PointerArg;
using script::commands::TextArg;

// A vector argument, or false when it cannot be read.
bool Vec(const ScriptCall* c, int k, float* out) { return LoadWords<3>(c, PointerArg(c, k), out); }

// A label that cannot be read skips the command, yet the script still gets 1, so it cannot tell
// the two cases apart. The other label commands here do the same.
uint64_t Music(ScriptCall* c) {
  if (const char* label = TextArg(c, 0)) MusicCommand(label, FloatArg(c, 1), IntArg(c, 2), IntArg(c, 3));
  return 1;
}
uint64_t MusicVol(ScriptCall* c) {
  MusicVolCommand(FloatArg(c, 0), IntArg(c, 1));
  return 1;
}

// ---- footsteps ----
uint64_t ResetFootsteps(ScriptCall*) {
  ResetFootstepTable();
  return 1;
}
// set_fs_se_default, set_fs_se and set_fs_se_ex: kind and variant are
// 16-bit; the first two give one volume for both.
uint64_t SetFootsteps(ScriptCall* c) {
  const char* label = TextArg(c, 2);
  if (label == nullptr) return 1;
  // The casts keep the low 16 bits with their sign: 65537 becomes 1 and 65535 becomes -1.
  const int32_t kind = int16_t(IntArg(c, 0)), variant = int16_t(IntArg(c, 1));
  const float v1 = FloatArg(c, 3), v2 = c->id == 655 ? FloatArg(c, 4) : v1;
  // 272 writes the template; 273 and 655 both write the entry itself and differ only in where v2
  // comes from.
  if (c->id == 272)
    SetFootstepTemplateEntry(kind, variant, label, v1, v2);
  else
    SetFootstepEntry(kind, variant, label, v1, v2);
  return 1;
}
uint64_t FootstepVolume(ScriptCall* c) {
  // 595 reads no argument and sets the fixed 100; 596 takes the volume from argument 0.
  SetFootstepVolume(c->id == 595 ? 100.0f : FloatArg(c, 0));
  return 1;
}

// ---- voices and banks ----
uint64_t Voice(ScriptCall* c) {
  const char* label = TextArg(c, 1);
  if (label != nullptr) VoiceCommand(uint32_t(IntArg(c, 0)), label, uint32_t(IntArg(c, 2)));
  return 1;
}
// The command's own result goes back to the script, unlike the handlers that return a constant 1.
uint64_t VoiceIsPlay(ScriptCall* c) { return uint64_t(VoiceIsPlayCommand(uint32_t(IntArg(c, 0)))); }
uint64_t VoicePackChange(ScriptCall* c) { return uint64_t(VoicePackChangeCommand(IntArg(c, 0))); }
uint64_t LoadSeBank(ScriptCall* c) {
  if (const char* name = TextArg(c, 0)) LoadSeBankCommand(name, IntArg(c, 1));
  return 1;
}
uint64_t DeleteSeBank(ScriptCall* c) { return uint64_t(DeleteSeBankCommand(IntArg(c, 0))); }
// Registered for 284, so that id is accepted with result 1 and has no effect.
uint64_t Nothing(ScriptCall*) { return 1; }

// ---- music selection ----
uint64_t EncountMusic(ScriptCall* c) {
  const char* label = TextArg(c, 1);
  if (label == nullptr) return 1;
  // 474 sets the default and 473 the ordinary selection, from the same arguments.
  if (c->id == 474)
    SetEncountMusicDefault(IntArg(c, 0), label);
  else
    SetEncountMusic(IntArg(c, 0), label);
  return 1;
}

// ---- scenes, events and reverbs ----
uint64_t SceneAndEvents(ScriptCall* c) {
  // One handler serves five ids. 400 and 401 read no arguments, 402 and 403 read one, and 458
  // reads two.
  switch (c->id) {
    case 400: BeginSeSceneSetup(); break;
    case 401: EndSeSceneSetup(); break;
    case 402: BeginSeAttenuation(IntArg(c, 0)); break;
    case 403: EndSeAttenuation(IntArg(c, 0)); break;
    case 458: SoundSpecialEvent(IntArg(c, 0), IntArg(c, 1)); break;
    default: break;
  }
  return 1;
}
uint64_t Reverb(ScriptCall* c) {
  // 478 clears and ignores its arguments; 479 applies argument 0 and the float in argument 1 to
  // all reverbs.
  if (c->id == 478)
    ClearAllReverbs();
  else
    SetAllReverbs(IntArg(c, 0), FloatArg(c, 1));
  return 1;
}

// ---- script sound effects ----
// Loops (404-407, 457): id, label, then the kind's arguments; the
// positional ones carry an unused volume after the label.
uint64_t SeLoop(ScriptCall* c) {
  const int32_t id = IntArg(c, 0);
  const char* label = TextArg(c, 1);
  if (label == nullptr) return 1;
  // Filled by Vec only. Each case tests Vec before using them, so an unreadable vector drops the
  // request instead of passing on unset floats.
  float a[3], b[3];
  switch (c->id) {
    // The 2D form has no position, so argument 2 is used here and the rest follow directly; in the
    // positional forms the vector starts at argument 3.
    case 404: PlaySeLoop2D(id, label, FloatArg(c, 2), FloatArg(c, 3), IntArg(c, 4)); break;
    case 405:
      if (Vec(c, 3, a)) PlaySeLoopPoint(id, label, a, IntArg(c, 4), IntArg(c, 5));
      break;
    case 406:
      // Both vectors must be readable. The integers start at 5, after the second vector, where the
      // one-vector forms start at 4.
      if (Vec(c, 3, a) && Vec(c, 4, b)) PlaySeLoopCone(id, label, a, b, IntArg(c, 5), IntArg(c, 6), IntArg(c, 7));
      break;
    case 407:
      if (Vec(c, 3, a)) PlaySeLoopDir(id, label, a, IntArg(c, 4));
      break;
    case 457:
      if (Vec(c, 3, a) && Vec(c, 4, b)) PlaySeLoopLine(id, label, a, b, IntArg(c, 5), IntArg(c, 6));
      break;
    default: break;
  }
  return 1;
}
// One-shots (434-437): label, then as the loops.
uint64_t SeOneShot(ScriptCall* c) {
  // There is no id in front, so each index is one lower than in the matching loop: 405 reads its
  // position from argument 3, 435 from argument 2.
  const char* label = TextArg(c, 0);
  if (label == nullptr) return 1;
  float a[3], b[3];
  switch (c->id) {
    case 434: PlaySe2DOneShot(label, FloatArg(c, 1), FloatArg(c, 2), IntArg(c, 3)); break;
    case 435:
      if (Vec(c, 2, a)) PlaySePointOneShot(label, a, IntArg(c, 3), IntArg(c, 4));
      break;
    case 436:
      if (Vec(c, 2, a) && Vec(c, 3, b)) PlaySeConeOneShot(label, a, b, IntArg(c, 4), IntArg(c, 5), IntArg(c, 6));
      break;
    case 437:
      if (Vec(c, 2, a)) PlaySeDirOneShot(label, a, IntArg(c, 3));
      break;
    default: break;
  }
  return 1;
}
uint64_t SeStop(ScriptCall* c) {
  // Id 0 is ignored here and in SeLoopVolume, so neither passes a zero id on to the request
  // functions.
  if (const int32_t id = IntArg(c, 0); id != 0) StopSeRequestById(id, IntArg(c, 1));
  return 1;
}
uint64_t SeLoopVolume(ScriptCall* c) {
  if (const int32_t id = IntArg(c, 0); id != 0) SetSeRequestVolume(id, FloatArg(c, 1), IntArg(c, 2));
  return 1;
}

}  // namespace

// Handlers listed for several ids branch on c->id, so an id added to a list needs its own branch
// there too. Otherwise it falls into the else path, as in SetFootsteps, or does nothing, as in
// SeLoop.
void RegisterSoundCommands() {
  RegisterCommand(236, Music);
  RegisterCommand(237, MusicVol);
  RegisterCommand(271, ResetFootsteps);
  for (int id : {272, 273, 655}) RegisterCommand(id, SetFootsteps);
  for (int id : {595, 596}) RegisterCommand(id, FootstepVolume);
  RegisterCommand(276, Voice);
  RegisterCommand(277, VoiceIsPlay);
  RegisterCommand(283, VoicePackChange);
  RegisterCommand(284, Nothing);
  for (int id : {400, 401, 402, 403, 458}) RegisterCommand(id, SceneAndEvents);
  for (int id : {404, 405, 406, 407, 457}) RegisterCommand(id, SeLoop);
  for (int id : {434, 435, 436, 437}) RegisterCommand(id, SeOneShot);
  RegisterCommand(408, SeStop);
  RegisterCommand(725, SeLoopVolume);
  for (int id : {473, 474}) RegisterCommand(id, EncountMusic);
  for (int id : {478, 479}) RegisterCommand(id, Reverb);
  RegisterCommand(638, LoadSeBank);
  RegisterCommand(639, DeleteSeBank);
}

// Copies a label out of script memory without reading past the end of its block. A label too long
// for the buffer is cut and still gives true; an unknown address or a missing terminator gives
// false.
bool ReadWaitLabel(uint64_t param, char* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return false;
  // Emptied first, so out is a valid empty string on each failure below.
  out[0] = '\0';
  const uint64_t address = script::commands::ResolveHandle(param);
  if (address == 0) return false;
  const DremaInstance* inst = DremaCurrentInstance();
  // Without a current DREMA instance the lookup runs with a null context.
  const uint64_t end = script::drema::KnownBlockEnd(inst ? &inst->context : nullptr, address);
  // Also keeps the unsigned subtraction below from wrapping round.
  if (end <= address) return false;
  const uint64_t room = end - address;
  const char* text = reinterpret_cast<const char*>(address);
  // Both limits are tested before text[n] is read, and one byte of capacity is held back for the
  // terminator.
  size_t n = 0;
  while (n < room && n < capacity - 1 && text[n] != '\0') ++n;
  // With room 4 and capacity 16, four non-zero bytes stop the scan at n = 4 and the label is
  // refused. With room 10 and capacity 4, a long label stops at n = 3 and is copied cut to three
  // characters.
  if (n == room) return false;  // no terminator in the block
  std::memcpy(out, text, n);
  out[n] = '\0';
  return true;
}

}  // namespace script::sound_commands
