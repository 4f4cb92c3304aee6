// The configuration screen, root 20: one scrolling list of 26 option rows
// (choices among labels, sliders from 0 to 10, actions), an info panel with
// the row's title and description, and the pages the action rows open: the
// key configuration, the video configuration and the screen position. It is
// reached from the camp menu (a change of root, so there is a node to go
// back to) or as menu scene 13 from the title and from scripts (none). The
// option values live in the game settings; the screen reads and writes them
// through the menu facade only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"

class CFontString;
class CMenuObjBindingMessageBox;
class CMenuObjComBG;
class CMenuObjComInfo;
class CMenuObjComName;
class CMenuObjConfig;
class CMenuObjConfigKeyPC;
class CMenuObjConfigVideo;
class CMenuObjHelpBar;
class CMenuObjMessageBox;
class CMenuObjTimedMessageBox;

// Root 20's factory for the manager's root table.
CMenuObjBase* MakeMenuObjConfig(CMenuObjManager* manager);

// One option row.
struct ConfigOption {
  static constexpr int32_t kChoice = 0, kSlider = 1, kAction = 2;
  std::string title;
  std::string description;
  std::vector<std::string> labels;  // 0 to 4
  int32_t editValue = 0;            // the label the cursor is on, not applied yet
  int32_t committedValue = 0;       // the label applied
  int32_t action = 0;               // the row number
  int32_t kind = kChoice;
  int32_t sliderValue = 0;  // 0..10
  bool enabled = true;
};

// The rows' count, the visible rows and the rows' actions.
constexpr int32_t kConfigRowCount = 26;
constexpr int32_t kConfigVisibleRows = 8;
constexpr int32_t kConfigRowKeys = 4, kConfigRowVideo = 5, kConfigRowScreen = 23, kConfigRowStore = 24,
                  kConfigRowReset = 25;

// The row's kind and whether it is one of the sliders 6..12.
int32_t ConfigRowKind(int32_t row);
// The value the row reads from the settings (0 for the action rows).
int32_t ReadConfigRow(int32_t row);
// Applies a choice row's label or a slider row's value.
void WriteConfigRow(int32_t row, int32_t value);

class CMenuObjConfigList : public CMenuObjBaseListScr {
 public:
  CMenuObjConfigList(CMenuObjManager* manager, CMenuObjConfig* root);
  ~CMenuObjConfigList() override;
  const char* GetTypeName() const override { return "class CMenuObjConfigList"; }
  void Reset() override;
  void BeginTransition() override;
  void TakeStopRequest() override;
  // True only in the finish case (the scene closes).
  bool Input() override;
  void UpdateTransition() override;
  void Draw() override;

  // Rebuilds the rows from the table and the current settings.
  void BuildOptions();
  // Moves the row's editValue one step at a time towards `label`, with the
  // cursor sound for every step.
  void StepEditValueTo(int32_t row, int32_t label);

  std::vector<ConfigOption> options;
  bool titleMode = false;
  bool pointerOnLabel = false;
  bool storePageOpened = false;

 private:
  // Confirm pressed, and with the mouse only over a label.
  bool Confirmed() const;
  void Act(ConfigOption& o, bool confirm);
  void HelpText();
  // The label frame's hit box {left, top, width, height} in screen space.
  bool LabelBox(int32_t visibleRow, int32_t label, float box[4]);
  void PointCursor();

  CMenuObjConfig* root_;
  std::unique_ptr<CFontString> font_;
};

// The screen-position page: the scene's offset moved by the pad's
// directions, kept within -48..48 and -24..24.
class CMenuObjConfigScreen : public CMenuObjBase {
 public:
  CMenuObjConfigScreen(CMenuObjManager* manager, CMenuObjConfig* root);
  ~CMenuObjConfigScreen() override;
  const char* GetTypeName() const override { return "class CMenuObjConfigScreen"; }
  // Every sprite moved by (-112, -44) after the layout.
  void ApplyLayout(const uint8_t* image, size_t size) override;
  bool Input() override;
  void Draw() override;

 private:
  CMenuObjConfig* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjConfig : public CMenuObjBase {
 public:
  explicit CMenuObjConfig(CMenuObjManager* manager);
  ~CMenuObjConfig() override;
  const char* GetTypeName() const override { return "class CMenuObjConfig"; }
  // The pages and boxes hidden, the header on the configuration.
  void BeginTransition() override;
  // Hands the focus to the list.
  bool Input() override;

  // The help line's text.
  void SetHelp(int32_t textId);
  // There is a node to go back to (the camp menu opened the screen).
  bool HasReturnNode() const { return returnNode != nullptr; }

  CMenuObjComBG* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjConfigList* list = nullptr;
  CMenuObjComInfo* info = nullptr;
  CMenuObjConfigKeyPC* keys = nullptr;
  CMenuObjConfigVideo* video = nullptr;
  CMenuObjConfigScreen* screen = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjMessageBox* messageBox = nullptr;
  CMenuObjBindingMessageBox* bindingBox = nullptr;
  CMenuObjTimedMessageBox* timedBox = nullptr;
};

// The screen-name key of the configuration.
constexpr int32_t kConfigHeaderKind = 15;
// The text of an id, "" without one.
const char* ConfigText(int32_t id);
// The index of the help bar's button under the pointer (0-based), -1 for none.
int32_t ConfigHelpBarHover(const CMenuObjHelpBar* bar);
