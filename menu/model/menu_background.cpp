/*
 * Keeps the menu backdrop in one file-wide state, gBg, that the free functions here work on. Init
 * loads the map image and the particle model, and Term frees them. Show saves the draw environment
 * and the field view before changing them and Hide writes them back, so the two belong in pairs,
 * with model calls in between. Each frame Update advances the models and particles, and Draw posts
 * commands that run later, when the queue is drawn.
 */
#include "menu/model/menu_background.h"

#include <cstring>
#include <memory>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "field/object/field_view_state.h"
#include "field/map/map_pool.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/model/sys_model.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/particles/particle_pools.h"
#include "gfx/render/particles/render_worker.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/queue/render_ring.h"
#include "gfx/render/render_system.h"
#include "menu/model/menu_model.h"

namespace {

constexpr int kDrawQueue = 6;
constexpr int32_t kDrawPriority = -33;
constexpr int kMenuBackdropFlag = 24;

// The draw-environment values the menu model changes, saved while the
// background is shown.
struct SavedDrawEnv {
  uint64_t camera = 0;
  float scale[3] = {1, 1, 1};
  float tint[4] = {1, 1, 1, 1};
  uint8_t outlineMode = 0;
  float outline[9] = {};
};

// The model is created from data, and members are destroyed in reverse order, so data must stay
// declared before model.
struct Background {
  MenuBackgroundHooks hooks;
  MenuModelDrawEnv env;
  void* mapImage = nullptr;
  uint32_t mapSize = 0;
  uint64_t map = 0;
  std::unique_ptr<CSysModelData> data;
  std::unique_ptr<CSysModelObj> model;
  FieldViewState view;
  SavedDrawEnv saved;
  RenderWorker* pool = nullptr;
  bool shown = false;
  CSysPrimitive floor;
};
Background gBg;

// Callers change the state first and push last, so the hook sees the new values.
void Push() {
  if (gBg.hooks.pushDrawEnvironment) gBg.hooks.pushDrawEnvironment();
}

void SetBlendState(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
  GfxSetBlendFunc(uint32_t(a), uint32_t(b), uint32_t(c), uint32_t(d), uint32_t(e), uint32_t(f));
}

// The command's body: the function, then the six values.
constexpr uint32_t kFnBytes = sizeof(DrawStateFn);
// With 8-byte function pointers this is 8 + 24 = 32 bytes, the six values sitting at offsets 8, 12
// and so on up to 28.
constexpr uint32_t kStateCallBytes = kFnBytes + 6 * sizeof(int32_t);

// Reads back the layout PostDrawStateCall writes, so the two must change together. Returns the
// address just past the body.
uint8_t* RunStateCall(uint8_t* executorField) {
  uint8_t* body = executorField + sizeof(RenderExecutor);
  int32_t v[6];
  for (int i = 0; i < 6; ++i) v[i] = LoadCommandField<int32_t>(body + kFnBytes + 4 * uint32_t(i));
  LoadCommandField<DrawStateFn>(body)(v[0], v[1], v[2], v[3], v[4], v[5]);
  return body + kStateCallBytes;
}

void PostBlend(int32_t c, int32_t d) { PostDrawStateCall(kDrawQueue, kDrawPriority, SetBlendState, 5, 1, c, d, 1, 2); }

}  // namespace

void SetMenuBackgroundHooks(const MenuBackgroundHooks& hooks) { gBg.hooks = hooks; }
const MenuBackgroundHooks& GetMenuBackgroundHooks() { return gBg.hooks; }

MenuModelDrawEnv& GetMenuModelDrawEnv() { return gBg.env; }

// Zero only clears the character; the outline and scale changes stay until HideMenuBackground
// restores them.
void SetMenuModelCharacter(CharaHandle character) {
  gBg.env.character = character;
  if (character == 0) return;
  gBg.env.outline[0] = 0.7f;
  gBg.env.outline[6] = 0.9f;
  gBg.env.outline[8] = 0.1f;
  for (float& s : gCharaRenderScale) s = 1.0f;
}

// Writes the global field camera directly, which is why Show saves it and Hide restores it.
void SetMenuModelCamera(uint64_t camera) { gCurrentFieldCamera = camera; }

void InitMenuBackground() {
  FieldViewState::Init(&gBg.view);
  uint32_t size = 0;
  gBg.mapImage = LoadFile("sim:/map/menumap.dat", &size, true, true);
  gBg.mapSize = gBg.mapImage ? size : 0;
  auto data = std::make_unique<CSysModelData>();
  const base::Status loaded = data->Load("sim:/UI/MenuParticleBG.dat", "sim:/UI/MenuParticleBG.dav");
  if (!loaded.ok()) {
    DebugPrintf("menu background: %s\n", loaded.error().ToString().c_str());
    // An early return leaves gBg.model null, which the other functions test for; the map image
    // stays loaded.
    return;
  }
  auto model = std::make_unique<CSysModelObj>();
  if (!model->Create(data.get()).ok()) return;
  Matrix4 place;
  MtxTranslation(&place, 0, 720, 0);
  model->SetMatrix(place);
  // Moving the pointers does not move the objects, so the address given to Create stays valid.
  gBg.data = std::move(data);
  gBg.model = std::move(model);
}

void TermMenuBackground() {
  // The model goes before the data it was created from.
  if (gBg.model) gBg.model->ReleaseNow();
  gBg.model.reset();
  // Shutdown runs after the draw thread's last frame: a release that waited
  // for the draw side would wait forever, so it is handed over and left.
  if (gBg.data) gBg.data->Release();
  gBg.data.reset();
  if (gBg.mapImage) MemFree(gBg.mapImage);
  gBg.mapImage = nullptr;
  gBg.mapSize = 0;
  gBg.floor.Destroy();
  FieldViewState::Init(&gBg.view);
}

void ShowMenuBackground() {
  SavedDrawEnv& s = gBg.saved;
  s.camera = gCurrentFieldCamera;
  std::memcpy(s.scale, gCharaRenderScale, sizeof s.scale);
  std::memcpy(s.tint, gCharaRenderTint, sizeof s.tint);
  s.outlineMode = gBg.env.outlineMode;
  std::memcpy(s.outline, gBg.env.outline, sizeof s.outline);
  FieldViewState::Capture(&gBg.view);
  gBg.pool = GetModelEffectPool();
  RenderSystem::Get().SetRenderWorker(gBg.pool);
  gBg.env.character = 0;
  gBg.shown = true;
  Push();
  if (gBg.model) gBg.model->ShowEffects();
}

void HideMenuBackground() {
  if (gBg.model) gBg.model->HideEffects();
  FieldViewState::Restore(&gBg.view);
  const SavedDrawEnv& s = gBg.saved;
  // Written after the view is restored, so the camera saved by Show has the last word.
  gCurrentFieldCamera = s.camera;
  std::memcpy(gCharaRenderScale, s.scale, sizeof s.scale);
  std::memcpy(gCharaRenderTint, s.tint, sizeof s.tint);
  gBg.env.outlineMode = s.outlineMode;
  std::memcpy(gBg.env.outline, s.outline, sizeof s.outline);
  gBg.pool = nullptr;
  RenderSystem::Get().SetRenderWorker(nullptr);
  gBg.shown = false;
  Push();
}

void ShowMenuModel(int32_t id, int32_t variant) {
  // The map is built once and kept until HideMenuModel; after a failed build it stays 0 and the
  // next call tries again.
  if (gBg.mapImage && gBg.map == 0 &&
      !CreateMap(&gBg.map, static_cast<const uint8_t*>(gBg.mapImage), gBg.mapSize, true))
    gBg.map = 0;
  C3DChara& model = GetMenuModel();
  model.Select(id, false);
  // Setting this after Select works because a monster's object is made later, by the load task,
  // and reads the variant then. With a synchronous Select it would be built with the previous
  // variant.
  model.cameraVariant = variant;
  Push();
}

void HideMenuModel() {
  GetMenuModel().Release(true);
  if (gBg.map != 0) ReleaseMap(&gBg.map, false);
  gBg.map = 0;
  gBg.env.encounterRange = 0;
  Push();
}

void UpdateMenuBackground() {
  if (gBg.model) gBg.model->Update();
  GetMenuModel().Update();
  // A fixed step, so 60 calls advance the particles by one second whatever the real frame time.
  if (RenderWorker* pool = GetModelEffectPool()) pool->Advance(1.0f / 60.0f);
}

void DrawMenuBackground() {
  // The test is the system flag, not gBg.shown.
  if (!IsMenuBackgroundOn()) return;
  PostBlend(2, 1);
  // The buffer is created on first use and then reused. If creation fails, the floor is skipped
  // but the model and the closing blend call are still posted.
  if (gBg.floor.GetVertexCapacity() > 0 || gBg.floor.Create(4)) {
    gBg.floor.Begin(CSysPrimitive::kTriangleStrip);
    const uint32_t black = 0xFF000000u;
    // The strip's triangles are corners 0-1-2 and 1-2-3, which together cover a 6000 by 6000
    // square; swapping the last two corners would break it.
    const SysPrimitiveVertex v[4] = {{-3000, 0.1f, -3000, black, 0, 0, 1, 0},
                                     {3000, 0.1f, -3000, black, 0, 0, 1, 0},
                                     {-3000, 0.1f, 3000, black, 0, 0, 1, 0},
                                     {3000, 0.1f, 3000, black, 0, 0, 1, 0}};
    gBg.floor.AddVertices(v, 4);
    gBg.floor.Draw(kDrawQueue, kDrawPriority, 0, 0);
  }
  if (gBg.model) gBg.model->Draw(kDrawQueue, kDrawPriority);
  PostBlend(6, 1);
}

bool PostDrawStateCall(int queue, int32_t priority, DrawStateFn fn, int32_t a, int32_t b, int32_t c, int32_t d,
                       int32_t e, int32_t f) {
  // Refused before allocating, since RunStateCall calls the stored function without a test.
  if (!fn) return false;
  uint8_t* body = RenderQueueAllocCommand(queue, priority, RunStateCall, kStateCallBytes);
  if (!body) return false;
  StoreCommandField(body, fn);
  const int32_t v[6] = {a, b, c, d, e, f};
  for (int i = 0; i < 6; ++i) StoreCommandField(body + kFnBytes + 4 * uint32_t(i), v[i]);
  return true;
}

void ReselectMenuModel(int32_t id) { GetMenuModel().Reselect(id); }
void PlayMenuModelIdle() { GetMenuModel().PlayIdleMotion(); }
// Does nothing while the pack is still loading, because the flag needs a made object; a party
// member's object starts with flag 9 on.
void SetMenuModelHidden(bool on) { GetMenuModel().SetFlag9(on); }
// The sign flips inside Rotate: -1 adds a turn step to the angle and 1 subtracts one, while 0
// would reset it.
void RotateMenuModelLeft() { GetMenuModel().Rotate(-1); }
void RotateMenuModelRight() { GetMenuModel().Rotate(1); }

bool IsMenuBackgroundOn() { return GetSystemFlag(kMenuBackdropFlag); }
RenderWorker* GetMenuBackgroundPool() { return gBg.pool; }
// Follows the Show and Hide calls, so it can differ from IsMenuBackgroundOn, which reads the
// system flag.
int32_t GetMenuBackgroundMode() { return gBg.shown ? 1 : 0; }
uint64_t GetMenuMap() { return gBg.map; }
