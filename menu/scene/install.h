// The install screen (root menu 26), the empty template menu object and the
// timed yes/no box. There is nothing to install: the screen finishes on its
// second input frame. The timed box shows the whole seconds left on sprite
// 1001; unanswered at zero it marks itself expired and closes with answer 0.
#pragma once
#include <cstdint>

#include "menu/framework/menu_obj.h"
#include "menu/system/message_box.h"

class CMenuObjComBG;
class CMenuObjComName;
class CMenuObjHelpBar;

class CMenuObjInstall : public CMenuObjBase {
 public:
  explicit CMenuObjInstall(CMenuObjManager* manager);
  ~CMenuObjInstall() override;
  const char* GetTypeName() const override { return "class CMenuObjInstall"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;

  CMenuObjComBG* background() const { return background_; }
  CMenuObjHelpBar* helpBar() const { return helpBar_; }
  CMenuObjComName* screenName() const { return screenName_; }
  bool started = false;

 private:
  void ShowParts(bool show);

  CMenuObjComBG* background_;
  CMenuObjHelpBar* helpBar_;
  CMenuObjComName* screenName_;
};

class CMenuObjTemp : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjTemp"; }
  bool Input() override {
    CMenuObjBase::Input();
    return false;
  }
};

class CMenuObjTimedMessageBox : public CMenuObjMessageBox {
 public:
  explicit CMenuObjTimedMessageBox(CMenuObjManager* manager);
  ~CMenuObjTimedMessageBox() override;
  const char* GetTypeName() const override { return "class CMenuObjTimedMessageBox"; }
  // The timed boxes share a list of their own.
  CMenuSprManager* GetSprManager() override;
  void Show() override;
  void Reset() override;
  bool Input() override;
  void Draw() override;
  // Whole seconds left (0 at the least) at tick `now`.
  int32_t Remaining(uint64_t now) const;

  bool expired = false;
  uint64_t startTime = 0;
  uint32_t duration = 0;  // whole seconds, written by the owner
};

// The clock the timed box reads (performance-counter ticks and their rate);
// tests install a fake one, null restores the timer.
struct MenuClock {
  uint64_t (*ticks)() = nullptr;
  float (*frequency)() = nullptr;
};
void SetMenuClock(const MenuClock& clock);

// The install root with its parts, for the menu manager's root table.
CMenuObjBase* MakeInstallRoot(CMenuObjManager* manager);
