// The grade shop, root 19, which scene 4 shows after a cleared game: the
// bonuses of the grade table with their costs, bought from the grade points
// and carried over into the new game once the player confirms; there is no
// way out but confirming.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"

class CFontString;
class CMenuObjComBG;
class CMenuObjComInfo;
class CMenuObjComName;
class CMenuObjGradeShop;
class CMenuObjHelpBar;
class CMenuObjMessageBox;

// Root 19's factory for the manager's root table.
CMenuObjBase* MakeMenuObjGradeShop(CMenuObjManager* manager);

struct GradeShopEntry {
  int32_t record = 0;
  int32_t id = 0;
  std::string name;
  std::string help;
  int32_t cost = 0;
};

class CMenuObjGradeShopList : public CMenuObjBaseListScr {
 public:
  static constexpr int32_t kChoosing = 0, kWarningDue = 1, kQuestionDue = 2, kAnswerDue = 3;
  // The two records whose bonuses are warned about before the question.
  static constexpr int32_t kWarnedA = 2, kWarnedB = 4;

  CMenuObjGradeShopList(CMenuObjManager* manager, CMenuObjGradeShop* root);
  ~CMenuObjGradeShopList() override;
  const char* GetTypeName() const override { return "class CMenuObjGradeShopList"; }
  void Reset() override;
  void BeginTransition() override;
  // True once the carry-over is confirmed: the scene ends.
  bool Input() override;
  void Draw() override;
  // One entry for each grade record from 1 on.
  void Rebuild();
  // The costs of the chosen bonuses, in 64 bits.
  int64_t Spent() const;
  // The grade points' integer part.
  static int64_t Points();

  std::vector<GradeShopEntry> entries;
  int32_t state = kChoosing;
  int32_t wait = 0;

 private:
  int32_t ConfirmState() const;
  CMenuObjGradeShop* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjGradeShopRest : public CMenuObjBase {
 public:
  explicit CMenuObjGradeShopRest(CMenuObjManager* manager);
  ~CMenuObjGradeShopRest() override;
  const char* GetTypeName() const override { return "class CMenuObjGradeShopRest"; }
  void BeginTransition() override;
  void Draw() override;

  int64_t rest = 0;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjGradeShop : public CMenuObjBase {
 public:
  explicit CMenuObjGradeShop(CMenuObjManager* manager);
  ~CMenuObjGradeShop() override;
  const char* GetTypeName() const override { return "class CMenuObjGradeShop"; }
  void BeginTransition() override;
  bool Input() override;

  CMenuObjComBG* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjComInfo* info = nullptr;
  CMenuObjGradeShopList* list = nullptr;
  CMenuObjGradeShopRest* rest = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjMessageBox* messageBox = nullptr;
};
