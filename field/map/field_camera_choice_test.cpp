// The choice of the field camera: the camera of the area under the player
// blends in from the active one; outside every area the active camera stays
// and the choice answers false; without a player nothing is chosen.
#include <gtest/gtest.h>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/map_pool.h"
#include "field/map/map_work.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_object.h"
#include "gfx/render/named_camera.h"
#include "tools/map_pack_writer.h"

namespace {

TEST(FieldCameraChoice, AreaCameraBlendsInFromTheActiveOne) {
  TaskSystemInit();
  CameraPoolInit();
  MapPoolReset();
  MapInstancesInit();
  InitCharaPool();
  for (int f : {int(kFlagWorldMap), int(kFlagBattle), int(kFlagNoAutoResume)}) SetSystemFlag(f, 0);
  tools::CameraDataDesc d;
  tools::CameraAreaDesc area;
  area.record = 0;
  area.radius = 300;
  area.points = {{-100, 0, -100}, {-100, 0, 100}, {100, 0, 100}, {100, 0, -100}};
  d.areas = {area};
  d.records.resize(1);
  d.records[0].name = "AREA_CAM";
  d.records[0].defaultBlend = 0.5f;
  const tools::Bytes pack = tools::WriteMapPack("", {{0, {"CAM.DAT", "", tools::WriteCameraData(d)}}});
  uint64_t map = 0;
  ASSERT_TRUE(CreateMap(&map, pack.data(), pack.size(), true));
  uint64_t old = 0;
  ASSERT_TRUE(AcquireCamera(&old, "OLD"));
  gCurrentFieldCamera = old;

  EXPECT_FALSE(SelectFieldCamera());  // no player
  EXPECT_EQ(gCurrentFieldCamera, old);
  CharaHandle player = 0;
  ASSERT_TRUE(CreateChara(&player, 1));
  SetPlayerCharaHandle(player);
  struct Case {
    Vec3 at;
    bool result;
    const char* active;
  } cases[] = {
      {{1000, 0, 1000}, false, "OLD"},  // no area under the player: the active camera stays
      {{10, 0, 20}, true, "AREA_CAM"},
      {{10, 0, 30}, true, "AREA_CAM"},
      {{1000, 0, 1000}, false, "AREA_CAM"},
  };
  for (const Case& c : cases) {
    GetCharaObject(&player)->position = c.at;
    EXPECT_EQ(SelectFieldCamera(), c.result) << c.at.x;
    EXPECT_STREQ(CameraGetName(gCurrentFieldCamera), c.active) << c.at.x;
  }
  EXPECT_STREQ(CameraGetBlendSourceName(gCurrentFieldCamera), "OLD");
  float duration = 0.0f;
  CameraGetBlendTime(gCurrentFieldCamera, nullptr, &duration);
  EXPECT_EQ(duration, 0.5f);  // the camera's own time
  SetPlayerCharaHandle(0);
  gCurrentFieldCamera = 0;
  MapPoolReset();
  InitCharaPool();
}

}  // namespace
