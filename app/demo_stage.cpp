// The demo scene's stage: its instances and light sets in the render model
// manager, and the scene records its passes read.
#include "app/demo_stage.h"

#include <memory>

#include "engine/math.h"
#include "engine/file/load_file.h"
#include "gfx/device/front/device.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/scene_record.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/passes/scene_lights.h"
#include "gfx/render/render_system.h"

namespace {

using Manager = KW::CRenderModelManager;

constexpr const char* kPlatePath = "model/demo_plate.dat";
constexpr const char* kPlateTexturePath = "model/demo_plate.txd";

// Render keys: draw value 1 (bit 28), the group in bits 12-15 and the
// meshes' pass-mask bits below. The models are in the main pass's group 4
// with pass bit 4 (their pixels get stencil bit 128, which the outline
// tests); the ground in group 4 with pass bit 0x20 (stencil bit 32, which
// the shadow receivers test); the mirror in group 1024.
constexpr uint32_t kModelKey = 0x10002004u;
constexpr uint32_t kGroundKey = 0x10002020u;
constexpr uint32_t kMirrorKey = 0x1000A000u;

// A shadow-casting model: where it stands, its size, and its light set's
// main light (kind 1: small shadow) with the shadow's width, the shadow
// box's height above the ground and its depth below, and the shadow colour.
struct Caster {
  float position[3];
  float scale;
};
constexpr Caster kCasters[2] = {{{0.0f, 0.0f, 0.0f}, 1.0f}, {{-0.9f, 0.0f, 1.5f}, 0.6f}};
constexpr float kShadowWidth = 4.0f, kShadowHeight = 1.0f, kShadowDepth = 1.0f;
constexpr float kShadowColor = 0.4f;

// The scene's key light comes from the sun's side (up on the right, ahead
// of the camera) and throws the models' shadows forward and to the left,
// onto the ground between them and the camera (flags 3: shadows and
// shading). The second light only shades.
constexpr float kKeyLight[3] = {-0.6f, -1.0f, -0.8f};
constexpr float kFillLight[3] = {-0.6f, -1.0f, 0.6f};

std::unique_ptr<CSysModelData> gPlateData;
std::unique_ptr<CSysModelObj> gPlateObj;
Manager::Handle gModels[2] = {};
Manager::Handle gLightSets[2] = {};
Manager::Handle gGround = 0;
Manager::Handle gMirror = 0;

// Row-vector world matrix: the rows are the images of the model's x, y
// and z axes, then the position.
Matrix4 Rows(const float x[3], const float y[3], const float z[3], const float at[3]) {
  Matrix4 m{};
  for (int k = 0; k < 3; ++k) {
    m.m[0][k] = x[k];
    m.m[1][k] = y[k];
    m.m[2][k] = z[k];
    m.m[3][k] = at[k];
  }
  m.m[3][3] = 1.0f;
  return m;
}

// The plate is a unit square in its x-y plane: the ground lays it down
// (its y along the scene's z), 3.2 by 4.5 units from x -1.3 and z -1.5;
// the mirror stands it up 0.8 by 1.2 units on the ground to the right,
// further back, facing the camera.
Matrix4 GroundMatrix() {
  const float x[3] = {3.2f, 0, 0}, y[3] = {0, 0, 4.5f}, z[3] = {0, 1, 0}, at[3] = {0.3f, 0, 0.75f};
  return Rows(x, y, z, at);
}
Matrix4 MirrorMatrix() {
  const float x[3] = {0.8f, 0, 0}, y[3] = {0, 1.2f, 0}, z[3] = {0, 0, 1}, at[3] = {1.7f, 0.6f, 2.5f};
  return Rows(x, y, z, at);
}
Matrix4 CasterMatrix(const Caster& c) {
  const float x[3] = {c.scale, 0, 0}, y[3] = {0, c.scale, 0}, z[3] = {0, 0, c.scale};
  return Rows(x, y, z, c.position);
}

void WriteSceneRecords() {
  SceneLights& lights = SceneLights::Get();
  lights.SetDirectionalLight(0, kKeyLight, 1.0f, 0.0f, 3);
  lights.SetDirectionalLight(1, kFillLight, 0.0f, 0.7f, 3);
  SetShadowParams(2.0f, 1, 1.0f, 1);
  FeatureBlocks& blocks = RenderSystem::Get().GetSceneRecord().featureBlocks;
  // The outline in one pass over the first depth capture: edges where the
  // view depth jumps by 0.05 units or more, full at 0.3, faded out from 5
  // to 50 units away.
  UpdateFeatureRecord<OutlineParams>(blocks.outline, [](OutlineParams& o) {
    o.width = 1.0f;
    o.depthNear = 5.0f;
    o.depthFar = 50.0f;
    o.edgeStart1 = 0.05f;
    o.edgeRange1 = 0.25f;
    o.strength1 = 0.8f;
    o.mode = 0;
  });
  // A pale pattern of light thrown straight down over the view (kind 1),
  // repeating every 1.5 units across the ground, added to the picture.
  UpdateFeatureRecord<ProjectionRecord>(blocks.projection, [](ProjectionRecord& p) {
    const float origin[3] = {0, 5, 0}, up[3] = {0, 1, 0}, down[3] = {0, -1, 0};
    float layers[8][3];
    for (auto& l : layers)
      for (float& f : l) f = 0.1f;
    const float pixel[4] = {1, 1, 1, 1};
    p.SetLight(0, origin, up, down, 1.0f, 1.5f, 1.5f, layers, 1.2f, 0.4f, 2.5f, 0.2f, 0.0f, 100.0f, pixel, 0.1f, 0.1f,
               0.08f, 1.0f, 0, 0, 0);
    p.light.enabled = 1;
  });
}

}  // namespace

void StartDemoStage(CSysModelObj* model) {
  Manager* mm = Manager::Get();
  ModelInstance* instance = model ? model->instance() : nullptr;
  if (!mm || !instance) return;
  auto data = std::make_unique<CSysModelData>();
  base::Status loaded = data->Load(kPlatePath, kPlateTexturePath);
  auto plate = std::make_unique<CSysModelObj>();
  if (loaded) loaded = plate->Create(data.get());
  if (!loaded) {
    DebugPrintf("demo scene: no plate: %s\n", loaded.error().ToString().c_str());
    return;
  }
  ModelDescription* plateModel = &plate->instance()->model;
  gGround = mm->CreateModelInstance(plateModel, kGroundKey, 0);
  gMirror = mm->CreateModelInstance(plateModel, kMirrorKey, 0);
  for (int i = 0; i < 2; ++i) {
    gModels[i] = mm->CreateModelInstance(&instance->model, kModelKey, 1 + i);
    gLightSets[i] = mm->CreateLightSet(0);
    mm->AttachToLightSet(gLightSets[i], gModels[i]);
    const Caster& c = kCasters[i];
    mm->SetLightSetPosition(gLightSets[i], c.position[0], c.position[1], c.position[2]);
    mm->SetLightSetRange(gLightSets[i], c.scale);
    Manager::MainLight light{};
    light.kind = 1;
    light.values[0] = kShadowWidth * c.scale;
    light.values[1] = kShadowHeight;
    light.values[2] = kShadowDepth;
    for (float& v : light.color) v = kShadowColor;
    light.mode = 4;
    mm->SetLight(gLightSets[i], light);
  }
  if (!gGround || !gMirror || !gModels[0] || !gModels[1] || !gLightSets[0] || !gLightSets[1]) {
    DebugPrintf("demo scene: no stage: the model manager is full\n");
    StopDemoStage();
    return;
  }
  gPlateData = std::move(data);
  gPlateObj = std::move(plate);
  DebugPrintf("demo scene: stage made\n");
}

void UpdateDemoStage() {
  Manager* mm = Manager::Get();
  if (!gPlateObj || !mm) return;
  // The plate has no clip: this poses its one bone where it rests.
  gPlateObj->SetFrame(0.0f);
  mm->SetMatrix(gGround, GroundMatrix());
  mm->SetMatrix(gMirror, MirrorMatrix());
  for (int i = 0; i < 2; ++i) mm->SetMatrix(gModels[i], CasterMatrix(kCasters[i]));
  WriteSceneRecords();
}

void StopDemoStage() {
  Manager* mm = Manager::Get();
  if (mm) {
    for (Manager::Handle& h : gLightSets) {
      if (h) mm->ReleaseLightSet(h);
      h = 0;
    }
    for (Manager::Handle* h : {&gModels[0], &gModels[1], &gGround, &gMirror}) {
      if (*h) mm->ReleaseModelInstance(*h);
      *h = 0;
    }
  }
  if (gPlateObj) gPlateObj->ReleaseNow();
  gPlateObj.reset();
  gPlateData.reset();
}
