/*
 * Runs the menu backdrops and the screen-name header. A backdrop shows the 3D background and, if
 * asked, a model in BeginTransition, updates the background in UpdateTransition and hides both in
 * TakeStopRequest. Its Draw puts the background first and then its sprites, in a queue of their
 * own. The plain backdrop, the header and each of the book's decoration panels use sprite lists
 * shared between objects, joined in the constructor and left in the destructor.
 */
#include "menu/panels/com_panels.h"

#include <cstdio>
#include <iterator>

#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/model/menu_background.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"

namespace {

// Indexed by the name key, so the order matters: an entry put in before 30121 would move it away
// from key 15, which kShiftedNameKey names.
constexpr int32_t kHeaderTexts[] = {30103, 30104, 30105, 30106, 30108, 30110, 30111, 30170, 30117, 30115, 30114,
                                    30171, 30119, 30120, 30235, 30121, 30122, 30251, 30256, 30123, 30579, 30782};
// The backdrops draw their sprites behind every menu object.
constexpr int kBackdropQueue = 6;
constexpr int32_t kBackdropPriority = -32;
constexpr int32_t kShiftedNameKey = 15;
constexpr float kNameShiftX = 112, kNameShiftY = 44;
constexpr uint32_t kNameOutlineColor = 0xFF442222u;

CSharedSprList& BGList() {
  static CSharedSprList shared;
  return shared;
}
CSharedSprList& NameList() {
  static CSharedSprList shared;
  return shared;
}
// The index is not checked here; callers keep it within 0 to 5.
CSharedSprList& BookSubList(int32_t index) {
  static CSharedSprList shared[6];
  return shared[index];
}

// The backdrop draw: the 3D background, then the object's sprites into
// the backdrop queue instead of its own.
void DrawBackdropSprites(CMenuObjBase* object) {
  // The matrix must be updated before `world` is copied to the list. Alpha and matrix are set at
  // each draw because a shared list may still hold those of another object.
  object->UpdateMatrix();
  CMenuSprManager* list = object->GetSprManager();
  list->SetAlpha(object->current.restAlpha);
  list->matrix = object->world;
  list->DrawAll(kBackdropQueue, kBackdropPriority);
}

}  // namespace

int32_t ComNameHeaderText(int32_t nameKey) {
  // Keys 0 to 21 have a text; -1 or 22 gives 0, which Draw takes as no name.
  return nameKey >= 0 && nameKey < int32_t(std::size(kHeaderTexts)) ? kHeaderTexts[nameKey] : 0;
}

// ---- CMenuObjComBG ----

CMenuObjComBG::CMenuObjComBG(CMenuObjManager* manager) : CMenuObjBase(manager) { BGList().Join(); }

CMenuObjComBG::~CMenuObjComBG() { BGList().Leave(); }

CMenuSprManager* CMenuObjComBG::GetSprManager() { return BGList().list(); }

void CMenuObjComBG::BeginTransition() {
  CMenuObjBase::BeginTransition();
  MenuIF::SetSystemFlag24(1);
  ShowMenuBackground();
  // `param` is a party position and is turned into a member first. `showModel` has to be set
  // before this call and kept until TakeStopRequest, which tests it again to decide whether to
  // hide the model.
  if (showModel) ShowMenuModel(MenuIF::GetPartyMember(param), 0);
}

void CMenuObjComBG::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  MenuIF::SetSystemFlag24(0);
  if (showModel) HideMenuModel();
  HideMenuBackground();
}

bool CMenuObjComBG::Input() {
  CMenuObjBase::Input();
  return false;
}

void CMenuObjComBG::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  UpdateMenuBackground();
}

void CMenuObjComBG::Draw() {
  DrawMenuBackground();
  DrawBackdropSprites(this);
}

// ---- CMenuObjComBGBook ----

CMenuObjComBGBook::CMenuObjComBGBook(CMenuObjManager* manager) : CMenuObjBase(manager) {
  // The book backdrop owns the six panels: AddChild links them under it, and its destructor
  // deletes them.
  for (int32_t i = 0; i < 6; ++i) {
    sub[i] = new CMenuObjComBGBookSub(manager, i);
    AddChild(sub[i]);
  }
}

CMenuObjComBGBook::~CMenuObjComBGBook() {
  for (CMenuObjComBGBookSub*& child : sub) {
    delete child;
    child = nullptr;
  }
}

void CMenuObjComBGBook::BeginTransition() {
  CMenuObjBase::BeginTransition();
  ShowMenuBackground();
  // Here `param` is already the model's id, so there is no party lookup.
  if (showModel) ShowMenuModel(param, 0);
}

void CMenuObjComBGBook::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  if (showModel) HideMenuModel();
  HideMenuBackground();
}

bool CMenuObjComBGBook::Input() {
  CMenuObjBase::Input();
  // The owner may be null, as may its cursor.
  if (owner() && owner()->GetCursor()) owner()->GetCursor()->SetVisible(false);
  return false;
}

void CMenuObjComBGBook::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  UpdateMenuBackground();
}

void CMenuObjComBGBook::Draw() {
  DrawMenuBackground();
  DrawBackdropSprites(this);
}

// ---- CMenuObjComBGBookSub ----

CMenuObjComBGBookSub::CMenuObjComBGBookSub(CMenuObjManager* manager, int32_t i) : CMenuObjBase(manager), index(i) {
  // The longest int still fits: 26 characters of name, 11 of number and the final zero make 38 of
  // the 40 bytes.
  std::snprintf(typeName_, sizeof typeName_, "class CMenuObjComBGBookSub%d", int(i));
  if (i >= 0 && i < 6) BookSubList(i).Join();
}

CMenuObjComBGBookSub::~CMenuObjComBGBookSub() {
  // Leaves the list chosen by `index`, so `index` must not change after construction.
  if (index >= 0 && index < 6) BookSubList(index).Leave();
}

CMenuSprManager* CMenuObjComBGBookSub::GetSprManager() {
  return index >= 0 && index < 6 ? BookSubList(index).list() : nullptr;
}

void CMenuObjComBGBookSub::Draw() { DrawBackdropSprites(this); }

// ---- CMenuObjComName ----

CMenuObjComName::CMenuObjComName(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {
  NameList().Join();
}

CMenuObjComName::~CMenuObjComName() { NameList().Leave(); }

CMenuSprManager* CMenuObjComName::GetSprManager() { return NameList().list(); }

void CMenuObjComName::Reset() {
  CMenuObjBase::Reset();
  nameKey = 0;
}

void CMenuObjComName::Draw() {
  // The sprites are drawn before the key is looked at, so a key without a text still shows them.
  CMenuObjBase::Draw();
  const int32_t text = ComNameHeaderText(nameKey);
  if (text == 0) return;
  // The top menu writes its own line under the name; elsewhere the name of
  // key 15 moves aside.
  const bool underTop = parent && CutLayoutName(parent->GetTypeName()) == "CMenuObjTop";
  const bool shifted = nameKey == kShiftedNameKey && !underTop;
  // The outline belongs to the font, so it is set before the font is handed to SetSpriteText.
  font_->outlineMode = 2;
  font_->outlineWidth = 2.0f;
  font_->outlineColor = kNameOutlineColor;
  const char* name = GetTextById(uint32_t(text));
  SetSpriteText(1000, name ? name : "", font_.get(), 0, false, 1, 0, 0, true, shifted ? kNameShiftX : 0,
                shifted ? kNameShiftY : 0);
}
