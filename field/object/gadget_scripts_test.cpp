// Gadget scripts: a pack's script replaces its model children, runs once a
// frame while its owner runs, stops with its owner and, when it ends,
// takes a childless owner with it.
#include "field/object/gadget_scripts.h"

#include <gtest/gtest.h>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "script/command_table.h"
#include "script/drema/drema_commands.h"
#include "tools/drema_writer.h"
#include "tools/effect_pack_writer.h"

namespace {

// Suspends with wait kind 0 once per run: one step per update.
constexpr const char* kLooping = ".entry 0 main\nmain: push 15\npush 0\npush 0\nnative 2\nadjust 24\njmp main\n";
constexpr const char* kEnding = ".entry 0 main\nmain: ret\n";

struct GadgetScripts : ::testing::Test {
  void SetUp() override {
    TaskSystemInit();
    DremaInit();
    script::drema::RegisterDremaCommands();
    ResetSystemFlags();
    EffectObjectPoolReset();
    SceneObjectPoolReset();
    GadgetScriptInit();
  }
  void TearDown() override {
    EffectObjectPoolReset();
    GadgetScriptInit();
    script::drema::DremaShutdown();
    script::ClearCommands();
    ResetSystemFlags();
  }
  uint64_t Make(const char* code) {
    base::Result<tools::DremaImage> img = tools::AssembleDrema(code);
    EXPECT_TRUE(img.ok());
    std::vector<tools::EffectPackEntry> entries;
    tools::AddEffectModel(&entries, "MODEL");
    entries.push_back({"SCR", "script", img->bytes});
    const tools::Bytes pack = tools::WriteEffectPack("EF_SCRIPT", entries);
    uint64_t h = 0;
    EXPECT_TRUE(CreateEffectFromData(&h, pack.data(), pack.size(), nullptr, 0));
    return h;
  }
  // Runs of the first script's main instance.
  static uint32_t Runs() {
    const GadgetScript* s = GetGadgetScriptList();
    if (!s) return 0;
    DremaInstanceIterator it(s->program);
    return it.AtEnd() ? 0 : DremaGetRunCount(it.Get());
  }
};

TEST_F(GadgetScripts, ScriptTakesThePlaceOfModelsAndRunsWithItsOwner) {
  const uint64_t h = Make(kLooping);
  EXPECT_EQ(GadgetScriptUsedCount(), 1);
  EXPECT_EQ(EffectObjectGet(h)->refCount, 1);
  EffectChildIterator children;
  EffectChildIteratorBegin(&children, h);
  EXPECT_TRUE(EffectChildIteratorAtEnd(&children));  // no model scene objects

  WorkGadgetScripts();
  UpdateGadgetScript(h, 2);
  EXPECT_EQ(Runs(), 3u);
  // Held while stopped, and by the pause unless the owner runs in it.
  EffectObjectGet(h)->arg.flags |= kSceneFlagStopped;
  WorkGadgetScripts();
  EffectObjectGet(h)->arg.flags &= ~kSceneFlagStopped;
  SetSystemFlag(kFlagPaused, 1);
  WorkGadgetScripts();
  EXPECT_EQ(Runs(), 3u);
  EffectObjectGet(h)->arg.flags |= kSceneFlagRunInPause;
  WorkGadgetScripts();
  EXPECT_EQ(Runs(), 4u);
  SetSystemFlag(kFlagPaused, 0);
  EXPECT_EQ(GetCurrentGadgetScriptEffect(), 0u);  // no command is running

  uint64_t owner = h;
  EffectObjectRelease(&owner, false);
  WorkGadgetScripts();
  EXPECT_EQ(GadgetScriptUsedCount(), 0);
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_EQ(EffectObjectGet(h), nullptr);
}

TEST_F(GadgetScripts, RunningAnEffectsScriptDirectly) {
  const uint64_t h = Make(kLooping);
  EffectObjectRunScript(h, 2);
  EXPECT_EQ(Runs(), 2u);
  EffectObjectGet(h)->arg.flags |= kSceneFlagStopped;
  EffectObjectRunScript(h, 1);
  EXPECT_EQ(Runs(), 2u);
  EffectObjectGet(h)->arg.flags &= ~kSceneFlagStopped;
  SetSystemFlag(kFlagPaused, 1);
  EffectObjectRunScript(h, 1);
  EXPECT_EQ(Runs(), 2u);
  SetSystemFlag(kFlagPaused, 0);
  EffectObjectRunScript(0, 1);  // no effect: nothing runs
  EXPECT_EQ(Runs(), 2u);

  const uint64_t ending = Make(kEnding);
  EffectObjectRunScript(ending, 1);
  EXPECT_FALSE(EffectObjectIsActive(ending));  // the ended script took its owner
  EXPECT_EQ(GadgetScriptUsedCount(), 1);
}

TEST_F(GadgetScripts, AnEndingScriptTakesItsChildlessOwner) {
  const uint64_t h = Make(kEnding);
  EXPECT_TRUE(EffectObjectIsActive(h));
  WorkGadgetScripts();
  EXPECT_EQ(GadgetScriptUsedCount(), 0);
  EXPECT_FALSE(EffectObjectIsActive(h));
}

}  // namespace
