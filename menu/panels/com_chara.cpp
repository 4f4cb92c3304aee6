/*
 * Lays out and draws the row of party portraits and tells the compact status panel which sprites
 * to use. Panels of one class share a sprite list, which the constructor joins and the destructor
 * leaves. In the row, UpdateTransition settles which portraits are visible and lets a mouse hover
 * write MenuMemberCursor, while Draw works out cells and positions from the layout and raises the
 * portrait that `param` selects.
 */
#include "menu/panels/com_chara.h"

#include "gfx/device/front/device.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_info.h"

namespace {

constexpr int32_t kPortraits = 10;
constexpr float kPortraitStep = 56.0f;
constexpr float kRaise = 6.0f;

CSharedSprList& CharaListSprites() {
  static CSharedSprList shared;
  return shared;
}
CSharedSprList& StatusSprites() {
  static CSharedSprList shared;
  return shared;
}

}  // namespace

// Each member short of nine moves the row one 56-unit step right: with four members, layout x 40
// becomes 5 * 56 + 40 = 320.
float CharaListPortraitX(float layoutX, int32_t partyCount) { return float(9 - partyCount) * kPortraitStep + layoutX; }

// ---- CMenuObjComCharaList ----

CMenuObjComCharaList::CMenuObjComCharaList(CMenuObjManager* manager) : CMenuObjBase(manager) {
  CharaListSprites().Join();
}

CMenuObjComCharaList::~CMenuObjComCharaList() {
  // Released here too, since a panel can be destroyed without a stop request.
  highlight.Release();
  CharaListSprites().Leave();
}

CMenuSprManager* CMenuObjComCharaList::GetSprManager() { return CharaListSprites().list(); }

void CMenuObjComCharaList::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Dropped first, because a panel may begin its transition more than once.
  highlight.Release();
  highlight.Init("U_ICONSORT00", nullptr);
}

void CMenuObjComCharaList::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  highlight.Release();
}

void CMenuObjComCharaList::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  const int32_t count = MenuIF::GetPartyCount();
  for (int32_t i = 0; i < kPortraits; ++i) {
    CMenuSprObj* s = GetSprManager()->FindSprite(1000 + i);
    if (!s) continue;
    if (i >= count) {
      s->Hide();
      continue;
    }
    s->Show();
    if (MenuMouseActive()) {
      float x = 0, y = 0;
      const MenuSprKey& k = s->key();
      // The keys hold the x that the last Draw centred, so the hover test follows the row as it
      // was drawn.
      if (MenuPointer(&x, &y) && MenuPointIn(x, y, float(int32_t(baseOffset[0] + k.x)),
                                             float(int32_t(baseOffset[1] + k.y)), k.width, k.height))
        MenuMemberCursor = i;
    } else {
      MenuClearPointerForPad();
    }
  }
}

void CMenuObjComCharaList::Draw() {
  const int32_t count = MenuIF::GetPartyCount();
  for (int32_t i = 0; i < 9; ++i) {
    CMenuSprObj* s = GetSprManager()->FindSprite(1000 + i);
    if (!s) continue;
    SetPortraitSheetCell(s, MenuIF::GetPartyMember(i));
    // Both coordinates restart from the layout, so the raise below does not add up over draws: y
    // 600 gives 594 each time.
    s->key().y = s->definition().rest.y;
    s->key().x = CharaListPortraitX(s->definition().rest.x, count);
  }
  CMenuSprObj* shown = GetSprManager()->FindSprite(1000 + param);
  // Must precede the base Draw, which draws the raised key; the highlight then copies that key and
  // lands on top. A `param` without a sprite raises nothing.
  if (shown) shown->key().y -= kRaise;
  CMenuObjBase::Draw();
  if (shown) PostMenuHighlightCell(*this, shown->key(), &highlight);
}

void PostMenuHighlightCell(const CMenuObjBase& owner, const MenuSprKey& key, CSysTexObj* texture) {
  MenuQuadPost post{};
  post.queue = int(owner.drawQueue);
  post.priority = int32_t(owner.drawPriority);
  // The copy keeps the sprite's place and size; just the texture cell and colours are replaced.
  post.key = key;
  post.key.u = 0.5625f;
  post.key.v = 0.75f;
  post.key.uvWidth = post.key.uvHeight = 0.234375f;
  const uint32_t color = GfxColorFromFloat4(1.0f, 0.7058824f, 0.39215687f, 1.0f);
  for (uint32_t& c : post.key.colors) c = color;
  post.texture = texture;
  post.matrix = &owner.world;
  // The three posts share queue and priority and must keep this order: the first blend is for the
  // highlight quad alone, and the last one sets the blending for whatever follows.
  PostMenuBlend(post.queue, post.priority, 5, 1, 2, 1, 1, 2);
  PostMenuQuad(post);
  PostMenuBlend(post.queue, post.priority, 5, 1, 6, 1, 1, 2);
}

// ---- CMenuObjComStatus ----

CMenuObjComStatus::CMenuObjComStatus(CMenuObjManager* manager) : CMenuObjBaseCharaStatus(manager) {
  StatusSprites().Join();
}

CMenuObjComStatus::~CMenuObjComStatus() { StatusSprites().Leave(); }

CMenuSprManager* CMenuObjComStatus::GetSprManager() { return StatusSprites().list(); }

void CMenuObjComStatus::BeginTransition() {
  CMenuObjBaseCharaStatus::BeginTransition();
  // The reset puts every element back to -1, so those not named below stay undrawn.
  roles = CharaStatusRoles{};
  roles.nameCentred = 1200;
  roles.hp = 1000;
  roles.tp = 1001;
  roles.hpGauge = 1100;
  roles.tpGauge = 1101;
  roles.portrait = 1300;
  roles.cursor = 4000;
}

void CMenuObjComStatus::UpdateTransition() {
  CMenuObjBaseCharaStatus::UpdateTransition();
  // Copied on each update, so a changed `param` reaches the panel at the next one.
  position = param;
}
