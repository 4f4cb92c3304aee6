// The video configuration page.
#include "menu/book/config/config_video.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/render/post/screen_blur.h"
#include "input/bindings/action_table.h"
#include "menu/book/config/config_screen.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/panels/com_info.h"
#include "menu/scene/install.h"
#include "menu/system/message_box.h"
#include "platform/window/window.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

// Title, description and label members are text ids that BuildOptions turns into strings with
// ConfigText.
struct VideoRowDef {
  int32_t title;
  int32_t description;
  std::vector<int32_t> labels;
};
// The index is the row number used throughout the page, so the order must match the cases of
// ReadSettingValue and the indices in ApplyOptions. In rows 1 to 5 a label's position is itself
// the stored setting; row 6 goes through kAnisotropic. Row 0 has no ids because its labels are
// made from the resolution list.
const VideoRowDef kVideoRows[kVideoRowCount] = {
    {30674, 30658, {}},
    {30675, 30659, {30682, 30683, 30684}},
    {30676, 30660, {30326, 30325}},
    {30678, 30662, {30688, 30797, 30689}},
    {30679, 30663, {30688, 30797, 30689}},
    {30680, 30664, {30326, 30764, 30690, 30691, 30692}},
    {30681, 30665, {30326, 30693, 30694, 30695, 30696}},
};
// Indexed by the value of row 6, so it needs one entry for each of that row's five labels.
constexpr int32_t kAnisotropic[5] = {0, 2, 4, 8, 16};

// Inside the box, x from 740 up to 800 steps left, x from 1050 up to 1110 steps right, and the
// part between only moves the cursor.
constexpr float kBoxLeft = 740, kBoxRight = 1110, kLeftArrowRight = 800, kRightArrowLeft = 1050;
// Row i covers y from 104.5 + 43 * i up to the start of the next; y = 200 falls in row 2, which
// spans 190.5 to 233.5.
constexpr float kRowTop = 104.5f, kRowStep = 43;
constexpr uint32_t kGreyText = 0x80808080u;  // 0.502 on every channel and alpha

// The page the window procedure may reach, guarded so that a page being
// destroyed is never touched from the main thread.
std::mutex gPageLock;
CMenuObjConfigVideo* gPage = nullptr;

// Unpacks width from the low half and height from the high half: 0x0000025800000320 gives
// "800x600". SelectDesktopResolution compares against this text, so both formats must stay alike.
std::string SizeLabel(uint64_t entry) {
  char text[32];
  std::snprintf(text, sizeof text, "%ux%u", unsigned(uint32_t(entry)), unsigned(uint32_t(entry >> 32)));
  return text;
}

// A cosine pulse between 0 and 255. Phase 0 gives 256, which the cap brings to 255 so that it fits
// the alpha byte; a phase of pi gives 0.
uint32_t ArrowAlpha(float phase) { return uint32_t(std::min(255.0f, std::cos(phase) * 128.0f + 128.0f)); }

// Takes the colour from the rest key and replaces only the top byte, so calling it every frame
// does not accumulate. Alpha must be at most 255.
void SetAlpha(CMenuSprObj* s, uint32_t alpha) {
  if (!s) return;
  for (int i = 0; i < 4; ++i) s->key().colors[i] = (s->definition().rest.colors[i] & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

// Searches the table for the stored value: 8 gives row 3, while 3 is not in it and gives row 0.
int32_t VideoAnisotropicRow(int32_t anisotropic) {
  for (int32_t i = 0; i < 5; ++i)
    if (kAnisotropic[i] == anisotropic) return i;
  return 0;
}

int32_t VideoAnisotropicValue(int32_t row) { return row >= 0 && row < 5 ? kAnisotropic[row] : 0; }

namespace {
// Null means that the sizes come from the device.
VideoModeSource gModeSource = nullptr;
}  // namespace

void SetVideoModeSource(VideoModeSource source) { gModeSource = source; }

std::vector<uint64_t> VideoResolutionList() {
  std::vector<uint64_t> list;
  if (gModeSource)
    ListDisplayResolutions(gModeSource(), &list);
  else
    GetDisplayModeList(GfxGetDevice(), &list);
  return list;
}

// The lock covers only the reading of the pointer. ConfigVideoTakeChanged therefore compares the
// pointer with gPage again before using it.
CMenuObjConfigVideo* GetConfigVideoPage() {
  std::lock_guard<std::mutex> lock(gPageLock);
  return gPage;
}

int32_t ConfigVideoTakeChanged(CMenuObjConfigVideo* page) {
  std::lock_guard<std::mutex> lock(gPageLock);
  // A stale pointer is only compared, not dereferenced. Holding the lock through the exchange
  // keeps the destructor from finishing in between.
  if (!page || page != gPage) return 0;
  return page->rowsCurrent.exchange(0);
}

CMenuObjConfigVideo::CMenuObjConfigVideo(CMenuObjManager* manager, CMenuObjConfig* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {
  options.reserve(32);
  // Registered in the body, once the members exist, because another thread may reach rowsCurrent
  // as soon as gPage is set.
  std::lock_guard<std::mutex> lock(gPageLock);
  gPage = this;
}

CMenuObjConfigVideo::~CMenuObjConfigVideo() {
  std::lock_guard<std::mutex> lock(gPageLock);
  // Runs before the members are destroyed. The test leaves a page constructed later registered.
  if (gPage == this) gPage = nullptr;
}

void CMenuObjConfigVideo::Show() {
  CMenuObjBaseListScr::Show();
  BeginTransition();
}

void CMenuObjConfigVideo::ApplyLayout(const uint8_t* image, size_t size) {
  CMenuObjBaseListScr::ApplyLayout(image, size);
  CMenuSprManager* list = GetSprManager();
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    CMenuSprObj* s = list->GetSprite(i);
    MenuSprDef& d = s->definition();
    const int32_t id = d.id;
    // Changes the rest key first and the start key second, so a change must not read d.rest while
    // it runs; the arrow code below copies its inputs beforehand for this reason.
    auto both = [&](auto&& change) {
      change(d.rest);
      change(d.start);
    };
    if (id >= 1000 && id <= 1007) both([](MenuSprKey& k) { k.width = 566; });
    if (id >= 1100 && id <= 1173) {
      both([](MenuSprKey& k) {
        k.x += 268;
        k.width = 298;
      });
      // Each row has ten ids from 1100 + 10 * row, and only the first, which shows the value,
      // stays visible.
      if (id % 10 != 0) d.flags[kSprFlagHidden] = 1;
    }
    if ((id >= 1200 && id <= 1273) || (id >= 1300 && id <= 1373)) {
      // Ids 1200 + 10 * row and 1201 + 10 * row become the left and right arrow; the others in
      // both ranges are hidden.
      const bool arrow = id < 1300 && id % 10 <= 1;
      d.flags[kSprFlagHidden] = arrow ? 0 : 1;
      if (arrow) {
        const int32_t r = (id - 1200) / 10;
        // Reads the value sprite's position after the shift above, which relies on that sprite
        // coming earlier in the list than its arrows. With the value at x 300 and width 298, the
        // arrows land at 270 and 606.
        CMenuSprObj* value = list->FindSprite(1100 + 10 * r);
        const float vx = value ? value->definition().rest.x : d.rest.x;
        const float vw = value ? value->definition().rest.width : 0;
        const float vy = value ? value->definition().rest.y : d.rest.y;
        both([&](MenuSprKey& k) {
          k.x = id % 10 == 0 ? vx - 30 : vx + vw + 8;
          k.y = vy;
          k.width = 22;
          k.height = 32;
        });
        std::snprintf(d.texture, sizeof d.texture, "%s", "U_COMALLSCR");
        s->BindTexture("U_COMALLSCR");
      }
    }
    if (id >= 3000) d.flags[kSprFlagHidden] = 1;
    // Copies the edited definition into the live state, which would otherwise keep the values from
    // before these edits.
    s->current() = d;
  }
  baseOffset[0] = 168;
  baseOffset[1] = 120;
}

void CMenuObjConfigVideo::Reset() {
  // Without kept values the next build takes all rows from the settings.
  keptValues.clear();
  CMenuObjBaseListScr::Reset();
}

void CMenuObjConfigVideo::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1000, 1000 + kVideoRowCount - 1, 1, kVideoRowCount, 20, 3);
  scrollBarId = 2000;
  upArrowId = 2001;
  downArrowId = 2100;
  if (CMenuSprObj* s = GetSprManager()->FindSprite(2100)) s->Hide();
  placeCursor = false;
  BuildOptions();
  state = kEditing;
}

void CMenuObjConfigVideo::UpdateTransition() {
  // Sets the bit before rebuilding, so a take that arrives during the rebuild clears it again and
  // causes another rebuild on the next call.
  if ((rowsCurrent.fetch_or(1) & 1) == 0) {
    keptValues.clear();
    for (int32_t j = 0; j < kVideoRowCount; ++j)
      keptValues.push_back(j < 2 || j >= int32_t(options.size()) ? -1 : options[size_t(j)].value);
    BeginTransition();
    // Kept values serve this one rebuild; left in place, they would override the settings at the
    // next Show.
    keptValues.clear();
  }
  CMenuObjBaseListScr::UpdateTransition();
}

void CMenuObjConfigVideo::BuildResolutionList() { resolutions = VideoResolutionList(); }

// Needs resolutions and labels to be filled already: row 0 is looked up in the one and all rows
// are clamped by the other.
int32_t CMenuObjConfigVideo::ReadSettingValue(int32_t row) {
  const DisplaySettings& ds = GetDisplaySettings();
  int32_t v = 0;
  switch (row) {
    case 0: {
      const uint64_t size = uint64_t(uint32_t(ds.resX)) | (uint64_t(uint32_t(ds.resY)) << 32);
      // Finds the first match, so a size listed twice reads as its earlier place; a size not
      // listed reads as 0.
      const auto at = std::find(resolutions.begin(), resolutions.end(), size);
      v = at == resolutions.end() ? 0 : int32_t(at - resolutions.begin());
      break;
    }
    case 1: v = ds.windowMode; break;
    case 2: v = ds.vsync; break;
    case 3: v = ds.lod; break;
    case 4: v = ds.shadow; break;
    case 5: v = ds.antialiasing; break;
    case 6: v = VideoAnisotropicRow(ds.anisotropic); break;
    default: return 0;
  }
  // A stored value no label shows reads as the nearest label.
  const int32_t last = std::max(int32_t(labels[row].size()) - 1, 0);
  // An empty label list gives last = 0 rather than -1, since std::clamp needs a lower bound no
  // greater than the upper. With five labels a stored 7 reads as 4.
  return std::clamp(v, 0, last);
}

void CMenuObjConfigVideo::BuildOptions() {
  options.clear();
  for (std::vector<std::string>& l : labels) l.clear();
  BuildResolutionList();
  // Keeps labels[0] parallel to resolutions, so that one index serves for both the text and the
  // size.
  for (uint64_t entry : resolutions) labels[0].push_back(SizeLabel(entry));
  for (int32_t j = 1; j < kVideoRowCount; ++j)
    for (int32_t id : kVideoRows[j].labels) labels[j].emplace_back(ConfigText(id));
  for (int32_t j = 0; j < kVideoRowCount; ++j) {
    VideoOption o;
    o.title = ConfigText(kVideoRows[j].title);
    o.description = ConfigText(kVideoRows[j].description);
    const int32_t read = ReadSettingValue(j);
    const bool kept = j < int32_t(keptValues.size()) && keptValues[size_t(j)] != -1;
    o.value = kept ? keptValues[size_t(j)] : read;
    // Taken from the settings even when the value is kept, so a pending edit still counts as a
    // change on leaving.
    o.initialValue = read;
    options.push_back(std::move(o));
    // Window mode 2 locks the resolution row. Row 0 is already in the vector when row 1 is
    // handled.
    if (j == 1 && options[1].value == 2) options[0].enabled = false;
  }
  SetItemCount(int32_t(options.size()));
}

void CMenuObjConfigVideo::SelectDesktopResolution() {
  using namespace platform::window;
  char text[32];
  std::snprintf(text, sizeof text, "%dx%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // When no label matches the desktop size the row keeps its value.
  for (size_t i = 0; i < labels[0].size(); ++i) {
    if (labels[0][i] == text) {
      options[0].value = int32_t(i);
      return;
    }
  }
}

void CMenuObjConfigVideo::ApplyOptions() {
  // Before the first build there are no rows to apply.
  if (int32_t(options.size()) < kVideoRowCount) return;
  DisplaySettings& ds = GetDisplaySettings();
  const int32_t windowMode = options[1].value;
  const int32_t r = options[0].value;
  if (r >= 0 && r < int32_t(resolutions.size())) {
    const uint64_t size = resolutions[size_t(r)];
    SetDisplayResolution(int32_t(uint32_t(size)), int32_t(uint32_t(size >> 32)), windowMode);
  } else {
    // Reached when the resolution list is empty: the window mode is applied with the size left as
    // it is.
    SetDisplayResolution(ds.resX, ds.resY, windowMode);
  }
  if (CScreenBlur* blur = GetScreenBlur()) blur->RequestUpdate();
  ds.vsync = options[2].value;
  ds.lod = options[3].value;
  ds.shadow = options[4].value;
  ds.antialiasing = options[5].value;
  ds.anisotropic = VideoAnisotropicValue(options[6].value);
  SetDisplayResetPending(true);
}

void CMenuObjConfigVideo::Arrows() {
  CMenuSprManager* list = GetSprManager();
  // Hides both arrows of all rows first, so that a row the cursor has left loses them; the current
  // row's are then shown again as needed.
  for (int32_t r = 0; r < 8; ++r)
    for (int32_t side = 0; side < 2; ++side)
      if (CMenuSprObj* s = list->FindSprite(1200 + 10 * r + side)) s->Hide();
  arrowPhase += 0.2f;
  const int32_t index = CursorIndex();
  if (index < 0 || index >= int32_t(options.size())) return;
  const VideoOption& o = options[size_t(index)];
  const uint32_t alpha = ArrowAlpha(arrowPhase);
  if (!o.enabled) return;
  // An arrow appears only when there is a label in its direction, the same limits EditingInput
  // puts on a step.
  if (CMenuSprObj* left = list->FindSprite(1200 + 10 * row); left && o.value > 0) {
    left->Show();
    SetAlpha(left, alpha);
  }
  if (CMenuSprObj* right = list->FindSprite(1201 + 10 * row);
      right && o.value < int32_t(labels[size_t(index)].size()) - 1) {
    right->Show();
    SetAlpha(right, alpha);
  }
}

void CMenuObjConfigVideo::EditingInput(bool leftClick, bool rightClick) {
  root_->SetHelp(30746);
  const int32_t index = CursorIndex();
  if (index < 0 || index >= int32_t(options.size())) return;
  VideoOption& o = options[size_t(index)];
  root_->info->title = o.title;
  root_->info->body = o.description;
  const int32_t last = int32_t(labels[size_t(index)].size()) - 1;
  bool changed = false;
  // Left is tried first, so at most one step is taken per call, and the limits keep the value a
  // valid label index without wrapping.
  if (o.enabled && o.value > 0 && (uw::ActionRepeat(ACTION_Select_Menu_Item_Left) || leftClick)) {
    --o.value;
    changed = true;
  } else if (o.enabled && o.value < last && (uw::ActionRepeat(ACTION_Select_Menu_Item_Right) || rightClick)) {
    ++o.value;
    changed = true;
  }
  if (changed) {
    PlaySe(kMenuSeCursor);
    if (index == 1) {
      // Re-evaluated after each change of row 1, so leaving mode 2 unlocks the resolution row
      // again.
      options[0].enabled = options[1].value != 2;
      if (!options[0].enabled) SelectDesktopResolution();
    }
  }
  if (!uw::ActionPressed(ACTION_Cancel)) return;
  // Compares values rather than remembering key presses: a row moved and then moved back does not
  // count as changed.
  const bool anyChange =
      std::any_of(options.begin(), options.end(), [](const VideoOption& v) { return v.value != v.initialValue; });
  if (anyChange) {
    PlaySe(2);
    root_->messageBox->SetMessage(ConfigText(30669), CMenuObjMessageBox::kYesNo);
    if (owner()) owner()->SetFocus(root_->messageBox, this);
    root_->messageBox->Show();
    state = kApplyQuestion;
  } else {
    PlaySe(3);
    state = kClosing;
  }
}

bool CMenuObjConfigVideo::Input() {
  CMenuObjBaseListScr::Input();
  bool leftClick = false, rightClick = false;
  float x = 0, y = 0;
  MenuClearPointerForPad();
  if (MenuMouseActive() && MenuPointer(&x, &y) && x >= kBoxLeft && x < kBoxRight) {
    for (int32_t i = 0; i < kVideoRowCount; ++i) {
      if (y < kRowTop + kRowStep * float(i) || y >= kRowTop + kRowStep * float(i + 1)) continue;
      // Must come before SetTopAndCursor, as it compares with the row the cursor was on; resting
      // on a row stays silent.
      if (row != i) PlaySe(kMenuSeCursor);
      SetTopAndCursor(top, i);
      if (uw::ActionPressed(ACTION_Confirm)) {
        leftClick = x < kLeftArrowRight;
        rightClick = x >= kRightArrowLeft;
      }
    }
  }
  Arrows();
  CMenuObjManager* manager = owner();
  switch (state) {
    case kEditing: EditingInput(leftClick, rightClick); break;
    case kApplyQuestion:
      if (root_->messageBox->result == 1) {
        ApplyOptions();
        // Only resolution and window mode need the timed confirmation. Changes in rows 2 to 6
        // alone are applied and the page closes.
        if (options[0].value != options[0].initialValue || options[1].value != options[1].initialValue) {
          CMenuObjTimedMessageBox* box = root_->timedBox;
          box->duration = kVideoConfirmSeconds;
          box->SetMessage(ConfigText(30796), CMenuObjMessageBox::kYesNo);
          box->expired = false;
          if (manager) manager->SetFocus(box, this);
          box->Show();
          state = kTimedConfirmation;
          return false;
        }
      }
      state = kClosing;
      break;
    case kTimedConfirmation:
      // Any result other than 1 restores, whether the user declined or the time ran out.
      if (root_->timedBox->result != 1) {
        options[0].value = options[0].initialValue;
        options[1].value = options[1].initialValue;
        // Applies all rows again with only the first two put back, so choices in rows 2 to 6 stay
        // in force. Show then rebuilds the rows, making the applied settings the new initial
        // values.
        ApplyOptions();
        Show();
        state = kEditing;
      } else {
        state = kClosing;
      }
      break;
    default: break;
  }
  // Placed after the switch so that a state that turns to kClosing above closes in the same call.
  // The settings are saved on each closing, also after a declined question.
  if (state == kClosing) {
    Hide();
    SaveDisplaySettings();
    root_->list->Show();
    if (manager) manager->SetFocus(returnNode, nullptr);
    state = kEditing;
  }
  PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(1100 + 10 * row), cursorGroup, cursorSlot, 3);
  return false;
}

void CMenuObjConfigVideo::Draw() {
  CMenuObjBaseListScr::Draw();
  for (int32_t r = 0; r < visible; ++r) {
    const int32_t index = top + r;
    if (index >= int32_t(options.size())) break;
    const VideoOption& o = options[size_t(index)];
    // Sets the font's own colours; the !o.enabled argument in the text calls below is true for
    // exactly these rows.
    if (!o.enabled)
      for (uint32_t& c : font_->colors) c = kGreyText;
    SetSpriteText(1000 + r, o.title.c_str(), font_.get(), 0, !o.enabled, 0, 0, 0, true, 0, 0);
    const std::vector<std::string>& l = labels[size_t(index)];
    // With an empty resolution list row 0 has no label to draw, only its title.
    if (o.value >= 0 && o.value < int32_t(l.size()))
      SetSpriteText(1100 + 10 * r, l[size_t(o.value)].c_str(), font_.get(), 0, !o.enabled, 0, 0, 0, true, 0, 0);
  }
}
