// A character's motion layer drives its slash trail set through the
// models' hook table: the set is bound by the clip's name, ticked with the
// layer's time in frames, attached to the character's model and drawn from
// the layer's draw task.
#include "battle/present/trail/slash_hooks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "battle/present/trail/locus_sl.h"
#include "battle/present/trail/locus_test_model.h"
#include "engine/task.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "tools/btl_pack_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"

namespace BTL {
namespace {

tools::Bytes gSlashSet;

TEST(SlashTrailHooks, MotionLayerDrivesItsSet) {
  test::TrailWorld world;
  TaskSystemInit();
  InitMotionLibraryPool();
  ClearMotionDefinesAndScripts();
  // A window from frame 3 to 40, full from 6 to 30.
  gSlashSet = tools::WriteBtlSet("Z5BTSL  ", tools::BtlShape::kPlain,
                                 {tools::SlRecord(0, 3, {tools::SlWindow{20, 3, 6, 30, 40, 0, 8}})});
  CharaServiceHooks services;
  services.findSlashSet = [](const char* name) -> const void* {
    return std::strcmp(name, "SLASH_A") == 0 ? gSlashSet.data() : nullptr;
  };
  SetCharaServiceHooks(services);
  SetSlashTrailHooks(MakeSlashTrailHooks());

  tools::ClipImage clip;
  clip.length = 1000;
  tools::Bytes pack = tools::WriteMotionLibraryPack({{"pc/SLASH_A", tools::WriteMotionClip(clip)}});
  MotionLibraryHandle library = 0;
  ASSERT_TRUE(MotionLibraryCreateFromPack(&library, pack.data(), pack.size()));
  const tools::Bytes defines =
      tools::WriteMotionDefines({{"PC", {{"SLASH", {tools::MotionStepDesc{"%s/SLASH_A", "pc", {}}}}}}});
  ASSERT_TRUE(LoadMotionDefinesFromMemory(defines.data(), defines.size()).ok());
  {
    MotionController c;
    ASSERT_TRUE(LoadMotionDefineSet(&c, "PC", nullptr, 0));
    SetMotionOption(&c, 1, true);
    MotionTrailSet* layer = GetMotionLayerTrails(&c, 0);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->handle, nullptr);
    test::FakeModel blade;
    blade.Node(3, {tools::TrailPointDesc{0, 0, 0, 0xFFFFFFFF, 0}, tools::TrailPointDesc{0, 1, 0, 0xFFFFFFFF, 1}});
    Matrix4 owner;
    MtxTranslation(&owner, 100, 0, 0);
    AddMotionTrailPoint(layer, &blade, &owner);
    ASSERT_TRUE(PlayMotion(&c, "SLASH", 0, 0));
    auto* ex = static_cast<CLocusSLEx*>(layer->handle);
    EXPECT_EQ(ex->GetSlashSet(), gSlashSet.data());
    EXPECT_EQ(ex->GetDrawValue(), 0x300003E8);
    ASSERT_EQ(ex->Members().size(), 1u);
    for (int f = 0; f < 10; ++f) {
      UpdateMotion(&c, 1.0f / 60);
      TickMotionTrails(&c);
      MtxTranslation(&blade.bone, 0, 0, float(f));
    }
    const CLocusSL* member = ex->Members()[0];
    ASSERT_EQ(member->Entries().size(), 1u);
    const CLocus* trail = const_cast<CLocusSL*>(member)->Trails().FindTrail(member->Entries()[0].id);
    ASSERT_NE(trail, nullptr);
    EXPECT_GE(trail->GetSampleCount(), 3);
    EXPECT_EQ(trail->GetSubdivisions(), 8u);
    // The owner's matrix moves the samples.
    EXPECT_NEAR(trail->SampleAt(0, 0).x, 100.0f, 1e-4);
    TaskRunQueue(6);  // a new task first runs on the queue's next run
    TaskRunQueue(6);
    ASSERT_FALSE(world.sink.batches.empty());
    EXPECT_EQ(world.sink.batches[0].vertices.size(), 16u);
    EXPECT_EQ(world.sink.batches[0].key, 0x300003E8);
    RemoveMotionTrailPoint(layer, &blade);
    EXPECT_TRUE(ex->Members().empty());
    UnloadMotionFile(&c);
  }
  SetSlashTrailHooks({});
  SetCharaServiceHooks({});
  MotionLibraryRelease(&library);
  ClearMotionDefinesAndScripts();
}

}  // namespace
}  // namespace BTL
