// The records screen, root 21: the party's play statistics as label and
// value rows, and for the rows with an online leaderboard the ranking of
// that board, around the player or the global top, from which the
// platform overlay opens on a listed player.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"

class CFontString;
class CMenuObjComBGBook;
class CMenuObjHelpBar;
class CMenuObjMessageBox;
class CMenuObjRecord;
class CMenuObjRecordPaper;

// Root 21's factory for the manager's root table.
CMenuObjBase* MakeMenuObjRecord(CMenuObjManager* manager);

// Frame counts as the screen writes them (60 frames a second): the clock
// "hh:mm:ss", minutes, seconds and thousandths "mm'ss\"ttt" and minutes,
// seconds and hundredths "mm'ss\"hh".
std::string RecordClock(int64_t frames);
std::string RecordMilliseconds(int64_t frames);
std::string RecordCentiseconds(int64_t frames);
// A score of a board: boards 1-3 a number, 4 the clock, 5-12 hundredths,
// the others thousandths.
std::string RankingScore(int32_t board, int32_t score);
// Another player's name as the ranking draws it: control bytes (below 0x20
// and 0x7F), which the text object would act on, are dropped.
std::string RankingDisplayName(const char* name);

struct RecordRow {
  std::string label;
  std::string value;
  int32_t board = -1;
};
// The statistics rows the game state gives, in the screen's order.
std::vector<RecordRow> BuildRecordRows();

struct RankingRow {
  std::string name;
  std::string value;
  int32_t rank = 0;
  uint64_t userId = 0;
};

class CMenuObjRecordCate : public CMenuObjBase {
 public:
  CMenuObjRecordCate(CMenuObjManager* manager, CMenuObjRecordPaper* paper);
  ~CMenuObjRecordCate() override;
  const char* GetTypeName() const override { return "class CMenuObjRecordCate"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  void Draw() override;

  int32_t tab = 0;

 private:
  CMenuObjRecordPaper* paper_;
  std::unique_ptr<CSysTexObj> sheet_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjRecordList : public CMenuObjBaseListScr {
 public:
  CMenuObjRecordList(CMenuObjManager* manager, CMenuObjRecord* root, CMenuObjRecordPaper* paper);
  ~CMenuObjRecordList() override;
  const char* GetTypeName() const override { return "class CMenuObjRecordList"; }
  void Show() override;
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void UpdateTransition() override;
  void Draw() override;
  void BuildRows();

  std::vector<RecordRow> rows;
  bool leaving = false;

 private:
  CMenuObjRecord* root_;
  CMenuObjRecordPaper* paper_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjRecordNetList : public CMenuObjBaseListScr {
 public:
  static constexpr int32_t kHoldFrames = 30;
  CMenuObjRecordNetList(CMenuObjManager* manager, CMenuObjRecord* root, CMenuObjRecordPaper* paper);
  ~CMenuObjRecordNetList() override;
  const char* GetTypeName() const override { return "class CMenuObjRecordNetList"; }
  void Show() override;
  void Reset() override;
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  void Start(int32_t board, const std::string& title);
  void BuildRows();

  std::vector<RankingRow> rows;
  int32_t board = 0;
  std::string title;
  int32_t mode = 0;
  int32_t holdFrames = 0;
  bool notLoggedOn = false;
  bool leaving = false;
  // The service was busy on the last frame (a download's end is logged).
  bool wasBusy = false;

 private:
  CMenuObjRecord* root_;
  CMenuObjRecordPaper* paper_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjRecordPaper : public CMenuObjBase {
 public:
  CMenuObjRecordPaper(CMenuObjManager* manager, CMenuObjRecord* root);
  ~CMenuObjRecordPaper() override;
  const char* GetTypeName() const override { return "class CMenuObjRecordPaper"; }
  void BeginTransition() override;
  bool Input() override;

  CMenuObjRecordList* list = nullptr;
  CMenuObjRecordNetList* ranking = nullptr;
  CMenuObjRecordCate* tabs = nullptr;
};

class CMenuObjRecord : public CMenuObjBase {
 public:
  explicit CMenuObjRecord(CMenuObjManager* manager);
  ~CMenuObjRecord() override;
  const char* GetTypeName() const override { return "class CMenuObjRecord"; }
  void BeginTransition() override;
  bool Input() override;

  CMenuObjComBGBook* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjRecordPaper* paper = nullptr;
  CMenuObjMessageBox* messageBox = nullptr;
};
