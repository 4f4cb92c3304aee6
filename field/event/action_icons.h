// The action-icon panel at the lower right of the screen: the act button's
// glyph and a word for what it does. Sources (scopes, the battle) add
// entries with a priority; the panel shows the highest one. An entry whose
// mode has bit 0 stands aside while control is locked.
#pragma once
#include <cstdint>

#include "engine/task.h"
#include "ui/text/prompt_glyph.h"

constexpr int32_t kActInfoEntriesMax = 16;

struct ActInfoEntry {
  int32_t id = -1;
  int32_t kind = 0;
  int32_t mode = 0;
  int32_t priority = 0;
};

struct ActInfoPanel {
  ActInfoEntry entries[kActInfoEntriesMax];
  int32_t count = 0;
  int32_t top = -1;        // index of the entry shown
  int32_t kindShown = -1;  // its kind
  float textWidth = 0.0f;
  int32_t layer = 0;
  int32_t battleX = 1150, battleY = 615;
  bool showInBattleAndEvents = false;
  bool displayEnabled = true;
  bool dirty = false;
  TaskHandle work = 0, draw = 0;
};
const ActInfoPanel& GetActInfoPanel();

// The text id and the style of an icon kind; false for kinds without one.
bool ActInfoKindText(int32_t kind, int32_t* textId, int32_t* style);

// Start-up: empties the table and starts "TaskWorkActInfo" and
// "TaskDrawActInfo" (declared with the other start-ups).
// The new entry's id, or -1 when 16 entries exist.
int32_t ActInfoShow(int32_t kind, int32_t priority, int32_t mode);
// Removes the entry with that id; -1 empties the table and switches the
// display back on.
void ActInfoHide(int32_t id);
// The id of the entry the panel shows, -1 when none.
int32_t GetTopActInfo();
void SetActInfoEnabled(bool on);
void SetActInfoShowInEvent(bool on);
// Marks the panel for a refresh on the next run of its work task.
void SetActInfoDirty();
// One run of the work task: picks the top entry and measures its text.
void ActInfoRefresh();

// Where the panel's pieces go for an anchor, the shown action's glyph
// record (width, height, icon texture) and the text width, in layout units.
struct ActInfoQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};
struct ActInfoLayout {
  ActInfoQuad leftCap, rightCap, middle, glyph;
  float textX, textY;
};
ActInfoLayout ComputeActInfoLayout(float x, float y, bool battle, int32_t style, const PromptGlyph& glyph,
                                   float textWidth);
// The action whose glyph a style shows.
int32_t ActInfoGlyphAction(int32_t style, bool battle);

// change_act_pos (747).
void RegisterActInfoCommands();
