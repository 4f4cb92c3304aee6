// The records screen's root, paper, statistics list, ranking list and
// range tabs.
#include "menu/book/books/records.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <initializer_list>

#include "engine/file/load_file.h"
#include "game/online/boards/leaderboards.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "input/bindings/action_table.h"
#include "menu/book/books/book_common.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_panels.h"
#include "menu/system/message_box.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace mb = menu::book;
namespace uw = ui::window;

// Eleven rows are visible at a time. Visible row r uses sprite 1000 + r for its main text and 1100
// + r for its value in both lists; 1200 + r is the leaderboard mark in the statistics and the rank
// in the ranking.
constexpr int32_t kRows = 11, kFirstRow = 1000;
constexpr int32_t kFirstPartyEvent = 1906;
// The first text refuses to open a ranking, the second reports a logon lost while a ranking is
// open.
constexpr int32_t kNotLoggedOnText = 30518, kLoggedOffText = 30517, kWaitText = 30533;

// The format must take exactly three 64-bit values. A result beyond 63 characters is cut, not
// overrun.
std::string Format(const char* format, int64_t a, int64_t b, int64_t c) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}
std::string Number(int64_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, v);
  return text;
}
std::string Percent(int64_t v) { return Number(v) + "%"; }

// Runs on every busy frame, so the text and kind are written only when the box is hidden or shows
// something else. It doesn't move the focus: the ranking keeps getting input and can still be
// cancelled.
void ShowWait(CMenuObjMessageBox* box) {
  if (!box) return;
  if (box->IsHiddenNow() || box->message != mb::Text(kWaitText)) {
    box->message = mb::Text(kWaitText);
    box->kind = CMenuObjMessageBox::kNotice;
  }
  box->Show();
}

}  // namespace

CMenuObjBase* MakeMenuObjRecord(CMenuObjManager* manager) { return new CMenuObjRecord(manager); }

// An hour is 216000 frames. 223330 frames give 1 hour, 62 % 60 = 2 minutes and 3722 % 60 = 2
// seconds, "01:02:02"; the 10 frames left over are dropped. Hours don't wrap and take a third
// digit from 100 on.
std::string RecordClock(int64_t v) {
  return Format("%02" PRId64 ":%02" PRId64 ":%02" PRId64, v / 216000, v / 3600 % 60, v / 60 % 60);
}
// The leftover frames are multiplied before the division, which would otherwise always give 0.
// 3725 frames are 1 minute, 2 seconds and 5 frames, 5 * 1000 / 60 = 83, "01'02\"083". Minutes run
// on past 59, as there is no hour field.
std::string RecordMilliseconds(int64_t v) {
  return Format("%02" PRId64 "'%02" PRId64 "\"%03" PRId64, v / 3600, v / 60 % 60, v % 60 * 1000 / 60);
}
// The same split with hundredths: 3725 frames end in 5 * 100 / 60 = 8, "01'02\"08". The highest
// fraction is 98, from 59 frames.
std::string RecordCentiseconds(int64_t v) {
  return Format("%02" PRId64 "'%02" PRId64 "\"%02" PRId64, v / 3600, v / 60 % 60, v % 60 * 100 / 60);
}

// The ranges must agree with the board numbers and formats in BuildRecordRows, so that a ranking
// shows scores in the form of the row it was opened from. Boards 13 to 22, the arena records, fall
// through to thousandths.
std::string RankingScore(int32_t board, int32_t score) {
  if (board >= 1 && board <= 3) return Number(score);
  if (board == 4) return RecordClock(score);
  if (board >= 5 && board <= 12) return RecordCentiseconds(score);
  return RecordMilliseconds(score);
}

// A null name gives an empty string.
std::string RankingDisplayName(const char* name) {
  std::string out;
  for (const char* p = name ? name : ""; *p; ++p) {
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
    // fail the test below, which would strip every multi-byte UTF-8 character.
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c != 0x7F) out += char(c);
  }
  return out;
}

std::vector<RecordRow> BuildRecordRows() {
  std::vector<RecordRow> rows;
  // 54 is the full count: 36 rows that don't depend on the party, three of them behind the event
  // bit, and two rows for each of nine characters.
  rows.reserve(54);
  // A row keeps board -1 unless one is given, and the list then ignores Confirm on it.
  auto add = [&rows](int32_t label, std::string value, int32_t board = -1) {
    rows.push_back({mb::Text(label), std::move(value), board});
  };
  // These are held in 64 bits so that the percentages below can multiply by 100 without a 32-bit
  // overflow.
  const int64_t battles = MenuIF::GetPartyDataA();
  const int64_t stat8 = MenuIF::GetRecordStat8();
  const int64_t recordA = MenuIF::GetGameRecordA();
  // Play time must stay the first row: UpdateTransition rewrites rows[0] on its own.
  add(30259, RecordClock(MenuIF::GetPlayTime()));
  add(30260, Number(MenuIF::GetRecordStat3()));
  add(30261, Number(MenuIF::GetTotalSpent()));
  add(30262, Percent(MenuIF::GetPartyDataG()));
  add(30263, Number(MenuIF::GetRecordStat4()));
  add(30265, RecordClock(MenuIF::GetRecordClock()), 4);
  // The average per battle, in whole frames. With no battle yet it is 0 instead of a division by
  // zero.
  add(30266, RecordMilliseconds(battles >= 1 ? MenuIF::GetRecordStat16() / battles : 0));
  add(30267, RecordMilliseconds(MenuIF::GetPartyDataB()));
  add(30268, Number(battles));
  add(30269, Number(stat8));
  add(30270, Number(MenuIF::GetMaxHits()), 1);
  // Until the bit is set these three rows are absent and the later ones move up, so a row can't be
  // found by a fixed index.
  if (MenuIF::TestEventBit(kFirstPartyEvent)) {
    add(30271, Number(recordA));
    add(30272, Number(MenuIF::GetBattleRecord()));
    // Rounded down: 1 of 3 gives 33%.
    add(30458, Percent(stat8 > 0 ? recordA * 100 / stat8 : 0));
  }
  add(30273, Number(MenuIF::GetMaxDamage()), 2);
  add(30274, Number(MenuIF::GetGameRecordB()));
  add(30275, Number(MenuIF::GetRecordStat14()));
  char best[32];
  std::snprintf(best, sizeof best, "%.2f", double(MenuIF::GetBestFloat()));
  add(30276, best);
  int64_t carried = 0;
  // The sum takes in all nine characters, whether or not their party flag is set, unlike the two
  // loops further down.
  for (int32_t c = 1; c <= 9; ++c) carried += MenuIF::GetCharaCarryValue1(c);
  add(30277, Number(carried));
  add(30278, Number(MenuIF::GetGameRecordC()));
  add(30279, Number(MenuIF::GetPartyDataC()));
  add(30459, Number(MenuIF::GetScenarioWord99()), 3);
  const int32_t progressLabels[5] = {30460, 30473, 30474, 30475, 30476};
  for (int32_t i = 1; i <= 5; ++i) add(progressLabels[i - 1], RecordMilliseconds(MenuIF::GetProgressArrayA(i)));
  // Entries 0 to 7 pair labels 30621 to 30628 with boards 5 to 12.
  for (int32_t i = 0; i < 8; ++i) add(30621 + i, RecordCentiseconds(MenuIF::GetProgressArrayB(i)), 5 + i);
  add(30629, RecordMilliseconds(MenuIF::GetArenaSpecialRecord()), 22);
  // Character c has board 12 + c, so 1 to 9 use boards 13 to 21, just below the special record's
  // 22. The board stays tied to the character even when others are skipped.
  for (int32_t c = 1; c <= 9; ++c)
    if (MenuIF::TestPartyFlag(c)) add(30630 + c - 1, RecordMilliseconds(MenuIF::GetArenaRecord(c)), 13 + c - 1);
  for (int32_t c = 1; c <= 9; ++c) {
    if (!MenuIF::TestPartyFlag(c)) continue;
    const int64_t value = MenuIF::GetCharaCarryValue(c);
    // The share of battles, rounded down: 45 of 120 gives 37%. The test for zero battles guards
    // the division.
    add(30280 + c - 1, Percent(value != 0 && battles != 0 ? value * 100 / battles : 0));
  }
  return rows;
}

// ---- CMenuObjRecord ----------------------------------------------------------------------

CMenuObjRecord::CMenuObjRecord(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBGBook(manager);
  help = new CMenuObjHelpBar(manager);
  // The paper and its panels get this root while messageBox is still null. That works because
  // their constructors only store the pointer and read the members later.
  paper = new CMenuObjRecordPaper(manager, this);
  messageBox = new CMenuObjMessageBox(manager);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, paper, messageBox}) AddChild(child);
}

CMenuObjRecord::~CMenuObjRecord() {
  // The children are deleted in the reverse order of their creation.
  delete messageBox;
  delete paper;
  delete help;
  delete background;
}

void CMenuObjRecord::BeginTransition() {
  CMenuObjBase::BeginTransition();
  messageBox->Hide();
}

bool CMenuObjRecord::Input() {
  // Focus is handed down in steps, from the root to the paper and from there to the statistics
  // list, which does the real input.
  if (owner()) owner()->SetFocus(paper, nullptr);
  return false;
}

// ---- CMenuObjRecordPaper -------------------------------------------------------------------

CMenuObjRecordPaper::CMenuObjRecordPaper(CMenuObjManager* manager, CMenuObjRecord* root) : CMenuObjBase(manager) {
  list = new CMenuObjRecordList(manager, root, this);
  ranking = new CMenuObjRecordNetList(manager, root, this);
  tabs = new CMenuObjRecordCate(manager, this);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{list, ranking, tabs}) AddChild(child);
}

CMenuObjRecordPaper::~CMenuObjRecordPaper() {
  delete tabs;
  delete ranking;
  delete list;
}

void CMenuObjRecordPaper::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Each opening starts on the statistics, even if the screen was last left with a ranking in
  // view. Show also clears the list's `leaving` flag, which is still set from the last exit.
  list->Show();
  ranking->Hide();
  tabs->Hide();
}

bool CMenuObjRecordPaper::Input() {
  if (owner()) owner()->SetFocus(list, nullptr);
  return false;
}

// ---- CMenuObjRecordList ---------------------------------------------------------------------

CMenuObjRecordList::CMenuObjRecordList(CMenuObjManager* manager, CMenuObjRecord* root, CMenuObjRecordPaper* paper)
    : CMenuObjBaseListScr(manager), root_(root), paper_(paper), font_(std::make_unique<CFontString>()) {}

CMenuObjRecordList::~CMenuObjRecordList() = default;

void CMenuObjRecordList::Show() {
  CMenuObjBaseListScr::Show();
  leaving = false;
}

void CMenuObjRecordList::BuildRows() {
  rows = BuildRecordRows();
  // The item count has to follow `rows` at each rebuild, as the base list works from the count and
  // not from the vector.
  SetItemCount(int32_t(rows.size()));
}

void CMenuObjRecordList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(kFirstRow, kFirstRow + kRows - 1, 1, 11, 21, 3);
  upArrowId = 2100;
  downArrowId = 2101;
  scrollBarId = 2000;
  // The rows are a snapshot taken at opening; only the play time is renewed while the screen is
  // up.
  BuildRows();
  DebugPrintf("records: opened, %zu rows\n", rows.size());
}

void CMenuObjRecordList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<RecordRow>().swap(rows);
  DebugPrintf("records: closed\n");
}

void CMenuObjRecordList::UpdateTransition() {
  CMenuObjBaseListScr::UpdateTransition();
  // `rows` is empty before the first opening and after closing, hence the test.
  if (!rows.empty()) rows[0].value = RecordClock(MenuIF::GetPlayTime());
}

bool CMenuObjRecordList::Input() {
  CMenuObjManager* manager = owner();
  // Cancel only sets the flag, and the root changes on the next call of Input.
  if (leaving) {
    if (manager) manager->ChangeRoot(root_->returnNode, nullptr);
    return false;
  }
  MenuClearPointerForPad();
  CMenuObjBaseListScr::Input();
  // The ranking shows the tabs on each of its input frames and doesn't hide them when it leaves,
  // so this is where they disappear after the return.
  paper_->tabs->Hide();
  mb::SetHelp(root_->help, mb::Text(30377));
  const int32_t c = CursorIndex();
  // Null when the list is empty or the cursor is outside it, which makes Confirm do nothing.
  const RecordRow* row = c >= 0 && c < int32_t(rows.size()) ? &rows[size_t(c)] : nullptr;
  if (row && row->board != -1 && uw::ActionPressed(ACTION_Confirm)) {
    if (MenuIF::IsSteamUserLoggedOn()) {
      Hide();
      // The order matters: Reset sets the mode to 0, Show copies the mode to the tabs, and Start
      // requests mode 0. With Show first, the tabs would take over the mode of the previous
      // ranking.
      paper_->ranking->Reset();
      paper_->ranking->Show();
      paper_->ranking->Start(row->board, row->label);
      if (manager) manager->SetFocus(paper_->ranking, nullptr);
      PlaySe(mb::kSeDecide);
    } else {
      root_->messageBox->SetMessage(mb::Text(kNotLoggedOnText), CMenuObjMessageBox::kNotice);
      if (manager) manager->SetFocus(root_->messageBox, this);
    }
  } else if (uw::ActionPressed(ACTION_Cancel)) {
    leaving = true;
    PlaySe(mb::kSeCancel);
  }
  return false;
}

void CMenuObjRecordList::Draw() {
  float x = 0, y = 0;
  if (MenuMouseActive() && MenuPointer(&x, &y)) {
    const float zero[3] = {0, 0, 0};
    float origin[3] = {0, 0, 0};
    // The panel's own zero point, transformed, gives its place on the screen, and the row bands
    // are measured down from it.
    TransformPoint(zero, origin);
    for (int32_t r = 0; r < kRows && top + r < int32_t(rows.size()); ++r) {
      const CMenuSprObj* s = GetSprManager()->FindSprite(kFirstRow + r);
      if (!s) continue;
      const MenuSprKey& k = s->key();
      const float rowTop = origin[1] + 35 + k.y;
      // The upper bounds are exclusive, so a pointer on the edge between touching bands belongs to
      // one row. Setting `row` before the base Draw lets this frame already use it.
      if (x >= k.x + 210 && x < k.x + 1010 && y >= rowTop && y < rowTop + k.height + 5) row = r;
    }
  }
  CMenuObjBaseListScr::Draw();
  for (int32_t r = 0; r < kRows; ++r) {
    const int32_t index = top + r;
    const RecordRow* e = index < int32_t(rows.size()) ? &rows[size_t(index)] : nullptr;
    // Comes before the skip of empty rows, so that a mark left by an earlier scroll position is
    // hidden there as well.
    if (CMenuSprObj* mark = GetSprManager()->FindSprite(1200 + r)) e && e->board != -1 ? mark->Show() : mark->Hide();
    if (!e) continue;
    SetSpriteText(kFirstRow + r, e->label.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteText(1100 + r, e->value.c_str(), font_.get(), 2, false, 0, 0, 0, true, 0, 0);
  }
  SetSpriteText(3000, mb::Text(30434), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjRecordNetList -------------------------------------------------------------------

CMenuObjRecordNetList::CMenuObjRecordNetList(CMenuObjManager* manager, CMenuObjRecord* root, CMenuObjRecordPaper* paper)
    : CMenuObjBaseListScr(manager), root_(root), paper_(paper), font_(std::make_unique<CFontString>()) {}

CMenuObjRecordNetList::~CMenuObjRecordNetList() = default;

void CMenuObjRecordNetList::Show() {
  CMenuObjBaseListScr::Show();
  paper_->tabs->tab = mode;
  leaving = false;
}

void CMenuObjRecordNetList::Reset() {
  CMenuObjBaseListScr::Reset();
  // With the waiting text set beforehand, a message left by an earlier logon failure doesn't come
  // up again.
  root_->messageBox->message = mb::Text(kWaitText);
  mode = 0;
}

void CMenuObjRecordNetList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(kFirstRow, kFirstRow + kRows - 1, 1, 11, 21, 3);
  upArrowId = 2100;
  downArrowId = 2101;
  holdFrames = 0;
  notLoggedOn = leaving = wasBusy = false;
  // Player names can hold characters of scripts the game's own text doesn't use, so the extra font
  // sets are loaded while the screen is open and released in TakeStopRequest.
  GetFontManager().LoadFallbackSets();
}

void CMenuObjRecordNetList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  std::vector<RankingRow>().swap(rows);
  GetFontManager().ReleaseOtherSets();
}

// Expects Reset to have run, as it requests mode 0 without setting `mode`. The board is stored
// before BuildRows, which formats the scores by it.
void CMenuObjRecordNetList::Start(int32_t newBoard, const std::string& newTitle) {
  board = newBoard;
  title = newTitle;
  DebugPrintf("ranking: board %d opened\n", board);
  MenuIF::QueueLeaderboardScore(board, 0);
  BuildRows();
  wasBusy = MenuIF::IsBusyState();
}

void CMenuObjRecordNetList::BuildRows() {
  rows.clear();
  rows.reserve(32);
  // While the service is busy the list stays empty, so entries of the previous board or mode don't
  // appear under the new heading.
  if (!MenuIF::IsBusyState()) {
    LeaderboardList list;
    for (list.Begin(); !list.IsEnd(); list.Next()) {
      const LeaderBoardHandle entry = list.Get();
      rows.push_back({RankingDisplayName(entry.GetUserName()), RankingScore(board, entry.GetScore()), entry.GetRank(),
                      entry.GetUserId()});
    }
  }
  SetItemCount(int32_t(rows.size()));
}

bool CMenuObjRecordNetList::Input() {
  CMenuObjManager* manager = owner();
  CMenuObjMessageBox* box = root_->messageBox;
  // The way back runs one Input call after the cancel. The box is hidden here because the waiting
  // message may still be up.
  if (leaving) {
    DebugPrintf("ranking: board %d closed\n", board);
    box->Hide();
    Hide();
    paper_->list->Show();
    if (manager) manager->SetFocus(paper_->list, nullptr);
    return false;
  }
  MenuClearPointerForPad();
  CMenuObjBaseListScr::Input();
  mb::SetHelp(root_->help, mb::Text(30516));
  CMenuObjRecordCate* tabs = paper_->tabs;
  // With the mouse, the tabs' Draw has already changed the tab and queued the download, so the
  // mode is only taken over here, without a second request. Otherwise the mode leads and the tab
  // follows.
  if (MenuMouseActive() && tabs->tab != mode) mode = tabs->tab;
  tabs->tab = mode;
  tabs->Show();
  // The category keys are ignored during a download and for thirty frames after it, which limits
  // how fast requests follow each other.
  if (holdFrames == 0) {
    if (uw::ActionPressed(ACTION_Switch_Category_Left)) {
      // Pressing towards the tab already shown plays the sound but sends no request.
      if (mode != 0) {
        mode = 0;
        MenuIF::QueueLeaderboardScore(board, 0);
      }
      PlaySe(mb::kSePage);
    }
    if (uw::ActionPressed(ACTION_Switch_Category_Right)) {
      if (mode != 1) {
        mode = 1;
        MenuIF::QueueLeaderboardScore(board, 1);
      }
      PlaySe(mb::kSePage);
    }
  }
  // After the last busy frame sets 30, the thirtieth idle frame counts down to 0 and hides the
  // box. The keys are tested above, before the countdown, so they act again on the thirty-first.
  holdFrames = std::max(holdFrames - 1, 0);
  const bool busy = MenuIF::IsBusyState();
  if (busy) {
    ShowWait(box);
    holdFrames = kHoldFrames;
  } else if (holdFrames == 0 && !notLoggedOn) {
    box->Hide();
  }
  BuildRows();
  // True only on the frame the download ends, so the names are logged once per download and not on
  // each rebuild.
  if (wasBusy && !busy) {
    std::string names;
    for (const RankingRow& r : rows) names += (names.empty() ? "" : ", ") + r.name;
    DebugPrintf("ranking: board %d mode %d, %zu entries: %s\n", board, mode, rows.size(), names.c_str());
  }
  wasBusy = busy;
  const int32_t c = CursorIndex();
  const RankingRow* under = c >= 0 && c < int32_t(rows.size()) ? &rows[size_t(c)] : nullptr;
  float x = 0, y = 0;
  // With the mouse only the row under the pointer opens the overlay; a Confirm elsewhere doesn't
  // fall back to the cursor's row.
  if (MenuMouseActive()) {
    if (MenuPointer(&x, &y))
      for (int32_t r = 0; r < kRows && top + r < int32_t(rows.size()); ++r) {
        const CMenuSprObj* s = GetSprManager()->FindSprite(kFirstRow + r);
        if (!mb::SpriteHit(this, s, x, y, 0, 35, 800 - (s ? s->key().width : 0), 5)) continue;
        row = r;
        if (uw::ActionPressed(ACTION_Confirm)) MenuIF::ShowSteamUserOverlay(rows[size_t(top + r)].userId);
      }
  } else if (under && uw::ActionPressed(ACTION_Confirm)) {
    MenuIF::ShowSteamUserOverlay(under->userId);
  }
  // A lost logon leaves in two steps: one call sets notLoggedOn and gives the box the focus, and
  // the next call to get here leaves as if Cancel had been pressed.
  if (uw::ActionPressed(ACTION_Cancel) || notLoggedOn) {
    notLoggedOn = false;
    leaving = true;
    PlaySe(mb::kSeCancel);
  } else if (!MenuIF::IsSteamUserLoggedOn()) {
    notLoggedOn = true;
    box->SetMessage(mb::Text(kLoggedOffText), CMenuObjMessageBox::kNotice);
    if (manager) manager->SetFocus(box, this);
  }
  return false;
}

void CMenuObjRecordNetList::Draw() {
  CMenuObjBaseListScr::Draw();
  for (int32_t r = 0; r < kRows && top + r < int32_t(rows.size()); ++r) {
    const RankingRow& e = rows[size_t(top + r)];
    SetSpriteText(kFirstRow + r, e.name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteText(1100 + r, e.value.c_str(), font_.get(), 2, false, 0, 0, 0, true, 0, 0);
    SetSpriteTextF(1200 + r, uint32_t(e.rank), font_.get(), "%d", 1, false, 0, 0);
  }
  if (!rows.empty())
    if (CMenuSprObj* first = GetSprManager()->FindSprite(1300))
      rows[size_t(std::min<int32_t>(top, int32_t(rows.size()) - 1))].rank == 1 ? first->Show() : first->Hide();
  const std::string heading = std::string(mb::Text(30435)) + "(" + title + ")";
  SetSpriteText(3000, heading.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjRecordCate ------------------------------------------------------------------------

CMenuObjRecordCate::CMenuObjRecordCate(CMenuObjManager* manager, CMenuObjRecordPaper* paper)
    : CMenuObjBase(manager),
      paper_(paper),
      sheet_(std::make_unique<CSysTexObj>()),
      font_(std::make_unique<CFontString>()) {}

CMenuObjRecordCate::~CMenuObjRecordCate() { sheet_->Release(); }

void CMenuObjRecordCate::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Released before Init, so that no opening loads the sheet over one still held.
  sheet_->Release();
  sheet_->Init("U_ICONSORT00", nullptr);
  tab = 0;
}

void CMenuObjRecordCate::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  sheet_->Release();
}

void CMenuObjRecordCate::Draw() {
  float x = 0, y = 0;
  // The tabs are hidden while the statistics are in view, and the hidden test keeps the pointer
  // from starting a download then. No button is tested: reaching the other tab is enough.
  if (MenuMouseActive() && !IsHiddenNow() && MenuPointer(&x, &y))
    for (int32_t t = 0; t < 2; ++t)
      if (t != tab && mb::SpriteHit(this, GetSprManager()->FindSprite(1000 + t), x, y, 70, 0, 20, 40)) {
        PlaySe(mb::kSePage);
        tab = t;
        // The ranking's `mode` is left alone here; its next Input copies the tab. Changing it
        // without a queued request would leave the old entries in place.
        MenuIF::QueueLeaderboardScore(paper_->ranking->board, tab);
        Show();
        break;
      }
  CMenuObjBase::Draw();
  // Drawn after the base Draw so that the highlight lies over the tab's sprite.
  mb::DrawTabHighlight(this, GetSprManager()->FindSprite(1000 + tab), sheet_.get());
  SetSpriteText(1000, mb::Text(30437), font_.get(), 1, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1001, mb::Text(30436), font_.get(), 1, false, 0, 0, 0, true, 0, 0);
}
