// Shared set-up of the world map's fuzz targets: the main heap, tasks, the
// character pool, the world map's save blocks ("FieldCamera", "FieldArea",
// "FieldGadget", "FieldCar", "Camp", "FIELD_SAVE") and the field data file
// of tools::SmallWorldSettings bound to the field data view, with a binding manager that
// holds nothing. NewGame resets every block and stands the player on the
// world map; Frames runs the world map's tasks; End stops them and empties
// the character pool.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/config.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_data_view.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "field/world/field_area.h"
#include "field/world/field_camera.h"
#include "field/world/field_gadgets.h"
#include "field/world/field_mode.h"
#include "field/world/field_vehicles.h"
#include "field/world/navi_window.h"
#include "field/world/world_explore.h"
#include "fuzz/fuzz_check.h"
#include "game/save/save_image.h"
#include "gfx/model/chara_object.h"
#include "input/bindings/binding_manager.h"
#include "testsupport/idle_bindings.h"
#include "tools/field_settings_writer.h"

namespace fuzz {

using testsupport::IdleBindings;

struct WorldEnv {
  tools::Bytes settings = tools::WriteFieldSettings(tools::SmallWorldSettings());
  ConfigFile doc{13, 1};
  // Set up once per target; `commands` registers the world map's commands
  // too (the command table must be cleared before).
  explicit WorldEnv(bool commands) {
    MainHeapInit();
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    ResetSaveBlockRegistry();
    field::world::FieldCameraInit();
    field::world::FieldAreaInit();
    field::world::FieldGadgetsInit();
    field::world::FieldVehiclesInit();
    field::world::FieldInformationInit();
    field::world::RegisterCampSaveBlock();
    field::world::RegisterFieldSaveBlock();
    if (commands) field::world::RegisterWorldCommands();
    CHECK(GetFieldDataView().Bind(settings.data(), settings.size()));
    SetBindingManager(std::make_unique<IdleBindings>(doc));
  }
  // A new game on the world map: the player stands at the world's middle.
  void NewGame() {
    CHECK(ReadSaveImage(nullptr, 0));
    InitCharaPool();
    ResetSystemFlags();
    SetSystemFlag(kFlagGameRunning, 1);
    SetSystemFlag(kFlagWorldMap, 1);
    SetSystemFlag(kFlagFieldControllable, 1);
    CharaHandle h = 0;
    CHECK(CreateChara(&h, 0));
    GetCharaObject(&h)->position = Vec3{0, 0, 0};
    FocusCharaHandle = h;
    SetPlayerCharaHandle(h);
  }
  void Start() { field::world::FieldModeStart(); }
  void Frames(int n) {
    for (int frame = 0; frame < n; ++frame) {
      TaskRunQueue(1);
      TaskRunQueue(6);
    }
  }
  void End() {
    field::world::StopCamp();
    field::world::FieldModeEnd();
    FocusCharaHandle = 0;
    SetPlayerCharaHandle(0);
    InitCharaPool();
  }
};

}  // namespace fuzz
