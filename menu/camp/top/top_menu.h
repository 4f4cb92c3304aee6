// The camp top menu, root 1: a row of nine entries (arts, equipment, items,
// skills, strategy, cooking, status, library, system), the party as member
// panels, money and play times, the place name with its weather icon, the
// screen-name header, the highlighted entry's name and a help line. The
// player picks a member for a member screen, opens the item, strategy and
// cooking screens, the library row of books or the system row (save, load,
// configuration, return to title), rearranges the party or changes its
// leader, or leaves the menu with cancel.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "menu/framework/menu_obj.h"
#include "menu/panels/chara_status.h"

class CFontString;
class CMenuObjComBG;
class CMenuObjComName;
class CMenuObjComOverLimits;
class CMenuObjHelpBar;
class CMenuObjMessageBox;
class CMenuObjTop;
class CMenuObjTopSelectBook;
class CMenuObjTopSelectMemCard;
class CMenuObjTopStatusList;

// Root 1's factory for the manager's root table.
CMenuObjBase* MakeMenuObjTop(CMenuObjManager* manager);

// The save-card root (17) takes its mode (0 save, 1 load; for load the
// camp-menu flag of its load list) from the screen that builds it; app/
// installs the setter. Without one the mode goes into the root's page value.
using TopMemCardModeSetter = void (*)(CMenuObjBase* root, int32_t mode, bool campMenuLoad);
void SetTopMemCardModeSetter(TopMemCardModeSetter setter);
TopMemCardModeSetter GetTopMemCardModeSetter();

// The top row's cancel latch: set by a cancel pressed while the row has the
// focus, so that only such a cancel's release closes the menu.
uint8_t& TopMenuCancelLatch();

// The row of nine entries; owns the library and system rows.
class CMenuObjTopSelect : public CMenuObjBase {
 public:
  static constexpr int32_t kFirst = 1000, kLast = 1008, kLibrary = 1007, kSystem = 1008;
  CMenuObjTopSelect(CMenuObjManager* manager, CMenuObjTop* top);
  ~CMenuObjTopSelect() override;
  const char* GetTypeName() const override { return "class CMenuObjTopSelect"; }
  void Reset() override;
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;

  // Puts sprites 1008 and 1108 back at their layout place.
  void RestoreSystemSprites();

  int32_t entry = kFirst;
  int32_t inputCount = 0;
  bool confirmEnabled = true;
  CMenuObjTopSelectBook* book = nullptr;
  CMenuObjTopSelectMemCard* memCard = nullptr;

 private:
  void Confirm();
  void Pointer();
  CMenuObjTop* top_;
};

struct TopBookEntry {
  int32_t kind = 0;
  int32_t held = 0;
  int32_t header = 0;
  int32_t nameText = 0;
  int32_t root = 0;
};

// The library row: the book screens whose items are held, and the records.
class CMenuObjTopSelectBook : public CMenuObjBase {
 public:
  CMenuObjTopSelectBook(CMenuObjManager* manager, CMenuObjTop* top);
  ~CMenuObjTopSelectBook() override;
  const char* GetTypeName() const override { return "class CMenuObjTopSelectBook"; }
  void Reset() override;
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  // The entries from the held book items (system flag 28: the battle book
  // alone).
  void Rebuild();

  int32_t cursor = 0;
  std::vector<TopBookEntry> entries;
  bool confirmEnabled = true;

 private:
  CMenuObjTop* top_;
};

// The system row: save, load, configuration, return to title.
class CMenuObjTopSelectMemCard : public CMenuObjBase {
 public:
  static constexpr int32_t kSave = 1000, kLoad = 1001, kConfig = 1002, kTitle = 1003;
  CMenuObjTopSelectMemCard(CMenuObjManager* manager, CMenuObjTop* top);
  ~CMenuObjTopSelectMemCard() override;
  const char* GetTypeName() const override { return "class CMenuObjTopSelectMemCard"; }
  // The fourth icon pair is a copy of the third, one sprite further right.
  void ApplyLayout(const uint8_t* image, size_t size) override;
  void Reset() override;
  bool Input() override;
  void Draw() override;
  bool IsEnabled(int32_t entry) const;

  int32_t entry = kSave;
  bool titleQueryPending = false;
  bool confirmEnabled = true;

 private:
  CMenuObjTop* top_;
};

// One member panel of the top menu.
class CMenuObjTopStatusOne : public CMenuObjBaseCharaStatus {
 public:
  explicit CMenuObjTopStatusOne(CMenuObjManager* manager);
  ~CMenuObjTopStatusOne() override;
  const char* GetTypeName() const override { return "class CMenuObjTopStatusOne"; }
  // All four panels draw one shared sprite set.
  CMenuSprManager* GetSprManager() override;
  void UpdateTransition() override;
  void Draw() override;

  // The highlight frame (sprite 4000) is shown.
  bool highlighted = false;
};

// The member list: picks a member for a member screen, or (order mode)
// swaps members and changes the leader.
class CMenuObjTopStatusList : public CMenuObjBase {
 public:
  static constexpr int32_t kPanels = 4;
  CMenuObjTopStatusList(CMenuObjManager* manager, CMenuObjTop* top);
  ~CMenuObjTopStatusList() override;
  const char* GetTypeName() const override { return "class CMenuObjTopStatusList"; }
  void Reset() override;
  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;
  void Draw() override;

  int32_t firstShown = 0;
  int32_t cursor = 0;
  bool orderMode = false;
  int32_t picked = 0;
  bool pickPending = false;
  float pulse = 0;
  CMenuObjTopStatusOne* panels[kPanels] = {};

 private:
  void OrderInput();
  void PickInput();
  void Move(int32_t count, int32_t shown);
  void Pointer(int32_t count, int32_t shown);
  void HighlightCursor();
  CMenuObjTop* top_;
};

// Money, play times and the hit record.
class CMenuObjTopInfo : public CMenuObjBase {
 public:
  explicit CMenuObjTopInfo(CMenuObjManager* manager);
  ~CMenuObjTopInfo() override;
  const char* GetTypeName() const override { return "class CMenuObjTopInfo"; }
  void Draw() override;

 private:
  std::unique_ptr<CFontString> font_;
};

// The place name and its weather icon.
class CMenuObjTopTownName : public CMenuObjBase {
 public:
  explicit CMenuObjTopTownName(CMenuObjManager* manager);
  ~CMenuObjTopTownName() override;
  const char* GetTypeName() const override { return "class CMenuObjTopTownName"; }
  void Draw() override;

 private:
  std::unique_ptr<CFontString> font_;
};

// The name of the highlighted entry: the text id in its page value.
class CMenuObjTopSelectName : public CMenuObjBase {
 public:
  explicit CMenuObjTopSelectName(CMenuObjManager* manager);
  ~CMenuObjTopSelectName() override;
  const char* GetTypeName() const override { return "class CMenuObjTopSelectName"; }
  void Draw() override;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjTop : public CMenuObjBase {
 public:
  explicit CMenuObjTop(CMenuObjManager* manager);
  ~CMenuObjTop() override;
  const char* GetTypeName() const override { return "class CMenuObjTop"; }
  void Reset() override;
  void BeginTransition() override;
  bool Input() override;

  // The header category and the name of the highlighted entry.
  void SetHeader(int32_t category, int32_t nameText);
  void SetHelp(int32_t textId);

  CMenuObjComBG* background = nullptr;
  CMenuObjTopSelect* select = nullptr;
  CMenuObjTopStatusList* members = nullptr;
  CMenuObjTopTownName* townName = nullptr;
  CMenuObjTopInfo* info = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjTopSelectName* selectName = nullptr;
  CMenuObjMessageBox* messageBox = nullptr;
  CMenuObjComOverLimits* overLimits = nullptr;
};

// "%02d" hours, minutes and seconds of a count of 1/60 s frames.
void TopPlayTimeFields(uint32_t frames, uint32_t out[3]);
// The weather sheet's cell (column, row) of icon `w`: 48 x 48 cells, five
// to a row.
void TopWeatherCell(int32_t w, int32_t* column, int32_t* row);
