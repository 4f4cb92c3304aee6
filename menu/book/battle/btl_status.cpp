// The battle menu's party status: the four member panels with their own
// gauge, floating numbers, player labels, control-mode and form texts and
// item requests; the member choice after a command; the single character
// panel; and the escape and item gauges.
#include <algorithm>
#include <cstdio>

#include "engine/sysflag.h"
#include "engine/user_tables.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "input/bindings/action_table.h"
#include "input/input.h"
#include "menu/book/battle/btl_menu.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_slots.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

// While this flag is set, HighlightMember does nothing and DrawModeText may show the form text.
// Input sets it on each call.
constexpr int kFlagMenuOpen = 3;
// Indices into the manager's root table. Input picks one from the command that led to the member
// choice.
constexpr int32_t kArtsRoot = 3, kEquipRoot = 7, kItemRoot = 6, kSkillRoot = 4;
// Ailment mask tested on the chosen member, for the item command only.
constexpr uint32_t kBlockingAilment = 0x8;

// An id without text gives an empty string, so callers can hand the result straight to
// SetSpriteText.
const char* Text(int32_t id) {
  const char* t = GetTextById(uint32_t(id));
  return t ? t : "";
}

// The cap keeps loops over the party inside members and gUserSlots, which are indexed by the same
// position. A party of zero simply makes those loops empty.
int32_t PartyShown() { return std::min(MenuIF::GetPartyCount(), CMenuObjBtlStatus::kMembers); }

// The player controlling a position; -1 for none.
int32_t PlayerOf(int32_t position) {
  return position >= 0 && position < CMenuObjBtlStatus::kMembers ? gUserSlots[position] : -1;
}

// The highlight frame of a member's panel.
constexpr int32_t kFrameSprite = 4000;

// Sprite ids passed to the base status class. Roles not named here keep their defaults.
CharaStatusRoles MemberRoles() {
  CharaStatusRoles r;
  r.hp = 1000;
  r.tp = 1001;
  r.hpGauge = 1100;
  r.tpGauge = 1101;
  return r;
}

CharaStatusRoles SupportRoles() { return CharaStatusRoles{}; }

// Takes FindSprite's result directly: a sprite that isn't found is skipped.
void ShowSprite(CMenuSprObj* s, bool on) {
  if (s) on ? s->Show() : s->Hide();
}

}  // namespace

// ---- CMenuObjBtlGauge ---------------------------------------------------------------------

CMenuObjBtlGauge::CMenuObjBtlGauge(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjBtlGauge::~CMenuObjBtlGauge() = default;

void CMenuObjBtlGauge::SetValue(int32_t v, int32_t m) {
  value = v;
  max = m;
}

void CMenuObjBtlGauge::Draw() {
  // The width is worked out from the resting definition, not from the current key, so drawing
  // again and again doesn't shrink the bar further. The key changes come before the base Draw so
  // that they count in this frame.
  if (CMenuSprObj* bar = GetSprManager()->FindSprite(1000))
    bar->key().width = bar->definition().rest.width * MenuGaugeRate(value, max);
  // Kind 2 takes its label a quarter of the texture further down. Every other kind uses the
  // resting row.
  if (CMenuSprObj* label = GetSprManager()->FindSprite(1300))
    label->key().v = label->definition().rest.v + (kind == 2 ? 0.25f : 0.0f);
  CMenuObjBase::Draw();
  if (kind != 2) return;
  // Anything below 1 shows as 0, so a negative value never reaches the unsigned conversions below.
  // A value of 150 reads "02" in sprite 1200 and "30" in sprite 1201.
  const int32_t v = value < 1 ? 0 : value;
  SetSpriteTextF(1200, uint32_t(v / 60), font_.get(), "%02u", 1, false, 0, 0);
  SetSpriteTextF(1201, uint32_t(v % 60), font_.get(), "%02u", 1, false, 0, 0);
  for (int32_t id : {1202, 1203}) SetSpriteText(id, "'", font_.get(), 0, false, 0, 0, 0, false, 0, 0);
}

// ---- CMenuObjBtlStatusOne -----------------------------------------------------------------

CMenuObjBtlStatusOne::CMenuObjBtlStatusOne(CMenuObjManager* manager)
    : CMenuObjBaseCharaStatus(manager, MemberRoles()),
      font_(std::make_unique<CFontString>()),
      frameTexture_(std::make_unique<CSysTexObj>()),
      charaIconTexture_(std::make_unique<CSysTexObj>()) {}
// TakeStopRequest releases the textures too. Doing it here as well covers a panel destroyed while
// it is still open.
CMenuObjBtlStatusOne::~CMenuObjBtlStatusOne() {
  frameTexture_->Release();
  charaIconTexture_->Release();
}

// Because the sprites are shared, whatever one panel writes into a key or hides is still there
// when the next panel draws. Draw therefore has to set visibility, widths and texture offsets for
// its own member each time, not just when they change.
CMenuSprManager* CMenuObjBtlStatusOne::GetSprManager() {
  // One list for the four panels, kept for the life of the program.
  static CMenuSprManager* shared = new CMenuSprManager();
  return shared;
}

// Clears the request, the notice timer and the pulse and blink counters. The floating numbers, the
// link and the two notices are cleared by BeginTransition instead.
void CMenuObjBtlStatusOne::Reset() {
  CMenuObjBaseCharaStatus::Reset();
  requestItem = 0;
  pulseCounter = modeNoticeTimer = requestPosition = blinkCounter = 0;
  blinkOn = 0;
}

// popValue2 needs no clearing, since DrawPop returns before using a value whose timer is 0. Both
// textures are loaded here and let go in TakeStopRequest, so they are held only while the panel is
// in use.
void CMenuObjBtlStatusOne::BeginTransition() {
  CMenuObjBaseCharaStatus::BeginTransition();
  popTimer1 = popTimer2 = popValue1 = 0;
  linkedPosition = -1;
  noticeA = noticeB = 0;
  // The item request's box and the members' icons.
  frameTexture_->Release();
  frameTexture_->Init("U_MENUBTLINFO03", nullptr);
  charaIconTexture_->Release();
  charaIconTexture_->Init("U_ICONCHARA00", nullptr);
}

void CMenuObjBtlStatusOne::TakeStopRequest() {
  CMenuObjBaseCharaStatus::TakeStopRequest();
  frameTexture_->Release();
  charaIconTexture_->Release();
}

// Counts the notice down by one per call and stops at 0. DrawModeText shows the mode while the
// timer is at least 1.
void CMenuObjBtlStatusOne::UpdateTransition() {
  CMenuObjBaseCharaStatus::UpdateTransition();
  modeNoticeTimer = std::max(modeNoticeTimer - 1, 0);
}

// Only the timer is stored. DrawModeText asks for the mode when it draws, so the notice shows the
// mode current at that moment.
void CMenuObjBtlStatusOne::StartModeNotice(int32_t frames) {
  modeNoticeTimer = frames;
  MenuIF::CycleTacticsMode(position);
}

// Draws one floating number and runs its timer. A number is started by setting its value and a
// positive timer. With waitTo30, frames above kPopFrames1 pass unseen, so a longer timer works as
// a delay before the number appears.
void CMenuObjBtlStatusOne::DrawPop(int32_t spriteId, int32_t* timer, int32_t value, bool waitTo30) {
  if (*timer <= 0) return;
  // The timer runs down before the sprite is looked up, so a number ends on time even if its
  // sprite is missing.
  --*timer;
  const int32_t t = *timer;
  if (waitTo30 && t > kPopFrames1) return;
  CMenuSprObj* s = GetSprManager()->FindSprite(spriteId);
  if (!s) return;
  // The number climbs half a unit per frame, from 0 when t equals kPopFrames1, while its alpha
  // falls evenly to 0 at t = 0. The min holds alpha at 255 for a timer that starts higher.
  const float rise = float(kPopFrames1 - t) * 0.5f;
  font_->colors[0] = (uint32_t(std::min(t * 255 / kPopFrames1, 255)) << 24) | 0xFFFFFFu;
  SetSpriteTextF(spriteId, uint32_t(value), font_.get(), "%d", 1, true, 0, -rise);
}

// Picks at most one text for sprite 3000. The form text needs a nonzero formNo and either the open
// menu or the global flag. Otherwise a running mode notice wins over the label of the linked
// player.
void CMenuObjBtlStatusOne::DrawModeText() {
  const bool menuOpen = GetSystemFlag(kFlagMenuOpen) != 0;
  if (formNo == 0 || (!menuOpen && !BtlMenuGetGlobalFlag())) {
    if (modeNoticeTimer < 1 && linkedPosition >= 0) {
      // Slot 0 is filled before the text is drawn. Player index 0 reads as 1, and a position
      // without a player gives 0.
      SetTextSlotNumber(0, PlayerOf(linkedPosition) + 1, "%d");
      SetSpriteText(3000, Text(30178), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    } else if (modeNoticeTimer >= 1) {
      // Indexed by the tactics value, so the text ids run backwards: 0 gives 30441 and 2 gives
      // 30439.
      static constexpr int32_t kModeText[3] = {30441, 30440, 30439};
      const int32_t mode = std::clamp(MenuIF::GetTacticsSlot(position), 0, 2);
      SetSpriteText(3000, Text(kModeText[mode]), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    }
    return;
  }
  // Ends a running notice, so it doesn't come back once the form text goes away.
  modeNoticeTimer = 0;
  // Forms 1 to 4 give texts 30642 to 30645. Any other form leaves the sprite without text.
  if (formNo >= 1 && formNo <= 4) SetSpriteText(3000, Text(30641 + formNo), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

void CMenuObjBtlStatusOne::Draw() {
  // All four panels exist whatever the party size, so a panel without a member stops here.
  const int32_t p = position;
  if (p < 0 || p >= MenuIF::GetPartyCount()) return;
  CMenuSprManager* sprites = GetSprManager();
  // The gauge arrives in percent: 50 gives 0.5. It may pass 1, and only the bar's width is capped.
  const float gauge = MenuIF::GetMemberGauge(p) / 100.0f;
  const bool gaugeOn = gauge > 0;
  for (int32_t id : {1102, 1110, 1111, 1112, 5000}) ShowSprite(sprites->FindSprite(id), gaugeOn);
  // The panel's highlight frame stays hidden: the shared cursor marks a
  // highlighted member.
  ShowSprite(sprites->FindSprite(kFrameSprite), false);
  if (gaugeOn) {
    if (CMenuSprObj* bar = sprites->FindSprite(1102)) {
      bar->key().width = bar->definition().rest.width * std::min(gauge, 1.0f);
      bar->key().colors[0] = bar->key().colors[2] = 0xFF87B95Fu;
      bar->key().colors[1] = bar->key().colors[3] = 0xFF379150u;
    }
    if (CMenuSprObj* icon = sprites->FindSprite(5000)) {
      // The icon sheet is a grid of 40-unit cells, three to a row, in a 128 by 256 texture. A
      // count of 4 gives v = 5, so column 2 and row 1: u = 80/128 and v = 40/256.
      const int32_t v = MenuIF::CountMemberSkillPoints(p) + 1;
      icon->key().u = float(v % 3) * 40 / 128;
      icon->key().v = float(v / 3) * 40 / 256;
    }
  }
  if (CMenuSprObj* portrait = sprites->FindSprite(1200))
    portrait->key().v = portrait->definition().rest.v + 0.25f * float(std::clamp(faceRow, 0, 3));
  // The sprite keys above have to be final by now. Numbers, labels and pulse copies come after the
  // base Draw.
  CMenuObjBaseCharaStatus::Draw();

  DrawPop(1300, &popTimer1, popValue1, false);
  DrawPop(1301, &popTimer2, popValue2, true);

  // Player labels, only with more than one human player.
  int32_t players = 0;
  // Members with tactics value 2 or without a player don't count. The same test then decides
  // whether this member gets a label.
  for (int32_t i = 0; i < PartyShown(); ++i)
    if (MenuIF::GetTacticsSlot(i) != 2 && PlayerOf(i) >= 0) ++players;
  if (players > 1 && MenuIF::GetTacticsSlot(p) != 2 && PlayerOf(p) >= 0) {
    char label[8];
    std::snprintf(label, sizeof label, "%dP", PlayerOf(p) + 1);
    SetSpriteText(1500, label, font_.get(), 0, false, 0, 0, 0, false, 0, 0);
  }

  DrawModeText();

  if (requestItem != 0) DrawItemRequest();

  CMenuSprObj* portrait = sprites->FindSprite(1200);
  CMenuSprObj* icon = sprites->FindSprite(5000);
  if (gaugeOn && portrait && icon) {
    ++pulseCounter;
    // Three growing, fading copies of the portrait and the type icon, a
    // third of the pulse apart.
    PostMenuBlend(int(drawQueue), int32_t(drawPriority), 5, 1, 2, 1, 1, 2);
    // With a 60-frame pulse and a counter of 50, the phases are 50, 10 and 30, so one copy is
    // always starting as another fades out.
    for (int32_t k : {0, 20, 40}) {
      const int32_t phase = (pulseCounter + k) % kPulseFrames;
      for (const CMenuSprObj* s : {portrait, icon}) PostPulse(*s, phase);
    }
    // Closes the bracket opened before the loop, so that quads posted later don't keep the blend
    // meant for the copies.
    PostMenuBlend(int(drawQueue), int32_t(drawPriority), 5, 1, 6, 1, 1, 2);
    // Turns the level number on or off every 60 draws with a filled gauge. After Reset it is off,
    // so it first appears on the 60th such draw.
    if (++blinkCounter % 60 == 0) blinkOn = !blinkOn;
    if (blinkOn) SetSpriteTextF(1103, uint32_t(MenuIF::GetMemberGaugeLevel(p)), font_.get(), "%d", 1, false, 0, 0);
  }

  if (noticeA) SetSpriteText(1600, Text(30521), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  if (noticeB) SetSpriteText(1601, Text(30522), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// The item request: its box behind sprite 1400, the requesting member's
// icon right of it, the item's name and the request's text.
void CMenuObjBtlStatusOne::DrawItemRequest() {
  CMenuSprObj* anchor = GetSprManager()->FindSprite(1400);
  if (!anchor) return;
  // Everything here is placed relative to sprite 1400, so moving that sprite in the layout moves
  // the whole request.
  const MenuSprKey& k = anchor->key();
  const int queue = int(drawQueue);
  const int32_t priority = int32_t(drawPriority);
  MenuQuadPost box = MenuRectQuad(queue, priority, k.x - 16, k.y - 6, 264, 72, 0xFFFFFFFFu);
  box.texture = frameTexture_.get();
  box.matrix = &world;
  PostMenuQuad(box);
  // A negative position gives 0, which fails the range check below and leaves the icon out.
  const int32_t c = requestPosition >= 0 ? MenuIF::GetPartyMember(requestPosition) : 0;
  if (c >= 1 && c <= 9) {
    MenuQuadPost who = MenuRectQuad(queue, priority, k.x + k.width, k.y, 48, 64, 0xFFFFFFFFu);
    // The icons for 1 to 9 lie five to a row, each 48 by 64 in a 256 by 128 texture. For c = 7 the
    // cell is column 1, row 1, so u = 48/256 and v = 0.5.
    who.key.u = float((c - 1) % 5) * 48 / 256;
    who.key.v = float((c - 1) / 5) * 64 / 128;
    who.key.uvWidth = 48.0f / 256;
    who.key.uvHeight = 64.0f / 128;
    who.texture = charaIconTexture_.get();
    who.matrix = &world;
    PostMenuQuad(who);
  }
  SetSpriteText(1400, MenuIF::GetItemName(requestItem).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1401, Text(MenuIF::GetConfigRow13() ? 30549 : 30548), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// One pulse copy of a sprite: grown by `phase` units about its middle, at
// alpha 60 - phase (of 255).
void CMenuObjBtlStatusOne::PostPulse(const CMenuSprObj& sprite, int32_t phase) {
  // The sprite's key is copied, so growing and fading the copy leaves the shared sprite as it was.
  MenuQuadPost post{};
  post.queue = int(drawQueue);
  post.priority = int32_t(drawPriority);
  post.key = sprite.key();
  // Moving by half the growth keeps the middle in place: phase 20 shifts by 10 and widens by 20.
  post.key.x -= float(phase) / 2;
  post.key.y -= float(phase) / 2;
  post.key.width += float(phase);
  post.key.height += float(phase);
  // Needs phase below kPulseFrames, or the subtraction would wrap as unsigned. The sprite's own
  // alpha is replaced, not scaled.
  const uint32_t alpha = uint32_t(kPulseFrames - phase);
  for (uint32_t& c : post.key.colors) c = (c & 0x00FFFFFFu) | (alpha << 24);
  post.texture = sprite.texture();
  post.matrix = &GetSprManager()->matrix;
  PostMenuQuad(post);
}

// ---- CMenuObjBtlStatus --------------------------------------------------------------------

CMenuObjBtlStatus::CMenuObjBtlStatus(CMenuObjManager* manager, CMenuObjBtl* root) : CMenuObjBase(manager), root_(root) {
  // The panels are created here and deleted in the destructor, so this object owns them although
  // they are also its children.
  for (int32_t i = 0; i < kMembers; ++i) {
    members[i] = new CMenuObjBtlStatusOne(manager);
    members[i]->position = i;
    AddChild(members[i]);
  }
}

CMenuObjBtlStatus::~CMenuObjBtlStatus() {
  for (CMenuObjBtlStatusOne* m : members) delete m;
}

// The cursor starts on the first player whose device is the one driving the menu, or on 0 if none
// matches.
void CMenuObjBtlStatus::Reset() {
  CMenuObjBase::Reset();
  cursor = 0;
  const int32_t device = CSysInput::GetInstance().GetUiInputDevice();
  for (int32_t player = 0; player < kMembers; ++player)
    if (GetPlayerDeviceIndex(player) == device) {
      cursor = player;
      break;
    }
}

void CMenuObjBtlStatus::BeginTransition() {
  CMenuObjBase::BeginTransition();
  for (int32_t i = 0; i < kMembers; ++i) members[i]->SetPage(i);
}

// Lets another part of the menu mark a member with the shared cursor. While the menu flag is set
// the call is ignored, as Input places that cursor itself.
void CMenuObjBtlStatus::HighlightMember(bool on, int32_t position) {
  if (position < 0 || position >= MenuIF::GetPartyCount() || position >= kMembers || GetSystemFlag(kFlagMenuOpen))
    return;
  CMenuObjManager* manager = owner();
  CMenuObjCursor* shared = manager ? manager->GetCursor() : nullptr;
  if (!shared) return;
  if (on)
    PlaceMenuCursorOnRow(members[position], members[position]->GetSprManager()->FindSprite(kFrameSprite), 0, 0, 0);
  else
    shared->SetVisible(false);
}

// Links a second position to this member's panel, whose mode text then names the player
// controlling it. Turning it off stores -1, which DrawModeText takes as no link.
void CMenuObjBtlStatus::SetMemberGauge(bool on, int32_t position, int32_t other) {
  if (position < 0 || position >= MenuIF::GetPartyCount() || position >= kMembers) return;
  members[position]->linkedPosition = on ? other : -1;
}

bool CMenuObjBtlStatus::Input() {
  CMenuObjBase::Input();
  SetSystemFlag(kFlagMenuOpen, 1);
  const int32_t count = PartyShown();
  // The cursor is placed before this call's movement is read, so a move shows on the next call.
  if (cursor >= 0 && cursor < kMembers)
    PlaceMenuCursorOnRow(members[cursor], members[cursor]->GetSprManager()->FindSprite(kFrameSprite), 0, 0, 0);
  const int32_t kind = uw::ActiveDeviceKind();
  if (kind == uw::kDeviceKeyboard || uw::IsPadDevice(kind)) {
    MenuClearPointerForPad();
    // At either end only a fresh press wraps round, while elsewhere a held key repeats. With four
    // members, holding right stops at 3, and a new press goes to 0.
    if (cursor == 0 ? uw::ActionPressed(ACTION_Select_Menu_Item_Left)
                    : uw::ActionRepeat(ACTION_Select_Menu_Item_Left)) {
      cursor = cursor == 0 ? count - 1 : cursor - 1;
      PlaySe(1);
    } else if (cursor == count - 1 ? uw::ActionPressed(ACTION_Select_Menu_Item_Right)
                                   : uw::ActionRepeat(ACTION_Select_Menu_Item_Right)) {
      cursor = cursor == count - 1 ? 0 : cursor + 1;
      PlaySe(1);
    }
    // Covers an empty party, where the wrap above gives -1, and a party smaller than the cursor's
    // old position.
    cursor = std::clamp(cursor, 0, std::max(count - 1, 0));
  } else if (kind == uw::kDeviceMouse) {
    float x = 0, y = 0;
    if (MenuPointer(&x, &y))
      for (int32_t i = 0; i < count; ++i) {
        // The matrix is refreshed first because the hit box starts at the panel's translation,
        // read from the matrix's last row.
        members[i]->UpdateMatrix();
        const float left = members[i]->world.m[3][0], top = members[i]->world.m[3][1];
        // Skipping the current member keeps a resting pointer from repeating the sound.
        if (i != cursor && MenuPointIn(x, y, left, top, kHitWidth, kHitHeight)) {
          cursor = i;
          PlaySe(1);
        }
      }
    if (cursor >= count) return false;
  }
  CMenuObjManager* manager = owner();
  // Cancel acts on release and is tested before confirm, so it wins when both come in the same
  // frame.
  if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    if (manager && nextSibling) manager->SetFocus(nextSibling, nullptr);
    return false;
  }
  if (!uw::ActionPressed(ACTION_Confirm)) return false;
  // Stored before the checks below, so it names this member even when the choice is then refused.
  root_->state.charaId = MenuIF::GetPartyMember(cursor);
  int32_t target = 0;
  switch (command) {
    case CMenuObjBtlSelect::kArts: target = kArtsRoot; break;
    case CMenuObjBtlSelect::kEquip: target = kEquipRoot; break;
    case CMenuObjBtlSelect::kItem: target = kItemRoot; break;
    case CMenuObjBtlSelect::kSkill: target = kSkillRoot; break;
    default: return false;
  }
  // A member with no HP left or with the blocking ailment can't open the item screen. The other
  // commands skip this test.
  if (command == CMenuObjBtlSelect::kItem &&
      (MenuIF::GetMemberHp(cursor) < 1 || MenuIF::TestMemberAilment(cursor, kBlockingAilment))) {
    PlaySe(4);
    return false;
  }
  PlaySe(2);
  MenuMemberCursor = cursor;
  if (manager) {
    if (CMenuObjBase* screen = manager->GetRoot(target)) {
      // The page is set before the change of root, so the screen opens on the chosen member.
      // Passing this object gives the screen a node to return to.
      screen->SetPage(cursor);
      manager->ChangeRoot(screen, this);
    }
  }
  return false;
}

// ---- CMenuObjBtlSupport -------------------------------------------------------------------

CMenuObjBtlSupport::CMenuObjBtlSupport(CMenuObjManager* manager) : CMenuObjBaseCharaStatus(manager, SupportRoles()) {}
