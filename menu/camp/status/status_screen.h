// The status screen, root 13: one party member's portrait, name, title and
// attachment, level, HP, TP, experience, six parameters and elemental marks,
// with the member's model on the backdrop. The player switches members,
// turns the model, picks a learned title and a held attachment; the name
// entry stores a new name through the name list's commit.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/device/texture/texture_dictionary.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"
#include "menu/panels/chara_status.h"

class CFontString;
class CMenuObjComBG;
class CMenuObjComCharaList;
class CMenuObjComInfo;
class CMenuObjComName;
class CMenuObjHelpBar;
class CMenuObjStatus;

// Root 13's factory for the manager's root table.
CMenuObjBase* MakeMenuObjStatus(CMenuObjManager* manager);

// The portrait of character `chara` (1-9) is "U_MENUSTAUS0" followed by
// chara - 1, in "sim:/UI/MenuStatus0" chara - 1 ".txm" / ".txv".
struct StatusPortraitFiles {
  std::string header, data, texture;
};
const StatusPortraitFiles& StatusPortrait(int32_t index);  // 0-8

struct StatusFameEntry {
  int32_t fame = 0;  // title table index
  std::string name, help;
};
struct StatusAttachEntry {
  int32_t value = 0;  // attachment model value
  int32_t item = 0;
  std::string name, description;
};

// The portrait, loaded when the member changes.
class CMenuObjStatusFace : public CMenuObjBase {
 public:
  explicit CMenuObjStatusFace(CMenuObjManager* manager);
  ~CMenuObjStatusFace() override;
  const char* GetTypeName() const override { return "class CMenuObjStatusFace"; }
  void TakeStopRequest() override;
  void Draw() override;
  // Loads character `chara`'s portrait, none for a character without one.
  void SetChara(int32_t chara);

  CSysTexDic dic;
  CSysTexObj texture;
  int32_t loaded = -1;  // portrait index, -1 none
  int32_t chara = 0;
};

// Name, title and attachment rows; the screen's home list.
class CMenuObjStatusCharaName : public CMenuObjBaseList {
 public:
  CMenuObjStatusCharaName(CMenuObjManager* manager, CMenuObjStatus* root);
  ~CMenuObjStatusCharaName() override;
  const char* GetTypeName() const override { return "class CMenuObjStatusCharaName"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  // The name entry's result for the member shown: the default name clears
  // the stored one, any other text becomes the name.
  void CommitName(const char* text);

 private:
  CMenuObjStatus* root_;
  std::unique_ptr<CFontString> font_;
};

// Level, HP, TP, experience, the six parameters and the elemental marks.
class CMenuObjStatusParam : public CMenuObjBaseCharaStatus {
 public:
  explicit CMenuObjStatusParam(CMenuObjManager* manager);
  ~CMenuObjStatusParam() override;
  const char* GetTypeName() const override { return "class CMenuObjStatusParam"; }
  CMenuSprManager* GetSprManager() override;
  void BeginTransition() override;
  void UpdateTransition() override;
  void Draw() override;
  // The element shown by each mark of rows 1500, 1600 and 1700 (-1 empty).
  int32_t marks[3][6] = {};

 private:
  std::unique_ptr<CFontString> labelFont_;
};

class CMenuObjStatusFameList : public CMenuObjBaseListScr {
 public:
  CMenuObjStatusFameList(CMenuObjManager* manager, CMenuObjStatus* root);
  ~CMenuObjStatusFameList() override;
  const char* GetTypeName() const override { return "class CMenuObjStatusFameList"; }
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  void Rebuild();
  // The title index of the row under the cursor, -1 for none.
  int32_t CurrentFame() const;

  std::vector<StatusFameEntry> rows;
  int32_t saved = 0;  // the title id to put back on cancel

 private:
  CMenuObjStatus* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjStatusAttachList : public CMenuObjBaseListScr {
 public:
  CMenuObjStatusAttachList(CMenuObjManager* manager, CMenuObjStatus* root);
  ~CMenuObjStatusAttachList() override;
  const char* GetTypeName() const override { return "class CMenuObjStatusAttachList"; }
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  void Rebuild();
  const StatusAttachEntry* Current() const;

  std::vector<StatusAttachEntry> rows;
  int32_t saved = 0;  // the attachment item to put back on cancel

 private:
  CMenuObjStatus* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjStatus : public CMenuObjBase {
 public:
  explicit CMenuObjStatus(CMenuObjManager* manager);
  ~CMenuObjStatus() override;
  const char* GetTypeName() const override { return "class CMenuObjStatus"; }
  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;
  // The party position to every part that shows it, and the portrait.
  void SetMember(int32_t position);
  // Member switching, run by the name list every frame.
  void SwitchMember();
  void SetHelp(int32_t textId);
  // Back to the row that opened the screen.
  void Leave();

  CMenuObjComBG* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjStatusFace* face = nullptr;
  CMenuObjStatusCharaName* names = nullptr;
  CMenuObjStatusParam* params = nullptr;
  CMenuObjComCharaList* members = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjStatusFameList* titles = nullptr;
  CMenuObjStatusAttachList* attachments = nullptr;
  CMenuObjComInfo* info = nullptr;
};
