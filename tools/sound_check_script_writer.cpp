#include "tools/sound_check_script_writer.h"

#include <string>

#include "tools/cscript_writer.h"

namespace tools {

namespace {

// One argument slot: an integer, a float or the address of a data label.
std::string Int(int32_t v) { return "const 7 " + std::to_string(v) + "\ncalc pop\npush\n"; }
std::string Float(float v) { return "const 8 " + std::to_string(v) + "\ncalc pop\npush\n"; }
std::string Text(const char* label) { return std::string("const 0x82 ") + label + "\ncalc pop\npush\n"; }
std::string Call(int argc, const char* name) {
  return "native " + std::to_string(argc) + " " + name + "\ndrop " + std::to_string(8 * argc) + "\n";
}
std::string Wait(int32_t ticks) { return Int(ticks) + Call(1, "wait"); }

}  // namespace

base::Result<Bytes> WriteSoundCheckScript(const SoundCheckScriptTimes& t) {
  std::string code;
  code += Text("first") + Float(100.0f) + Int(0) + Int(0) + Call(4, "music");
  code += Int(2) + Call(1, "voice_pack_change");
  code += Int(1) + Text("line") + Int(0) + Call(3, "voice");
  code += Wait(t.firstPiece);
  code += Text("se") + Float(100.0f) + Float(0.0f) + Int(0) + Call(4, "se_os_2d");
  code += Text("second") + Float(100.0f) + Int(t.crossFade) + Int(1) + Call(4, "music");
  code += Wait(t.secondPiece);
  code += Text("stop") + Float(100.0f) + Int(t.stopFade) + Int(0) + Call(4, "music");
  code += Wait(t.afterStop);
  code += "end\n";
  code +=
      ".data\nfirst: .string \"MUS_DEMO_A\"\nsecond: .string \"MUS_DEMO_B\"\nstop: .string \"STOP\"\n"
      "line: .string \"VS_DEMO_01\"\nse: .string \"SEL_KZ5_SYS_CHECK\"\n";
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

}  // namespace tools
