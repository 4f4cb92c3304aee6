/*
 * Draws the status panel of one party member by filling menu sprites with live values on each
 * draw. The screen chooses sprites through a table of role ids and sets the position and the item
 * to compare. Draw then reads the member's state through MenuIF and writes gauges, portrait, icons
 * and the comparison mark into the sprite keys before the base class draws them. Scrolling
 * overlays, numbers and names follow that base draw. The draw counter and icon lists tie the steps
 * together: the icon step fills the lists, and the overlay step relies on them later in the same
 * draw.
 */
#include "menu/panels/chara_status.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gfx/device/front/device.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"

namespace {

// One guard bit of a member and the texture cell that shows it. `list` picks icon slot 0 to 2;
// slot 3 belongs to the ailments. Row order within a list is the order in which its icons take
// turns.
struct GuardIcon {
  uint32_t bit;
  int32_t list;
  float u, v;
};
constexpr GuardIcon kGuardIcons[] = {
    {0x1, 0, 0, 0},
    {0x2, 1, 0, 0},
    {0x4, 0, 0.3125f, 0},
    {0x8, 1, 0.3125f, 0},
    {0x10, 0, 0.15625f, 0},
    {0x20, 1, 0.15625f, 0},
    {0x40, 0, 0.46875f, 0},
    {0x80, 1, 0.46875f, 0},
    {0x100, 0, 0.46875f, 0.625f},
    {0x200, 1, 0.46875f, 0.625f},
    {0x400, 2, 0.15625f, 0.625f},
    {0x800, 2, 0.46875f, 0.625f},
    {0x1000, 2, 0.15625f, 0.3125f},
    {0x2000, 2, 0.46875f, 0.625f},
    {0x4000, 2, 0.46875f, 0.625f},
    {0x8000, 2, 0.3125f, 0.625f},
    {0x10000, 2, 0.46875f, 0.625f},
    {0x20000, 2, 0.46875f, 0.625f},
    {0x40000, 2, 0.46875f, 0.625f},
    {0x80000, 2, 0.46875f, 0.625f},
    {0x100000, 2, 0.46875f, 0.625f},
    {0x200000, 2, 0.46875f, 0.625f},
    {0x400000, 2, 0.46875f, 0.625f},
    {0x800000, 0, 0, 0},
    {0x1000000, 0, 0.15625f, 0},
    {0x2000000, 0, 0.3125f, 0},
    {0x4000000, 0, 0.46875f, 0},
};
struct AilmentIcon {
  uint32_t bit;
  float u, v;
};
constexpr AilmentIcon kAilmentIcons[] = {{0x1, 0.15625f, 0}, {0x2, 0.15625f, 0.3125f}, {0x4, 0.3125f, 0},
                                         {0x8, 0.46875f, 0}, {0x10, 0.625f, 0},        {0x20, 0.78125f, 0},
                                         {0x40, 0, 0.3125f}};

// Gauge colours blend from a left to a right colour, one pair for each gauge.
constexpr float kHpLeft[3] = {0.9019608f, 0.3529412f, 0.3529412f}, kHpRight[3] = {0.92156863f, 0.49019608f, 0.3137255f};
constexpr float kTpLeft[3] = {0.21568628f, 0.4509804f, 0.5686275f}, kTpRight[3] = {0.25490198f, 0.5686275f, 0.627451f};
constexpr float kExpLeft[3] = {0.21568628f, 0.5686275f, 0.3137255f},
                kExpRight[3] = {0.5294118f, 0.7254902f, 0.37254903f};
constexpr float kUp[3] = {0.50980395f, 0.7647059f, 0.8235294f}, kDown[3] = {0.9411765f, 0.5882353f, 0.5882353f};
constexpr int32_t kFirstStatItem = 26, kLastStatItem = 39;
constexpr float kGrey = 0.54901963f;
// Indexed by the comparison result, so its order must follow the values of that enumeration.
constexpr float kCompareU[6] = {0, 0, 0.1875f, 0.5625f, 0.75f, 0.375f};
// Counted in draws of the panel, not in time.
constexpr int32_t kIconPeriod = 60;
constexpr int32_t kWeakHpRate = 20;
// Both ends are exclusive: progress 1030080 to 1030089 lies in the stretch, 1030079 and 1030090 do
// not.
constexpr int32_t kStretchFrom = 1030079, kStretchTo = 1030090;
constexpr int32_t kHiddenNameText = 30433;

uint32_t Color(const float rgb[3]) { return GfxColorFromFloat4(rgb[0], rgb[1], rgb[2], 1.0f); }

bool InStoryStretch(int32_t progress) { return progress > kStretchFrom && progress < kStretchTo; }

}  // namespace

// Converting before dividing keeps the fraction: 50 of 200 gives 0.25, where integers would give
// 0. A maximum of 0 or less gives an empty gauge instead of a division by zero, and 250 of 200 is
// held at 1.
float MenuGaugeRate(int32_t value, int32_t maximum) {
  if (maximum <= 0) return 0;
  return std::clamp(float(value) / float(maximum), 0.0f, 1.0f);
}

// The result indexes the ten portrait textures; -1 tells SetPortrait to leave the sprite's texture
// alone. Character 2 normally takes cell 1, but cell 9 during the story stretch, the same cell as
// character 10.
int32_t MenuPortraitCell(int32_t charaId, int32_t progress) {
  if (charaId < 1 || charaId > 10) return -1;
  if (charaId == 2 && InStoryStretch(progress)) return 9;
  return charaId - 1;
}

CMenuObjBaseCharaStatus::CMenuObjBaseCharaStatus(CMenuObjManager* manager, const CharaStatusRoles& r)
    : CMenuObjBase(manager),
      roles(r),
      numberFont_(std::make_unique<CFontString>()),
      nameFont_(std::make_unique<CFontString>()),
      plainFont_(std::make_unique<CFontString>()),
      markFont_(std::make_unique<CFontString>()) {
  for (int32_t i = 0; i < 10; ++i) {
    char name[24];
    // The 0 after %d is a literal digit, so the names run U_COMALLCHARA00, U_COMALLCHARA10 and so
    // on to U_COMALLCHARA90.
    std::snprintf(name, sizeof name, "U_COMALLCHARA%d0", int(i));
    portraits_[i].Init(name, nullptr);
  }
  overlay_.Init("U_ICONCHA00", nullptr);
  overlayMask_.Init("U_ICONCHAMASK", nullptr);
  // The longest list the icon tables can fill has 13 entries, so refilling on each draw stays
  // within this reserve.
  for (auto& list : icons) list.reserve(16);
}

CMenuObjBaseCharaStatus::~CMenuObjBaseCharaStatus() {
  // The sprites may point at the portraits: they let go first.
  if (CMenuSprObj* s = Sprite(roles.portrait))
    for (CSysTexObj& p : portraits_)
      if (s->texture() == &p) s->SetTexture(nullptr);
}

// Also clears the compared item, so a screen has to set its item after the transition begins, not
// before.
void CMenuObjBaseCharaStatus::BeginTransition() {
  CMenuObjBase::BeginTransition();
  drawCounter = 0;
  comparedItem = 0;
  difference = 0;
  for (int32_t& shown : shownIcon) shown = 0;
}

// An id of 0 or less marks a role the screen does not use. The result may be null, so callers test
// it before use.
CMenuSprObj* CMenuObjBaseCharaStatus::Sprite(int32_t id) { return id > 0 ? GetSprManager()->FindSprite(id) : nullptr; }

// The width is taken from the sprite's rest width, not its current one; otherwise each draw would
// shrink the bar again. A rest width of 200 at rate 0.5 gives 100. The whole colour blend is
// squeezed into the shortened bar.
void CMenuObjBaseCharaStatus::Gauge(int32_t id, float rate, const float left[3], const float right[3]) {
  CMenuSprObj* sprite = Sprite(id);
  if (!sprite) return;
  MenuSprKey& k = sprite->key();
  k.colors[0] = k.colors[1] = Color(left);
  k.colors[2] = k.colors[3] = Color(right);
  k.width = sprite->definition().rest.width * rate;
}

void CMenuObjBaseCharaStatus::SetPortrait(int32_t spriteId, int32_t chara) {
  CMenuSprObj* sprite = Sprite(spriteId);
  const int32_t p = position;
  // Worked out before the sprite test, so faceRow stays current even when the panel has no
  // portrait sprite. A rate of exactly 20 without an ailment still gives row 0. With tintPortrait
  // off, faceRow keeps whatever value it was given.
  if (tintPortrait) faceRow = (MenuIF::GetMemberHpRate(p) < kWeakHpRate || MenuIF::TestMemberAilment(p, ~0u)) ? 3 : 0;
  if (!sprite) return;
  const int32_t cell = MenuPortraitCell(chara, MenuIF::GetStoryProgress());
  if (cell >= 0) sprite->SetTexture(&portraits_[cell]);
  // Each face row is a quarter of the texture high, so row 3 adds 0.75 to the rest position.
  sprite->key().v = float(faceRow) * 0.25f + sprite->definition().rest.v;
  if (!tintPortrait) return;
  MenuSprDef& cur = sprite->current();
  // Mode and colours go back to rest first, so the tint of an ailment that has ended does not stay
  // on the sprite.
  cur.flags[kSprFlagTextureMode] = 0;
  for (int i = 0; i < 4; ++i) sprite->key().colors[i] = sprite->definition().rest.colors[i];
  // Zero HP outranks the ailments: the portrait turns grey and no ailment tint is applied.
  if (MenuIF::GetMemberHp(p) == 0) {
    for (uint32_t& c : sprite->key().colors) c = GfxColorFromFloat4(kGrey, kGrey, kGrey, 1.0f);
    return;
  }
  // Only one ailment shows, in the order 8, 1, 2. Bit 8 changes the texture mode alone and keeps
  // the rest colours.
  if (MenuIF::TestMemberAilment(p, 8)) {
    cur.flags[kSprFlagTextureMode] = 1;
  } else if (MenuIF::TestMemberAilment(p, 1)) {
    for (uint32_t& c : sprite->key().colors) c = GfxColorFromFloat4(0.6666667f, 1.0f, 0.43137255f, 1.0f);
    cur.flags[kSprFlagTextureMode] = 1;
  } else if (MenuIF::TestMemberAilment(p, 2)) {
    for (uint32_t& c : sprite->key().colors) c = GfxColorFromFloat4(0.627451f, 0.627451f, 1.0f, 1.0f);
    cur.flags[kSprFlagTextureMode] = 1;
  }
}

// Rebuilds the four icon lists from the member's bits, then shows one entry of each list in its
// slot. A list with several entries steps to the next every 60 draws; an empty list hides both
// icon and frame.
void CMenuObjBaseCharaStatus::StatusIcons() {
  const int32_t p = position;
  for (auto& list : icons) list.clear();
  for (const GuardIcon& g : kGuardIcons)
    if (MenuIF::TestMemberGuardBits(p, g.bit)) icons[g.list].push_back({g.u, g.v, 0});
  for (const AilmentIcon& a : kAilmentIcons)
    if (MenuIF::TestMemberAilment(p, a.bit)) icons[3].push_back({a.u, a.v, 0});
  const bool advance = drawCounter % kIconPeriod == 0;
  for (int32_t i = 0; i < 4; ++i) {
    if (advance) ++shownIcon[i];
    // Wraps past the last entry and also catches a list that has become shorter since the last
    // draw. With three icons, index 2 steps to 3 and returns to 0. It must come before the list is
    // indexed below.
    if (shownIcon[i] >= int32_t(icons[i].size())) shownIcon[i] = 0;
    CMenuSprObj* icon = Sprite(roles.icon[i]);
    CMenuSprObj* frame = Sprite(roles.iconFrame[i]);
    if (!icon || !frame) continue;
    if (icons[i].empty()) {
      icon->Hide();
      frame->Hide();
      continue;
    }
    const CharaStatusIcon& shown = icons[i][size_t(shownIcon[i])];
    icon->key().u = shown.u;
    icon->key().v = shown.v;
    icon->key().extra = float(shown.extra);
    icon->Show();
    frame->Show();
  }
}

// Sets `comparison` and `difference` for the chosen item against the worn piece of the same kind.
// Draw uses `difference` afterwards for the number, so this has to run first, and both are reset
// here so no old result remains.
void CMenuObjBaseCharaStatus::Compare() {
  comparison = kCompareNone;
  difference = 0;
  const int32_t item = comparedItem;
  const int32_t p = param;
  const int32_t chara = MenuIF::GetPartyMember(p);
  const bool usable = item != 0 && MenuIF::TestItemFlag(item, chara);
  // `k` is the item parameter that is compared: 0 for kinds 3 and 4, 2 for kinds 5 and 6.
  int32_t worn = 0, k = 0;
  bool compare = true;
  switch (item != 0 ? MenuIF::GetItemKind(item) : 0) {
    case 3: worn = MenuIF::GetMemberWeapon(p), k = 0; break;
    case 4: worn = MenuIF::GetMemberEquip1(p), k = 0; break;
    case 5: worn = MenuIF::GetMemberEquip3(p), k = 2; break;
    case 6: worn = MenuIF::GetMemberEquip2(p), k = 2; break;
    case 7:
      // Kind 7 has no parameter to compare. An item that can be equipped but is not worn leaves
      // the result at none, which hides the mark.
      compare = false;
      if (MenuIF::GetMemberEquip4(p) == item)
        comparison = kEquipped;
      else if (!usable)
        comparison = kCannotEquip;
      break;
    default: compare = false; break;
  }
  if (compare) {
    // Tested before usability, so a worn item reads as equipped in either case.
    if (worn == item) {
      comparison = kEquipped;
    } else if (usable) {
      // An item with 120 against a worn 100 gives 20 and kBetter. Equal values leave 0, for which
      // Draw prints no number.
      difference = MenuIF::GetItemParam(item, k) - MenuIF::GetItemParam(worn, k);
      comparison = difference == 0 ? kEqual : difference > 0 ? kBetter : kWorse;
    } else {
      comparison = kCannotEquip;
    }
  }
  if (CMenuSprObj* icon = Sprite(roles.compareIcon)) {
    if (comparison == kCompareNone) {
      icon->Hide();
    } else {
      icon->key().u = kCompareU[comparison];
      icon->Show();
    }
  }
}

// Posts a moving quad over the frames of icon slots 0 and 1 while their lists hold something. It
// starts from the frame's rest key, so changes to the frame's live key do not carry over.
void CMenuObjBaseCharaStatus::Overlays() {
  static constexpr float kUStart[2] = {0.78125f, 0.625f};
  for (int32_t i = 0; i < 2; ++i) {
    CMenuSprObj* frame = Sprite(roles.iconFrame[i]);
    if (!frame || icons[i].empty()) continue;
    const MenuSprKey& rest = frame->definition().rest;
    MenuQuadPost post{};
    post.queue = 1;
    post.priority = 16;
    post.key = rest;
    post.key.u = kUStart[i];
    // The two overlays scroll in opposite directions, 0.01 per draw: at count 50 the offsets are
    // 0.5 and -0.5.
    post.key.v = float(drawCounter) * 0.01f * (i == 0 ? 1.0f : -1.0f);
    post.key.uvWidth = rest.uvWidth;
    post.key.uvHeight = rest.uvHeight;
    // Alpha is made opaque first and then scaled by the panel's own alpha, so the overlay fades
    // with the panel.
    post.key.colors[0] = post.key.colors[1] = post.key.colors[2] = post.key.colors[3] =
        ScaleColorAlpha(rest.colors[0] | 0xFF000000u, current.restAlpha);
    post.texture = &overlay_;
    post.matrix = &world;
    PostMenuQuad(post);
  }
}

// The value is printed unsigned, so callers must not pass a negative one: Draw passes the absolute
// difference, and StatItemText skips values below 0.
void CMenuObjBaseCharaStatus::ColoredNumber(int32_t spriteId, int32_t value, const float rgb[3]) {
  CFontString* f = markFont_.get();
  for (uint32_t& c : f->colors) c = Color(rgb);
  f->outlineMode = 2;
  f->outlineWidth = 2.0f;
  f->outlineColor = 0xFFFFFFFFu;
  SetSpriteTextF(spriteId, uint32_t(value), f, nullptr, 3, true, 0, 0);
}

// The outline mode and colour are copied from the panel on each call, so a change by the screen
// shows at the next draw.
void CMenuObjBaseCharaStatus::Number(int32_t id, int32_t value) {
  numberFont_->outlineMode = numberOutlineMode;
  numberFont_->outlineColor = numberOutlineColor;
  numberFont_->outlineWidth = 1.0f;
  SetSpriteTextF(id, uint32_t(value), numberFont_.get(), nullptr, 3, false, 0, 0);
}

void CMenuObjBaseCharaStatus::Texts() {
  const int32_t p = position;
  CFontString* n = nameFont_.get();
  n->outlineMode = 2;
  n->outlineWidth = 2.0f;
  n->outlineColor = 0xFF5A3C3Cu;
  SetSpriteTextF(roles.partyNumber, uint32_t(p + 1), n, nullptr, 3, false, 0, 0);
  std::string name;
  // The same condition that gives character 2 portrait cell 9; the two must change together, or
  // name and portrait would disagree.
  if (MenuIF::GetPartyMember(p) == 2 && InStoryStretch(MenuIF::GetStoryProgress())) {
    const char* hidden = GetTextById(kHiddenNameText);
    // A std::string must not be built from a null pointer, so a missing text becomes an empty
    // name.
    name = hidden ? hidden : "";
  } else {
    name = MenuIF::GetMemberDisplayName(p);
  }
  // The party number and the centred name share this font, so the outline colour is switched
  // between the two calls.
  n->outlineColor = 0xFF196446u;
  SetSpriteText(roles.nameCentred, name.c_str(), n, 1, false, 1, 0, 0, true, 0, 0);
  SetSpriteText(roles.nameLeft, name.c_str(), plainFont_.get(), 0, false, 1, 0, 0, true, 0, 0);
  Number(roles.level, MenuIF::GetMemberLevel(p));
  Number(roles.hp, MenuIF::GetMemberHp(p));
  Number(roles.maxHp, MenuIF::GetMemberMaxHp(p));
  Number(roles.tp, MenuIF::GetMemberTp(p));
  Number(roles.maxTp, MenuIF::GetMemberMaxTp(p));
  Number(roles.exp, MenuIF::GetMemberExp(p));
  Number(roles.expToNext, MenuIF::GetMemberExpToNext(p));
}

void CMenuObjBaseCharaStatus::Draw() {
  const int32_t p = position;
  if (p < 0 || p >= MenuIF::GetPartyCount()) {
    // Outside the party only a portrait of characters 1 to 9 is shown.
    if (charaId < 1 || charaId > 9) return;
    SetPortrait(roles.portrait, charaId);
    CMenuObjBase::Draw();
    return;
  }
  // Counted before the icons are handled, so the first draw after a transition has count 1 and the
  // icons first step at count 60.
  ++drawCounter;
  Gauge(roles.hpGauge, MenuGaugeRate(MenuIF::GetMemberHp(p), MenuIF::GetMemberMaxHp(p)), kHpLeft, kHpRight);
  Gauge(roles.tpGauge, MenuGaugeRate(MenuIF::GetMemberTp(p), MenuIF::GetMemberMaxTp(p)), kTpLeft, kTpRight);
  Gauge(roles.expGauge, std::clamp(MenuIF::GetMemberLevelProgress(p), 0.0f, 1.0f), kExpLeft, kExpRight);
  SetPortrait(roles.portrait, MenuIF::GetPartyMember(p));
  StatusIcons();
  Compare();
  CMenuObjBase::Draw();
  Overlays();
  // The sign is shown by colour alone: -15 prints as 15 in the kDown colour.
  if (difference != 0) ColoredNumber(roles.difference, std::abs(difference), difference > 0 ? kUp : kDown);
  StatItemText();
  Texts();
}

// A stat item (ids 26-39, two to each stat) shows the member's current
// value of the stat it raises: maximum HP, maximum TP, then derived
// parameters 1, 3, 2, 4 and 6.
int32_t CharaStatItemValue(int32_t position, int32_t item) {
  if (item < kFirstStatItem || item > kLastStatItem) return -1;
  // Halving pairs the ids: 26 and 27 give case 0, 30 and 31 give case 2, and 38 and 39 give 6,
  // which the default handles.
  switch ((item - kFirstStatItem) / 2) {
    case 0: return MenuIF::GetMemberMaxHp(position);
    case 1: return MenuIF::GetMemberMaxTp(position);
    case 2: return MenuIF::GetMemberDerivedParamA(position);
    case 3: return MenuIF::GetMemberDerivedParamC(position);
    case 4: return MenuIF::GetMemberDerivedParamB(position);
    case 5: return MenuIF::GetMemberDerivedParamD(position);
    default: return MenuIF::GetMemberDerivedParamF(position);
  }
}

void CMenuObjBaseCharaStatus::StatItemText() {
  const int32_t value = CharaStatItemValue(position, comparedItem);
  if (value >= 0) ColoredNumber(roles.statItem, value, kUp);
}

// Places the menu cursor on the panel's cursor sprite, or at the mouse position while the mouse is
// active. Does nothing without an owner, its cursor or the sprite.
void CMenuObjBaseCharaStatus::PointCursor(int32_t group, int32_t slot, int32_t anchor) {
  CMenuObjCursor* cursor = owner() ? owner()->GetCursor() : nullptr;
  CMenuSprObj* sprite = Sprite(roles.cursor);
  if (!cursor || !sprite) return;
  if (MenuMouseActive()) {
    // The pointer position goes into a copy, so the panel's own sprite stays in place. Without a
    // pointer position the copy keeps the sprite's x and y.
    CMenuSprObj copy(*sprite);
    float x = 0, y = 0;
    if (MenuPointer(&x, &y)) {
      copy.key().x = x;
      copy.key().y = y;
    }
    copy.key().z = 0;
    cursor->PointAt(true, group, slot, this, &copy, anchor, 2, sprite, true);
    return;
  }
  MenuClearPointerForPad();
  cursor->PointAt(true, group, slot, this, sprite, anchor, 2, nullptr, false);
}
