/*
 * Shows a set of items as pages, one panel at a time, with input and drawing split between two
 * tasks that share one window record. OpenItemInfo, called directly or through the script command,
 * builds the panels through the installed hooks, creates the tasks and sets the state to 1. The
 * work task turns pages and moves the state to 2 on a closing button; its next unfrozen run calls
 * CloseItemInfo, which frees everything. Hooks must be installed before an open.
 */
#include "field/event/item_info.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/math.h"
#include "engine/sysflag.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "input/input.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "sound/game/script_se.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

constexpr int kWorkPriority = 128, kDrawPriority = 128;
constexpr uint32_t kConfirmBits = 0x1000 | 0x2000;
constexpr uint32_t kNextBit = input::kPadRight, kPrevBit = input::kPadLeft;
// Flag 17 holds the window too.
constexpr int kFlagHold17 = 17;
// The window draws at layer 16, or above the message windows (25) while
// one of them reports its value 5 clear.
constexpr int32_t kLayer = 16, kLayerOverMessages = 25;
// The phase is in radians and advances once per unfrozen work run, so a full blink takes about 31
// runs (2π / 0.2).
constexpr float kBlinkStart = 255.0f, kBlinkStep = 0.2f;

// The arrows: position and size in layout units, texture origin and size.
struct Arrow {
  float x, y, u, v;
};
constexpr Arrow kLeftArrow{172, 542, 0.65625f, 0.25f}, kRightArrow{1082, 542, 0.8125f, 0.25f};
// Both arrows share this size: the left one spans u 0.65625 to 0.78125 and v 0.25 to 0.6875.
constexpr float kArrowWidth = 32, kArrowHeight = 56, kArrowU = 0.125f, kArrowV = 0.4375f;

ItemInfoPanelHooks gHooks;
ItemInfoWindow gWindow;
CSysTexObj* gArrowTexture = nullptr;

// Returning early on an unchanged page keeps a wrap on a single page silent.
void TurnPage(int32_t to) {
  if (to == gWindow.current) return;
  gWindow.current = to;
  DebugPrintf("item window: page %d of %d, item %d\n", int(to + 1), int(gWindow.count), int(gWindow.pages[to].item));
  if (gWindow.count > 1) PlaySe2DOneShot("SEL_KZ5_SYS_CHANGEPAGE", 100.0f, 0.0f, 0);
}

// A press is tested before a repeat, so wrapping needs a fresh press and a held key stops at the
// ends. With three pages, a press of right on index 2 goes to 0, while a repeat there does
// nothing.
void Input() {
  gWindow.blink += kBlinkStep;
  const CSysInput& input = CSysInput::GetInstance();
  const uint32_t pressed = input.GetPressed(-1), repeat = input.GetRepeat(-1);
  if ((gWindow.mode & 1) == 0 && (pressed & kConfirmBits) != 0) gWindow.state = 2;
  const int32_t last = gWindow.count - 1;
  if (pressed & kNextBit)
    TurnPage(gWindow.current >= last ? 0 : gWindow.current + 1);
  else if (pressed & kPrevBit)
    TurnPage(gWindow.current <= 0 ? last : gWindow.current - 1);
  else if ((repeat & kNextBit) && gWindow.current < last)
    TurnPage(gWindow.current + 1);
  else if ((repeat & kPrevBit) && gWindow.current > 0)
    TurnPage(gWindow.current - 1);
}

int32_t DrawLayer() { return GetWindowManager().FindWindowWithParam(false) ? kLayerOverMessages : kLayer; }

void DrawArrow(const Arrow& a, uint32_t color, int32_t layer) {
  // Strip order: top left, bottom left, top right, bottom right.
  const SysPrimitiveVertex q[4] = {
      uw::WindowVertex(a.x, a.y, a.u, a.v, color), uw::WindowVertex(a.x, a.y + kArrowHeight, a.u, a.v + kArrowV, color),
      uw::WindowVertex(a.x + kArrowWidth, a.y, a.u + kArrowU, a.v, color),
      uw::WindowVertex(a.x + kArrowWidth, a.y + kArrowHeight, a.u + kArrowU, a.v + kArrowV, color)};
  uw::WindowStrip strip;
  strip.texture = gArrowTexture;
  strip.queue = 1;
  strip.priority = layer;
  strip.vertices = q;
  strip.count = 4;
  uw::SubmitWindowStrip(strip);
}

using script::commands::InImage;
using script::commands::IntArg;
using script::commands::PointerArg;
using script::commands::Readable;

// start_item_infomation (ids, count): the ids are read from script memory
// until eight distinct pages are found or the memory ends.
uint64_t StartItemInfomation(ScriptCall* call) {
  const uint64_t address = PointerArg(call, 0);
  const int32_t count = IntArg(call, 1);
  int32_t ids[kItemInfoPages] = {};
  int32_t found = 0;
  for (int32_t i = 0; i < count && found < kItemInfoPages; ++i) {
    const uint64_t at = address + uint64_t(i) * 4;
    const uint8_t* p = Readable(call, at, 4);
    if (p == nullptr) break;
    const int32_t id = int32_t(InImage(call, at) ? base::LoadU32BE(p) : base::LoadU32LE(p));
    // Skipped ids use no slot, so 1, 1, 0, 2 yields the two pages 1 and 2.
    if (id <= 0 || std::find(ids, ids + found, id) != ids + found) continue;
    ids[found++] = id;
  }
  return script::commands::BoolResult(OpenItemInfo(ids, found, 0));
}

}  // namespace

// Replace the hooks only while the window is closed, since its panels are drawn and freed through
// whichever hooks are current.
void SetItemInfoPanelHooks(const ItemInfoPanelHooks& hooks) { gHooks = hooks; }
const ItemInfoPanelHooks& GetItemInfoPanelHooks() { return gHooks; }
const ItemInfoWindow& GetItemInfoWindow() { return gWindow; }

// Resets the record without killing tasks or freeing panels, so an open window must go through
// CloseItemInfo first.
void InitItemInfo() { gWindow = ItemInfoWindow{}; }

bool OpenItemInfo(const int32_t* items, int32_t count, uint32_t mode) {
  if (IsItemInfoOpen() || gWindow.state != 0 || items == nullptr || !gHooks.create) return false;
  int32_t pages = 0;
  for (int32_t i = 0; i < count && pages < kItemInfoPages; ++i) {
    const int32_t id = items[i];
    if (id <= 0) continue;
    bool shown = false;
    for (int32_t j = 0; j < pages; ++j) shown = shown || gWindow.pages[j].item == id;
    if (shown) continue;
    void* panel = gHooks.create(id);
    if (panel == nullptr) continue;
    gWindow.pages[pages++] = {id, panel};
  }
  if (pages == 0) return false;
  // Set before the tasks are created, because CloseItemInfo frees panels by this count if a
  // creation fails.
  gWindow.count = pages;
  gArrowTexture = new CSysTexObj();
  gArrowTexture->Init("U_COMALLSCR", nullptr);
  gWindow.blink = kBlinkStart;
  if (!TaskCreate(&gWindow.work, 1, TaskWorkItemInfomation, kWorkPriority, nullptr, "TaskWorkItemInfomation") ||
      !TaskCreate(&gWindow.draw, 6, TaskDrawItemInfomation, kDrawPriority, nullptr, "TaskDrawItemInfomation")) {
    CloseItemInfo();
    return false;
  }
  gWindow.mode = mode;
  gWindow.state = 1;
  gWindow.current = 0;
  std::string shown;
  for (int32_t i = 0; i < pages; ++i) shown += " " + std::to_string(gWindow.pages[i].item);
  DebugPrintf("item window: open with %d pages:%s\n", int(pages), shown.c_str());
  return true;
}

// Also undoes a half-finished open, where the state is still 0 and no close is logged. Clearing
// the texture pointer and the count keeps a second call from freeing anything twice.
void CloseItemInfo() {
  if (gWindow.state != 0) DebugPrintf("item window: closed\n");
  TaskKill(&gWindow.work);
  TaskKill(&gWindow.draw);
  gWindow.work = gWindow.draw = 0;
  if (gArrowTexture) {
    gArrowTexture->Release();
    delete gArrowTexture;
    gArrowTexture = nullptr;
  }
  for (int32_t i = 0; i < gWindow.count; ++i) {
    if (gHooks.destroy && gWindow.pages[i].panel) gHooks.destroy(gWindow.pages[i].panel);
    gWindow.pages[i] = ItemInfoPage{};
  }
  gWindow.count = 0;
  gWindow.current = 0;
  gWindow.mode = 0;
  gWindow.state = 0;
}

bool IsItemInfoOpen() { return TaskIsAlive(&gWindow.work); }

void TaskWorkItemInfomation(TaskHandle) {
  // These flags hold back a pending close as well as input and the blink.
  if (GetSystemFlag(kFlagPaused) || GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagHold17) ||
      GetSystemFlag(kFlagMapLoading))
    return;
  if (gWindow.state == 1)
    Input();
  else
    CloseItemInfo();
}

uint32_t ItemInfoArrowAlpha(float phase) {
  // Phase 0 gives 256, clamped to 255; a quarter turn gives about 128 and a half turn 0.
  const float a = std::trunc(FastCos(phase) * 128.0f + 128.0f);
  return uint32_t(std::clamp(a, 0.0f, 255.0f));
}

void TaskDrawItemInfomation(TaskHandle) {
  // Unlike the work task, drawing stops only for map loading among the flags, so a paused window
  // stays visible with its arrows at a steady alpha.
  if (GetSystemFlag(kFlagMapLoading) || gWindow.state != 1 || gWindow.count == 0) return;
  const ItemInfoPage& page = gWindow.pages[gWindow.current];
  const int32_t layer = DrawLayer();
  if (gHooks.draw && page.panel) gHooks.draw(page.panel, layer);
  if (gWindow.count <= 1) return;
  // Alpha fills the top byte over white: 128 gives 0x80FFFFFF.
  const uint32_t color = (ItemInfoArrowAlpha(gWindow.blink) << 24) | 0xFFFFFFu;
  // Arrows follow position and ignore the wrap: of three pages, the first shows right, the middle
  // both, the last left.
  if (gWindow.current < gWindow.count - 1) DrawArrow(kRightArrow, color, layer);
  if (gWindow.current > 0) DrawArrow(kLeftArrow, color, layer);
}

void RegisterItemInfoCommands() { script::RegisterCommand(909, StartItemInfomation); }
