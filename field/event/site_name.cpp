// The site name display: records, showing, the fade schedule and hiding.
#include "field/event/site_name.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "ui/text/text_language.h"

namespace {

// Scripts register site records, then show one by index, and two tasks run the display from there.
// The work task advances a frame counter and moves each alpha once its start frame has passed; the
// draw task hands the same state to the draw hook. The name element's alpha steers the whole: when
// it is full the display may finish, and when it is back at 0 the display ends. Showing takes the
// control lock and ending gives it back.
SiteNameDisplay gDisplay;
SiteNameHooks gHooks;

constexpr int kFlagEventSkipping = 30;
constexpr int kPriority = 128;
// A full fade of 255 takes 51 frames in either direction.
constexpr int32_t kStep = 5;

// Parameter words.
constexpr int kMapStart = 10, kMapMaxAlpha = 23, kSecondStart = 24, kNameStart = 32;

void WorkTask(TaskHandle) { SiteNameWorkFrame(); }

// These flags stop only the drawing; the work task does not look at them and keeps counting.
void DrawTask(TaskHandle) {
  if (!GetSystemFlag(kFlagGameRunning) || GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagNoAutoResume)) return;
  if (gHooks.draw) gHooks.draw(gDisplay);
}

// The counter is reset here and not in ShowSiteName, so each display has to end through this
// function for the next to start at frame 0.
void EndDisplay() {
  TaskKill(&gDisplay.work);
  TaskKill(&gDisplay.draw);
  gDisplay.work = gDisplay.draw = 0;
  gDisplay.counter = 0;
  if (gHooks.release) gHooks.release();
  SetSystemFlag(kFlagControlLock, 0);
  gDisplay.shown = false;
}

// A negative maximum is raised to 0 because std::clamp needs its low bound not above its high one.
// With a maximum of 128, 125 steps to 128 and not 130.
int32_t Step(int32_t alpha, int32_t step, int32_t max) { return std::clamp(alpha + step, 0, std::max(max, 0)); }

using script::commands::InImage;
using script::commands::IntArg;
using script::commands::PointerArg;
using script::commands::Readable;

uint64_t SetSiteNameParam(ScriptCall* call) {
  const uint64_t at[3] = {PointerArg(call, 0), PointerArg(call, 1), PointerArg(call, 2)};
  const uint8_t* block = Readable(call, at[0], kSiteParamSize);
  const uint8_t* a = Readable(call, at[1], kSiteExtraASize);
  const uint8_t* b = Readable(call, at[2], kSiteExtraBSize);
  // Nothing is stored unless all three blocks can be read. Only the parameter words are converted
  // to host order; the two extra blocks are copied as raw bytes.
  if (!block || !a || !b) return 0;
  SiteRecord record;
  if (!ReadSiteParams(block, InImage(call, at[0]), &record.params)) return 0;
  std::memcpy(record.extraA, a, kSiteExtraASize);
  std::memcpy(record.extraB, b, kSiteExtraBSize);
  return AddSiteRecord(record) ? 1 : 0;
}

uint64_t SetTown(ScriptCall* call) {
  ShowSiteName(IntArg(call, 0));
  return 0;
}

uint64_t DeleteSiteName(ScriptCall*) {
  HideSiteName();
  return 0;
}

}  // namespace

float SiteParams::Float(int word) const {
  float f;
  std::memcpy(&f, &words[word], 4);
  return f;
}

bool ReadSiteParams(const uint8_t* block, bool bigEndian, SiteParams* out) {
  // The load hook and the log take the code as a C string, so it must end inside its own 32 bytes.
  if (std::memchr(block, 0, kSiteCodeSize) == nullptr) return false;
  std::memcpy(out->code, block, kSiteCodeSize);
  for (size_t w = kSiteCodeSize / 4; w < kSiteParamSize / 4; ++w)
    out->words[w] = int32_t(bigEndian ? base::LoadU32BE(block + w * 4) : base::LoadU32LE(block + w * 4));
  return true;
}

void SetSiteNameHooks(const SiteNameHooks& hooks) { gHooks = hooks; }
SiteNameDisplay* GetSiteNameDisplay() { return &gDisplay; }

bool AddSiteRecord(const SiteRecord& record) {
  if (int32_t(gDisplay.records.size()) >= kSiteRecordsMax) return false;
  gDisplay.records.push_back(record);
  return true;
}

bool ShowSiteName(int32_t index) {
  if (index < 0 || index >= int32_t(gDisplay.records.size())) return false;
  gDisplay.current = index;
  // While shown, only the index changes: the loaded assets, counter and alphas stay, and the next
  // work frame uses the new site's start frames.
  if (gDisplay.shown) return true;
  gDisplay.shown = true;
  if (gHooks.load) gHooks.load(gDisplay.records[size_t(index)].params.code);
  gDisplay.mapAlpha = gDisplay.nameAlpha = gDisplay.secondAlpha = 0;
  gDisplay.letterAlpha.fill(0);
  gDisplay.finishing = false;
  if (!TaskCreate(&gDisplay.work, 1, WorkTask, kPriority, &gDisplay, "TaskWorkSiteName")) gDisplay.work = 0;
  if (!TaskCreate(&gDisplay.draw, 6, DrawTask, kPriority, &gDisplay, "TaskDrawSiteName")) gDisplay.draw = 0;
  SetSystemFlag(kFlagControlLock, 1);
  return true;
}

void HideSiteName() {
  // Without this test a stray call would release assets that were not loaded and clear a control
  // lock taken by someone else.
  if (gDisplay.shown) EndDisplay();
}

void SiteNameWorkFrame() {
  if (!gDisplay.shown) return;
  // The skip is checked before the pause, so it ends the display even while paused.
  if (GetSystemFlag(kFlagEventSkipping)) {
    HideSiteName();
    return;
  }
  if (GetSystemFlag(kFlagPaused)) return;
  const bool animating = gHooks.modelAnimating && gHooks.modelAnimating();
  // The direction is chosen before this frame can set finishing, so the fade-out starts a frame
  // later at the earliest. With name start 10, frame 61 reaches 255 and frame 62 drops to 250 if
  // the model is still.
  const int32_t s = gDisplay.finishing && !animating ? -kStep : kStep;
  ++gDisplay.counter;
  if (gHooks.updateModel) gHooks.updateModel();
  const int32_t* w = gDisplay.records[size_t(gDisplay.current)].params.words;
  if (gDisplay.counter > w[kMapStart]) gDisplay.mapAlpha = Step(gDisplay.mapAlpha, s, w[kMapMaxAlpha]);
  if (gDisplay.counter > w[kNameStart]) {
    gDisplay.nameAlpha = Step(gDisplay.nameAlpha, s, 255);
    if (gDisplay.nameAlpha == 255) gDisplay.finishing = true;
  }
  const SiteLetterTable& table = GetSiteLetterTable(GetTextLanguage());
  const SiteLetters letters = SiteLettersOf(table, gDisplay.current);
  for (int32_t i = letters.first; i < letters.first + letters.count; ++i) {
    if (gDisplay.counter <= table.pieces[size_t(i)].start) continue;
    // Alphas are indexed by piece of the whole table, not by letter of the site, so sites with
    // separate ranges do not share them.
    int32_t& alpha = gDisplay.letterAlpha[size_t(i)];
    const bool hidden = alpha == 0;
    alpha = Step(alpha, s, 255);
    if (hidden && alpha > 0)
      DebugPrintf("site name %s: letter %d of %d shows\n", gDisplay.records[size_t(gDisplay.current)].params.code,
                  i - letters.first + 1, letters.count);
  }
  if (gDisplay.counter > w[kSecondStart]) gDisplay.secondAlpha = Step(gDisplay.secondAlpha, s, 255);
  if (s < 0 && gHooks.setModelAlpha) gHooks.setModelAlpha(float(gDisplay.nameAlpha) / 255.0f);
  // The finishing test is needed because the name's alpha is also 0 before its start frame.
  if (gDisplay.finishing && gDisplay.nameAlpha == 0) EndDisplay();
}

void ResetSiteNames() {
  // The display must end before the records go, since a work frame indexes them by the current
  // site.
  HideSiteName();
  gDisplay.records.clear();
  gDisplay.current = 0;
}

void RegisterSiteNameCommands() {
  script::RegisterCommand(274, SetSiteNameParam);
  script::RegisterCommand(275, DeleteSiteName);
  script::RegisterCommand(316, SetTown);
}
