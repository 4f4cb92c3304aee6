// The pad-driven unit: state wrappers, the pad dispatcher and its eleven
// input handlers, the state-specific input and target selection.
#include "battle/unit/unit_pad.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_arte_check.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_skill_values.h"
#include "battle/unit/unit_strike_items.h"
#include "battle/unit/unit_target_search.h"
#include "engine/sysflag.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "input/bindings/action_table.h"
#include "input/bindings/binding_manager.h"
#include "input/input.h"

namespace BTL {
namespace {

// Turns pad input into requests on a player-controlled unit. For each state update a dispatcher
// runs the input handlers in a fixed order; they check which requests are allowed, then set
// request bits, a move direction, a target or a queued arte, and the base class update normally
// follows and finds them. State-specific handlers add taunt, levitation, chant, recovery and mash
// input between the two. Hold counters and the shortcut display live in Book(), while arte input 3
// remembers a pressed slot across frames. Target selection runs separately, from the moment a
// select hold raises the pause mask until EndSelection lowers it.
PadUnitHooks gHooks;

constexpr uint32_t kModeNoMenuA = 0x10, kModeNoMenuB = 0x4000, kModeMenuFlag1 = 0x1, kModeMenuFlag100 = 0x100;
constexpr uint32_t kModeNoSelectHold = 0x800, kModeNoRetarget = 0x400;
// Hold lengths are counted in handler calls, one per state update, not in seconds.
constexpr int32_t kSelectHoldFrames = 10;
constexpr int32_t kJumpHoldFrames = 8;
constexpr int32_t kTauntHoldFrames = 8;
constexpr int32_t kWalkFrames = 8;
constexpr int32_t kAirJumpCounter = 2;  // the state counter of the air jumps
constexpr int32_t kDiveByte = 3;        // the byte flag a dive reads
// Stick deflection below 0.35 is ignored and 0.75 starts a run. Direction choices for artes and
// jumps use a strict comparison, so exactly 0.75 does not count there.
constexpr float kMoveMin = 0.35f, kRunMin = 0.75f, kDirectionMin = 0.75f;
// A byte offset into an arte record, read with BtlI32 to choose whom the arte is aimed at.
constexpr uint32_t kMaTargetType = 188;
constexpr int32_t kSecondSetItem = 1757;
constexpr int32_t kFlagOrderPanel = 35;
constexpr uint32_t kShortcutBlock = 32;

// The actions the pad unit reads, looked up by name once.
struct Actions {
  int32_t fwd, back, right, left;
  int32_t fwdD, backD, rightD, leftD;
  int32_t camUp, camDown, camRight, camLeft;
  int32_t freeRun, guard, attack, artes, shortcut[4], changeSet, fatal;
  int32_t overLimit[4], overLimitStick[4];
  int32_t cancelItem, select, menu, stun, details, menuLeft, menuRight, confirm, cancel, taunt, levitate;
};

// The function-local static is filled on the first call and kept for the rest of the run, so the
// action table has to be ready before any handler asks for an action. Changes to the table's
// indices after that are not picked up.
const Actions& A() {
  static const Actions a = [] {
    Actions x{};
    x.fwd = input::bindings::FindAction("ACTION_Move_Forward");
    x.back = input::bindings::FindAction("ACTION_Move_Back");
    x.right = input::bindings::FindAction("ACTION_Move_Right");
    x.left = input::bindings::FindAction("ACTION_Move_Left");
    x.fwdD = input::bindings::FindAction("ACTION_Move_Forward_Dpad");
    x.backD = input::bindings::FindAction("ACTION_Move_Back_Dpad");
    x.rightD = input::bindings::FindAction("ACTION_Move_Right_Dpad");
    x.leftD = input::bindings::FindAction("ACTION_Move_Left_Dpad");
    x.camUp = input::bindings::FindAction("ACTION_Turn_Camera_Up");
    x.camDown = input::bindings::FindAction("ACTION_Turn_Camera_Down");
    x.camRight = input::bindings::FindAction("ACTION_Turn_Camera_Right");
    x.camLeft = input::bindings::FindAction("ACTION_Turn_Camera_Left");
    x.freeRun = input::bindings::FindAction("ACTION_Free_Run");
    x.guard = input::bindings::FindAction("ACTION_Guard");
    x.attack = input::bindings::FindAction("ACTION_Normal_Attack");
    x.artes = input::bindings::FindAction("ACTION_Activate_Artes");
    x.shortcut[0] = input::bindings::FindAction("ACTION_Use_Art_Shortcut_1");
    x.shortcut[1] = input::bindings::FindAction("ACTION_Use_Art_Shortcut_2");
    x.shortcut[2] = input::bindings::FindAction("ACTION_Use_Art_Shortcut_3");
    x.shortcut[3] = input::bindings::FindAction("ACTION_Use_Art_Shortcut_4");
    x.changeSet = input::bindings::FindAction("ACTION_Blt_Change_Artes_Set");
    x.fatal = input::bindings::FindAction("ACTION_Trigger_Fatal_Strike");
    x.overLimit[0] = input::bindings::FindAction("ACTION_Activate_Over_Limit_1");
    x.overLimit[1] = input::bindings::FindAction("ACTION_Activate_Over_Limit_2");
    x.overLimit[2] = input::bindings::FindAction("ACTION_Activate_Over_Limit_3");
    x.overLimit[3] = input::bindings::FindAction("ACTION_Activate_Over_Limit_4");
    x.overLimitStick[0] = input::bindings::FindAction("ACTION_Activate_Over_Limit_1_Stick");
    x.overLimitStick[1] = input::bindings::FindAction("ACTION_Activate_Over_Limit_2_Stick");
    x.overLimitStick[2] = input::bindings::FindAction("ACTION_Activate_Over_Limit_3_Stick");
    x.overLimitStick[3] = input::bindings::FindAction("ACTION_Activate_Over_Limit_4_Stick");
    x.cancelItem = input::bindings::FindAction("ACTION_Cancel_Item_Request");
    x.select = input::bindings::FindAction("ACTION_Select_Target");
    x.menu = input::bindings::FindAction("ACTION_Display_Battle_Menu");
    x.stun = input::bindings::FindAction("ACTION_Shorten_Stun_Period");
    x.details = input::bindings::FindAction("ACTION_Btl_Enemy_Details");
    x.menuLeft = input::bindings::FindAction("ACTION_Select_Menu_Item_Left");
    x.menuRight = input::bindings::FindAction("ACTION_Select_Menu_Item_Right");
    x.confirm = input::bindings::FindAction("ACTION_Confirm");
    x.cancel = input::bindings::FindAction("ACTION_Cancel");
    x.taunt = input::bindings::FindAction("ACTION_Btl_Taunt");
    x.levitate = input::bindings::FindAction("ACTION_Levitate");
    return x;
  }();
  return a;
}

// The binding queries; an action below 0 is never held and reads 0.
enum class Q { kHeld, kPressed, kRepeat, kReleased };
// A missing binding manager answers false to every query, so the handlers need no check of their
// own.
bool Ask(Q q, int32_t action, int32_t device) {
  VBindingInfoMgr* m = GetBindingManager();
  if (!m || action < 0) return false;
  switch (q) {
    case Q::kHeld: return m->IsHeld(action, device);
    case Q::kPressed: return m->IsPressed(action, device);
    case Q::kRepeat: return m->IsRepeat(action, device);
    case Q::kReleased: return m->IsReleased(action, device);
  }
  return false;
}
float AskAnalog(int32_t action, int32_t device) {
  VBindingInfoMgr* m = GetBindingManager();
  return m && action >= 0 ? m->GetAnalog(action, device) : 0.0f;
}

// Zero and negative devices become INT_MAX, the same value that Device(true) passes for the active
// device.
int32_t UiDevice() {
  const int32_t d = CSysInput::GetInstance().GetUiInputDevice();
  return d > 0 ? d : INT_MAX;
}

// The vector at length 1 (the zero vector stays).
Vec3 Normalised(const Vec3& v) {
  // The length is taken over x and z only and the result has y = 0. The test for zero length keeps
  // a centred stick from dividing by zero.
  const float d = std::hypot(v.x, v.z);
  return d > 0.0f ? Vec3{v.x / d, 0.0f, v.z / d} : v;
}

// The vector turned about the vertical by the battle camera's yaw; as it is
// while the camera is not valid.
Vec3 CameraTurned(const Vec3& v) {
  // A yaw of 0 leaves the vector alone. At a quarter turn c is 0 and s is 1, so forward (0, 0, 1)
  // becomes (1, 0, 0). The rotation keeps the length, so a normalised input stays normalised.
  float yaw = 0.0f;
  if (!gHooks.cameraYaw || !gHooks.cameraYaw(&yaw)) return v;
  const float c = std::cos(yaw), s = std::sin(yaw);
  return {v.x * c + v.z * s, 0.0f, -v.x * s + v.z * c};
}

bool Skill(const CBtlUnitChara& u, int32_t s) { return u.GetStatus()->IsSkillActive(s); }

void PlaySe(const char* label) {
  if (gHooks.playSe) gHooks.playSe(label);
}

// Looks the id up as given and, when that finds nothing, once more with its four bytes reversed:
// 1666 is 0x00000682, so the second try uses 0x82060000. Id 0 means no arte and gives null, as
// does a failure of both lookups, so callers have to test the result.
const uint8_t* ArteRecord(int32_t id) {
  if (id == 0) return nullptr;
  const uint8_t* r = CKz5BtlFileMA::GetRecordById(uint32_t(id));
  return r ? r : CKz5BtlFileMA::GetRecordById(__builtin_bswap32(uint32_t(id)));
}

// Forcing is passed on to the use check and also skips the chain check altogether. Arte 0 is
// refused before either check runs.
bool UsableAndChainable(const CBtlUnitChara& u, int32_t arte, bool forced) {
  return arte != 0 && CheckUseMagicArts(u.GetUnitId(), arte, false, forced) &&
         (forced || CheckChainMagicArts(u.GetUnitId(), arte));
}

// A single unit on side 2 or 3 with life state 0 is enough.
bool OpponentPresent() {
  for (int32_t side : {2, 3})
    for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i)
      if (GetSideUnit(side, i)->GetLifeState() == 0) return true;
  return false;
}

// The common way out of target selection. It clears the whole pause mask rather than one bit, so
// the battle resumes whichever branch of Control ended the selection.
void EndSelection(CBtlUnitChara& u) {
  // The member panel an order's selection highlighted goes dark with it.
  const int32_t purpose = u.GetSelectPurpose();
  if ((purpose == 1 || purpose == 2) && gHooks.highlightPanel) gHooks.highlightPanel(-1);
  u.SetSelecting(0);
  if (CBtlMainRoot* root = GetBtlMainRoot()) root->SetPauseMask(0);
}

int32_t BattleState() {
  const CBtlMainState* s = GetBtlMainState();
  return s ? s->GetBattleState() : 0;
}

int32_t PartyCount4() { return std::min(GetGameData().GetPartyCount(), 4); }

// A slot whose character id falls outside 1 to 9 is looked up as unit id 0. Callers test the
// result for null before using it.
CBtlUnitChara* PartyUnitAt(int32_t slot) {
  const int32_t chara = GetGameData().GetPartyMember(slot);
  return GetUnitCharaById(chara >= 1 && chara <= 9 ? FindUnitIdByCharacter(chara, 0) : 0);
}

// Packs the mode bits and the item restriction into the menu's own bit layout. Mode 0x101 with
// items allowed gives 0x10 | 2 = 0x12; with items forbidden it gives 0x16.
uint32_t MenuFlags(int32_t unitId) {
  const uint32_t mode = GetParamWord(bp::kMode);
  uint32_t flags = 0;
  if (mode & kModeMenuFlag1) flags |= 0x10;
  if (CheckNotItemUse(unitId, false)) flags |= 4;
  if (mode & kModeMenuFlag100) flags |= 2;
  return flags;
}

// Shared by the menu button and by cancelling an order's target selection, which passes the page
// to return to. values[] is positional: page, escape flag, menu flags.
void SendCommandMenu(int32_t unitId, int32_t device, int32_t page) {
  BtlMenuRequest r;
  r.kind = 1;
  r.device = device;
  const CBtlMainState* state = GetBtlMainState();
  r.values[0] = page;
  r.values[1] = state && state->GetEscapeFlag() ? 1 : 0;
  r.values[2] = int32_t(MenuFlags(unitId));
  RequestBtlMenu(GetBtlMenuRequest(), r);
}

}  // namespace

// The clamp makes a negative player read player 0's device, so a caller that must tell "no pad"
// from player 0 has to test the player number itself, as Control does. A player without a device
// gets INT_MAX.
int32_t PadPlayerDevice(int32_t player) {
  const int32_t d = GetPlayerDeviceIndex(std::clamp(player, 0, kPadPlayers - 1));
  return d >= 0 ? d : INT_MAX;
}

void SetPadUnitHooks(const PadUnitHooks& hooks) { gHooks = hooks; }
const PadUnitHooks& GetPadUnitHooks() { return gHooks; }

// ---- queries ------------------------------------------------------------------------

int32_t CBtlUnit::Device(bool active) const { return active ? INT_MAX : PadPlayerDevice(GetPadPlayer()); }
bool CBtlUnit::Held(int32_t a, bool active) const { return Ask(Q::kHeld, a, Device(active)); }
bool CBtlUnit::Pressed(int32_t a, bool active) const { return Ask(Q::kPressed, a, Device(active)); }
bool CBtlUnit::Repeating(int32_t a, bool active) const { return Ask(Q::kRepeat, a, Device(active)); }
bool CBtlUnit::Released(int32_t a, bool active) const { return Ask(Q::kReleased, a, Device(active)); }
float CBtlUnit::Analog(int32_t a, bool active) const { return AskAnalog(a, Device(active)); }

// Digital mode takes movement from the d-pad actions and analog mode from the stick actions.
// Several handlers then use the set that movement leaves free for other jobs. Without config data
// the mode is analog.
bool CBtlUnit::Digital() const {
  const CConfigData* c = CConfigData::Get();
  return c && c->GetButtonType() != 0;
}

// Opposite directions cancel: right and left held together give x = 0. A digital diagonal comes
// out as (1, 0, 1) with length 1.41, so callers normalise it before measuring.
Vec3 CBtlUnit::MovementVector() {
  if (GetPadBindings().IsDisabled()) return {0, 0, 0};
  const Actions& a = A();
  if (Digital()) {
    auto d = [&](int32_t action) { return Held(action) ? 1.0f : 0.0f; };
    return {d(a.rightD) - d(a.leftD), 0.0f, d(a.fwdD) - d(a.backD)};
  }
  return {Analog(a.right) - Analog(a.left), 0.0f, Analog(a.fwd) - Analog(a.back)};
}

// ---- state wrappers -------------------------------------------------------------------

void CBtlUnit::StateEnter(int32_t s) {
  // The counters are cleared before the base class enters the state, so a hold built up in the
  // previous state cannot trigger anything in the new one.
  if (s == 5) {
    Book().jumpHold = 0;
    Book().skill283Count = 0;
  } else if (s == 13) {
    Book().jumpHold = 0;
  } else if (s == 25) {
    Book().tauntHold = 0;
  }
  CBtlUnitBase::StateEnter(s);
}

// State numbers outside 1 to kStates - 1 go straight to the base class and read no pad input.
void CBtlUnit::StateUpdate(int32_t s) {
  if (s <= 0 || s >= kStates) return CBtlUnitBase::StateUpdate(s);
  if (s == 31) {  // no dispatch here: the base first, then the mash
    CBtlUnitBase::StateUpdate(s);
    MashInput();
    return;
  }
  // Input is gathered before the base update so that requests set in this frame are already in
  // place when the state logic runs.
  DispatchPadInput();
  switch (s) {
    case 1:
      TauntInput();
      LevitationCheck();
      break;
    case 2:
    case 3:
    case 4:
    case 7:
    case 9:
    case 11:
    case 14:
    case 15: LevitationCheck(); break;
    // State 5 can only start levitation and the states above can only end it. One press of the
    // button therefore cannot do both in the same update.
    case 5: LevitationStart(); break;
    case 12: SpecialArteInput(); break;
    case 16:
    case 17: ChantInput(s); break;
    case 21:
    case 22: RecoveryInput(s); break;
    case 30: MashInput(); break;
    default: break;
  }
  CBtlUnitBase::StateUpdate(s);
}

void CBtlUnit::StateExit(int32_t s) {
  CBtlUnitBase::StateExit(s);
  if (s == 5) Book().jumpHold = 0;
  if (s == 25) Book().tauntHold = 0;
}

// ---- the dispatcher -------------------------------------------------------------------

void CBtlUnit::DispatchPadInput() {
  const CBtlMainState* state = GetBtlMainState();
  // This skips the menu request and the resets for units without a pad as well. The state-specific
  // handlers in StateUpdate still run afterwards.
  if (state && state->GetMysticSuspendAct()) return;
  const bool pad = IsPadControllable();
  if (pad) {
    // The order matters. Target selection comes first because the movement, guard and jump
    // handlers read the target it may have changed. InputMove comes next because it refreshes the
    // free-run flag that guard, jump and the arte slots test; moved later, they would act on the
    // previous frame's flag.
    InputSelectTarget();
    InputMove();
    InputGuard();
    InputJump();
    // Several of the handlers from here on queue an arte. When more than one succeeds in a frame,
    // the last to call SetQueuedArte has the final say, so reordering them changes which button
    // wins.
    InputArte();
    InputChangeArtesSet();
    InputArteShortcut();
    InputFatalStrike();
    InputOverLimit();
    InputActivateArtes();
    InputCancelItemRequest();
    // The arte hold survives while the artes button is down or while the shortcut display shows
    // this unit's own character. An ally's character in the display does not keep it.
    if (!Held(A().artes) && Book().shortcutDisplay != GetCharacterId()) SetArteHold(0);
  } else {
    // A unit that has lost its pad drops the hold, free run and display here; otherwise they would
    // stay as the player left them.
    SetArteHold(0);
    SetPadControlled(0);
    Book().shortcutDisplay = 0;
  }
  RequestMenu();
}

void CBtlUnit::RequestMenu() {
  const UnitFrameHooks& frame = GetUnitFrameHooks();
  const int32_t slot0Pad = frame.slotPad ? frame.slotPad(0) : -1;
  // A unit not under pad control may still open the menu if its pad is the one assigned to slot 0.
  // A slot pad of -1, also used when the hook is missing, never matches.
  if (!IsPadControllable() && !(slot0Pad != -1 && slot0Pad == GetPadPlayer())) return;
  const uint32_t mode = GetParamWord(bp::kMode);
  if (IsBtlMenuRequested(GetBtlMenuRequest()) || GetSystemFlag(kFlagControlLock) || GetSide() != 1 ||
      !Pressed(A().menu) || (mode & (kModeNoMenuA | kModeNoMenuB)))
    return;
  SendCommandMenu(GetUnitId(), Device(false), 0);
}

// Tells a tap from a hold on the select button: a tap retargets to the nearest opponent, a hold
// opens target selection and pauses the battle.
void CBtlUnit::InputSelectTarget() {
  const Actions& a = A();
  const bool opponent = OpponentPresent();
  if (Pressed(a.select)) SetSelectHold(0);
  CBtlMainRoot* root = GetBtlMainRoot();
  if (Held(a.select) && !(GetParamWord(bp::kMode) & kModeNoSelectHold) && opponent) {
    if (const int32_t device = Device(false); device != INT_MAX) CSysInput::GetInstance().SetUiInputDevice(device);
    // The press sets the counter to 0 and the same call raises it to 1, so the tenth held frame
    // reaches 10 and may open selection. The counter stops there, and if the conditions below fail
    // it tries again on each further held frame.
    if (GetSelectHold() < kSelectHoldFrames) SetSelectHold(GetSelectHold() + 1);
    if (GetSelectHold() >= kSelectHoldFrames && CountPadUnits() == 0 && root && root->GetPauseMask() == 0) {
      SetSelecting(1);
      SetSelectSide(GetOpponentSide(true));
      SetSelectPurpose(0);
      root->SetPauseMask(kTargetSelectMask);
    }
  }
  // Where holding is disabled or no opponent is present, the counter stays at 0, so even a long
  // press ends here as a tap.
  if (Released(a.select) && GetSelectHold() < kSelectHoldFrames) {
    if (root) root->SetPauseMask(0);
    if (!(GetParamWord(bp::kMode) & kModeNoRetarget)) {
      CBtlUnitChara* n = FindNearestUnit(GetOpponentSide(true), this, false, 0);
      // With nobody found the target is cleared to 0.
      SetTarget(n ? n->GetUnitId() : 0);
    }
  }
}

void CBtlUnit::InputMove() {
  const Actions& a = A();
  // Refreshed even when movement is not allowed, because the other handlers depend on it.
  SetPadControlled(Held(a.freeRun) ? 1 : 0);
  if (!IsRequestAllowed(req::kRun) && !IsRequestAllowed(req::kWalk)) return;
  // Normalising the digital vector gives it length 1 in every direction, so the d-pad always
  // passes the run threshold. Stick input keeps its real deflection.
  Vec3 v = Digital() ? Normalised(MovementVector()) : MovementVector();
  const float m = std::hypot(v.x, v.z);
  if (m < kMoveMin) return;
  v = CameraTurned(Normalised(v));
  const int32_t action = GetActionState();
  // State 7 with its counter at 8 or more locks the unit into walking. Pushing the stick from 0.5
  // to 0.9 early on turns into a run; after eight counts it stays a walk.
  const bool walkedLong = action == 7 && GetStateCounter(0) >= kWalkFrames;
  CBtlUnitChara* target = GetTarget();
  // Free run, or having no target, moves along the camera-relative stick direction. In state 8 the
  // run continues at any deflection from 0.35 up, so easing the stick back to 0.5 does not drop to
  // a walk.
  if (IsPadControlled() || !target) {
    SetMoveDirection(v.x, v.z);
    SetRequestBits(!walkedLong && (action == 8 || m >= kRunMin) ? req::kRun : req::kWalk);
    return;
  }
  // Along the line to the target: left and right step toward or away.
  const bool digital = Digital();
  auto in = [&](int32_t d, int32_t s) { return digital ? (Held(d) ? 1.0f : 0.0f) : Analog(s); };
  const float l = in(a.leftD, a.left), r = in(a.rightD, a.right);
  const float f = in(a.fwdD, a.fwd), b = in(a.backD, a.back);
  // Up or down alone stops here, so those directions do not move a targeting unit along the line.
  // The hover change below therefore also needs left or right to be held.
  if (l < kMoveMin && r < kMoveMin) return;
  // The side is judged by screen position, so left and right keep matching what the player sees
  // wherever the camera stands. With the target on the right, right is toward it and left is away.
  const bool targetRight = target->GetScreenPosition()->x > GetScreenPosition()->x;
  // Left wins when both sides are past the threshold, and magnitude below follows the same choice.
  const bool toward = (l >= kMoveMin && !targetRight) || (l < kMoveMin && r >= kMoveMin && targetRight);
  const float magnitude = l >= kMoveMin ? l : r;
  // Each call moves the hover height by 4 within 0 to 200, so the full range takes 50 calls.
  if (GetParam145() && (action == 7 || action == 8)) {
    if (f >= kMoveMin)
      SetHoverHeight(std::min(GetHoverHeight() + 4.0f, 200.0f));
    else if (b >= kMoveMin)
      SetHoverHeight(std::max(GetHoverHeight() - 4.0f, 0.0f));
  }
  // The y member holds the z difference. When both units share the same x and z the length is 0,
  // the division is skipped and the direction stays (0, 0).
  Vec2 d = {target->GetPosition()->x - GetPosition()->x, target->GetPosition()->z - GetPosition()->z};
  const float len = std::hypot(d.x, d.y);
  if (len > 0.0f) d = {d.x / len, d.y / len};
  if (!toward) d = {-d.x, -d.y};
  SetMoveDirection(d.x, d.y);
  if (action == 8 || (magnitude >= kRunMin && !walkedLong))
    SetRequestBits(req::kRun);
  else
    SetRequestBits(req::kWalk);
}

// Guard is the base request; guard-back, backstep and step-in are added on top of it only while
// the guard bit is set and their skill is active.
void CBtlUnit::InputGuard() {
  using namespace req;
  if (!IsRequestAllowed(kGuard) && !IsRequestAllowed(kBackstep) && !IsRequestAllowed(kStepIn) &&
      !IsRequestAllowed(kGuardBack))
    return;
  const Actions& a = A();
  if (Held(a.guard)) SetRequestBits(kGuard);
  if (!(GetRequestWord() & kGuard)) return;
  const bool digital = Digital();
  const bool grounded = IsFreeState(*this) || IsSupported() != 0;
  const bool back = digital ? Held(a.backD) : Held(a.back);
  // This comes before the target test, so guard-back also works in free run and without a target.
  if (back && Skill(*this, grounded ? 31 : 269)) SetRequestBits(kGuardBack);
  CBtlUnitChara* target = GetTarget();
  if (!target || IsPadControlled()) return;
  // On the ground a step needs a fresh press, so holding a direction does not repeat it. In the
  // air the held direction is enough.
  auto active = [&](int32_t d, int32_t s) {
    const int32_t action = digital ? d : s;
    return grounded ? Pressed(action) : Held(action);
  };
  const bool left = active(a.leftD, a.left), right = active(a.rightD, a.right);
  const bool targetRight = target->GetScreenPosition()->x > GetScreenPosition()->x;
  const int32_t backSkill = grounded ? 53 : 281, inSkill = grounded ? 30 : 284;
  // With the target on the right, left means away and asks for a backstep, while right asks for a
  // step-in. Each has one skill for the ground and another for the air.
  auto decide = [&](bool away) {
    if (away) {
      if (Skill(*this, backSkill)) SetRequestBits(kBackstep);
    } else if (Skill(*this, inSkill)) {
      SetRequestBits(kStepIn);
    }
  };
  // Left alone decides when it is active, even where its skill is missing.
  if (left)
    decide(targetRight);
  else if (right)
    decide(!targetRight);
}

// Up has to be held for eight calls, counting 0 to 8, before the ninth can ask for a jump. Free
// run, a lost target or letting go of up restarts the count, and Param145 blocks jumping
// altogether.
void CBtlUnit::InputJump() {
  if (!IsRequestAllowed(req::kJump) || GetParam145()) return;
  const Actions& a = A();
  int32_t& hold = Book().jumpHold;
  const bool up = Digital() ? Held(a.fwdD) : Analog(a.fwd) > kDirectionMin;
  if (IsPadControlled() || !GetTarget() || !up) {
    hold = 0;
    return;
  }
  if (hold < kJumpHoldFrames) {
    ++hold;
    return;
  }
  if (IsSupported()) {
    // Control mode 1 also needs guard held. Without it the count restarts, so up has to be held
    // for the full time again.
    if (GetStatus()->GetControlMode() != 1 || Held(a.guard))
      SetRequestBits(req::kJump);
    else
      hold = 0;
    return;
  }
  const int32_t action = GetActionState();
  const bool falling = GetParam37()->y < 0.0f;
  // In the air a jump is possible from state 2 while falling, from states 4 to 6 while falling
  // with skill 272, and from state 11 or 16 with skill 275 whatever the vertical speed.
  const bool allowed = (action == 2 && falling) || (action >= 4 && action <= 6 && falling && Skill(*this, 272)) ||
                       ((action == 11 || action == 16) && Skill(*this, 275));
  if (!allowed) {
    hold = 0;
    return;
  }
  // The counter is raised to at least 1 and must stay below the limit. Without skill 278 the limit
  // is 1 and 1 < 1 fails, so no air jump is granted. With 278 a counter of 1 passes, and with 279
  // as well a counter of 2 also passes.
  int32_t limit = 1;
  if (Skill(*this, 278)) limit = Skill(*this, 279) ? 3 : 2;
  if (GetStateCounter(kAirJumpCounter) == 0) SetStateCounter(kAirJumpCounter, 1);
  if (GetStateCounter(kAirJumpCounter) < limit)
    SetRequestBits(req::kJump);
  else
    hold = 0;
}

// ---- artes ---------------------------------------------------------------------------

int32_t CBtlUnit::GetAttackArteSlot() {
  // Maps an attack press and its direction to a slot from 1 to 15, or 0 without a press. Ground
  // attacks use 1 to 4 and air attacks 5 to 7, with forward counting as neutral in the air; 15 is
  // the free-run attack on the ground.
  const Actions& a = A();
  if (!Pressed(a.attack)) return 0;
  const bool digital = Digital();
  auto dir = [&](int32_t d, int32_t s) { return digital ? Held(d) : Analog(s) > kDirectionMin; };
  const bool fwd = dir(a.fwdD, a.fwd), back = dir(a.backD, a.back);
  const bool side = dir(a.rightD, a.right) || dir(a.leftD, a.left);
  const bool supported = IsSupported() != 0;
  int32_t k;
  if (supported) {
    if (IsPadControlled()) return 15;
    k = fwd ? 2 : back ? 4 : side ? 3 : 1;
  } else {
    k = back ? 7 : side ? 6 : 5;
  }
  // Parity of the ground or air count picks the alternate row, seven slots up, and Param68 flips
  // which parity does so. Forward on the ground with count 2 gives 2 + 7 = 9 when Param68 is set
  // and 2 when it is not.
  const int32_t count = supported ? GetParam30() : GetParam31();
  const bool even = count % 2 == 0;
  if ((GetParam68() && even) || (!GetParam68() && !even)) k += 7;
  return k;
}

// Gives slots 16 to 19 for the artes button with a direction, 20 to 23 for the shortcut buttons
// and 0 for nothing. Free run disables all of them.
int32_t CBtlUnit::GetArteButtonSlot() {
  if (IsPadControlled()) return 0;
  const Actions& a = A();
  if (Pressed(a.artes)) {
    const bool digital = Digital();
    auto dir = [&](int32_t d, int32_t s) { return digital ? Held(d) : Analog(s) > kDirectionMin; };
    if (dir(a.fwdD, a.fwd)) return 17;
    if (dir(a.backD, a.back)) return 19;
    if (dir(a.rightD, a.right) || dir(a.leftD, a.left)) return 18;
    return 16;
  }
  // The position in this table decides the slot: shortcut[0] gives 20, shortcut[2] gives 21,
  // shortcut[3] gives 22 and shortcut[1] gives 23. It also sets which one wins when several are
  // pressed in the same frame.
  static constexpr int32_t kOrder[4] = {0, 2, 3, 1};
  for (int32_t i = 0; i < 4; ++i)
    if (Pressed(a.shortcut[kOrder[i]])) return 20 + i;
  return 0;
}

// Moves input 5 from 0 to 1, which needs Param33, and on a further press from 1 to 2, where it
// stays. Only the value 1 marks the arte as a one-shot when it is queued, so a second press takes
// that mark away.
void CBtlUnit::StepArteInputState() {
  const int32_t state = GetArteInput(5);
  if (state == 0 && GetParam33() != 0)
    SetArteInput(5, 1);
  else if (state == 1)
    SetArteInput(5, 2);
}

// Turns a slot into a queued arte. Attacks and arte buttons share input 3, so first and last tell
// each caller which remembered slots are its own; without the range check, one would resolve the
// other's slot under the wrong rules.
void CBtlUnit::ResolveArte(int32_t k, bool forced, int32_t first, int32_t last, int32_t secondSet, bool fromButtons) {
  const bool inRange = [&] {
    const int32_t slot = GetArteInput(3);
    return slot >= first && slot <= last;
  }();
  // With Param26 set, a slot remembered earlier is resolved even when nothing is pressed in this
  // frame, which is how an early press still takes effect.
  if (GetParam26()) {
    if (k != 0) {
      SetArteInput(3, k);
      StepArteInputState();
    }
    const int32_t slot = GetArteInput(3);
    if (slot < first || slot > last) return;
    int32_t arte = GetInputArteId(slot, secondSet);
    if (arte == 0) {
      SetArteInput(3, 0);
      return;
    }
    // The boosted arte replaces the chosen one before the usability check, so that check applies
    // to what will really be performed.
    if (const int32_t boost = CheckBoostMagicArts(GetUnitId(), arte)) arte = boost;
    if (UsableAndChainable(*this, arte, forced)) {
      Book().arteOneShot = GetArteInput(5) == 1 ? 1 : 0;
      SetQueuedArte(arte);
      SetRequestBits(req::kArte);
    } else {
      // A refused arte is forgotten so that it is not tried again on the next frame. A successful
      // one keeps its slot.
      SetArteInput(3, 0);
      if (fromButtons && GetStatus()->TestAilment(kShortcutBlock)) PlaySe("SEL_KZ5_SYS_ERROR");
    }
  } else if (GetParam25()) {
    if (k != 0) {
      SetArteInput(3, k);
      StepArteInputState();
    }
  } else if (k != 0 && inRange) {
    if (fromButtons)
      StepArteInputState();
    else
      SetArteInput(5, 2);
  }
}

// Attack input for party members on side 1. When artes are not allowed, skill 239 in state 19
// still lets it through as forced, which skips the chain check in UsableAndChainable.
void CBtlUnit::InputArte() {
  if (GetSide() != 1 || !GetStatus()->IsParty()) return;
  bool forced;
  if (IsRequestAllowed(req::kArte))
    forced = false;
  else if (Skill(*this, 239) && GetActionState() == 19)
    forced = true;
  else
    return;
  const int32_t k = GetAttackArteSlot();
  if ((GetParam26() || GetParam25()) && k != 0) {
    if (Held(A().changeSet))
      SetParam27(600);
    else
      SetParam28(600);
  }
  ResolveArte(k, forced, 1, 15, 0, false);
}

void CBtlUnit::InputChangeArtesSet() {
  if (GetSide() != 1 || !GetStatus()->IsParty()) return;
  const Actions& a = A();
  // The second set needs both the item in the inventory and the button held; otherwise set 0 is
  // read.
  const bool second = GetItemData().GetHeldCount(kSecondSetItem) >= 1 && Held(a.changeSet);
  int32_t preview = 0;
  if (Analog(a.camUp) > kDirectionMin)
    preview = 20;
  else if (Analog(a.camLeft) > kDirectionMin)
    preview = 21;
  else if (Analog(a.camRight) > kDirectionMin)
    preview = 22;
  else if (Analog(a.camDown) > kDirectionMin)
    preview = 23;
  // The display is updated before the permission check, so the preview works even while no arte
  // may be used. Pointing at an empty slot leaves the display as it was.
  if (preview == 0)
    Book().shortcutDisplay = 0;
  else if (GetInputArteId(preview, second ? 1 : 0) != 0)
    Book().shortcutDisplay = GetCharacterId();
  bool forced;
  if (IsRequestAllowed(req::kArte))
    forced = false;
  else if (Skill(*this, 214) && GetActionState() == 19)
    forced = true;
  else
    return;
  // The forced rule matches InputArte but depends on skill 214.
  ResolveArte(GetArteButtonSlot(), forced, 16, 23, second ? 1 : 0, true);
}

// Lets this unit order an ally to use an arte: it finds the ally bound to the pressed shortcut,
// checks that the ally can act, then stores the arte in the ally's Param127 and its target in
// Param128. The unit's own shortcuts are left to InputChangeArtesSet.
void CBtlUnit::InputArteShortcut() {
  if (GetSide() != 1 || !GetStatus()->IsParty()) return;
  const CBtlMainState* state = GetBtlMainState();
  if (state && state->IsTutorialRun()) return;
  const Actions& a = A();
  CPad& pad = GetPadBindings();
  const int32_t player = std::max(GetPadPlayer(), 0);
  bool anyHeld = false;
  for (int32_t b = 20; b <= 23; ++b) anyHeld = anyHeld || !pad.IsState4(player, b);
  if (!anyHeld) Book().shortcutDisplay = 0;
  static constexpr int32_t kOrder[4] = {0, 2, 3, 1};
  int32_t c = -1;
  // The table only sets priority here. Unlike in GetArteButtonSlot, c is the shortcut's own index.
  for (int32_t i : kOrder)
    if (Pressed(a.shortcut[i])) {
      c = i;
      break;
    }
  if (c < 0) return;
  const bool second = GetItemData().GetHeldCount(kSecondSetItem) >= 1 && Held(a.changeSet);
  const int32_t d = GetStatus()->GetArtsValue16(c, second ? 1 : 0);
  int32_t e = GetStatus()->GetArtsValue32(c, second ? 1 : 0);
  // The record names a party character; anything else is no shortcut.
  if (d < 1 || d > 9 || d == GetCharacterId()) return;
  // Set before the ally is checked, so the display changes even when the order is then refused.
  // ChantInput compares this value with the chanting unit's character.
  Book().shortcutDisplay = d;
  if (CountUnitsOfCharacter(d) == 0 || e == 0) return;
  CBtlUnitChara* ally = GetUnitCharaById(FindUnitIdByCharacter(d, 0));
  if (!ally || ally->GetLifeState() != 0 || ally->GetStatus()->GetControlMode() != 2 ||
      ally->GetStatus()->TestAilment(kShortcutBlock))
    return;
  // A gauge level of 3 or more waives the TP check. Below that the ally needs the cost of the arte
  // as assigned, because the boost is applied only afterwards.
  if (ally->GetStatus()->GetGaugeLevel() < 3 && ally->GetStatus()->GetTp() < GetArteTpCost(ally->GetUnitId(), e))
    return;
  if (const int32_t boost = CheckBoostMagicArts(ally->GetUnitId(), e)) e = boost;
  ally->SetParam127(e);
  const uint8_t* record = ArteRecord(e);
  // A missing record counts as type 0 and so aims at this unit's current target.
  const int32_t type = record ? BtlI32(record, kMaTargetType) : 0;
  if (type == 0 || type == 1 || type == 4) {
    ally->SetParam128(GetTargetId());
  } else if (type <= 7) {
    // The search uses the ally's side and stops at the first matching IsArteOfCharacter test: a
    // downed unit, then an ailing one, then the lowest HP rate. If no unit is found the arte goes
    // to this unit, or to the ally when this unit's id is 0. Types above 7 leave Param128
    // unchanged.
    const int32_t side = ally->GetAllySide(true);
    CBtlUnitChara* t = nullptr;
    if (IsArteOfCharacter(2, e))
      t = FindDownUnit(side, ally, true, 0);
    else if (IsArteOfCharacter(3, e))
      t = FindAilingUnit(side, ally, true, 0);
    else if (IsArteOfCharacter(1, e))
      t = FindLowestHpRateUnit(side, ally, true, 0);
    ally->SetParam128(t ? t->GetUnitId() : GetUnitId() != 0 ? GetUnitId() : ally->GetUnitId());
  }
  const UnitCharaHooks& voice = GetUnitCharaHooks();
  // The ally's line and this unit's line use separate cooldowns, so either can play without the
  // other.
  if (ally->GetVoiceCooldown(1) == 0) {
    if (voice.playVoice) voice.playVoice(ally, 22, kUnitLinePriority);
    ally->SetVoiceCooldown(1, 180);
  }
  if (GetLifeState() == 0 && GetVoiceCooldown(2) == 0) {
    if (voice.playVoice) voice.playVoice(this, 23, kUnitLinePriority);
    SetVoiceCooldown(2, 180);
  }
}

// Tries the three strike types and takes the one that matches the target's own type while the
// target is ready. At most one arte is queued, and without a target none is.
void CBtlUnit::InputFatalStrike() {
  if (!IsRequestAllowed(req::kArte) || GetSide() != 1 || !Pressed(A().fatal)) return;
  CBtlUnitChara* target = GetTarget();
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t arte = GetFatalStrikeArteId(i);
    if (!target || !UsableAndChainable(*this, arte, false)) continue;
    const FatalStrikeFields& f = target->GetFatalStrike();
    if (f.type != i || !f.ready) continue;
    Book().arteOneShot = GetArteInput(5) == 1 ? 1 : 0;
    SetQueuedArte(arte);
    SetRequestBits(req::kArte);
    // Records which unit the strike was meant for at the moment it is queued.
    GetFatalStrike().recordedTarget = target->GetUnitId();
    SetPendingArte(arte);
    return;
  }
}

void CBtlUnit::InputOverLimit() {
  const int32_t action = GetActionState();
  if (!IsRequestAllowed(req::kArte) || GetSide() != 1 || action == 12 || action == 13) return;
  const Actions& a = A();
  // In digital mode the d-pad already moves the unit, so the stick versions of the actions are
  // read instead.
  const int32_t* actions = Digital() ? a.overLimitStick : a.overLimit;
  int32_t level = 0;
  for (int32_t i = 0; i < 4 && level == 0; ++i)
    if (Pressed(actions[i])) level = i + 1;
  if (level == 0) return;
  // The choice is stored before the readiness test, so it changes even when Over Limit cannot
  // start. If several are pressed, the lowest level wins.
  Book().overLimitChoice = level;
  if (!IsOverLimitReady(GetUnitId())) return;
  int32_t arte;
  // Ground and air have separate artes, each with a fallback for when the preferred one is not
  // enabled: 1667 or 668 when supported, 1668 or 1121 when not.
  if (IsSupported())
    arte = IsEnableUseMagicArtsList(1667) ? 1667 : 668;
  else
    arte = IsEnableUseMagicArtsList(1668) ? 1668 : 1121;
  if (UsableAndChainable(*this, arte, false)) {
    SetQueuedArte(arte);
    SetRequestBits(req::kArte);
  } else if (!GetParam26() && GetParam25()) {
    SetParam109(1);
  }
}

// Counts how long the artes and attack buttons are held during states 11 and 16, then picks a
// mystic arte or one from the unit's list. Leaving those states, or failing any other condition,
// clears both counts, so a hold has to build up inside the window.
void CBtlUnit::InputActivateArtes() {
  int32_t* hold = Book().mysticHold;
  const int32_t action = GetActionState();
  const int32_t level = GetStatus()->GetGaugeLevel();
  if (GetSide() != 1 || !IsRequestAllowed(req::kArte) || (action != 11 && action != 16) || level < 1 ||
      GetParam33() == 0) {
    hold[0] = hold[1] = 0;
    return;
  }
  const Actions& a = A();
  const bool heldA = Held(a.artes), heldAttack = Held(a.attack);
  hold[0] = heldA ? hold[0] + 1 : 0;
  // Attack counts only from gauge level 3 up, so at lower levels only the artes button can start
  // the hold.
  hold[1] = level >= 3 && heldAttack ? hold[1] + 1 : 0;
  // True from the tenth consecutive call with the button held.
  const bool longA = hold[0] > 9, longB = hold[1] > 9;
  auto request = [&](int32_t arte) {
    SetQueuedArte(arte);
    SetRequestBits(req::kArte);
  };
  // One button held long plus the other held at all asks for a mystic arte. Table order is
  // priority, and the first two entries also need guard.
  if ((longA && heldAttack) || (longB && heldA)) {
    static constexpr int32_t kMystic[] = {1666, 1671, 1344, 1345, 1350, 1351, 1352, 1353, 1354, 1356};
    for (int32_t arte : kMystic) {
      if ((arte == 1666 || arte == 1671) && !Held(a.guard)) continue;
      if (IsEnableUseMagicArtsList(arte) && UsableAndChainable(*this, arte, false)) return request(arte);
    }
    // With both buttons held the list below is not searched, even when no mystic arte was usable.
    return;
  }
  if (!longA && !longB) return;
  // Only one of the two holds can be long here, since a long hold with the other button down was
  // handled above. Artes takes record kinds 6 and 7, attack takes kind 13, and the first usable
  // entry in list order wins.
  for (int32_t i = 0, n = GetArtsListCount(); i < n; ++i) {
    const int32_t arte = GetArtsListEntry(i);
    const uint8_t* r = ArteRecord(arte);
    const int32_t kind = r ? BtlI32(r, 36) : -1;
    const bool wanted = longA ? (kind == 6 || kind == 7) : kind == 13;
    if (wanted && UsableAndChainable(*this, arte, false)) return request(arte);
  }
}

// Cancels pending orders of all units at once, not just this one's. The button is read from the
// active device rather than from the unit's own pad.
void CBtlUnit::InputCancelItemRequest() {
  if (GetSide() != 1 || !Pressed(A().cancelItem, true)) return;
  const bool option = gHooks.orderOption && gHooks.orderOption();
  bool any = false;
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) {
    CBtlUnitChara* u = GetUnitCharaByIndex(i);
    if (u->GetParam133() == 0 && u->GetParam127() == 0) continue;
    any = true;
    CBtlUnitBase* b = u->AsUnit();
    // With the option on, only item orders are withdrawn and no line is spoken. Otherwise the
    // whole order goes, including the arte in Param127, for units that AsUnit accepts.
    if (option) {
      u->CancelItemOrder();
    } else if (b) {
      b->CancelOrder();
      b->SetParam127(0);
    }
  }
  const UnitCharaHooks& voice = GetUnitCharaHooks();
  if (!option && any && GetLifeState() == 0 && voice.playVoice) voice.playVoice(this, 20, kUnitLinePriority);
}

// ---- state-specific input ---------------------------------------------------------------

void CBtlUnit::TauntInput() {
  // A press restarts the count, and the ninth held call asks for the taunt. From then on each held
  // call asks again, provided skill 68 or 69 is active.
  if (!IsPadControllable()) return;
  const Actions& a = A();
  int32_t& hold = Book().tauntHold;
  if (Pressed(a.stun)) hold = 0;
  if (!Held(a.stun)) return;
  if (hold < kTauntHoldFrames) {
    ++hold;
    return;
  }
  if (Skill(*this, 68) || Skill(*this, 69)) SetRequestBits(req::kTaunt);
}

// Levitation ends on a second press of the button and also as soon as the unit is no longer under
// pad control.
void CBtlUnit::LevitationCheck() {
  if (!IsPadControllable() || (GetParam145() && Pressed(A().levitate))) SetParam145(0);
}

void CBtlUnit::LevitationStart() {
  if (!IsPadControllable()) return;
  const Actions& a = A();
  // Starting needs skill 215 and some TP left, and the frame count begins again at 0.
  if (Skill(*this, 215) && !GetParam145() && GetStatus()->GetTp() > 0 && Pressed(a.levitate)) {
    if (gHooks.setSkitTrigger) gHooks.setSkitTrigger(0x10);
    SetParam145(1);
    SetLevitationFrames(0);
  }
  if (Skill(*this, 283)) {
    const bool back = Digital() ? Held(a.backD, true) : Analog(a.back, true) > kDirectionMin;
    // The count is not reset when back is released, only on entering state 5, so separate short
    // holds add up. The eighth call with back held sets the dive flag.
    if (back && ++Book().skill283Count > 7) SetByteFlag(kDiveByte, 1);
  }
}

// Reads button 9 of the pad directly instead of going through a bound action.
void CBtlUnit::SpecialArteInput() {
  if (!IsPadControllable() || !Skill(*this, 98) || GetSide() != 1) return;
  if (!GetPadBindings().IsPress(std::max(GetPadPlayer(), 0), 9)) return;
  if (const int32_t arte = GetSpecialArteId(0)) {
    SetQueuedArte(arte);
    SetRequestBits(req::kArte);
  }
}

// Handles a chanting unit: state 16 also decides whether the chant is extended, and pad units can
// move the aim point or change the target. The first and last parts also run for units without pad
// control.
void CBtlUnit::ChantInput(int32_t s) {
  // Worked out afresh on each update of state 16. State 17 leaves the last value standing.
  if (s == 16) Book().chantExtend = 0;
  const Actions& a = A();
  const bool pad = IsPadControllable();
  if (pad) {
    if (s == 16 && (Held(a.artes) || Book().shortcutDisplay == GetCharacterId())) Book().chantExtend = 1;
    // Aiming an area spell: the stick unlocks the target and moves the
    // aim point, kept on the stage.
    if (GetParam61()) {
      Vec3 v = Digital() ? Normalised(MovementVector()) : MovementVector();
      const float m = std::hypot(v.x, v.z);
      // In state 16 the stick cannot unlock the target while the state counter is still 0, so a
      // direction held when the chant begins does not drop the target at once.
      if (m >= 0.3f && (s != 16 || GetStateCounter(0) > 0)) SetParam66(0);
      if (GetParam66() == 0 && m > 0.0f) {
        v = CameraTurned(Normalised(v));
        // The point moves 10 units per call whatever the deflection, because the vector was
        // normalised.
        float x = GetParam62()->x + v.x * 10.0f, z = GetParam62()->z + v.z * 10.0f;
        const CBtlMainState* state = GetBtlMainState();
        const float radius = state ? state->GetBgRadius() : 1100.0f;
        const float r = std::hypot(x, z);
        // A point outside the stage circle is scaled back onto its edge. With radius 1100, (900,
        // 1200) lies at 1500 and becomes (660, 880).
        if (r > radius) {
          x = x / r * radius;
          z = z / r * radius;
        }
        SetParam62(x);
        SetParam63(z);
      }
    }
    // Cycling the target of the spell.
    const bool digital = Digital();
    bool left, right;
    if (s == 16) {
      // Cycling uses the controls that movement leaves free: the stick in digital mode and the
      // d-pad otherwise. State 17 accepts either, from the active device.
      left = digital ? Held(a.left) : Repeating(a.leftD);
      right = digital ? Held(a.right) : Repeating(a.rightD);
    } else {
      left = Held(a.left, true) || Held(a.leftD, true);
      right = Held(a.right, true) || Held(a.rightD, true);
    }
    const uint8_t* record = ArteRecord(GetArtsId());
    // A missing record gives -1, which matches no branch, so the target stays as it is.
    const int32_t type = record ? BtlI32(record, kMaTargetType) : -1;
    if (left || right) {
      if ((type == 0 || type == 1) && !GetParam61()) {
        TargetNeighbourUnit(GetOpponentSide(true), GetOpponentSide(true), this, GetTarget(), false, left);
        SetParam66(2);
      } else if (type == 2 || type == 3) {
        CBtlUnitChara* current = GetUnitCharaById(GetParam83());
        if (GetSide() == 1 && current && PartyCount4() > 0) {
          const int32_t n = PartyCount4();
          const int32_t slot = std::max(current->GetStatus()->GetPartySlot(), 0);
          // Party slots wrap around. With n = 4, left from slot 0 gives (0 + 4 - 1) % 4 = 3;
          // adding n first keeps the left side of % from going negative.
          const int32_t next = left ? (slot + n - 1) % n : (slot + 1) % n;
          if (CBtlUnitChara* u = PartyUnitAt(next)) SetMoveTarget(u->GetUnitId());
        } else if (CBtlUnitChara* u = FindNeighbourUnitOfSide(GetAllySide(true), this, current, true, left)) {
          SetMoveTarget(u->GetUnitId());
        }
        SetParam66(1);
      }
    }
  }
  // Shown in a pad unit's shortcut display: the spell is chanted quickly.
  if (s == 16) {
    for (int32_t i = 0, n = GetSideUnitCount(1); i < n && !Book().chantExtend; ++i) {
      CBtlUnitBase* other = GetSideUnit(1, i)->AsUnit();
      // Another unit's display counts only if this unit is in control mode 2. This is how a
      // shortcut order from InputArteShortcut extends the ally's chant.
      const bool asks = other == this || GetStatus()->GetControlMode() == 2;
      if (other && asks && other->IsPadControllable() && other->Book().shortcutDisplay == GetCharacterId())
        Book().chantExtend = 1;
    }
  }
  if (s == 16 && Skill(*this, 211)) {
    // A player triggers this by holding attack. Other units try it on every fifth count, subject
    // to a random draw.
    const bool drop = pad ? Held(a.attack) : (GetStateCounter(0) % 5 == 0 && RandomInt(3) == 0);
    if (drop) SetArteCounter(1, GetParam147() - int32_t(SkillA(211)));
  }
}

// Shared by states 21 and 22. The back flag belongs to 22 alone and is cleared before the pad
// test, so it does not stay set when pad control is lost.
void CBtlUnit::RecoveryInput(int32_t s) {
  if (s == 22) Book().holdBack = 0;
  if (!IsPadControllable()) return;
  const int32_t kind = GetParam131();
  if ((kind == 3 || kind == 4 || kind == 5) && Skill(*this, 54) &&
      GetPadBindings().IsPress(std::max(GetPadPlayer(), 0), 8))
    SetRequestBits(req::kRecover);
  if (s == 22 && Skill(*this, 182)) {
    const Actions& a = A();
    Book().holdBack = (Digital() ? Held(a.backD, true) : Held(a.back, true)) ? 1 : 0;
  }
}

// Each update with at least one fresh press shortens the slot 19 ailment by 1, never below 0.
// Pressing several buttons in the same frame counts once, and holding a button does nothing.
void CBtlUnit::MashInput() {
  if (!IsPadControllable()) return;
  const Actions& a = A();
  const int32_t mash[] = {a.fwdD,  a.backD, a.leftD,  a.rightD, a.fwd,     a.back,  a.right, a.left,
                          a.artes, a.guard, a.attack, a.stun,   a.freeRun, a.fatal, a.taunt};
  for (int32_t action : mash)
    if (Pressed(action)) {
      if (AilmentSlot* slot = GetAilmentSlot(19)) slot->duration = std::max(slot->duration - 1, 0);
      return;
    }
}

// ---- target selection ------------------------------------------------------------------

void CBtlUnitBase::Control() {
  // One step of target selection: validate the current choice, apply mouse and cursor input, then
  // confirm, cancel or release depending on the purpose. It ends at once when the unit has no pad,
  // or in battle state 11 while the selection's own mask is set.
  CBtlMainRoot* root = GetBtlMainRoot();
  if (GetPadPlayer() < 0 || (BattleState() == 11 && root && root->GetPauseMask() == kTargetSelectMask))
    return EndSelection(*this);
  const Actions& a = A();
  const int32_t own = GetSide(), side = GetSelectSide();
  const bool ownSide = side == own;
  // Choosing on the unit's own side edits the move target, choosing an opponent edits the normal
  // target. Every later read and write follows ownSide for that reason.
  CBtlUnitChara* p = GetUnitCharaById(ownSide ? GetParam83() : GetTargetId());
  const bool valid =
      p && p->GetLifeState() == 0 &&
      (ownSide ? p->GetSide() == GetAllySide(true) : (p->GetSide() == GetOpponentSide(true) || p->GetSide() == 3));
  // The chosen unit may have fallen or changed side since the last call. The nearest unit on the
  // wanted side replaces it, then the nearest on side 3, and with neither the selection ends.
  if (!valid) {
    p = FindNearestUnit(side, this, ownSide, 0);
    if (!p) p = FindNearestUnit(3, this, false, 0);
    if (!p) return EndSelection(*this);
    ownSide ? SetMoveTarget(p->GetUnitId()) : SetTarget(p->GetUnitId());
  }
  // The party panels by mouse.
  int32_t mx = 0, my = 0;
  const bool party = own == 1 && p->GetSide() == 1;
  if (gHooks.mouseClick && gHooks.mouseClick(&mx, &my)) {
    if (party && gHooks.partyPanelRect)
      for (int32_t slot = 0; slot < PartyCount4(); ++slot) {
        RECT r;
        if (!gHooks.partyPanelRect(slot, &r) || !PtInRect(&r, POINT{mx, my})) continue;
        if (CBtlUnitChara* u = PartyUnitAt(slot)) {
          SetMoveTarget(u->GetUnitId());
          p = u;
          PlaySe("SEL_KZ5_SYS_CURSOR");
        }
        // The first panel under the pointer settles the click, even if its slot has no unit.
        break;
      }
  } else if (gHooks.activeDeviceIsPad && gHooks.activeDeviceIsPad() && gHooks.resetMouse) {
    gHooks.resetMouse();
  }
  // The cursor.
  const int32_t ui = UiDevice();
  const int32_t player0 = PadPlayerDevice(0);
  const bool left = Ask(Q::kRepeat, a.menuLeft, ui) || Ask(Q::kRepeat, a.left, ui);
  // Left takes precedence, so pressing both moves one step left instead of cancelling out.
  const bool right = !left && (Ask(Q::kRepeat, a.menuRight, ui) || Ask(Q::kRepeat, a.right, ui));
  if (left || right) {
    if (party) {
      const int32_t n = PartyCount4();
      const int32_t slot = std::max(p->GetStatus()->GetPartySlot(), 0);
      if (n > 0)
        if (CBtlUnitChara* u = PartyUnitAt(left ? (slot + n - 1) % n : (slot + 1) % n)) {
          SetMoveTarget(u->GetUnitId());
          p = u;
        }
    } else {
      TargetNeighbourUnitOfSide(side, this, p, ownSide, left);
      // The neighbour search changes the stored target rather than returning a unit, so p is read
      // back for the rest of the call.
      if (CBtlUnitChara* u = GetUnitCharaById(ownSide ? GetParam83() : GetTargetId())) p = u;
    }
    PlaySe("SEL_KZ5_SYS_CURSOR");
  }
  const int32_t purpose = GetSelectPurpose();
  // Purposes 1 and 2 pick the target of an order and are ended by confirm or cancel; purpose 0 is
  // the held select button handled further down. Confirm and cancel are accepted from the UI
  // device and from player 0's device.
  if (purpose == 1 || purpose == 2) {
    if (gHooks.highlightPanel) gHooks.highlightPanel(p->GetSide() == 1 ? p->GetStatus()->GetPartySlot() : -1);
    SetSystemFlag(kFlagOrderPanel, 1);
    const bool confirm = Ask(Q::kPressed, a.confirm, ui) || Ask(Q::kPressed, a.confirm, player0);
    const bool cancel = Ask(Q::kPressed, a.cancel, ui) || Ask(Q::kPressed, a.cancel, player0);
    if (confirm) {
      const int32_t choice = gHooks.menuChoice ? gHooks.menuChoice() : 0;
      // Purpose 1 accepts any target reached here, while purpose 2 first asks whether the item can
      // be used on it. A refusal only plays the error sound and leaves the selection open.
      if (purpose == 1 || CanUseItemOn(choice, choice, p->GetUnitId(), GetUnitId(), true)) {
        PlaySe("SEL_KZ5_SYS_DETERMINATION");
        EndSelection(*this);
        if (purpose == 1) {
          // Purpose 1 fills the same order fields as InputArteShortcut, 127 for the choice and 128
          // for the target. Purpose 2 uses 129 and 130.
          SetParam127(choice);
          SetParam128(p->GetUnitId());
        } else {
          SetParam129(choice);
          SetParam130(p->GetUnitId());
        }
      } else {
        PlaySe("SEL_KZ5_SYS_ERROR");
      }
      SetSystemFlag(kFlagOrderPanel, 0);
    } else if (cancel && !IsBtlMenuRequested(GetBtlMenuRequest())) {
      SetSystemFlag(kFlagOrderPanel, 0);
      PlaySe("SEL_KZ5_SYS_CANCEL");
      EndSelection(*this);
      // Cancelling goes back to the command menu on the page it was opened from when the hook
      // supplies one, otherwise page 0.
      SendCommandMenu(GetUnitId(), ui, gHooks.menuPage ? gHooks.menuPage() : 0);
    }
    return;
  }
  const int32_t device = PadPlayerDevice(GetPadPlayer());
  // Purpose 0 lasts as long as the select button is held. The chosen target is already stored, so
  // letting go only has to end the selection.
  if (Ask(Q::kReleased, a.select, device)) return EndSelection(*this);
  // Details need the target's book flag or skill 312, and are not offered for side 3. The
  // selection ends first, which clears the pause mask before the menu is requested.
  if (Ask(Q::kPressed, a.details, device) && (p->GetBookFlag() || Skill(*this, 312)) && p->GetSide() != 3) {
    PlaySe("SEL_KZ5_SYS_DETERMINATION");
    EndSelection(*this);
    BtlMenuRequest r;
    r.kind = 2;
    r.device = device;
    r.values[0] = p->GetUnitId();
    r.values[kMenuTargetMax - 1] = 1;
    r.count = 1;
    RequestBtlMenu(GetBtlMenuRequest(), r);
  }
}

}  // namespace BTL
