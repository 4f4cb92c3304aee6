// The battle menu's result-screen panels: the grade list (the rows that
// make up the battle's grade, scrolled by the wheel although it never has
// the focus), the cooking panel (the held cooking direction and its prompt)
// and the help bar (the result screen's prompt rows). The battle's result
// screen shows, fills and hides them through the BtlMenu* functions.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"

class CFontString;

class CMenuObjBtlGrade : public CMenuObjBaseListScr {
 public:
  static constexpr int32_t kVisibleRows = 8;
  explicit CMenuObjBtlGrade(CMenuObjManager* manager);
  ~CMenuObjBtlGrade() override;
  const char* GetTypeName() const override { return "class CMenuObjBtlGrade"; }
  void BeginTransition() override;
  bool Input() override;
  // Scrolls on its own while shown and the game is not paused.
  void UpdateTransition() override;
  void Draw() override;
  // The rows emptied and the item count 0.
  void Clear();
  // A row appended and the item count updated.
  void AddRow(const char* label, const char* value);

  std::vector<std::pair<std::string, std::string>> rows;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjBtlCook : public CMenuObjBase {
 public:
  static constexpr int32_t kPromptId = 9998, kSecondPromptId = 9999;
  explicit CMenuObjBtlCook(CMenuObjManager* manager);
  ~CMenuObjBtlCook() override;
  const char* GetTypeName() const override { return "class CMenuObjBtlCook"; }
  // Finds the prompt sprites: the one at (6, 12) becomes 9998, the one at
  // (64, 13) 9999; the frame is 1101.
  void BeginTransition() override;
  // The first held of the cooking directions up, down, left and right.
  void UpdateTransition() override;
  // The held shortcut's cook icon, the prompt, and its recipe's name and
  // effect, greyed when its cook cannot cook it now.
  void Draw() override;
  // The prompt: the four direction glyphs on the keyboard or mouse, the
  // pad's direction glyph on a pad, then text 30408 and the cook glyph.
  static std::string PromptText(int32_t deviceKind);

  int32_t direction = -1;  // -1 none, 0 up, 1 down, 2 left, 3 right
  CMenuSprObj* prompt = nullptr;
  CMenuSprObj* frame = nullptr;
  CMenuSprObj* prompt2 = nullptr;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjBtlHelp : public CMenuObjBase {
 public:
  explicit CMenuObjBtlHelp(CMenuObjManager* manager);
  ~CMenuObjBtlHelp() override;
  const char* GetTypeName() const override { return "class CMenuObjBtlHelp"; }
  void BeginTransition() override;
  void Draw() override;
  // How far a row's frames widen to the left on the keyboard or mouse: the
  // widest glyph's width less 40, within 0..90.
  static float Widening(float widestGlyph);

  uint8_t gradeRowOn = 0, confirmRowOn = 0;

 private:
  std::unique_ptr<CFontString> font_;
};
