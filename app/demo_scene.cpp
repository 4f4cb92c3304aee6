// The demo-scene and draw-log aids.
#include "app/demo_scene.h"
#include "app/demo_sky.h"
#include "app/demo_stage.h"

#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/front/device.h"
#include "engine/math.h"
#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "field/map/map_change.h"
#include "field/map/scenario.h"
#include "field/skit/movie/skit_movie_render_target.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/frame/reflection_record.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/scene_record.h"
#include "gfx/render/particles/particle_pools.h"
#include "gfx/render/render_system.h"
#include "platform/d3d11/standin.h"
#include "platform/win32/shell.h"

namespace {

constexpr const char* kModelPath = "model/demo_model.dat";
constexpr const char* kTexturePath = "model/demo_model.txd";
// The game phase the demo scene runs at: any non-zero value draws the 3D
// stage.
constexpr int32_t kDemoPhase = 1;
// The scene's clear colour while the demo runs: a dark blue, so that a
// screenshot tells the clear from an empty (black) frame.
constexpr float kDemoClearColor[3] = {0.1f, 0.2f, 0.4f};

// The demo character: the demo data's character pack, its row's model
// drawn by the character tasks through the render model manager, standing
// to the left of the demo model, three units further back and a little
// lower, so that it shows beside the model and under the talk window.
// (Characters move in centimetres; here it stands in the scene's units.)
constexpr const char* kCharaPackPath = "chara/demo_pc.dat";
constexpr const char* kCharaModel = "DEMO_PC";
constexpr int32_t kCharaPerson = 20;
constexpr Vec3 kCharaPosition{-1.8f, -0.6f, 3.0f};

bool gDemoScene = false;
std::unique_ptr<CSysModelData> gDemoData;
std::unique_ptr<CSysModelObj> gDemoObj;
float gDemoTime = 0.0f;
void* gCharaPackData = nullptr;
std::unique_ptr<CharaPack> gCharaPack;
CharaHandle gDemoChara = 0;
bool gCharaTried = false;

// The camera: two units in front of the model at its middle height, looking
// at it with a 60-degree field of view over the 16:9 screen.
void SetDemoCamera() {
  RenderSystem& rs = RenderSystem::Get();
  const Vec3 eye{0.0f, 1.0f, -3.0f}, target{0.0f, 1.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
  Matrix4 view, projection;
  MtxLookAt(&view, &eye, &target, &up);
  MtxPerspectiveFov(&projection, 3.14159265f / 3.0f, 16.0f / 9.0f, 0.1f, 100.0f);
  rs.SetViewMatrix(view);
  rs.SetProjectionMatrix(projection);
}

// Set before the threads start; the window may be moved by the work thread
// (`MoveDrawLogWindow`) while the draw thread reads it.
std::atomic<uint32_t> gLogFirst = 0;
std::atomic<uint32_t> gLogLast = 0;
std::string gLogPath;
std::atomic<uint32_t> gLogFrame = 0;
// A range started at a work frame: that frame (0: none), the frames still to
// log, and the work frame of the last frame drawn (draw thread).
std::atomic<uint32_t> gLogFromWork = 0;
std::atomic<uint32_t> gLogWorkLeft = 0;
uint32_t gLastBuilt = 0;
bool gLogThisFrame = false;    // draw thread: the frame being drawn is logged
uint32_t gPresentsBefore = 0;  // the device's presents before the first frame
std::string gLogText;

ID3D11DeviceContext* Context() {
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  return device ? device->GetImmediateContext() : nullptr;
}

// FNV-1a over a constant buffer's bytes at the draw.
uint32_t Hash(const std::vector<uint8_t>& bytes) {
  uint32_t h = 2166136261u;
  for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
  return h;
}

// Work thread, once the game data's start-up has loaded the character
// tables (it resets the character system) and the title's map is entered
// (a map change releases every character): registers the demo character
// pack and creates the character; a failure is logged once and the scene
// goes on without it.
void StartDemoChara() {
  if (gCharaTried || GetChrRowCount() == 0 || !GetSystemFlag(kFlagTitle) || IsMapChangePending()) return;
  gCharaTried = true;
  uint32_t size = 0;
  base::Result<void*> data = LoadFileWithReason(kCharaPackPath, &size, false, false);
  if (!data) {
    DebugPrintf("demo scene: no character: %s\n", data.error().ToString().c_str());
    return;
  }
  gCharaPackData = data.value();
  gCharaPack = std::make_unique<CharaPack>(gCharaPackData, size, false, false);
  if (!gCharaPack->Register(true)) {
    DebugPrintf("demo scene: no character: %s not registered\n", kCharaPackPath);
    return;
  }
  if (!CreateChara(&gDemoChara, kCharaPerson) || !SetCharaModel(&gDemoChara, kCharaModel, true)) {
    DebugPrintf("demo scene: no character: %s not made\n", kCharaModel);
    if (gDemoChara) ReleaseChara(&gDemoChara, true);
    return;
  }
  // It floats where it is placed, behind the end of the ground.
  SetCharaFlag(&gDemoChara, 6, true);
  if (CharaObject* o = GetCharaObject(&gDemoChara)) {
    o->position = kCharaPosition;
    o->velocity = {0, 0, 0};
    UpdateCharaWorldMatrix(o);
  }
  SetCharaMotion(&gDemoChara, "IDLE", 0, 0.0f);
  DebugPrintf("demo scene: character %s created\n", kCharaModel);
}

// After the game threads have stopped: the character is released at once,
// then its pack and the pack's bytes.
void StopDemoChara() {
  if (gDemoChara) ReleaseChara(&gDemoChara, true);
  gDemoChara = 0;
  gCharaPack.reset();
  if (gCharaPackData) MemFree(gCharaPackData);
  gCharaPackData = nullptr;
  gCharaTried = false;
}

}  // namespace

void SetDemoSceneOption(bool on) { gDemoScene = on; }
bool DemoSceneOn() { return gDemoScene; }

void StartDemoScene() {
  if (!gDemoScene) return;
  auto data = std::make_unique<CSysModelData>();
  base::Status loaded = data->Load(kModelPath, kTexturePath);
  auto obj = std::make_unique<CSysModelObj>();
  if (loaded) loaded = obj->Create(data.get());
  if (!loaded) {
    DebugPrintf("demo scene: no model: %s\n", loaded.error().ToString().c_str());
    return;
  }
  obj->SetLooping(true);
  StartDemoStage(obj.get());
  for (int i = 0; i < 3; ++i) gSceneClearColor[i] = kDemoClearColor[i];
  // A non-zero game phase lets the frame run its 3D stage (sky, models,
  // particles, weather, post effects) under the menus' 2D stage.
  SetFieldModeValue(kDemoPhase);
  gDemoData = std::move(data);
  gDemoObj = std::move(obj);
  DebugPrintf("demo scene: model loaded\n");
}

void DrawDemoScene() {
  if (gDemoScene) SetDemoSky();
  if (!gDemoObj) return;
  // The title sets the game phase back to 0 when it is entered; the scene
  // over it keeps its 3D stage running.
  if (gDemoScene) SetFieldModeValue(kDemoPhase);
  // The title map's player is no part of the demo scene over the title.
  if (CharaHandle player = GetPlayerCharaHandle(); GetSystemFlag(kFlagTitle) && IsCharaValid(&player))
    SetCharaFlag(&player, 9, true);
  StartDemoChara();
  gDemoTime += 1000.0f / 60.0f;
  float end = gDemoObj->GetEndFrame();
  if (end > 0.0f && gDemoTime > end) gDemoTime = 0.0f;
  gDemoObj->SetFrame(gDemoTime);
  // The model's emitters follow their bones and spawn into the main worker.
  if (ModelInstance* instance = gDemoObj->instance())
    instance->model.Update(1.0f / 60.0f, nullptr, int(GetRenderFrameCounter()));
  SetDemoCamera();
  // The model itself is drawn by the passes (demo_stage.h); its emitters'
  // particles by the 3D stage's particle pass.
  UpdateDemoStage();
}

void StopDemoScene() {
  if (gDemoScene) SetFieldModeValue(0);
  StopDemoChara();
  StopDemoStage();
  if (gDemoObj) gDemoObj->ReleaseNow();
  gDemoObj.reset();
  gDemoData.reset();
}

bool TitleIsUp() { return GetSystemFlag(kFlagTitle) && !IsMapChangeRequested() && !IsFading(); }

void SetDrawLogOption(uint32_t first, uint32_t last, const std::string& path) {
  gLogFirst = first;
  gLogLast = last;
  gLogPath = path;
}

uint32_t GetDrawLogFirstFrame() { return gLogPath.empty() ? 0 : gLogFirst.load(); }

void MoveDrawLogWindow(uint32_t after) {
  if (gLogPath.empty()) return;
  const uint32_t length = gLogLast - gLogFirst;
  const uint32_t first = gLogFrame + after;
  gLogLast = first + length;
  gLogFirst = first;
}

void StartDrawLogAtThisWorkFrame() {
  if (gLogPath.empty()) return;
  gLogWorkLeft = gLogLast - gLogFirst + 1;
  gLogFromWork = RenderSystem::Get().GetFrameCount();
}

void KeepDrawLogPace() {
  if (gLogFromWork != 0 && gLogWorkLeft != 0) RenderSystem::Get().HoldNextFrameEnd();
}

bool DrawLogNear(uint32_t margin) {
  if (gLogPath.empty()) return false;
  const uint32_t frame = gLogFrame;
  return frame + margin >= gLogFirst && frame <= gLogLast + margin;
}

void BeginDrawLogFrame() {
  if (gLogPath.empty()) return;
  if (gLogFrame++ == 0) gPresentsBefore = GfxGetPresentCount();
  const uint32_t built = GetAcquiredFrameNumber();
  const bool fresh = built != gLastBuilt;
  gLastBuilt = built;
  if (gLogFromWork != 0) {
    // The range moves along with the frames built from its work frame on.
    gLogThisFrame = fresh && built >= gLogFromWork && gLogWorkLeft != 0;
    if (gLogThisFrame) {
      const uint32_t length = gLogLast - gLogFirst;
      if (gLogWorkLeft == length + 1) {
        gLogLast = gLogFrame + length;
        gLogFirst = gLogFrame.load();
      }
      gLogWorkLeft = gLogWorkLeft - 1;
    }
  } else {
    gLogThisFrame = gLogFrame >= gLogFirst && gLogFrame <= gLogLast;
  }
  if (ID3D11DeviceContext* ctx = Context()) {
    platform::d3d11::ClearDraws(ctx);
    platform::d3d11::SetDrawRecording(ctx, gLogThisFrame);
  }
}

namespace {

// A texture or target view: "none", "2d WxH" or "volume WxHxD"; an 8-bit
// one-channel 2D texture (a movie plane) adds "byte0 N", its first byte.
std::string DescribeView(ID3D11View* view) {
  if (!view) return "none";
  ID3D11Resource* resource = nullptr;
  view->GetResource(&resource);
  if (!resource) return "none";
  D3D11_RESOURCE_DIMENSION kind = D3D11_RESOURCE_DIMENSION_UNKNOWN;
  resource->GetType(&kind);
  char text[64] = "other";
  if (kind == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
    D3D11_TEXTURE2D_DESC desc;
    static_cast<ID3D11Texture2D*>(resource)->GetDesc(&desc);
    std::snprintf(text, sizeof text, "2d %ux%u", desc.Width, desc.Height);
    std::vector<uint8_t> bytes;
    UINT pitch = 0, depthPitch = 0;
    if (desc.Format == DXGI_FORMAT_R8_UNORM &&
        platform::d3d11::ReadSubresource(resource, 0, 0, &bytes, &pitch, &depthPitch) && !bytes.empty())
      std::snprintf(text, sizeof text, "2d %ux%u byte0 %u", desc.Width, desc.Height, bytes[0]);
  } else if (kind == D3D11_RESOURCE_DIMENSION_TEXTURE3D) {
    D3D11_TEXTURE3D_DESC desc;
    static_cast<ID3D11Texture3D*>(resource)->GetDesc(&desc);
    std::snprintf(text, sizeof text, "volume %ux%ux%u", desc.Width, desc.Height, desc.Depth);
  }
  resource->Release();
  return text;
}

// The pixel program's texture `slot` of a draw.
std::string TextureOfDraw(const platform::d3d11::DrawRecord& d, int slot = 0) {
  return DescribeView(d.psResources[slot]);
}

// A draw on movie planes (its texture 0, `tex0`, an 8-bit plane) also
// names textures 1 and 2, the chroma planes.
std::string MoviePlanesOfDraw(const platform::d3d11::DrawRecord& d, const std::string& tex0) {
  if (tex0.find(" byte0 ") == std::string::npos) return "";
  return " tex1 " + TextureOfDraw(d, 1) + " tex2 " + TextureOfDraw(d, 2);
}

// The second line of a draw: its colour target, the stencil test (on,
// front-face function, reference, read and write masks, pass operation)
// and the colour blend (on, operation, source and destination factors).
std::string StateOfDraw(uint32_t frame, size_t index, const platform::d3d11::DrawRecord& d) {
  const D3D11_DEPTH_STENCIL_DESC& ds = d.depthStencil;
  const bool stencil = d.hasDepthStencil && ds.StencilEnable;
  const D3D11_RENDER_TARGET_BLEND_DESC& b = d.blend.RenderTarget[0];
  const bool blend = d.hasBlend && b.BlendEnable;
  char line[256];
  std::snprintf(line, sizeof line,
                "frame %u state %zu program %d target %s stencil %d func %d ref %u read %u write %u pass %d blend %d "
                "op %d src %d dst %d\n",
                frame, index, static_cast<int32_t>(d.tag[0]), DescribeView(d.renderTargets[0]).c_str(), stencil ? 1 : 0,
                stencil ? static_cast<int>(ds.FrontFace.StencilFunc) : 0,
                stencil ? static_cast<unsigned>(d.stencilRef) : 0u,
                stencil ? static_cast<unsigned>(ds.StencilReadMask) : 0u,
                stencil ? static_cast<unsigned>(ds.StencilWriteMask) : 0u,
                stencil ? static_cast<int>(ds.FrontFace.StencilPassOp) : 0, blend ? 1 : 0,
                blend ? static_cast<int>(b.BlendOp) : 0, blend ? static_cast<int>(b.SrcBlend) : 0,
                blend ? static_cast<int>(b.DestBlend) : 0);
  return line;
}

// The view a logged frame was drawn with (its scene record's): the eye and
// the forward axis of the inverse view matrix.
std::string ViewOfFrame(uint32_t frame, const Matrix4& view) {
  Matrix4 inverse;
  MtxInverse(&inverse, &view);
  char line[200];
  std::snprintf(line, sizeof line, "frame %u view eye (%.1f, %.1f, %.1f) forward (%.3f, %.3f, %.3f)\n", frame,
                double(inverse.m[3][0]), double(inverse.m[3][1]), double(inverse.m[3][2]), double(inverse.m[2][0]),
                double(inverse.m[2][1]), double(inverse.m[2][2]));
  return line;
}

// The colour fog a logged frame was drawn with: on or off, its colour
// (0-1) and its near and far distances; then the water's reflected view:
// its clear colour (0-1) and plane height.
std::string FogOfFrame(uint32_t frame, const FeatureBlocks& blocks) {
  const PostFogParams fog = gfx::render::frame::GetPostFog(blocks);
  const ReflectionRecord water = ReadFeatureRecord<ReflectionRecord>(blocks.waterFog);
  char line[320];
  std::snprintf(line, sizeof line,
                "frame %u fog %d colour (%.3f, %.3f, %.3f) from %.1f to %.1f\n"
                "frame %u water colour (%.3f, %.3f, %.3f) height %.1f\n",
                frame, int(fog.enabled), double(fog.color[0]), double(fog.color[1]), double(fog.color[2]),
                double(fog.nearDistance), double(fog.farDistance), frame, double(water.a.clearColor[0]),
                double(water.a.clearColor[1]), double(water.a.clearColor[2]), double(water.a.planeHeight));
  return line;
}

// A model draw (programs 2000 and 3000, whose first four vertex registers
// are its world-view-projection matrix, rows) placed back through the
// frame's view and projection: the origin of its world matrix. A draw made
// with another view lands elsewhere.
std::string PlaceOfDraw(uint32_t frame, size_t index, const platform::d3d11::DrawRecord& d,
                        const Matrix4& viewProjectionInverse) {
  const std::vector<uint8_t>& b = d.vsConstants[0].bytes;
  if ((d.tag[0] != 2000 && d.tag[0] != 3000) || b.size() < sizeof(Matrix4)) return "";
  Matrix4 wvp, world;
  std::memcpy(&wvp, b.data(), sizeof wvp);
  MtxMultiply(&world, &wvp, &viewProjectionInverse);
  char line[160];
  std::snprintf(line, sizeof line, "frame %u place %zu origin (%.1f, %.1f, %.1f)\n", frame, index,
                double(world.m[3][0]), double(world.m[3][1]), double(world.m[3][2]));
  return line;
}

// A draw into the skit movie's target: "frame F picture I RRGGBBAA", the
// centre texel of its texture 0 (the movie's stage as composed).
std::string PictureOfDraw(uint32_t frame, size_t index, const platform::d3d11::DrawRecord& d) {
  const void* target = GetSkitMovieTargetView();
  if (target == nullptr || d.renderTargets[0] != target || !d.psResources[0]) return "";
  ID3D11Resource* resource = nullptr;
  d.psResources[0]->GetResource(&resource);
  if (!resource) return "";
  std::string line;
  D3D11_RESOURCE_DIMENSION kind = D3D11_RESOURCE_DIMENSION_UNKNOWN;
  resource->GetType(&kind);
  if (kind == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
    D3D11_TEXTURE2D_DESC desc;
    static_cast<ID3D11Texture2D*>(resource)->GetDesc(&desc);
    std::vector<uint8_t> bytes;
    UINT pitch = 0, depthPitch = 0;
    if (desc.Format == DXGI_FORMAT_B8G8R8A8_UNORM &&
        platform::d3d11::ReadSubresource(resource, 0, 0, &bytes, &pitch, &depthPitch)) {
      const size_t texel = size_t(desc.Height / 2) * pitch + size_t(desc.Width / 2) * 4;
      char text[96];
      if (texel + 4 <= bytes.size()) {
        std::snprintf(text, sizeof text, "frame %u picture %zu %02x%02x%02x%02x\n", frame, index, bytes[texel + 2],
                      bytes[texel + 1], bytes[texel], bytes[texel + 3]);
        line = text;
      }
    }
  }
  resource->Release();
  return line;
}

}  // namespace

void EndDrawLogFrame() {
  if (gLogPath.empty() || !gLogThisFrame) return;
  ID3D11DeviceContext* ctx = Context();
  if (!ctx) return;
  const std::vector<platform::d3d11::DrawRecord>& draws = platform::d3d11::Draws(ctx);
  SceneRecord& scene = RenderSystem::Get().GetDrawnSceneRecord();
  Matrix4 viewProjection, viewProjectionInverse;
  MtxMultiply(&viewProjection, &scene.view, &scene.projection);
  MtxInverse(&viewProjectionInverse, &viewProjection);
  gLogText += ViewOfFrame(gLogFrame, scene.view);
  gLogText += FogOfFrame(gLogFrame, scene.featureBlocks);
  char line[480];
  for (size_t i = 0; i < draws.size(); ++i) {
    const platform::d3d11::DrawRecord& d = draws[i];
    const std::string tex0 = TextureOfDraw(d);
    std::snprintf(line, sizeof line,
                  "frame %u draw %zu %s count %u start %u base %d topology %d viewport %.0fx%.0f vs0 %zu:%08" PRIx32
                  " ps0 %zu:%08" PRIx32 " blend %d depth %d program %d set %08" PRIx32 " tex0 %s%s\n",
                  gLogFrame.load(), i, d.indexed ? "indexed" : "plain", d.count, d.start, d.baseVertex,
                  static_cast<int>(d.topology), d.viewport.Width, d.viewport.Height, d.vsConstants[0].bytes.size(),
                  Hash(d.vsConstants[0].bytes), d.psConstants[0].bytes.size(), Hash(d.psConstants[0].bytes),
                  d.hasBlend && d.blend.RenderTarget[0].BlendEnable ? 1 : 0,
                  d.hasDepthStencil && d.depthStencil.DepthEnable ? 1 : 0, static_cast<int32_t>(d.tag[0]), d.tag[1],
                  tex0.c_str(), MoviePlanesOfDraw(d, tex0).c_str());
    gLogText += line;
    // A draw whose indices hold strip restarts (0xFFFF) adds a line with
    // their count: "frame F strip I restarts N".
    if (d.restarts > 0)
      gLogText += "frame " + std::to_string(gLogFrame.load()) + " strip " + std::to_string(i) + " restarts " +
                  std::to_string(d.restarts) + "\n";
    gLogText += StateOfDraw(gLogFrame, i, d);
    gLogText += PlaceOfDraw(gLogFrame, i, d, viewProjectionInverse);
    gLogText += PictureOfDraw(gLogFrame, i, d);
  }
  platform::d3d11::ClearDraws(ctx);
  const bool last = gLogFromWork != 0 ? gLogWorkLeft == 0 : gLogFrame == gLogLast;
  if (last) DebugPrintf("draw log: frames %u to %u recorded\n", gLogFirst.load(), gLogFrame.load());
}

void WriteDrawLog() {
  if (gLogPath.empty()) return;
  char line[128];
  // Frames the draw loop drew, and the presents made since the first (the
  // boot logos' presents come before it).
  std::snprintf(line, sizeof line, "frames drawn %u presents %u\n", gLogFrame.load(),
                GfxGetPresentCount() - gPresentsBefore);
  std::string text = gLogText + line;
  if (!platform::win32::WriteFileAtomic(gLogPath, text.data(), text.size()))
    DebugPrintf("draw log could not be written to %s\n", gLogPath.c_str());
}
