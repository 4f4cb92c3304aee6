// The grade shop: the list of bonuses with the remaining grade, the
// choosing and clearing of bonuses, and the closing dialogue (a warning for
// records 2 and 4, then the question) that carries the data over.
#include "menu/camp/shop/grade_shop.h"

#include <algorithm>
#include <cmath>

#include "engine/file/load_file.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/panels/com_info.h"
#include "menu/panels/com_panels.h"
#include "menu/system/message_box.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

constexpr int32_t kScreenName = 17;
// How many calls of the list's Input are skipped between the warning and the question.
constexpr int32_t kWaitFrames = 8;

const char* Text(int32_t id) { return MenuText(id); }

}  // namespace

CMenuObjBase* MakeMenuObjGradeShop(CMenuObjManager* manager) { return new CMenuObjGradeShop(manager); }

// ---- CMenuObjGradeShop ---------------------------------------------------------------------

CMenuObjGradeShop::CMenuObjGradeShop(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBG(manager);
  help = new CMenuObjHelpBar(manager);
  info = new CMenuObjComInfo(manager);
  // The list only stores the root pointer while being built, so it may be created before the rest
  // panel, the header and the message box that it later reaches through it.
  list = new CMenuObjGradeShopList(manager, this);
  rest = new CMenuObjGradeShopRest(manager);
  header = new CMenuObjComName(manager);
  messageBox = new CMenuObjMessageBox(manager);
  for (CMenuObjBase* child :
       std::initializer_list<CMenuObjBase*>{background, help, info, list, rest, header, messageBox})
    AddChild(child);
}

// The children are raw pointers owned here. A new child has to be added to this list as well as to
// the constructor's.
CMenuObjGradeShop::~CMenuObjGradeShop() {
  for (CMenuObjBase* child :
       std::initializer_list<CMenuObjBase*>{background, help, info, list, rest, header, messageBox})
    delete child;
}

void CMenuObjGradeShop::BeginTransition() {
  CMenuObjBase::BeginTransition();
  messageBox->Hide();
}

// The root does nothing with input itself; whenever it has the focus it passes it to the list,
// naming itself as the node to return to.
bool CMenuObjGradeShop::Input() {
  if (owner()) owner()->SetFocus(list, this);
  return false;
}

// ---- CMenuObjGradeShopList ----------------------------------------------------------------------

CMenuObjGradeShopList::CMenuObjGradeShopList(CMenuObjManager* manager, CMenuObjGradeShop* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjGradeShopList::~CMenuObjGradeShopList() = default;

// Drops a half-finished closing dialogue, so the list starts again at choosing.
void CMenuObjGradeShopList::Reset() {
  CMenuObjBaseListScr::Reset();
  state = kChoosing;
  wait = 0;
}

// Record 0 is skipped, so the entry at index 0 is record 1, and a count of 5 gives four entries.
// Bonuses are therefore looked up by the entry's record, never by its index.
void CMenuObjGradeShopList::Rebuild() {
  entries.clear();
  entries.reserve(32);
  const int32_t count = MenuIF::GetGradeCount();
  for (int32_t i = 1; i < count; ++i)
    entries.push_back(
        {i, MenuIF::GetGradeId(i), MenuIF::GetGradeName(i), MenuIF::GetGradeHelp(i), MenuIF::GetGradeCost(i)});
  SetItemCount(int32_t(entries.size()));
}

void CMenuObjGradeShopList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1000, 1015, 2, 0, 0, 0);
  scrollBarId = 2000;
  Rebuild();
  // The party data is carried over as soon as the list opens; the game data follows only after a
  // yes.
  MenuIF::CarryOverPartyData();
}

// Summed anew from the bonus flags on each call, so it is right straight after a bonus is set or
// cleared.
int64_t CMenuObjGradeShopList::Spent() const {
  int64_t spent = 0;
  for (const GradeShopEntry& e : entries)
    if (MenuIF::TestGradeBonusOfRecord(e.record)) spent += e.cost;
  return spent;
}

int64_t CMenuObjGradeShopList::Points() {
  // The checks come before the cast because converting NaN or a huge float to an integer is
  // undefined. 250.7 gives 250, 150000 gives 99999, and a negative or infinite value gives 0.
  const float grade = MenuIF::GetFloatRecord();
  // The points are kept within 0..99999; anything else counts as none.
  return std::isfinite(grade) && grade > 0 ? int64_t(std::min(grade, 99999.0f)) : 0;
}

// Either of the two records is enough for the warning; without them the dialogue starts at the
// question.
int32_t CMenuObjGradeShopList::ConfirmState() const {
  return MenuIF::TestGradeBonusOfRecord(kWarnedA) || MenuIF::TestGradeBonusOfRecord(kWarnedB) ? kWarningDue
                                                                                              : kQuestionDue;
}

// Refreshes the help, header, info and rest panels first, then runs one step of the dialogue:
// choosing, an optional warning, the question, the answer. Returns true only after a yes.
bool CMenuObjGradeShopList::Input() {
  CMenuObjBaseListScr::Input();
  root_->help->helpText = Text(30430);
  root_->header->nameKey = kScreenName;
  const int32_t index = CursorIndex();
  // Null for an empty list or a cursor past the end. The info panel is then blank and confirm has
  // no bonus to switch.
  GradeShopEntry* e = index >= 0 && index < int32_t(entries.size()) ? &entries[size_t(index)] : nullptr;
  root_->info->title = e ? e->name : std::string();
  root_->info->body = e ? e->help : std::string();
  const int64_t spent = Spent();
  const int64_t points = Points();
  root_->rest->rest = points - spent;
  // The help line's second button confirms for the mouse.
  float x = 0, y = 0;
  // This comes before the switch, so a click on the button is handled as the new state in the same
  // call and does not also toggle the entry under the cursor. The area reaches 100 units past the
  // button's right edge.
  if (state == kChoosing && MenuMouseActive() && MenuPointer(&x, &y))
    if (const std::array<int32_t, 4>* box = root_->help->GetButtonRect(1))
      if (x >= float((*box)[0]) && x < float((*box)[2]) + 100 && y >= float((*box)[1]) && y < float((*box)[3]) &&
          uw::ActionPressed(ACTION_Confirm))
        state = ConfirmState();
  if (wait > 0) {
    --wait;
    return false;
  }
  CMenuObjManager* manager = owner();
  CMenuObjMessageBox* box = root_->messageBox;
  switch (state) {
    case kChoosing:
      if (uw::ActionPressed(ACTION_Confirm) && e) {
        // Clearing is allowed whatever the balance, and its cost returns through the next Spent().
        if (MenuIF::TestGradeBonusOfRecord(e->record)) {
          MenuIF::SetGradeBonus(e->record, false);
          PlaySe(1);
        } else if (points - spent - e->cost >= 0) {
          // Spending down to exactly zero is allowed: with 500 points and 300 spent, a cost of 200
          // is accepted and 201 is refused.
          MenuIF::SetGradeBonus(e->record, true);
          PlaySe(1);
        } else {
          PlaySe(4);
        }
      } else if (uw::ActionPressed(ACTION_Confirm_Alt)) {
        // The switch has already chosen its case, so the dialogue begins on the next call.
        state = ConfirmState();
      }
      // Spent() is called again because the value taken above predates a change made in this call.
      root_->rest->rest = points - Spent();
      return false;
    case kWarningDue:
      PlaySe(2);
      box->SetMessage(Text(30566), CMenuObjMessageBox::kNotice);
      box->textParamSlot = 1;
      // Both names are filled in, even when only one of the two bonuses is chosen.
      box->textParam = MenuIF::GetGradeName(kWarnedA);
      box->textParamSlot2 = 2;
      box->textParam2 = MenuIF::GetGradeName(kWarnedB);
      if (manager) manager->SetFocus(box, this);
      // The notice has no answer to read, so the next state is set right away.
      state = kQuestionDue;
      wait = kWaitFrames;
      return false;
    case kQuestionDue:
      box->SetMessage(Text(30432), CMenuObjMessageBox::kYesNo);
      if (manager) manager->SetFocus(box, this);
      state = kAnswerDue;
      return false;
    case kAnswerDue:
      // Any result but 1 goes back to choosing with the bonuses as they were. After a yes the list
      // finishes even if the carry-over reports false.
      if (box->result == 1) {
        DebugPrintf("grade shop: %lld grade remaining\n", static_cast<long long>(points - spent));
        const bool carried = MenuIF::CarryOverGameData();
        DebugPrintf("grade shop: carry-over %s\n", carried ? "done" : "without a loaded save");
        return true;
      }
      state = kChoosing;
      return false;
    default: state = kChoosing; return false;
  }
}

void CMenuObjGradeShopList::Draw() {
  CMenuObjBaseListScr::Draw();
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t i = 0; i < visible; ++i) {
    const int32_t index = top + i;
    const GradeShopEntry* e = index < int32_t(entries.size()) ? &entries[size_t(index)] : nullptr;
    // Rows past the last entry have no record to test, so their mark is hidden before the row is
    // skipped.
    if (CMenuSprObj* mark = sprites->FindSprite(1300 + i))
      e&& MenuIF::TestGradeBonusOfRecord(e->record) ? mark->Show() : mark->Hide();
    if (!e) continue;
    SetSpriteText(1000 + i, e->name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteTextF(1200 + i, uint32_t(e->cost), font_.get(), "%d", 3, false, 0, 0);
  }
  float x = 0, y = 0;
  if (!MenuMouseActive() || !MenuPointer(&x, &y)) return;
  for (int32_t i = 0; i < visible && top + i < int32_t(entries.size()); ++i)
    if (const CMenuSprObj* s = sprites->FindSprite(1000 + i)) {
      const MenuSprKey& k = s->key();
      // The hit area is placed around the sprite's middle: with y 100 and height 20 the middle is
      // 110, and the area runs from 90 to 120.
      if (MenuPointIn(x, y, k.x - 30, k.y + k.height / 2 - 20, 430, 30)) row = i;
    }
}

// ---- CMenuObjGradeShopRest ------------------------------------------------------------------------

CMenuObjGradeShopRest::CMenuObjGradeShopRest(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjGradeShopRest::~CMenuObjGradeShopRest() = default;

void CMenuObjGradeShopRest::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Shows zero until the list's Input writes the real remainder.
  rest = 0;
}

void CMenuObjGradeShopRest::Draw() {
  CMenuObjBase::Draw();
  SetSpriteText(1000, Text(30252), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  // The 64-bit remainder is clamped before narrowing, so a value out of range shows the nearest
  // limit instead of wrapping round.
  SetSpriteTextF(1001, uint32_t(int32_t(std::clamp<int64_t>(rest, INT32_MIN, INT32_MAX))), font_.get(), "%d", 3, false,
                 0, 0);
  SetSpriteText(1002, Text(30253), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}
