#include "field/event/event_skip.h"

#include <array>
#include <climits>

#include "engine/sysflag.h"
#include "field/event/screen_space.h"
#include "field/map/scenario.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "input/bindings/binding_manager.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_manager.h"

namespace {

constexpr int k2DList = 1;
constexpr uint32_t kDim = 0xB4FFFFFFu;        // 255, 255, 255, 180
constexpr uint32_t kBandLeft = 0xE65F3C41u;   // 95, 60, 65, 230
constexpr uint32_t kBandRight = 0xE6415A4Bu;  // 65, 90, 75, 230
constexpr uint32_t kTextColor = 0xFFE1C8AFu;  // 225, 200, 175, 255
constexpr float kBandTop = 643.0f, kBandBottom = 683.0f, kGlyph = 28.0f;

bool gSkippable = false;
TaskHandle gWorkTask = 0;
TaskHandle gDrawTask = 0;
CSysTexObj* gWindowTexture = nullptr;
CSysTexObj* gIconTexture = nullptr;
CFontString* gText = nullptr;
bool gPromptBuilt = false;
std::array<SysPrimitiveVertex, 12> gPrompt{};
int32_t gLastDraw = 0;
bool (*gEventRunning)() = nullptr;

void BuildPrompt() {
  const float v0 = 0.5f, v1 = 0.9980469f, u1 = 0.15625f;
  const float bu0 = 0.0078125f, bu1 = 0.015625f, bv0 = 0.375f, bv1 = 0.390625f;
  gPrompt = {{
      {0, 0, 0, kDim, 0, v0, 0, 0},
      {1280, 0, 0, kDim, u1, v0, 0, 0},
      {0, 360, 0, kDim, 0, v1, 0, 0},
      {1280, 360, 0, kDim, u1, v1, 0, 0},
      {0, 360, 0, kDim, 0, v1, 0, 0},
      {1280, 360, 0, kDim, u1, v1, 0, 0},
      {0, 720, 0, kDim, 0, v0, 0, 0},
      {1280, 720, 0, kDim, u1, v0, 0, 0},
      {0, kBandTop, 0, kBandLeft, bu0, bv0, 0, 0},
      {1280, kBandTop, 0, kBandRight, bu1, bv0, 0, 0},
      {0, kBandBottom, 0, kBandLeft, bu0, bv1, 0, 0},
      {1280, kBandBottom, 0, kBandRight, bu1, bv1, 0, 0},
  }};
  gPromptBuilt = true;
}

bool SkipPressed() {
  VBindingInfoMgr* bindings = GetBindingManager();
  return bindings != nullptr && bindings->IsPressed(kEventSkipAction, INT_MAX);
}

void DrawCover(int32_t layer) {
  CSysPrimitive* prim = GetSysPrimitive();
  if (prim == nullptr || prim->GetVertexCapacity() == 0) return;
  SysPrimitiveVertex quad[4];
  BuildCoverQuad(0xFF000000u, quad);
  prim->Begin(CSysPrimitive::kTriangleStrip);
  prim->SetMatrix(nullptr);
  prim->SetTexture(nullptr, nullptr);
  prim->AddStrip(quad, 4);
  prim->Draw(k2DList, layer, 0, 0);
}

void DrawPrompt(int32_t layer) {
  if (!gPromptBuilt) BuildPrompt();
  CSysPrimitive* prim = GetSysPrimitive();
  if (prim != nullptr && prim->GetVertexCapacity() != 0) {
    for (int q = 0; q < 3; ++q) {
      prim->Begin(CSysPrimitive::kTriangleStrip);
      prim->SetMatrix(nullptr);
      prim->SetTexture(gWindowTexture, nullptr);
      prim->AddStrip(&gPrompt[size_t(q) * 4], 4);
      prim->Draw(k2DList, layer, 0, 0);
    }
  }
  if (gText == nullptr) return;
  CStringDic* dic = GetStringDic();
  const char* text = dic != nullptr ? dic->GetText(EventSkipTextId(), -1) : nullptr;
  gText->SetText(text != nullptr ? text : "");
  gText->AlignLines(2);
  const float width = gText->GetSize().width;
  gText->SetPosition((1280.0f - width) / 2.0f, kBandTop + (kBandBottom - kBandTop - kGlyph) / 2.0f, 0.0f);
  gText->Draw(k2DList, layer);
}

}  // namespace

void SetEventRunningQuery(bool (*query)()) { gEventRunning = query; }
bool EventScriptRunning() { return gEventRunning != nullptr ? gEventRunning() : IsEventRunning(); }

void StartEventSkipTasks() {
  gSkippable = true;
  if (gWindowTexture == nullptr) gWindowTexture = new CSysTexObj();
  if (gIconTexture == nullptr) gIconTexture = new CSysTexObj();
  gWindowTexture->Init("U_COMALLWIN00", nullptr);
  gIconTexture->Init("U_ICONCHARA00", nullptr);
  if (gText == nullptr) {
    gText = new CFontString();
    gText->glyphWidth = gText->glyphHeight = kGlyph;
    gText->colors = {kTextColor, kTextColor, kTextColor, kTextColor};
  }
  if (!TaskIsAlive(&gWorkTask)) TaskCreate(&gWorkTask, 1, &TaskWorkEventSkip, 127, nullptr, "TaskWorkEventSkip");
  if (!TaskIsAlive(&gDrawTask)) TaskCreate(&gDrawTask, 6, &TaskDrawEventSkip, 128, nullptr, "TaskDrawEventSkip");
}

void SetEventSkippable(bool on) {
  gSkippable = on;
  if (!on) SetSystemFlag(kFlagEventSkippable, 0);
}

bool IsEventSkippable() { return gSkippable; }

bool CanSkipEvent() {
  if (!GetSystemFlag(kFlagGameRunning) || GetSystemFlag(kFlagModalWindow)) return false;
  if (GetSystemFlag(kFlagMovie) && GetSystemFlag(kFlagPaused)) return true;
  return EventScriptRunning() && !GetSystemFlag(kFlagBattle) && !GetSystemFlag(kFlagNoAutoResume) &&
         GetSystemFlag(kFlagControlLock) && gSkippable && !GetWindowManager().FindWindowWithParam(false) &&
         GetSystemFlag(kFlagPaused);
}

void TaskWorkEventSkip(TaskHandle) {
  if (CanSkipEvent() && SkipPressed()) {
    SetSystemFlag(kFlagEventSkippable, 1);
    SetSystemFlag(kFlagPaused, 0);
    return;
  }
  if (GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagMiniGame) || !EventScriptRunning())
    SetSystemFlag(kFlagEventSkippable, 0);
}

int32_t EventSkipLayer() { return GetSystemFlag(kFlagMovie) ? 55 : 16; }
uint32_t EventSkipTextId() { return GetSystemFlag(kFlagMovie) ? 10302u : 10297u; }

void TaskDrawEventSkip(TaskHandle) {
  const int32_t layer = EventSkipLayer();
  gLastDraw = 0;
  if (GetSystemFlag(kFlagEventSkippable)) {
    DrawCover(layer);
    gLastDraw = 1;
  } else if (CanSkipEvent()) {
    DrawPrompt(layer);
    gLastDraw = 2;
  }
}

const SysPrimitiveVertex* EventSkipPromptVertices() {
  if (!gPromptBuilt) BuildPrompt();
  return gPrompt.data();
}

int32_t EventSkipLastDraw() { return gLastDraw; }

void ResetEventSkipForTest() {
  if (TaskIsAlive(&gWorkTask)) TaskKill(&gWorkTask);
  if (TaskIsAlive(&gDrawTask)) TaskKill(&gDrawTask);
  gWorkTask = gDrawTask = 0;
  gSkippable = false;
  gLastDraw = 0;
}
