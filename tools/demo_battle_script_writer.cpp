#include "tools/demo_battle_script_writer.h"

#include <string>

#include "script/tick_scripts/demo_battle.h"
#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"

namespace tools {

namespace {

// Waits a tick at a time while `is_gamestate` of the battle flag answers
// (`jz`: until it is set; `jnz`: until it is clear).
std::string WaitBattleFlag(const char* loop, const char* jump) {
  return std::string(loop) + ":\n" + WaitTicks(1) + IntSlot(script::kDemoBattleRunningFlag) +
         NativeResult(1, "is_gamestate") + jump + " " + loop + "\n";
}

std::string Word(int32_t v) { return ".word " + std::to_string(v) + "\n"; }

}  // namespace

base::Result<Bytes> WriteDemoBattleScript() {
  std::string code;
  // The field's music, which the battle pauses and gives back after it.
  code += TextSlot("fieldMusic") + FloatSlot(100.0f) + IntSlot(0) + IntSlot(0) + NativeCall(4, "music");
  // The party's front line: the leader (character 1) joined by 2, 3 and 4.
  for (int32_t member = 2; member <= script::kDemoBattlePartySize; ++member)
    code += IntSlot(member) + NativeResult(1, "party_in");
  code += TextSlot("record") + NativeResult(1, "set_encount_arg");
  code += "global 7 0 started\n" + NativeCall(0, "enemy_encount") + "calc =\ncalc pop\n";
  code += "global 7 0 started\ncalc pop\njz refused\n";
  code += WaitBattleFlag("starting", "jz") + WaitBattleFlag("fighting", "jnz");
  code += "global 7 0 result\n" + NativeCall(0, "get_encount_result") + "calc =\ncalc pop\n";
  code += "refused:\nend\n";
  code += ".data\nresult: " + Word(script::kDemoBattleNoResult) + "started: " + Word(0);
  // The record's 33 words: mode, group 0, stage, event, script value,
  // formation, encounter count, groups 1 and 2, the contact points (x, y
  // floats), then zeroes.
  code += "record: " + Word(0) + Word(script::kDemoBattleEncounter) + Word(script::kDemoBattleStage) +
          Word(script::kDemoBattleDemoEvent) + Word(0) + Word(0) + Word(1) + Word(0) + Word(0) +
          ".float 640.0 360.0\n.space " + std::to_string(4 * (33 - 11)) + "\n";
  code += "fieldMusic: .string \"MUS_DEMO_A\"\n";
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  if (image->Data("result") != script::kDemoBattleResultOffset ||
      image->Data("started") != script::kDemoBattleStartedOffset ||
      image->Data("record") != script::kDemoBattleRecordOffset)
    return base::Error::At("demo battle script: globals not where the demo step reads them", 0);
  return image->bytes;
}

}  // namespace tools
