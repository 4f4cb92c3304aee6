// The sound check script on the interpreter: the demo data's script calls
// the sound commands through the command table, tick by tick, with the
// labels and arguments the writer put in it, and ends; an image the
// interpreter refuses is refused.
#include "script/sound_commands/sound_check_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "tools/sound_check_script_writer.h"

namespace {

struct Call {
  int tick;
  int id;
  std::string text;  // argument 0 read as a label ("" for none)
  int64_t arg2;
};
std::vector<Call> gCalls;
int gTick = 0;

uint64_t Spy(ScriptCall* c) {
  const char* text = c->id == 236 || c->id == 434 ? script::commands::TextArg(c, 0) : nullptr;
  gCalls.push_back({gTick, c->id, text ? text : "", c->id == 276 ? 0 : int64_t(script::commands::IntArg(c, 2))});
  if (c->id == 276) gCalls.back().text = script::commands::TextArg(c, 1) ? script::commands::TextArg(c, 1) : "";
  return 1;
}

TEST(SoundCheckScript, CallsTheSoundCommandsOnItsTimelineAndEnds) {
  for (int id : {236, 276, 283, 434}) ASSERT_TRUE(script::RegisterCommand(id, Spy));
  tools::SoundCheckScriptTimes t;
  t.firstPiece = 5;
  t.crossFade = 700;
  t.secondPiece = 4;
  t.stopFade = 30;
  t.afterStop = 3;
  base::Result<tools::Bytes> image = tools::WriteSoundCheckScript(t);
  ASSERT_TRUE(image.ok()) << image.error().what;
  ASSERT_TRUE(script::sound_commands::StartSoundCheckScript(*image));
  gCalls.clear();
  for (gTick = 0; gTick < 100 && script::sound_commands::StepSoundCheckScript(); ++gTick) {
  }
  // The first three at once, the sound effect with the second piece after
  // the first wait, "STOP" after the second; then the script ends.
  const std::vector<Call> want = {{0, 236, "MUS_DEMO_A", 0},           {0, 283, "", 0},
                                  {0, 276, "VS_DEMO_01", 0},           {1, 434, "SEL_KZ5_SYS_CHECK", 0},
                                  {1, 236, "MUS_DEMO_B", t.crossFade}, {2, 236, "STOP", t.stopFade}};
  ASSERT_EQ(gCalls.size(), want.size());
  int stage = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    if (i > 0 && want[i].tick != want[i - 1].tick) {
      EXPECT_GE(gCalls[i].tick - gCalls[i - 1].tick, 3) << i;  // waited
      ++stage;
    } else if (i > 0) {
      EXPECT_EQ(gCalls[i].tick, gCalls[i - 1].tick) << i;
    }
    EXPECT_EQ(want[i].tick, stage) << i;
    EXPECT_EQ(gCalls[i].id, want[i].id) << i;
    EXPECT_EQ(gCalls[i].text, want[i].text) << i;
    if (want[i].id == 236) EXPECT_EQ(gCalls[i].arg2, want[i].arg2) << i;
  }
  EXPECT_EQ(gCalls[0].tick, 0);
  EXPECT_GE(gTick - gCalls.back().tick, 2);  // ended after its last wait
  EXPECT_LT(gTick, 100);
  EXPECT_FALSE(script::sound_commands::StepSoundCheckScript());
}

TEST(SoundCheckScript, RefusesAnImageTheInterpreterRefuses) {
  EXPECT_FALSE(script::sound_commands::StartSoundCheckScript({1, 2, 3}));
  EXPECT_FALSE(script::sound_commands::StepSoundCheckScript());
}

}  // namespace
