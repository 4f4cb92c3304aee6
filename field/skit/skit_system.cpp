// The skit system: start-up, values, cooldown, work and draw tasks, notice.
#include "field/skit/skit_system.h"

#include <cmath>

#include "engine/crt.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/skit/skit_list.h"
#include "field/skit/skit_player.h"
#include "field/skit/skit_selection.h"
#include "field/skit/skit_world.h"
#include "game/state/game_data.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "ui/text/font/font_string.h"
#include "ui/text/text_prompts.h"

namespace {
ChatSystemValues gValues;
ChatNoticeState gNotice;
// 0 means that no task exists.
TaskHandle gWorkTask = 0;
TaskHandle gDrawTask = 0;
constexpr const char* kTextureNames[4] = {"U_ICONBTN36000", "U_VRAXFONTPC", "U_ICONBTNPS300", "U_USUALFIEINFO01"};
// Runs parallel to kTextureNames: entry i holds the texture of name i, so the two must change
// together.
CSysTexObj* gTextures[4] = {};
CFontString* gTitle = nullptr;
// The label of the offered skit as last logged ("" for none).
std::string gLoggedOffer;

// Called from the work task on each tick that reaches the evaluation. The comparison with the last
// logged label keeps it from printing the same offer every frame.
void LogOffer() {
  const char* label = IsChatOfferValid() ? GetChatOfferLabel(GetChatOfferCursor()) : nullptr;
  const std::string now = label != nullptr ? label : "";
  if (now == gLoggedOffer) return;
  gLoggedOffer = now;
  DebugPrintf("skit offer: %s\n", now.empty() ? "none" : now.c_str());
}

// Compares the characters, not the pointers, so a name from a layout matches too. A name outside
// the table gives null, as does a texture that is not created yet.
CSysTexObj* Texture(const char* name) {
  for (int i = 0; i < 4; ++i)
    if (std::string(kTextureNames[i]) == name) return gTextures[i];
  return nullptr;
}

// The state keeps its own copy of the title, so the notice logic also runs when no font string
// exists.
void SetTitle(const char* text) {
  gNotice.title = text != nullptr ? text : "";
  if (gTitle != nullptr) gTitle->SetText(gNotice.title.c_str());
}

void SetOfferTitle(int32_t index) { SetTitle(GetChatOfferTitle(index)); }

// Empties the title only if the cursor has no labelled offer; otherwise the last title stays.
void TitleForNone() {
  if (GetChatOfferLabel(GetChatOfferCursor()) == nullptr) SetTitle("");
}

// Objects that already exist are used again, so a second call without ChatSystemTerm does not leak
// them.
void ChatNoticeInit() {
  gNotice = ChatNoticeState{};
  if (gTitle == nullptr) gTitle = new CFontString();
  gTitle->colors = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  gTitle->glyphWidth = gTitle->glyphHeight = 30;
  // Each letter takes its own width: a skit's title is a line of words.
  gTitle->proportional = true;
  gTitle->SetText(gNotice.title.c_str());
  gTitle->ApplyAlign();
  for (int i = 0; i < 4; ++i) {
    if (gTextures[i] == nullptr) gTextures[i] = new CSysTexObj();
    gTextures[i]->Init(kTextureNames[i], nullptr);
  }
}
}  // namespace

ChatSystemValues& GetChatSystemValues() { return gValues; }
const ChatNoticeState& GetChatNotice() { return gNotice; }

// Emptying the logged label lets the next offer be printed even if it is the same one as before.
void ResetChatSystemState() {
  gValues = ChatSystemValues{};
  gNotice = ChatNoticeState{};
  gLoggedOffer.clear();
}

void ChatSystemInit() {
  ChatListLoad();
  ChatPlayerReset();
  ChatNoticeInit();
  TaskCreate(&gWorkTask, 1, ChatSystemWork, 96, nullptr, "[\x03(7)Chat\x03(0)] system work");
  TaskCreate(&gDrawTask, 6, ChatSystemDraw, 96, nullptr, "Chat System Draw");
  // Comes last, so env values set before the start-up are lost; callers must set them afterwards.
  gValues = ChatSystemValues{};
}

void ChatSystemTerm() {
  // The tasks go first, because the draw task uses the textures and the title freed below.
  // Clearing the pointers lets ChatNoticeInit create them anew.
  TaskKill(&gWorkTask);
  TaskKill(&gDrawTask);
  gWorkTask = gDrawTask = 0;
  for (CSysTexObj*& t : gTextures) {
    if (t == nullptr) continue;
    t->Release();
    delete t;
    t = nullptr;
  }
  delete gTitle;
  gTitle = nullptr;
  ChatListClear();
}

void ChatSystemEnable() { gValues.enabled = true; }

// Selector 9 can only be read and selector 8 only be written; 8 and unknown selectors read 0.
int32_t GetChatEnv(int32_t selector) {
  switch (selector) {
    case 1: return gValues.cooldown;
    case 2: return gValues.cooldownLow;
    case 3: return gValues.cooldownHigh;
    case 5: return gValues.nameWindowFirst;
    case 6: return gValues.nameWindowLast;
    case 7: return gValues.secondNameFrom;
    case 9: return GetDownloadedChatCount();
    case 12: return gValues.enabled ? 1 : 0;
    default: return 0;
  }
}

void SetChatEnv(int32_t selector, int32_t value) {
  switch (selector) {
    case 1: gValues.cooldown = value; break;
    case 2: gValues.cooldownLow = value; break;
    case 3: gValues.cooldownHigh = value; break;
    case 5: gValues.nameWindowFirst = value; break;
    case 6: gValues.nameWindowLast = value; break;
    case 7: gValues.secondNameFrom = value; break;
    // Switches flag 4019 and flags 3520 to 3523 together. The battle counter goes to 0 whether the
    // value turns them on or off.
    case 8: {
      ChatWorld& w = GetChatWorld();
      w.SetGameFlag(4019, value != 0);
      for (int32_t f = 3520; f <= 3523; ++f) w.SetGameFlag(f, value != 0);
      GetGameData().SetBattleCounter(0);
      break;
    }
    case 12: gValues.enabled = value != 0; break;
    default: break;
  }
}

// Maps a random number into the range from cooldownLow up to, but not including, cooldownHigh. If
// the high value is not above the low one, the low value is used as it is.
void ChatStartCooldown() {
  const float lo = float(gValues.cooldownLow);
  const float hi = float(gValues.cooldownHigh);
  const float r = float(engine::rand());
  float t = lo;
  if (hi - lo > 0) {
    // fmod keeps the sign of r - lo, so a negative rest counts down from hi. With 300 and 600, r =
    // 1000 gives 300 + 100 and r = 100 gives 600 - 200, both 400.
    const float f = std::fmod(r - lo, hi - lo);
    t = (f >= 0 ? lo : hi) + f;
  }
  gValues.cooldown = int32_t(t);
  // A cooldown of 0 leaves the flag alone, so there is no waiting tick.
  if (gValues.cooldown != 0) gValues.cooldownOver = false;
}

// Moves the notice one step: picks the target offer, compares it with the one shown, and sets
// state and title from the result. Target -1 stands for no offer.
void UpdateChatNotice(bool changed) {
  ChatNoticeState& n = gNotice;
  // During a hold the call ends here: target and title stay frozen and `changed` is not looked at.
  // States 2 and 3 therefore last for one call and become 1 on the first held one.
  if (n.holdCounter < n.holdLength) {
    ++n.holdCounter;
    if (n.state == 2 || n.state == 3) n.state = 1;
    if (n.state == 4) n.state = 0;
    return;
  }
  // A changed list takes the new cursor at once. Otherwise the target moves only while the field
  // is controllable: to -1 without an offer, or along with the cursor if there are several. A
  // single offer keeps its target.
  if (changed) {
    n.target = IsChatOfferValid() ? GetChatOfferCursor() : -1;
  } else if (GetSystemFlag(kFlagFieldControllable)) {
    if (!IsChatOfferValid())
      n.target = -1;
    else if (GetChatOfferCount() > 1)
      n.target = GetChatOfferCursor();
  }
  if (n.target == n.shown) {
    if (changed && n.target != -1) {
      n.state = 2;
      SetOfferTitle(n.target);
    } else if (changed) {
      n.state = 4;
      SetTitle("");
    } else if (n.target != -1) {
      SetOfferTitle(n.target);
    } else {
      TitleForNone();
    }
  } else if (n.state != 0) {
    if (n.target == -1) {
      n.state = 4;
      TitleForNone();
    } else {
      SetOfferTitle(n.target);
    }
  } else if (n.target == -1) {
    TitleForNone();
  } else {
    n.state = 3;
    SetOfferTitle(n.target);
  }
  n.shown = n.target;
  if (n.state == 2 || n.state == 3) {
    // The next ten calls are held: the first makes the counter 1, the tenth makes it 10, and the
    // eleventh picks a target again.
    n.holdLength = 10;
    n.holdCounter = 0;
  } else if (n.state == 4) {
    n.holdLength = 0;
    n.holdCounter = 0;
  }
}

// Does not look at the notice setting, so a skit can start while its notice is switched off.
bool ChatMayStart() {
  if (GetChatWorld().FadeAlpha() > 0.0f) return false;
  if (!GetSystemFlag(kFlagFieldControllable)) return false;
  for (int f : {1025, 15, 14, 18, 19, 4, 22})
    if (GetSystemFlag(f)) return false;
  return true;
}

bool ChatMayShowNotice() {
  if (GetChatWorld().Get(ChatFact::ConfigNotice) == 0) return false;
  if (GetChatWorld().FadeAlpha() > 0.0f) return false;
  // Both tests are needed. The tick that counts from 1 to 0 still leaves cooldownOver false; the
  // tick after it sets the flag.
  if (gValues.cooldown != 0 || !gValues.cooldownOver) return false;
  if (!GetSystemFlag(kFlagFieldControllable)) return false;
  // Flag 15 lifts the block of flag 11 here, but it stops ChatMayStart. The notice can thus show
  // while a start is refused.
  if (GetSystemFlag(11) && !GetSystemFlag(15)) return false;
  for (int f : {10, 2, 3, 1025, 4, 22})
    if (GetSystemFlag(f)) return false;
  return true;
}

// One tick: count down the cooldown, or else evaluate the offers, update the notice and start the
// offered skit if the action is held.
void ChatSystemWork(TaskHandle) {
  if (!gValues.enabled) return;
  if (!GetSystemFlag(kFlagSkit) && !GetSystemFlag(kFlagPaused) && gValues.cooldown > 0) {
    --gValues.cooldown;
    gValues.cooldownOver = false;
    return;
  }
  // Also reached with frames left on the cooldown when a skit or a pause has frozen the count.
  gValues.cooldownOver = true;
  if (!GetChatFileMap().Loaded() || !GetSystemFlag(kFlagFieldControllable) || GetSystemFlag(kFlagMiniGame)) return;
  const bool changed = ChatEvaluateTick(false);
  UpdateChatNotice(changed);
  LogOffer();
  // The tick that reports a change starts nothing, so a button held down starts the new offer one
  // tick later at the earliest.
  if (!changed && IsChatOfferValid() && ChatMayStart() &&
      GetChatWorld().Get(ChatFact::ActionHeld, kChatStartAction) != 0)
    BootChatPlayer(GetChatOfferLabel(GetChatOfferCursor()), 0x30);
}

void ChatSystemDraw(TaskHandle) {
  if (gValues.enabled && GetChatFileMap().Loaded() && IsChatOfferValid() && ChatMayShowNotice()) DrawChatNotice();
}

// For a glyph 80 wide and a title of 200, the plate is (80 - 63) * 0.6 + 200 + 88 = 298.2 wide.
// Icon texture 2 is drawn at 0.6 of its size and its title follows the glyph's width; the others
// are drawn at 0.8 with the title at a fixed x.
ChatNoticeLayout ComputeChatNoticeLayout(const PromptGlyph& glyph, float titleWidth) {
  ChatNoticeLayout l;
  l.plateWidth = (glyph.width - 63.0f) * 0.6f + titleWidth + 88.0f;
  if (glyph.iconTexture == 2) {
    l.glyphX0 = 20;
    l.glyphY0 = 613;
    l.glyphX1 = 20 + 0.6f * glyph.width;
    l.glyphY1 = 613 + 0.6f * glyph.height;
    l.glyphTexture = "U_VRAXFONTPC";
    l.titleX = 0.6f * glyph.width + 26;
  } else {
    l.glyphX0 = 35;
    l.glyphY0 = 618;
    l.glyphX1 = 35 + 0.8f * glyph.width;
    l.glyphY1 = 618 + 0.8f * glyph.height;
    l.glyphTexture = glyph.iconTexture == 0 ? "U_ICONBTN36000" : "U_ICONBTNPS300";
    l.titleX = 84;
  }
  return l;
}

void DrawChatNotice() {
  if (gNotice.state == 0) return;
  CSysPrimitive* prim = GetSysPrimitive();
  if (prim == nullptr || prim->GetVertexCapacity() == 0) return;
  const PromptGlyph glyph = GetActionGlyph(kChatStartAction);
  const float titleWidth = gTitle != nullptr ? gTitle->GetSize().width : 0.0f;
  const ChatNoticeLayout l = ComputeChatNoticeLayout(glyph, titleWidth);
  const uint32_t plate = GfxColorFromFloat4(50 / 255.0f, 25 / 255.0f, 20 / 255.0f, 65 / 255.0f);
  // Four columns make three parts: two ends 16 wide and a middle that stretches with the title.
  // Each part takes an equal share of the texture, so the ends keep their shape.
  const float xs[4] = {0, 16, l.plateWidth, l.plateWidth + 16};
  const float us[4] = {0.0625f, 0.1875f, 0.3125f, 0.4375f};
  SysPrimitiveVertex v[8] = {};
  // Top and bottom points alternate, as a triangle strip needs: 8 points give 6 triangles.
  for (int c = 0; c < 4; ++c) {
    v[2 * c] = {xs[c], 615, 1.0f, plate, us[c], 0.0625f, 0, 0};
    v[2 * c + 1] = {xs[c], 653, 1.0f, plate, us[c], 0.359375f, 0, 0};
  }
  prim->Begin(CSysPrimitive::kTriangleStrip);
  prim->AddStrip(v, 8);
  prim->SetTexture(Texture("U_USUALFIEINFO01"), nullptr);
  prim->SetMatrix(nullptr);
  prim->Draw(1, 0, 0, 0);
  const float u0 = glyph.u, v0 = glyph.v, u1 = glyph.u + glyph.uSize, v1 = glyph.v + glyph.vSize;
  SysPrimitiveVertex g[4] = {{l.glyphX0, l.glyphY0, 0, 0xFFFFFFFFu, u0, v0, 0, 0},
                             {l.glyphX0, l.glyphY1, 0, 0xFFFFFFFFu, u0, v1, 0, 0},
                             {l.glyphX1, l.glyphY0, 0, 0xFFFFFFFFu, u1, v0, 0, 0},
                             {l.glyphX1, l.glyphY1, 0, 0xFFFFFFFFu, u1, v1, 0, 0}};
  prim->Begin(CSysPrimitive::kTriangleStrip);
  prim->AddStrip(g, 4);
  prim->SetTexture(Texture(l.glyphTexture), nullptr);
  prim->SetMatrix(nullptr);
  prim->Draw(1, 0, 0, 0);
  if (gTitle != nullptr) {
    gTitle->SetPosition(l.titleX, l.titleY, 0);
    gTitle->Draw(1, 0);
  }
}
