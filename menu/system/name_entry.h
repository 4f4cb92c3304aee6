// The name entry (root 18): a page menu that picks a character page or ends
// the entry, a grid of 10 x 9 characters of the page, and the name line.
// Scene 8 opens it with an empty name of at most 10 characters and scripts
// read the entered name afterwards; the strategy menu opens it with a
// strategy's name of at most 12 characters.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "menu/framework/menu_list.h"

class CMenuObjComBG;
class CMenuObjHelpBar;
class CMenuObjString;
class CSysTexObj;

// UTF-8 characters counted by their lead bytes.
int32_t CountUtf8Chars(const std::string& text);
// One UTF-16 unit as UTF-8.
std::string CharToUtf8(char16_t c);

class CMenuObjStringString : public CMenuObjBase {
 public:
  // The name's destination holds 64 bytes with its terminator.
  static constexpr size_t kMaxBytes = 63;

  explicit CMenuObjStringString(CMenuObjManager* manager);
  ~CMenuObjStringString() override;
  const char* GetTypeName() const override { return "class CMenuObjStringString"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  void Draw() override;

  void SetName(const std::string& text) { name_ = text; }
  const std::string& GetName() const { return name_; }
  // Appends when the name stays within the maximum length in characters and
  // its destination's bytes; false (nothing added) otherwise.
  bool AppendChar(const std::string& text);
  // Removes the last character; an empty name stays empty.
  void DeleteLast();
  void Clear() { name_.clear(); }

  int32_t maxLength = 0;

 private:
  std::string name_;
  std::unique_ptr<CSysTexObj> underline_;
};

class CMenuObjStringInput : public CMenuObjBaseListScr {
 public:
  explicit CMenuObjStringInput(CMenuObjManager* manager, CMenuObjString* screen);
  const char* GetTypeName() const override { return "class CMenuObjStringInput"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  // Page n of the text language's table.
  void SetPage(int32_t n) override;
  int32_t GetPage() override { return page; }
  void SetCells(const std::u16string& text);

  std::u16string cells;
  int32_t page = 0;
  bool indexShown = true;
  int32_t indexCell = 0;

 private:
  // Page 3 of Japanese or Korean, whose cells open groups.
  bool OnIndexPage() const;
  void AppendSelected();
  CMenuObjString* screen_;
};

class CMenuObjStringSelect : public CMenuObjBaseList {
 public:
  static constexpr int32_t kDecideRow = 5, kQuitRow = 6, kDefaultRow = 7;

  explicit CMenuObjStringSelect(CMenuObjManager* manager, CMenuObjString* screen);
  const char* GetTypeName() const override { return "class CMenuObjStringSelect"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  // The row offset of the text language: 0 Japanese, 2 Korean and
  // traditional Chinese, 3 the others.
  static int32_t RowOffset();
  // The row (0-7) under the cursor.
  int32_t Row() const { return cursor + RowOffset(); }
  void PutCursorOnRow(int32_t row) { cursor = row - RowOffset(); }

 private:
  CMenuObjString* screen_;
};

class CMenuObjStringBG : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjStringBG"; }
};

class CMenuObjString : public CMenuObjBase {
 public:
  explicit CMenuObjString(CMenuObjManager* manager);
  ~CMenuObjString() override;
  const char* GetTypeName() const override { return "class CMenuObjString"; }
  void Reset() override;
  void BeginTransition() override;
  bool Input() override;

  // The entry mode is the name's length limit (12: a strategy's name); the
  // entry ends with the name (and no limit) when the player decides.
  void SetStrings(const std::string& current, const std::string& defaultText, int32_t maxLength);
  // The end of an entry opened by another screen: a decided name goes to
  // the status screen's commit when the return node is in root 13, else a
  // strategy name (mode 12) is stored as the strategy's; then the root
  // changes back.
  void ReturnToCaller(bool decided);
  static constexpr int32_t kStrategyNameMode = 12;
  int32_t entryMode = 0;

  CMenuObjHelpBar* helpBar() const { return helpBar_; }
  CMenuObjStringString* line() const { return line_; }
  CMenuObjStringInput* grid() const { return grid_; }
  CMenuObjStringSelect* pages() const { return pages_; }

  std::string defaultName;
  std::string result;
  int32_t strategyIndex = 0;

 private:
  CMenuObjComBG* background_;
  CMenuObjHelpBar* helpBar_;
  CMenuObjStringString* line_;
  CMenuObjStringInput* grid_;
  CMenuObjStringSelect* pages_;
  CMenuObjStringBG* panel_;
  // Parts made without a manager are this object's to delete.
  bool ownsParts_;
};

// Root 18 for the menu manager's root table.
CMenuObjBase* MakeNameEntryRoot(CMenuObjManager* manager);

// An entry that finishes with its return node in the status screen (root
// 13) hands a decided name to this commit (which app/ installs: the status
// screen's name list) and changes the root back to the return node.
using NameEntryCommit = void (*)(CMenuObjBase* returnNode, const std::string& text);
void SetNameEntryStatusCommit(NameEntryCommit commit);
NameEntryCommit GetNameEntryStatusCommit();
