/*
 * Assembles a CScript image from text built in play order. Each command is its argument slots
 * followed by a NativeCall whose number is the count of those slots. The labels named by the text
 * slots are defined in the .data part at the end, and an assembler error is passed on to the
 * caller.
 */
#include "tools/sound_check_script_writer.h"

#include <string>

#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"

namespace tools {

base::Result<Bytes> WriteSoundCheckScript(const SoundCheckScriptTimes& t) {
  std::string code;
  code += TextSlot("first") + FloatSlot(100.0f) + IntSlot(0) + IntSlot(0) + NativeCall(4, "music");
  code += IntSlot(2) + NativeCall(1, "voice_pack_change");
  code += IntSlot(1) + TextSlot("line") + IntSlot(0) + NativeCall(3, "voice");
  code += WaitTicks(t.firstPiece);
  code += TextSlot("se") + FloatSlot(100.0f) + FloatSlot(0.0f) + IntSlot(0) + NativeCall(4, "se_os_2d");
  code += TextSlot("second") + FloatSlot(100.0f) + IntSlot(t.crossFade) + IntSlot(1) + NativeCall(4, "music");
  // Waits add up: the defaults give 90 + 150 = 240 ticks of waiting before the stop and 300 before
  // the end.
  code += WaitTicks(t.secondPiece);
  code += TextSlot("stop") + FloatSlot(100.0f) + IntSlot(t.stopFade) + IntSlot(0) + NativeCall(4, "music");
  code += WaitTicks(t.afterStop);
  code += "end\n";
  code +=
      ".data\nfirst: .string \"MUS_DEMO_A\"\nsecond: .string \"MUS_DEMO_B\"\nstop: .string \"STOP\"\n"
      "line: .string \"VS_DEMO_01\"\nse: .string \"SEL_KZ5_SYS_CHECK\"\n";
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

}  // namespace tools
