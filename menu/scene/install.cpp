/*
 * Runs a root menu that keeps its parts hidden and ends by itself, and a message box that closes
 * when its time runs out. The screen hides its parts when it opens and shows them again when it
 * stops, because the cursor and the backdrop's sprites are shared with other menus. The box notes
 * the tick at Show; Input and Draw then each work out the time left from the same replaceable
 * clock.
 */
#include "menu/scene/install.h"

#include <cstdio>

#include "engine/timer.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_panels.h"
#include "ui/text/font/font_string.h"

namespace {

MenuClock gClock;

CSharedSprList& TimedBoxList() {
  static CSharedSprList shared;
  return shared;
}

// Ticks and rate fall back separately, so a fake clock should supply both, or the two would come
// from different sources.
uint64_t Now() { return gClock.ticks ? gClock.ticks() : TimerGetTicks(); }
float Frequency() { return gClock.frequency ? gClock.frequency() : TimerGetFrequency(); }

}  // namespace

void SetMenuClock(const MenuClock& clock) { gClock = clock; }

// ---- install screen ----

CMenuObjInstall::CMenuObjInstall(CMenuObjManager* manager)
    : CMenuObjBase(manager),
      background_(new CMenuObjComBG(manager)),
      helpBar_(new CMenuObjHelpBar(manager)),
      screenName_(new CMenuObjComName(manager)) {
  // Laid out under their class names; the captions are the screen's own.
  AddChild(background_);
  AddChild(helpBar_);
  AddChild(screenName_);
}

CMenuObjInstall::~CMenuObjInstall() {
  // The manager deletes every object it owns; only unowned parts go here.
  if (!owner()) {
    delete screenName_;
    delete helpBar_;
    delete background_;
  }
}

// Hides three sprites in the backdrop's list rather than the backdrop object. Other plain
// backdrops use that list too, so each hiding must be followed by a showing. Without an owner
// there is no cursor, and the loop skips it.
void CMenuObjInstall::ShowParts(bool show) {
  CMenuSprManager* sprites = background_->GetSprManager();
  for (int32_t id : {1000, 1001, 1002}) {
    if (CMenuSprObj* sprite = sprites->FindSprite(id)) show ? sprite->Show() : sprite->Hide();
  }
  CMenuObjCursor* cursor = owner() ? owner()->GetCursor() : nullptr;
  for (CMenuObjBase* part : {static_cast<CMenuObjBase*>(screenName_), static_cast<CMenuObjBase*>(helpBar_),
                             static_cast<CMenuObjBase*>(cursor)}) {
    if (!part) continue;
    show ? part->Show() : part->Hide();
  }
}

void CMenuObjInstall::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Cleared on each opening, so a reopened screen again waits one input frame before it finishes.
  started = false;
  ShowParts(false);
}

void CMenuObjInstall::TakeStopRequest() {
  ShowParts(true);
  CMenuObjBase::TakeStopRequest();
}

bool CMenuObjInstall::Input() {
  CMenuObjBase::Input();
  helpBar_->helpText.clear();
  if (!started) {
    started = true;
    MenuIF::Nop();
    return false;
  }
  return MenuIF::ReturnTrue();
}

CMenuObjBase* MakeInstallRoot(CMenuObjManager* manager) { return new CMenuObjInstall(manager); }

// ---- timed box ----

CMenuObjTimedMessageBox::CMenuObjTimedMessageBox(CMenuObjManager* manager) : CMenuObjMessageBox(manager) {
  // Paired with Leave in the destructor, so the shared list knows how many boxes use it.
  TimedBoxList().Join();
}

CMenuObjTimedMessageBox::~CMenuObjTimedMessageBox() { TimedBoxList().Leave(); }

CMenuSprManager* CMenuObjTimedMessageBox::GetSprManager() { return TimedBoxList().list(); }

void CMenuObjTimedMessageBox::Show() {
  CMenuObjMessageBox::Show();
  // Taken at each Show, so showing the box again restarts the full duration.
  startTime = Now();
}

void CMenuObjTimedMessageBox::Reset() {
  CMenuObjMessageBox::Reset();
  expired = false;
}

// An answer already given is not overruled by the clock, since the timeout needs result still at
// 0. The return value is false on both paths, so the owner learns the outcome from the box's
// fields.
bool CMenuObjTimedMessageBox::Input() {
  // Unanswered at zero: the box closes with answer 0 (its owner reads a
  // refusal), giving the focus back on the next frame like an answer.
  if (!closing && result == 0 && Remaining(Now()) == 0) {
    expired = true;
    closing = true;
    return false;
  }
  CMenuObjMessageBox::Input();
  return false;
}

// The fraction is cut off: with a duration of 10, half a second in gives 9, and anything past 9
// seconds gives 0, which is when the box expires. A rate of zero counts as no time elapsed. The
// tick must not lie before startTime, because the unsigned difference would wrap to a huge elapsed
// time.
int32_t CMenuObjTimedMessageBox::Remaining(uint64_t now) const {
  const float frequency = Frequency();
  const double elapsed = frequency > 0 ? double(now - startTime) / double(frequency) : 0.0;
  const double left = double(duration) - elapsed;
  const int32_t whole = left > 0 ? int32_t(left) : 0;
  return whole;
}

void CMenuObjTimedMessageBox::Draw() {
  CMenuObjMessageBox::Draw();
  const int32_t remaining = Remaining(Now());
  char text[16];
  std::snprintf(text, sizeof text, "%i", int(remaining));
  CFontString font;
  SetSpriteText(1001, text, &font, 1, false, 1, 5, 0, true, -20.0f, -42.0f);
  // The clock is read afresh here, so zero may be reached after this frame's Input still saw time
  // left. Only the mark is set; closing is left to Input.
  if (remaining == 0) expired = true;
}
