// The strategy screens of the camp menu. Root 8 shows the four strategy
// shortcuts the battle switches between and assigns strategies to the first
// three; from a shortcut the player opens the formation editor (root 10),
// which moves each member's point inside the left half of a unit disc, or
// the operations grid (root 9), eight behaviour options per member with an
// option list, the strategy's renaming and its defaults. Each editor gets
// the strategy's list index in its page value and returns to the shortcut.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/state/pc_status.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"
#include "menu/panels/chara_status.h"

class CFontString;
class CMenuObjComBG;
class CMenuObjComInfo;
class CMenuObjComName;
class CMenuObjHelpBar;
class CMenuObjStraCommand;
class CMenuObjStraMarch;
class CMenuObjStraOparation;

// The roots' factories for the manager's root table (8, 10 and 9).
CMenuObjBase* MakeMenuObjStraCommand(CMenuObjManager* manager);
CMenuObjBase* MakeMenuObjStraMarch(CMenuObjManager* manager);
CMenuObjBase* MakeMenuObjStraOparation(CMenuObjManager* manager);

// Confirm and cancel on the strategy screens count on the menu input device
// and, during a battle (system flag 2), on player 1's device as well.
bool StrategyActionPressed(int32_t action);
bool StrategyActionReleased(int32_t action);
// What those tests and the formation editor's analog reading use of the
// binding manager (tests put their own in; null restores the defaults).
struct StrategyInputHooks {
  bool (*firstPlayerPressed)(int32_t action) = nullptr;
  bool (*firstPlayerReleased)(int32_t action) = nullptr;
  // The analog value 0..1 of an action on the menu input device.
  float (*analog)(int32_t action) = nullptr;
};
void SetStrategyInputHooks(const StrategyInputHooks& hooks);

// A formation point brought into the allowed area: onto the unit circle
// when outside it, then x at most -0.2 (and y back onto the rim when the
// cap left the point outside); a coordinate that is not a finite number
// counts as 0.
game::state::FormationPoint ClampFormationPoint(game::state::FormationPoint p);
// Whether a row of the operations grid is locked (row 6 before the
// over-limit, row 7 before event bit 1906; neither with system flag 28).
bool StrategyRowLocked(int32_t row);

// ---- root 8: the strategy shortcuts ----------------------------------------------------

struct StrategyEntry {
  int32_t key = 0;  // list index
  std::string name;
  std::string help;
};

class CMenuObjStraCommandShortCut : public CMenuObjBaseList {
 public:
  CMenuObjStraCommandShortCut(CMenuObjManager* manager, CMenuObjStraCommand* root);
  ~CMenuObjStraCommandShortCut() override;
  const char* GetTypeName() const override { return "class CMenuObjStraCommandShortCut"; }
  void Reset() override;
  // Keeps the cursor from the last visit.
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;

 private:
  CMenuObjStraCommand* root_;
  std::unique_ptr<CFontString> font_;
  // The glyph texture each direction sprite is bound to.
  std::string glyphTextures_[4];
};

class CMenuObjStraCommandList : public CMenuObjBaseListScr {
 public:
  CMenuObjStraCommandList(CMenuObjManager* manager, CMenuObjStraCommand* root);
  ~CMenuObjStraCommandList() override;
  const char* GetTypeName() const override { return "class CMenuObjStraCommandList"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  // The cursor onto the entry of a list index (entry 0 when none).
  void PointAtKey(int32_t key);

  std::vector<StrategyEntry> entries;
  int32_t assignSlot = 0;

 private:
  CMenuObjStraCommand* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjStraCommand : public CMenuObjBase {
 public:
  explicit CMenuObjStraCommand(CMenuObjManager* manager);
  ~CMenuObjStraCommand() override;
  const char* GetTypeName() const override { return "class CMenuObjStraCommand"; }
  bool Input() override;
  void UpdateTransition() override;
  void SetInfo(const std::string& name, const std::string& help);

  CMenuObjComBG* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjStraCommandShortCut* shortcut = nullptr;
  CMenuObjStraCommandList* list = nullptr;
  CMenuObjComInfo* info = nullptr;
};

// ---- root 10: the formation editor ---------------------------------------------------

class CMenuObjStraMarchCharaOne : public CMenuObjBaseCharaStatus {
 public:
  explicit CMenuObjStraMarchCharaOne(CMenuObjManager* manager);
  ~CMenuObjStraMarchCharaOne() override;
  const char* GetTypeName() const override { return "class CMenuObjStraMarchCharaOne"; }
  CMenuSprManager* GetSprManager() override;
  void BeginTransition() override;
  void UpdateTransition() override;
  void Draw() override;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjStraMarchCharaList : public CMenuObjBase {
 public:
  CMenuObjStraMarchCharaList(CMenuObjManager* manager, CMenuObjStraMarch* root);
  ~CMenuObjStraMarchCharaList() override;
  const char* GetTypeName() const override { return "class CMenuObjStraMarchCharaList"; }
  void BeginTransition() override;
  bool Input() override;
  // Left and right switch the edited member (the edit field calls it).
  void SwitchMember();
  int32_t Members() const;

  CMenuObjStraMarchCharaOne* panels[4] = {};
  int32_t cursor = 0;

 private:
  void PointAtPanel();
  CMenuObjStraMarch* root_;
};

class CMenuObjStraMarchEdit : public CMenuObjBase {
 public:
  CMenuObjStraMarchEdit(CMenuObjManager* manager, CMenuObjStraMarch* root);
  const char* GetTypeName() const override { return "class CMenuObjStraMarchEdit"; }
  bool Input() override;
  void Draw() override;

  int32_t member = 0;

 private:
  CMenuObjStraMarch* root_;
};

class CMenuObjStraMarchExt : public CMenuObjBase {
 public:
  explicit CMenuObjStraMarchExt(CMenuObjManager* manager);
  ~CMenuObjStraMarchExt() override;
  const char* GetTypeName() const override { return "class CMenuObjStraMarchExt"; }
  void Draw() override;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjStraMarch : public CMenuObjBase {
 public:
  explicit CMenuObjStraMarch(CMenuObjManager* manager);
  ~CMenuObjStraMarch() override;
  const char* GetTypeName() const override { return "class CMenuObjStraMarch"; }
  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;

  CMenuObjComBG* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjStraMarchEdit* edit = nullptr;
  CMenuObjStraMarchExt* ext = nullptr;
  CMenuObjStraMarchCharaList* members = nullptr;
};

// ---- root 9: the operations grid ---------------------------------------------------------

struct StrategyOption {
  int32_t number = 0;
  int32_t id = 0;
  std::string name;
  std::string help;
  int32_t mask = 0;
};

class CMenuObjStraOparationSelect : public CMenuObjBase {
 public:
  explicit CMenuObjStraOparationSelect(CMenuObjManager* manager);
  ~CMenuObjStraOparationSelect() override;
  const char* GetTypeName() const override { return "class CMenuObjStraOparationSelect"; }
  void Draw() override;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjStraOparationParam : public CMenuObjBase {
 public:
  CMenuObjStraOparationParam(CMenuObjManager* manager, CMenuObjStraOparation* root);
  ~CMenuObjStraOparationParam() override;
  const char* GetTypeName() const override { return "class CMenuObjStraOparationParam"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  // The party position of the cell.
  int32_t Member() const { return firstColumn + column; }

  int32_t firstColumn = 0, column = 0, row = 0;
  float arrowPhase = 0;

 private:
  // True when a click on a scroll arrow used the confirm press.
  bool Mouse(int32_t n);
  void Keys(int32_t n);
  CMenuObjStraOparation* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjStraOparationList : public CMenuObjBaseListScr {
 public:
  CMenuObjStraOparationList(CMenuObjManager* manager, CMenuObjStraOparation* root);
  ~CMenuObjStraOparationList() override;
  const char* GetTypeName() const override { return "class CMenuObjStraOparationList"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  // The options of `kind` the member may take, and the cursor on the
  // cell's current option.
  void Build();

  std::vector<StrategyOption> entries;
  int32_t member = 0;
  int32_t kind = 0;

 private:
  CMenuObjStraOparation* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjStraOparation : public CMenuObjBase {
 public:
  explicit CMenuObjStraOparation(CMenuObjManager* manager);
  ~CMenuObjStraOparation() override;
  const char* GetTypeName() const override { return "class CMenuObjStraOparation"; }
  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;
  void SetInfo(const std::string& name, const std::string& help);

  CMenuObjComBG* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjStraOparationSelect* title = nullptr;
  CMenuObjStraOparationParam* grid = nullptr;
  CMenuObjComInfo* info = nullptr;
  CMenuObjStraOparationList* list = nullptr;
};

// The name text of a strategy option cell (a locked row shows 30433).
std::string StrategyOptionName(int32_t position, int32_t strategy, int32_t row);
