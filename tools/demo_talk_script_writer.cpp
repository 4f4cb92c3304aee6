#include "tools/demo_talk_script_writer.h"

#include <string>

#include "script/tick_scripts/demo_talk.h"
#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"

namespace tools {

namespace {

// Waits a tick at a time while window ID is open.
std::string WaitClosed(const char* loop, int32_t id) {
  return std::string(loop) + ":\n" + WaitTicks(1) + IntSlot(id) + NativeResult(1, "is_window") + "jnz " + loop + "\n";
}

}  // namespace

base::Result<Bytes> WriteDemoTalkScript() {
  const int32_t talk = script::kDemoTalkWindowId, info = script::kDemoInfoWindowId;
  const int32_t select = script::kDemoSelectWindowId;
  std::string code;
  code += IntSlot(2) + NativeResult(1, "voice_pack_change");
  // id, frame kind, placement, tail, flag word, speaker, name, line
  code += IntSlot(talk) + IntSlot(0) + IntSlot(4) + IntSlot(0) + IntSlot(0) + IntSlot(script::kDemoTalkSpeaker) +
          TextSlot("name") + TextSlot("line") + NativeResult(8, "message_window");
  // The balloon stands above the info window so that both are seen.
  code += IntSlot(talk) + IntSlot(52) + IntSlot(1) + NativeResult(3, "set_window_param");
  code += IntSlot(talk) + FloatSlot(0.0f) + FloatSlot(-220.0f) + NativeResult(3, "window_move");
  code += IntSlot(info) + IntSlot(0) + TextSlot("title") + TextSlot("notice") + NativeResult(4, "info_window_ex");
  code += WaitClosed("talking", talk) + WaitClosed("reading", info);
  code += IntSlot(select) + IntSlot(0) + TextSlot("question") + TextSlot("choices") + NativeResult(4, "select_window");
  code += WaitClosed("choosing", select);
  code += "global 7 0 answer\n" + NativeCall(0, "get_select") + "calc =\ncalc pop\nend\n";
  code += ".data\nanswer: .word " + std::to_string(script::kDemoTalkNoAnswer) + "\n";
  code += DataText("name", "Guide");
  // Two pages, the first voiced; a ruby over "Welcome".
  code += DataText("line", "\x09(VS_DEMO_01)Welcome\x0D(7,wel kam) to the demo.\x0CThis is the second page.");
  code += DataText("title", "Notice");
  // In colour 4 (a red), which the screenshot check looks for, with the
  // confirm prompt's glyph after it.
  code += DataText("notice", "\x03(4)A notice in the info window. \x06(RBD)");
  code += DataText("question", "Go on?");
  code += DataText("choices", "Yes\nNo");
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

}  // namespace tools
