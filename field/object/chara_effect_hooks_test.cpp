// The characters' effect hooks: a gadget row read as the characters read
// it, and an effect made from a gadget's pack, placed, flagged and
// released through the hook table.
#include "field/object/chara_effect_hooks.h"

#include <gtest/gtest.h>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "field/object/gadget_resources.h"
#include "field/object/effect_test_util.h"
#include "tools/effect_pack_writer.h"

namespace {

// The row goes through the real writer, parser and lookup before conversion, so the byte offsets
// GadgetEntryFromList reads are checked against the list format as well as the field order.
TEST(CharaEffectHooks, GadgetRowBecomesTheCharactersDefinition) {
  tools::GadgetListRow row;
  row.name = "KK_LANTERN";
  // Longer than memberName on purpose. The check below expects the first sizeof - 1 characters,
  // which leaves room for the terminator.
  row.member = "EF_LANTERN_WITH_A_NAME_LONGER_THAN_ITS_FIELD";
  row.position[1] = 12.5f;
  row.rotation[0] = 10;
  row.rotation[1] = 20;
  row.rotation[2] = 30;
  row.scale[2] = 2;
  row.colour[0] = 128;
  row.colour[3] = 300;  // past the range: full
  const tools::Bytes image = tools::WriteGadgetList({row});
  base::Result<GadgetList> list = GadgetList::Parse(image.data(), image.size());
  ASSERT_TRUE(list.ok());
  GadgetListEntry found;
  // The row was written in upper case and is looked up in lower case, so the search has to ignore
  // case.
  ASSERT_TRUE(list->Find("kk_lantern", &found));
  GadgetEntry e;
  GadgetEntryFromList(found, &e);
  EXPECT_STREQ(e.displayName, "KK_LANTERN");
  EXPECT_EQ(std::string(e.memberName), row.member.substr(0, sizeof e.memberName - 1));
  EXPECT_EQ(e.translation[1], 12.5f);
  EXPECT_EQ(e.rotation[0], 20.0f);  // y first, then x, then z
  EXPECT_EQ(e.rotation[1], 10.0f);
  EXPECT_EQ(e.rotation[2], 30.0f);
  EXPECT_EQ(e.scale[2], 2.0f);
  EXPECT_EQ(e.color[0], 128);
  EXPECT_EQ(e.color[3], 255);
}

TEST(CharaEffectHooks, EffectsMadeAndMovedThroughTheTable) {
  TaskSystemInit();
  ResetEffectPoolsForTest();
  GadgetSceneInit();
  std::vector<tools::EffectPackEntry> entries;
  tools::AddEffectModel(&entries, "LANTERN");
  entries.push_back({"END", "end", {0}});
  const tools::Bytes pack = tools::WriteEffectPack("EF_LANTERN", entries);
  const CharaEffectHooks h = MakeCharaEffectHooks();
  CharaEffectParams params;
  // 40 and 0.5 are markers: ArgOf must carry the matrix and the colour into the effect's record,
  // where they are read back below.
  params.matrix.m[3][1] = 40;
  params.color[2] = 0.5f;
  uint64_t effect = 0;
  ASSERT_TRUE(h.createEffectFromData(&effect, pack.data(), pack.size(), params));
  EXPECT_TRUE(h.isActive(effect));
  EXPECT_STREQ(h.getName(effect), "EF_LANTERN");
  // The pointer is kept, not fetched again, so the later checks see what the hooks write into the
  // live record. It is not read after the release.
  const EffectObjectRecord* r = EffectObjectGet(effect);
  EXPECT_EQ(r->arg.matrix.m[3][1], 40.0f);
  EXPECT_EQ(r->arg.colour[2], 0.5f);
  // A truncated pack makes no effect that loads anything.
  uint64_t bad = 0;
  EXPECT_FALSE(h.createEffectFromData(&bad, pack.data(), 16, params));

  // The effect and its children hold separate flag words. setFlags changes arg.flags,
  // setChildFlags the parameters of each child, so hiding both takes two calls.
  h.setFlags(effect, kSceneFlagHidden, true);
  h.setChildFlags(effect, kSceneFlagHidden, true);
  EXPECT_TRUE(r->arg.flags & kSceneFlagHidden);
  EffectChildIterator it;
  EffectChildIteratorBegin(&it, effect);
  // Stops the test here if the pack gave no child, because the next line reads a child's
  // parameters.
  ASSERT_FALSE(EffectChildIteratorAtEnd(&it));
  EXPECT_TRUE(SceneObjectGetParams(EffectChildIteratorHandle(&it))->flags & kSceneFlagHidden);
  Matrix4 moved = params.matrix;
  moved.m[3][0] = 7;
  h.setPlacement(effect, moved, params.color);
  EXPECT_EQ(r->arg.matrix.m[3][0], 7.0f);
  h.setGroup(effect, 9);
  EXPECT_EQ(h.getGroup(effect), 9);
  // Released with wait set, so the effect must already be inactive on the next line.
  h.release(effect, true);
  EXPECT_FALSE(h.isActive(effect));
  EffectObjectPoolReset();
  GadgetSceneInit();
}

}  // namespace
