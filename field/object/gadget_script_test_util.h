// A test fixture for commands a gadget script calls: an effect whose
// looping script stands for the calling script (its instance `instance`),
// 4096 bytes of memory the script knows (`memory`, its addresses by `At`),
// and `Call`, which calls a command as that script (or, with `fromScript`
// false, as native code).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "field/object/effect_test_util.h"
#include "field/object/gadget_commands.h"
#include "field/object/gadget_scripts.h"
#include "script/command_table.h"
#include "script/drema/drema_commands.h"
#include "script/drema/drema_handles.h"
#include "tools/drema_writer.h"
#include "tools/effect_pack_writer.h"

class GadgetScriptFixture : public ::testing::Test {
 protected:
  static constexpr const char* kLooping =
      ".entry 0 main\nmain: push 15\npush 0\npush 0\nnative 2\nadjust 24\njmp main\n";

  void SetUp() override {
    TaskSystemInit();
    DremaInit();
    script::drema::RegisterDremaCommands();
    RegisterGadgetScriptCommands();
    ResetEffectPoolsForTest();
    GadgetScriptInit();
    base::Result<tools::DremaImage> img = tools::AssembleDrema(kLooping);
    ASSERT_TRUE(img.ok());
    std::vector<tools::EffectPackEntry> entries;
    entries.push_back({"SCR", "script", img->bytes});
    entries.push_back({"END", "end", {0}});
    const tools::Bytes pack = tools::WriteEffectPack("EF_THREADS", entries);
    ASSERT_TRUE(CreateEffectFromData(&effect, pack.data(), pack.size(), nullptr, 0));
    DremaInstanceIterator it(GetGadgetScriptList()->program);
    instance = static_cast<DremaInstance*>(it.Get().record);
    script::drema::AddNativeBlock(memory, sizeof memory);
  }
  void TearDown() override {
    script::drema::gCurrentInstance = nullptr;
    script::drema::ClearNativeBlocks();
    EffectObjectPoolReset();
    GadgetScriptInit();
    script::drema::DremaShutdown();
    script::ClearCommands();
    ResetSystemFlags();
  }
  uint64_t Call(int id, std::vector<uint64_t> args, bool fromScript = true) {
    ScriptCall c;
    c.id = id;
    c.argc = int32_t(args.size());
    c.args = args.data();
    c.hostKind = script::kHostEffect;
    c.drema = fromScript ? instance : nullptr;
    script::drema::gCurrentInstance = fromScript ? instance : nullptr;
    const uint64_t result = ScriptCommandTable[id](&c);
    script::drema::gCurrentInstance = nullptr;
    return result;
  }
  uint64_t At(size_t offset) { return reinterpret_cast<uintptr_t>(memory + offset); }

  uint64_t effect = 0;
  DremaInstance* instance = nullptr;
  alignas(16) uint8_t memory[4096] = {};
};
