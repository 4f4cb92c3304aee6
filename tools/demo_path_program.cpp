/*
 * Builds the path map's script as assembly text, then assembles and compresses it. The text holds
 * a setup run that ends in an idle loop, an interrupt handler that changes maps, and a data
 * section with the scope centres and names. Setup registers two circle scopes by kind, and the
 * handler compares the event's record with those same kinds, so both sides share the header's
 * constants.
 */
#include "tools/demo_path_program.h"

#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"
#include "tools/demo_map_program.h"
#include "tools/packed_writer.h"

namespace tools {

namespace {

// Suspends the program for `frames` frames (command 15, kind 1).
std::string Suspend(int32_t frames) { return IntSlot(1) + IntSlot(frames) + "  native 2 15\n  drop 16\n"; }

// Element `k` of the int32 record the interrupt's second argument (40
// above the frame) points at; its code (the first, 32 above).
std::string RecordWord(int k) { return "  local 0x87 4 -40\n  const 7 " + std::to_string(k) + "\n  calc []\n"; }
constexpr const char kCode[] = "  local 7 4 -32\n";

// Compares the value pushed just before it with `v`; the jz or jnz that follows uses the result.
std::string Equals(int32_t v) { return "  const 7 " + std::to_string(v) + "\n  calc ==\n  calc pop\n"; }

}  // namespace

// The count passed to NativeCall must equal the slots pushed before it: change_map takes 5, one
// text and four floats.
std::string DemoPathProgramAssembly() {
  std::string code =
      ".entry go\n.interrupt irq\ngo:\n" + IntSlot(0) + NativeCall(1, "fadein") + Suspend(30) + Suspend(2);
  code += IntSlot(kDemoPathArea) + TextSlot("weather") + NativeCall(2, "set_area_weather");
  code += TextSlot("music") + FloatSlot(100.0f) + IntSlot(0) + IntSlot(0) + NativeCall(4, "music");
  code += IntSlot(2) + NativeCall(1, "party_in") + IntSlot(3) + NativeCall(1, "party_in");
  // Loops while get_npc_env returns nonzero, waiting a tick each pass; create_npc comes only after
  // it.
  code += "pack:\n" + WaitTicks(1) + IntSlot(1) + NativeResult(1, "get_npc_env") + "jnz pack\n";
  code += IntSlot(0) + IntSlot(1) + IntSlot(0) + NativeCall(3, "create_npc");
  code += IntSlot(kDemoPathBackScopeKind) + TextSlot("backat") + IntSlot(kDemoPathBackRadius) +
          NativeCall(3, "set_scope_circle");
  code += IntSlot(kDemoPathWorldScopeKind) + TextSlot("worldat") + IntSlot(kDemoPathWorldRadius) +
          NativeCall(3, "set_scope_circle");
  // The jump also keeps setup from running on into the handler below.
  code += "idle:\n" + WaitTicks(60) + "jmp idle\n";
  // A scope event (1) with the player entering it (1): the way back or the
  // way out onto the world map.
  code += "irq:\n" + std::string(kCode) + Equals(1) + "  jz done\n";
  code += RecordWord(2) + Equals(1) + "  jz done\n";
  // Kind 4 jumps to world, kind 3 falls through to the townmap change, and other kinds end at
  // done.
  code += RecordWord(0) + Equals(kDemoPathWorldScopeKind) + "  jnz world\n";
  code += RecordWord(0) + Equals(kDemoPathBackScopeKind) + "  jz done\n";
  code += TextSlot("townmap") + FloatSlot(float(kDemoMapReturnX)) + FloatSlot(0) + FloatSlot(float(kDemoMapReturnZ)) +
          FloatSlot(0) + NativeCall(5, "change_map");
  code += "done:\n  end\n";
  code += "world:\n" + TextSlot("worldmap") + FloatSlot(float(kDemoWorldArrivalX)) + FloatSlot(0) +
          FloatSlot(float(kDemoWorldArrivalZ)) + FloatSlot(0) + NativeCall(5, "change_map") + "  end\n.data\n";
  // Centre as x, height, z, here 0 0 -900; the label must match the name given to TextSlot above.
  code += "backat: .float " + std::to_string(kDemoPathBackX) + " 0 " + std::to_string(kDemoPathBackZ) + "\n";
  code += "worldat: .float " + std::to_string(kDemoPathWorldX) + " 0 " + std::to_string(kDemoPathWorldZ) + "\n";
  code += DataText("weather", kDemoPathWeather) + DataText("music", kDemoPathMusic) + DataText("townmap", "dmap00");
  code += DataText("worldmap", "field");
  return code;
}

Bytes DemoPathProgram() {
  auto image = AssembleCScript(DemoPathProgramAssembly());
  return image.ok() ? WriteKwzcZlib(image->bytes) : Bytes{};
}

}  // namespace tools
