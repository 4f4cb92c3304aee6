// The battle menu, root 5: it stays open for the whole fight and shows the
// passive panels (party status, over-limit, escape and item gauges) while
// the battle runs; on the battle's request it opens the command panel,
// pauses the battle, lets the player pick a command and a member, hands
// over to a camp screen running inside the battle, and leaves the choice
// in BtlMenuState for the battle to read once the menu has closed. The
// battle drives it through the BtlMenu* free functions below, which find
// root 5 through the menu manager and do nothing while it does not exist.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "menu/book/battle/btl_result.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"
#include "menu/panels/chara_status.h"

class CFontString;
class CMenuObjBtl;
class CMenuSprObj;
class CPCStatus;
class CSysTexObj;

// What the player chose, read by the battle once the menu has closed.
struct BtlMenuState {
  int32_t command = 0;  // 0-6, the command panel's index
  int32_t result = 0;   // 0 nothing, 1 arte, 2 item, 3 escape
  int32_t charaId = 0;  // 1-9, the member who acts
  int32_t param = 0;    // the arte or item id
};

// Root 5's factory for the manager's root table.
CMenuObjBase* MakeMenuObjBtl(CMenuObjManager* manager);

// ---- party status panels -------------------------------------------------------------

// A bar gauge: the escape gauge (kind 1) or the item gauge (kind 2, which
// also prints the value as minutes and seconds).
class CMenuObjBtlGauge : public CMenuObjBase {
 public:
  explicit CMenuObjBtlGauge(CMenuObjManager* manager);
  ~CMenuObjBtlGauge() override;
  const char* GetTypeName() const override { return "class CMenuObjBtlGauge"; }
  void SetValue(int32_t v, int32_t m);
  void Draw() override;

  int32_t value = 80;
  int32_t max = 100;
  int32_t kind = 1;

 private:
  std::unique_ptr<CFontString> font_;
};

// One party position's panel; the four share one sprite list.
class CMenuObjBtlStatusOne : public CMenuObjBaseCharaStatus {
 public:
  static constexpr int32_t kPopFrames1 = 30, kPopFrames2 = 120, kModeNoticeFrames = 60, kPulseFrames = 60;
  explicit CMenuObjBtlStatusOne(CMenuObjManager* manager);
  ~CMenuObjBtlStatusOne() override;
  const char* GetTypeName() const override { return "class CMenuObjBtlStatusOne"; }
  void SetPage(int32_t page) override { position = page; }
  int32_t GetPage() override { return position; }
  CMenuSprManager* GetSprManager() override;
  void Reset() override;
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override { return false; }
  void UpdateTransition() override;
  void Draw() override;
  // Starts the control-mode notice and steps the position's control mode.
  void StartModeNotice(int32_t frames);

  int32_t faceRow = 0;
  int32_t formNo = 0;
  int32_t popTimer1 = 0, popTimer2 = 0, popValue1 = 0, popValue2 = 0;
  int32_t linkedPosition = -1;
  int32_t requestItem = 0;
  int32_t pulseCounter = 0, modeNoticeTimer = 0, requestPosition = 0, blinkCounter = 0;
  uint8_t blinkOn = 0, noticeA = 0, noticeB = 0;

 private:
  void DrawPop(int32_t spriteId, int32_t* timer, int32_t value, bool waitTo30);
  void DrawModeText();
  void DrawItemRequest();
  void PostPulse(const CMenuSprObj& sprite, int32_t phase);
  std::unique_ptr<CFontString> font_;
  // Bound at each opening, released when the panel stops.
  std::unique_ptr<CSysTexObj> frameTexture_, charaIconTexture_;
};

// The party status panel; it takes the focus while a command needs a member.
class CMenuObjBtlStatus : public CMenuObjBase {
 public:
  static constexpr int32_t kMembers = 4;
  // A member panel's hit area for the pointer, from its screen position.
  static constexpr float kHitWidth = 260, kHitHeight = 150;
  CMenuObjBtlStatus(CMenuObjManager* manager, CMenuObjBtl* root);
  ~CMenuObjBtlStatus() override;
  const char* GetTypeName() const override { return "class CMenuObjBtlStatus"; }
  void SetPage(int32_t page) override { command = page; }
  int32_t GetPage() override { return command; }
  void Reset() override;
  void BeginTransition() override;
  bool Input() override;
  // Ignored for a position outside the party or while the menu is open.
  void HighlightMember(bool on, int32_t position);
  // The linked position of a member panel (-1 when off).
  void SetMemberGauge(bool on, int32_t position, int32_t other);

  CMenuObjBtlStatusOne* members[kMembers] = {};
  int32_t cursor = 0;
  int32_t command = 0;  // the command that asked for a member

 private:
  CMenuObjBtl* root_;
};

// The single character panel of the result screen.
class CMenuObjBtlSupport : public CMenuObjBaseCharaStatus {
 public:
  explicit CMenuObjBtlSupport(CMenuObjManager* manager);
  const char* GetTypeName() const override { return "class CMenuObjBtlSupport"; }
  int32_t charaId = 0;
};

// ---- command and information panels --------------------------------------------------

class CMenuObjBtlSelect : public CMenuObjBase {
 public:
  static constexpr int32_t kArts = 0, kEquip = 1, kItem = 2, kStrategy = 3, kEscape = 4, kSkill = 5, kConfig = 6;
  static constexpr int32_t kSideKeyDelay = 10;
  CMenuObjBtlSelect(CMenuObjManager* manager, CMenuObjBtl* root);
  ~CMenuObjBtlSelect() override;
  const char* GetTypeName() const override { return "class CMenuObjBtlSelect"; }
  void Reset() override;
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  // Whether command n is disabled (its mask bit, or item 554 worn by a
  // member for the item command).
  bool IsDisabled(int32_t n) const;
  // The command's name text.
  int32_t NameText(int32_t n) const;

  int32_t cursor = 0;
  uint8_t closeRequest = 0;
  int32_t animCounter = 0;
  int32_t disabledMask = 0;
  int32_t frameCount = 0;
  uint8_t escapeAlt = 0;
  // Texture column of each icon's animation.
  float iconColumn[5] = {};

 private:
  bool Confirm();
  void RotateParty();
  CMenuObjBtl* root_;
  std::unique_ptr<CFontString> font_;
};

struct BtlEnemyNameEntry {
  int32_t enemyId = 0;
  int32_t count = 0;
  int32_t bookNo = -1;
  int32_t icon = 0;
  std::string name;
};

class CMenuObjBtlEnmName : public CMenuObjBase {
 public:
  static constexpr int32_t kRows = 4;
  explicit CMenuObjBtlEnmName(CMenuObjManager* manager);
  ~CMenuObjBtlEnmName() override;
  const char* GetTypeName() const override { return "class CMenuObjBtlEnmName"; }
  void Clear();
  void Add(int32_t enemyId, int32_t count);
  void Draw() override;

  std::vector<BtlEnemyNameEntry> entries;

 private:
  std::unique_ptr<CFontString> font_;
};

// The over-limit bar and level.
class CMenuObjBtlOVL : public CMenuObjBase {
 public:
  explicit CMenuObjBtlOVL(CMenuObjManager* manager);
  ~CMenuObjBtlOVL() override;
  const char* GetTypeName() const override { return "class CMenuObjBtlOVL"; }
  void BeginTransition() override;
  void Draw() override;

  int32_t shownLevel = 0;
};

// A text, or up to four {item, count} rows.
class CMenuObjBtlInfo : public CMenuObjBase {
 public:
  explicit CMenuObjBtlInfo(CMenuObjManager* manager);
  ~CMenuObjBtlInfo() override;
  const char* GetTypeName() const override { return "class CMenuObjBtlInfo"; }
  void SetText(const char* t) { text = t ? t : ""; }
  void Clear();
  void AddEntry(int32_t item, int32_t count) { entries.push_back({item, count}); }
  void Draw() override;

  std::string text;
  std::vector<std::pair<int32_t, int32_t>> entries;

 private:
  std::unique_ptr<CFontString> font_;
};

// The arte-name box.
class CMenuObjBtlSkillName : public CMenuObjBase {
 public:
  explicit CMenuObjBtlSkillName(CMenuObjManager* manager);
  ~CMenuObjBtlSkillName() override;
  const char* GetTypeName() const override { return "class CMenuObjBtlSkillName"; }
  void SetText(const char* t) { text = t ? t : ""; }
  void SetKind(int32_t k) { boxKind = k; }
  void BeginTransition() override;
  void Draw() override;

  std::string text;
  int32_t charaId = 1;
  int32_t boxKind = 1;

 private:
  std::unique_ptr<CFontString> font_;
};

// The result-screen panels are in btl_result.h.

// ---- the root ------------------------------------------------------------------------------

class CMenuObjBtl : public CMenuObjBase {
 public:
  static constexpr float kSlideLimit = 350;
  explicit CMenuObjBtl(CMenuObjManager* manager);
  ~CMenuObjBtl() override;
  const char* GetTypeName() const override { return "class CMenuObjBtl"; }
  void Reset() override;
  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;
  void Draw() override;
  // The command panel's cancel: sound 7, no command and no result, the
  // cursor hidden, the pause over.
  void Close();

  CMenuObjBtlInfo* info = nullptr;
  CMenuObjBtlStatus* status = nullptr;
  CMenuObjBtlOVL* overLimit = nullptr;
  CMenuObjBtlSelect* select = nullptr;
  CMenuObjBtlHelp* help = nullptr;
  CMenuObjBtlSupport* support = nullptr;
  CMenuObjBtlSkillName* skillName = nullptr;
  CMenuObjBtlEnmName* enemyNames = nullptr;
  CMenuObjBtlGauge* escapeGauge = nullptr;
  CMenuObjBtlGauge* itemGauge = nullptr;
  CMenuObjBtlCook* cook = nullptr;
  CMenuObjBtlGrade* grade = nullptr;

  uint8_t openRequest = 0;
  int32_t initialCommand = 0;
  BtlMenuState state;
  uint8_t spectaclesRequest = 0;
  uint8_t slideOut = 0;
  float slideOffset = 0, slideSpeed = 0;
  uint8_t controlSwitchEnabled = 1;
};

// The process-wide form-text switch of the member panels.
bool BtlMenuGetGlobalFlag();

// The screen rectangle {left, top, right, bottom} (layout units, where the
// menu pointer points) of party position 0-3's member panel, the hit area
// of the member choice; false while root 5 does not exist or for a
// position outside the shown party.
bool BtlMenuMemberPanelRect(int32_t position, int32_t rect[4]);

// ---- the battle's interface ------------------------------------------------------------

void BtlMenuRequestOpen();
void BtlMenuSetMode(const int32_t* command);
void BtlMenuSelectSetA(int32_t mask);
void BtlMenuSelectSetB(uint8_t flag);
void BtlMenuSelectArm();
bool BtlMenuIsMenuOpen();
// Null while root 5 does not exist.
BtlMenuState* GetBtlMenuState();
// Switches to the enemy data view (root 22) on the root's next input frame,
// showing `status` there (null: the empty card).
void BtlMenuShowUnitData(const CPCStatus* status);
void BtlMenuSetControlSwitch(uint8_t on);
void BtlMenuSlidePanels(uint8_t out, float speed);
CMenuObjBtlGauge* GetBtlEscapeGauge();
CMenuObjBtlGauge* GetBtlItemGauge();

void BtlMenuHighlightMember(uint8_t on, int32_t position);
void BtlMenuLinkMember(uint8_t on, int32_t position, int32_t other);
void BtlMenuMemberPopValue(int32_t position, int32_t value);
void BtlMenuMemberSetA(int32_t position, int32_t value);
void BtlMenuMemberSetB(int32_t position, uint8_t value);
void BtlMenuMemberSetC(int32_t position, uint8_t value);
void BtlMenuMemberSetValue(int32_t position, int32_t faceRow);
void BtlMenuMemberSetValue2(int32_t position, int32_t formNo);
void BtlMenuMemberSetPair(int32_t position, int32_t item, int32_t requester);
void BtlMenuMemberClear(int32_t position);
void BtlMenuSetGlobalFlagOn();
void BtlMenuSetGlobalFlagOff();
void BtlMenuSupportSet(int32_t charaId);
void BtlMenuHideSupport();

void BtlMenuEnemyNameClear();
void BtlMenuEnemyNameSet(int32_t enemyId, int32_t count);

void BtlMenuShowCook();
void BtlMenuHideCook();
void BtlMenuShowGrade();
void BtlMenuHideGrade();
void BtlMenuGradeClear();
void BtlMenuResultText(const char* label, const char* value);
void BtlMenuShowHelp();
void BtlMenuHideHelp();
void BtlMenuHelpOn();
void BtlMenuHelpOff();
void BtlMenuHelpAltOn();
void BtlMenuHelpAltOff();
