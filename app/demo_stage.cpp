// The demo scene's stage: its instances and light sets in the render model
// manager, and the scene records its passes read.
#include "app/demo_stage.h"

#include <cstring>
#include <memory>

#include "engine/math.h"
#include "engine/file/load_file.h"
#include "field/map/field_system.h"
#include "gfx/device/front/device.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/frame/water_records.h"
#include "gfx/render/frame/scene_record.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/render_system.h"

namespace {

using Manager = KW::CRenderModelManager;

constexpr const char* kPlatePath = "model/demo_plate.dat";
constexpr const char* kPlateTexturePath = "model/demo_plate.txd";

// Render keys: draw value 1 (bit 28), the group in bits 12-15 and the
// meshes' pass-mask bits below. The models are in the main pass's group 4
// with pass bit 4 (their pixels get stencil bit 128, which the outline
// tests), the second one also with pass bit 16, which the glow entries
// require (draw value 1: glow entry 0's); the ground in group 4 with pass
// bit 0x20 (stencil bit 32, which the shadow receivers test); the mirror in
// group 1024.
constexpr uint32_t kModelKeys[2] = {0x10002004u, 0x10002014u};
constexpr uint32_t kGroundKey = 0x10002020u;
constexpr uint32_t kMirrorKey = 0x1000A000u;
// The water's surface model: water 0 draws the instances of group 32 with
// draw value 1.
constexpr uint32_t kWaterKey = 0x10005000u;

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

// The scene's light data, as a map's light file holds it (the draw
// environment uploads it every frame): the key light (light 0) comes from
// the sun's side (up on the right, ahead of the camera) and throws the
// models' shadows forward and to the left, onto the ground between them and
// the camera, with shadow weight 1; the second light only shades, with
// weight 0.7. The model-light scales are the renderer's start-up values,
// the shadow size 2.
constexpr float kKeyLight[3] = {-0.6f, -1.0f, -0.8f};
constexpr float kFillLight[3] = {-0.6f, -1.0f, 0.6f};
constexpr float kLightScales[4] = {3.0f, 1.0f, 1.0f, 1.0f};
constexpr float kKeyWeight = 1.0f, kFillWeight = 0.7f, kShadowSize = 2.0f;

// The fog: the colour fog thickening from 6 to 30 units away, over the
// water (the ground and the models lie nearer), in a pale lilac grey.
constexpr float kFogColor[3] = {0.75f, 0.72f, 0.80f};
constexpr float kFogNear = 6.0f, kFogFar = 30.0f;
// The water: a plain surface (no reflection or refraction) in a deep teal,
// a little below the ground and beyond it, from 3.5 to 80 units along z
// and 60 units to either side.
constexpr float kWaterColor[4] = {0.15f, 0.35f, 0.45f, 1.0f};
constexpr float kWaterHeight = -0.1f, kWaterNear = 3.5f, kWaterFar = 80.0f, kWaterHalfWidth = 60.0f;

// The light blocks handed to the draw environment as the map's.
struct DemoLightBlocks {
  float ambient[4];
  uint8_t direction[128] = {};
  uint8_t current[100] = {};
  DemoLightBlocks() {
    std::memcpy(ambient, kLightScales, sizeof ambient);
    const float words[8] = {kKeyWeight,   kFillWeight,   kKeyLight[0],  kKeyLight[1],
                            kKeyLight[2], kFillLight[0], kFillLight[1], kFillLight[2]};
    std::memcpy(direction, words, sizeof words);
    std::memcpy(current + 20, &kShadowSize, sizeof kShadowSize);
  }
};
const DemoLightBlocks gLightBlocks;
MapEnvironment gDemoEnvironment;

std::unique_ptr<CSysModelData> gPlateData;
std::unique_ptr<CSysModelObj> gPlateObj;
Manager::Handle gModels[2] = {};
Manager::Handle gLightSets[2] = {};
Manager::Handle gGround = 0;
Manager::Handle gMirror = 0;
Manager::Handle gWater = 0;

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
// The water's surface model is the plate laid down and stretched over the
// water's extent.
Matrix4 WaterMatrix() {
  const float x[3] = {2 * kWaterHalfWidth, 0, 0}, y[3] = {0, 0, kWaterFar - kWaterNear}, z[3] = {0, 1, 0},
              at[3] = {0, kWaterHeight, (kWaterNear + kWaterFar) / 2};
  return Rows(x, y, z, at);
}
Matrix4 CasterMatrix(const Caster& c) {
  const float x[3] = {c.scale, 0, 0}, y[3] = {0, c.scale, 0}, z[3] = {0, 0, c.scale};
  return Rows(x, y, z, c.position);
}

void WriteSceneRecords() {
  FeatureBlocks& blocks = RenderSystem::Get().GetSceneRecord().featureBlocks;
  // After the map's uploads have switched the fogs and the waters off: the
  // colour fog and water 0's plain surface.
  SetPostFogParams(&blocks, kFogColor[0], kFogColor[1], kFogColor[2], kFogNear, kFogFar, 0, 1.0f, false);
  gfx::render::frame::SetPostFogEnabled(&blocks, true);
  UpdateFeatureRecord<WaterRecord>(blocks.waterSurfaceA[0], [](WaterRecord& w) {
    w.SetBase(1.0f, kWaterColor[0], kWaterColor[1], kWaterColor[2], kWaterColor[3], kWaterColor[0], kWaterColor[1],
              kWaterColor[2], kWaterColor[3], 0.0f);
    w.reflectionOn = w.refractionOn = 0;
    w.addLayerOn = w.modulateLayerOn = w.heightLayerOn = 0;
    w.enabled = 1;
  });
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
  // After the map's uploads have switched the post entries off: glow entry
  // 0 colours the second model and the brightest parts of the screen (above
  // 0.85, the sun and the clouds' tops), blurs them (filter type 1) and adds
  // them at a third of their colour; post filter entry 0 lays a blurred
  // copy of the screen over it at a fifth (blend mode 0, by its alpha).
  UpdateFeatureRecord<GlowEntry>(blocks.postEffectB[0], [](GlowEntry& g) {
    g.Set(1, 4.0f, 0.35f, 0.35f, 0.35f, 1, 1, 0, 0.85f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f);
    g.enabled = 1;
  });
  UpdateFeatureRecord<PostFilterEntry>(blocks.postEffectA[0], [](PostFilterEntry& f) {
    f.Set(0, 1, 2.5f, 0, 1.0f, 1.0f, 1.0f, 0.2f, 0);
    f.enabled = 1;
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
  gWater = mm->CreateModelInstance(plateModel, kWaterKey, 0);
  for (int i = 0; i < 2; ++i) {
    gModels[i] = mm->CreateModelInstance(&instance->model, kModelKeys[i], 1 + i);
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
  if (!gGround || !gMirror || !gWater || !gModels[0] || !gModels[1] || !gLightSets[0] || !gLightSets[1]) {
    DebugPrintf("demo scene: no stage: the model manager is full\n");
    StopDemoStage();
    return;
  }
  gPlateData = std::move(data);
  gPlateObj = std::move(plate);
  // The stage's light data, uploaded by the draw environment as a map's.
  gDemoEnvironment = MapEnvironment{};
  gDemoEnvironment.lightAmbient = gLightBlocks.ambient;
  gDemoEnvironment.lightDirection = gLightBlocks.direction;
  gDemoEnvironment.lightCurrent = gLightBlocks.current;
  SetMapEnvironmentRecords(&gDemoEnvironment);
  DebugPrintf("demo scene: stage made\n");
}

void UpdateDemoStage() {
  Manager* mm = Manager::Get();
  if (!gPlateObj || !mm) return;
  // The plate has no clip: this poses its one bone where it rests.
  gPlateObj->SetFrame(0.0f);
  mm->SetMatrix(gGround, GroundMatrix());
  mm->SetMatrix(gMirror, MirrorMatrix());
  mm->SetMatrix(gWater, WaterMatrix());
  for (int i = 0; i < 2; ++i) mm->SetMatrix(gModels[i], CasterMatrix(kCasters[i]));
  WriteSceneRecords();
}

void StopDemoStage() {
  SetMapEnvironmentRecords(nullptr);
  Manager* mm = Manager::Get();
  if (mm) {
    for (Manager::Handle& h : gLightSets) {
      if (h) mm->ReleaseLightSet(h);
      h = 0;
    }
    for (Manager::Handle* h : {&gModels[0], &gModels[1], &gGround, &gMirror, &gWater}) {
      if (*h) mm->ReleaseModelInstance(*h);
      *h = 0;
    }
  }
  if (gPlateObj) gPlateObj->ReleaseNow();
  gPlateObj.reset();
  gPlateData.reset();
}
