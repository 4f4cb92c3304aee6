// The gadget script commands, called as the running gadget script calls
// them: threads of the running program, scene objects made for its owner,
// the owner's record, and nothing at all for any other caller.
#include "field/object/gadget_commands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "field/object/gadget_scripts.h"
#include "field/object/effect_test_util.h"
#include "field/object/gadget_script_test_util.h"
#include "script/command_table.h"
#include "script/drema/drema_commands.h"
#include "script/drema/drema_handles.h"
#include "tools/drema_writer.h"
#include "tools/effect_pack_writer.h"
#include "ui/text/text_prompts.h"

namespace {

using GadgetCommands = GadgetScriptFixture;

TEST_F(GadgetCommands, ThreadsOfTheRunningProgram) {
  ASSERT_EQ(Call(25, {At(0), 0, 7, 8}), 1u);
  const uint64_t thread = base::LoadU64LE(memory);
  EXPECT_NE(uint32_t(thread), 0u);
  EXPECT_EQ(Call(741, {thread}), 1u);
  EXPECT_EQ(DremaGetStatus(GetGadgetScriptList()->program), 2);
  EXPECT_EQ(Call(740, {thread}), 0u);
  EXPECT_EQ(Call(741, {thread}), 0u);
  EXPECT_EQ(DremaGetStatus(GetGadgetScriptList()->program), 1);
  // Values that name no thread of the program: no instance is touched.
  EXPECT_EQ(Call(741, {0x80808081u}), 0u);
  EXPECT_EQ(Call(741, {(uint64_t(instance->key) << 32) | 0x12345678u}), 0u);
  EXPECT_EQ(Call(740, {0xFFFFFFFF80808081ull}), 0u);
  EXPECT_EQ(DremaGetStatus(GetGadgetScriptList()->program), 1);
}

TEST_F(GadgetCommands, OnlyADremaCallerGetsAnything) {
  EXPECT_EQ(Call(17, {}), reinterpret_cast<uintptr_t>(EffectObjectGet(effect)));
  for (int id : {12, 17, 25, 740, 741}) EXPECT_EQ(Call(id, {At(0), At(64), 0}, false), 0u) << id;
  EXPECT_EQ(base::LoadU64LE(memory), 0u);
  EXPECT_EQ(SceneObjectCount(), 0);
}

TEST_F(GadgetCommands, CreateEffectMakesAChildOfTheRunningGadget) {
  // A script-side parameter block (little-endian here): kind 0 with a name.
  uint8_t* record = memory + 256;
  record[0] = 0;
  std::memcpy(memory + 600, "PLATE", 6);
  base::StoreU32LE(record + 92, DremaRegisterPtr(At(600)));
  const float lifetime = 1.5f;
  std::memcpy(record + 36, &lifetime, 4);
  ASSERT_EQ(Call(12, {At(0), At(256)}), 1u);
  const uint64_t object = base::LoadU64LE(memory);
  EXPECT_TRUE(SceneObjectIsActive(object));
  EffectChildIterator it;
  EffectChildIteratorBegin(&it, effect);
  ASSERT_FALSE(EffectChildIteratorAtEnd(&it));
  EXPECT_EQ(EffectChildIteratorHandle(&it), object);
  // A block outside the script's memory makes nothing.
  uint8_t outside[256] = {};
  EXPECT_EQ(Call(12, {At(0), reinterpret_cast<uintptr_t>(outside)}), 0u);
}

TEST_F(GadgetCommands, PadActionNamesTakeTheActionsGlyph) {
  EffectParam p;
  InitEffectParamsForKind(&p, 0);
  p.name = "U_MINIGAMETAIKO13";
  ApplyPadActionGlyph(&p);
  const PromptGlyph g = GetActionGlyph(0x25);
  EXPECT_EQ(p.uv[0][0], g.u);
  EXPECT_EQ(p.uv[2][0], g.u + g.uSize);
  EXPECT_EQ(p.uv[2][1], g.v + g.vSize);
  EXPECT_EQ(p.scale[0], g.width * (g.iconTexture == 2 ? 0.5f : 1.0f));
  EXPECT_STREQ(p.name, GetPromptGlyphTextureName(g.iconTexture));

  EffectParam q;
  InitEffectParamsForKind(&q, 0);
  q.name = "U_MINIGAMETAIKO12";
  const EffectParam before = q;
  ApplyPadActionGlyph(&q);
  EXPECT_EQ(std::memcmp(&q, &before, sizeof q), 0);
}

}  // namespace
