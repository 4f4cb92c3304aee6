// The action-icon panel: its entry table, the choice of the top entry and
// the drawing of the panel, the act button's glyph and the kind's word.
#include "field/event/action_icons.h"

#include <algorithm>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/event/event_drawing.h"
#include "field/event/event_system.h"
#include "field/map/scenario.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_prompts.h"

namespace {

// Picks one prompt from a priority-sorted table and draws it as two caps, a middle, a glyph and a
// word. ActInfoShow and the work task call ActInfoRefresh, which stores the top index, its kind
// and the measured word width in gPanel. DrawPanel reads that stored choice, so a hidden entry
// leaves the screen after the next refresh. StartActInfoTasks has to run before anything can be
// drawn.
ActInfoPanel gPanel;
CFontString* gText = nullptr;
CSysTexObj* gPanelTexture = nullptr;
CSysTexObj* gGlyphTextures[3] = {};

constexpr int kPriority = 128;
constexpr float kAnchorX = 1150.0f, kAnchorY = 615.0f;
constexpr int32_t kActAction = 15;

bool LockedOut(const ActInfoEntry& e) { return (e.mode & 1) != 0 && GetSystemFlag(kFlagControlLock); }

// Entries are sorted by rising priority, so the walk from the end finds the highest one still
// eligible; priorities 10 and 20 with the 20 locked out give index 0.
int32_t TopIndex() {
  for (int32_t i = gPanel.count - 1; i >= 0; --i)
    if (!LockedOut(gPanel.entries[i])) return i;
  return -1;
}

// Each texture is created on its first use and kept for later frames; the clamp keeps an
// out-of-range icon texture inside the three slots.
CSysTexObj* GlyphTexture(const PromptGlyph& glyph) {
  const int t = std::clamp(glyph.iconTexture, 0, 2);
  if (gGlyphTextures[t] == nullptr) {
    gGlyphTextures[t] = new CSysTexObj();
    gGlyphTextures[t]->Init(GetPromptGlyphTextureName(t), nullptr);
  }
  return gGlyphTextures[t];
}

void DrawQuad(const ActInfoQuad& q, CSysTexObj* texture) {
  DrawEventQuad(texture, q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, 0xFFFFFFFFu, gPanel.layer);
}

bool ShouldDraw() {
  if (!GetSystemFlag(kFlagGameRunning) || GetSystemFlag(kFlagNoAutoResume)) return false;
  if (GetSystemFlag(kFlagBattle) && !gPanel.showInBattleAndEvents) return false;
  if (IsEventRunning() && !gPanel.showInBattleAndEvents) return false;
  return gPanel.top >= 0 && gPanel.top < kActInfoEntriesMax - 1;
}

void DrawPanel() {
  if (!ShouldDraw() || !gPanel.displayEnabled) return;
  int32_t textId = 0, style = 0;
  if (!ActInfoKindText(gPanel.kindShown, &textId, &style)) return;
  CSysPrimitive* prim = GetSysPrimitive();
  if (prim == nullptr || prim->GetVertexCapacity() == 0) return;
  const bool battle = GetSystemFlag(kFlagBattle);
  float x = kAnchorX, y = kAnchorY;
  // The default anchor stays only if both battle coordinates are negative; 900 and -1 place the
  // panel at x 900, y -1.
  if (battle && (gPanel.battleX >= 0 || gPanel.battleY >= 0)) {
    x = float(gPanel.battleX);
    y = float(gPanel.battleY);
  }
  const PromptGlyph glyph = GetActionGlyph(ActInfoGlyphAction(style, battle));
  const ActInfoLayout l = ComputeActInfoLayout(x, y, battle, style, glyph, gPanel.textWidth);
  DrawQuad(l.leftCap, gPanelTexture);
  DrawQuad(l.rightCap, gPanelTexture);
  DrawQuad(l.middle, gPanelTexture);
  DrawQuad(l.glyph, GlyphTexture(glyph));
  if (gText != nullptr) {
    gText->SetPosition(l.textX, l.textY, 0);
    gText->Draw(1, gPanel.layer);
  }
}

// Refreshing on each run picks up a change of the control lock, which no show or hide call
// announces.
void WorkTask(TaskHandle) { ActInfoRefresh(); }
void DrawTask(TaskHandle) { DrawPanel(); }

uint64_t ChangeActPos(ScriptCall* call) {
  gPanel.battleX = script::commands::IntArg(call, 0);
  gPanel.battleY = script::commands::IntArg(call, 1);
  return 0;
}

}  // namespace

const ActInfoPanel& GetActInfoPanel() { return gPanel; }

// Kinds 0 to 12 map to consecutive texts, so kind 12 gives 10030; on false both outputs are left
// untouched.
bool ActInfoKindText(int32_t kind, int32_t* textId, int32_t* style) {
  if (kind >= 0 && kind <= 12) {
    *textId = 10018 + kind;
    *style = 0;
  } else if (kind == 13) {
    *textId = 10035;
    *style = 5;
  } else if (kind == 14) {
    *textId = 10172;
    *style = 3;
  } else {
    return false;
  }
  return true;
}

void StartActInfoTasks() {
  // The handles survive the reset so that TaskIsAlive can recognise tasks from an earlier start
  // and no second pair is created.
  const TaskHandle work = gPanel.work, draw = gPanel.draw;
  gPanel = ActInfoPanel{};
  gPanel.work = work;
  gPanel.draw = draw;
  if (!TaskIsAlive(&gPanel.work) && !TaskCreate(&gPanel.work, 1, WorkTask, kPriority, nullptr, "TaskWorkActInfo"))
    gPanel.work = 0;
  if (!TaskIsAlive(&gPanel.draw) && !TaskCreate(&gPanel.draw, 6, DrawTask, kPriority, nullptr, "TaskDrawActInfo"))
    gPanel.draw = 0;
  if (gText == nullptr) gText = new CFontString();
  gText->colors = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  gText->glyphWidth = gText->glyphHeight = 30;
  // Each letter takes its own width: the action's word reads as a word.
  gText->proportional = true;
  if (gPanelTexture == nullptr) {
    gPanelTexture = new CSysTexObj();
    gPanelTexture->Init("U_USUALFIEINFO00", nullptr);
  }
}

int32_t ActInfoShow(int32_t kind, int32_t priority, int32_t mode) {
  if (gPanel.count >= kActInfoEntriesMax) return -1;
  // Fewer than 16 entries exist here, so a free id below 16 is certain: 0, 1 and 3 in use give 2.
  // Hidden ids are handed out again, so a caller must drop an id after hiding it.
  int32_t id = 0;
  for (; id < kActInfoEntriesMax; ++id) {
    bool used = false;
    for (int32_t i = 0; i < gPanel.count; ++i) used = used || gPanel.entries[i].id == id;
    if (!used) break;
  }
  gPanel.entries[gPanel.count] = {id, kind, mode, std::clamp(priority, 0, 255)};
  ++gPanel.count;
  // The stable sort leaves a new entry behind older ones of equal priority, and TopIndex reads
  // from the end: with 10, 50, 50 the later 50 shows.
  std::stable_sort(gPanel.entries, gPanel.entries + gPanel.count,
                   [](const ActInfoEntry& a, const ActInfoEntry& b) { return a.priority < b.priority; });
  ActInfoRefresh();
  return id;
}

void ActInfoHide(int32_t id) {
  if (id == -1) {
    for (ActInfoEntry& e : gPanel.entries) e = ActInfoEntry{};
    gPanel.count = 0;
    gPanel.displayEnabled = true;
    return;
  }
  for (int32_t i = 0; i < gPanel.count; ++i) {
    if (gPanel.entries[i].id != id) continue;
    std::copy(gPanel.entries + i + 1, gPanel.entries + gPanel.count, gPanel.entries + i);
    --gPanel.count;
    gPanel.entries[gPanel.count] = ActInfoEntry{};
    return;
  }
}

int32_t GetTopActInfo() {
  const int32_t top = TopIndex();
  return top < 0 ? -1 : gPanel.entries[top].id;
}

void SetActInfoEnabled(bool on) { gPanel.displayEnabled = on; }
void SetActInfoShowInEvent(bool on) { gPanel.showInBattleAndEvents = on; }
void SetActInfoDirty() { gPanel.dirty = true; }

void ActInfoRefresh() {
  gPanel.dirty = false;
  gPanel.top = TopIndex();
  // Without a top entry the last kind stays; the top index of -1 is what stops the drawing.
  if (gPanel.top != -1) gPanel.kindShown = gPanel.entries[gPanel.top].kind;
  int32_t textId = 0, style = 0;
  const bool known = gPanel.kindShown != -1 && ActInfoKindText(gPanel.kindShown, &textId, &style);
  const char* text = known ? GetTextById(uint32_t(textId)) : nullptr;
  // Each change of the entry on top is logged with its word.
  static int32_t logged = -1;
  // Entries are compared by text id, so a switch between two of the same kind logs nothing.
  const int32_t shown = gPanel.top != -1 && known ? textId : -1;
  if (shown != logged) {
    if (shown == -1)
      DebugPrintf("action icon: none\n");
    else
      DebugPrintf("action icon: kind %d, text %d \"%s\"\n", gPanel.kindShown, textId, text != nullptr ? text : "");
    logged = shown;
  }
  if (!known || gText == nullptr) return;
  gText->SetText(text != nullptr ? text : "");
  gPanel.textWidth = gText->GetSize().width;
}

int32_t ActInfoGlyphAction(int32_t style, bool battle) {
  if (style == 3) return battle ? 92 : 18;
  if (style == 5) return 22;
  return kActAction;
}

// Builds leftward from x, the right edge of the middle: with x 1150, text width 100 and a glyph 64
// wide, the middle spans 1010 to 1150 and the left cap 978 to 1010.
ActInfoLayout ComputeActInfoLayout(float x, float y, bool battle, int32_t style, const PromptGlyph& glyph,
                                   float textWidth) {
  const float g = glyph.width, t = textWidth;
  // A glyph 84 wide moves the anchor right by 50.4 - 40 = 10.4; one 400 wide would give 200 and is
  // held to 70.
  if (battle && 0.6f * g > 40.0f) x += std::min(70.0f, 0.6f * g - 40.0f);
  // Only width beyond 64 stretches the panel: 84 gives 20 * 0.6 = 12.
  const float e = std::max(0.0f, g - 64.0f) * 0.6f;
  const float inset = (style == 4 || style == 5) ? 0.0f : 15.0f;
  const float v0 = 0.0625f, v1 = 0.34375f;
  ActInfoLayout l;
  l.leftCap = {x - t - 40 - e - 32, y, x - t - 40 - e, y + 36, 0.0625f, v0, 0.3125f, v1};
  l.rightCap = {x, y, x + 32, y + 36, 0.4375f, v0, 0.6875f, v1};
  l.middle = {x - t - 40 - e, y, x, y + 36, 0.3125f, v0, 0.4375f, v1};
  const float gu0 = glyph.u, gv0 = glyph.v, gu1 = glyph.u + glyph.uSize, gv1 = glyph.v + glyph.vSize;
  // The right edge is fixed beside the text and the width grows to the left, so a wide glyph
  // doesn't run into the word; other textures get a 38.4 square.
  if (glyph.iconTexture == 2)
    l.glyph = {x - t + inset - 25.599998f - 0.6f * g,
               y,
               x - t + inset - 25.599998f,
               y + 0.6f * glyph.height,
               gu0,
               gv0,
               gu1,
               gv1};
  else
    l.glyph = {x - t - 64 + inset, y, x - t - 25.599998f + inset, y + 38.4f, gu0, gv0, gu1, gv1};
  l.textX = x - t;
  l.textY = y + 2;
  return l;
}

void RegisterActInfoCommands() { script::RegisterCommand(747, ChangeActPos); }
