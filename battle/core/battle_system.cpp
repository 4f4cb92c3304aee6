/*
 * Holds the battle parameter block and the single battle environment, and takes a battle from its
 * start to its tear-down. InitBattleSystem sets the block's defaults and builds the environment,
 * whose three scheduler tasks then drive the input, work and draw sides of the battle task tree.
 * StartBattle, EndBattle and Restart do little themselves: they set flags and hang a sequence of
 * steps under the tree's root. The in-battle byte goes up in Start and is not lowered by EndBattle
 * or Restart, so StartBattle refuses until MarkBattleOver has run.
 */
#include "battle/core/battle_system.h"

#include <cstring>

#include "battle/core/battle_pack.h"
#include "battle/core/data_server.h"
#include "battle/core/init_sequence.h"
#include "engine/sysflag.h"
#include "engine/user_tables.h"
#include "game/state/config_data.h"
#include "input/devices/input_device.h"
#include "input/devices/input_manager.h"

namespace {
struct alignas(16) BattleParams {
  uint8_t bytes[BTL::kBattleParamSize];
};
BattleParams gParams;
BTL::BtlFieldHooks gHooks;
BTL::CBtlEnv* gEnv = nullptr;

// XInput pads sit at device indices 2 to 5 of the input manager.
constexpr int32_t kFirstPadDevice = 2;

constexpr int kSystemFlagMenusBlocked = 16;

const int32_t kRankRates[4][9] = {
    {70, 70, 70, 70, 70, 70, 70, 70, 70},
    {100, 100, 100, 100, 100, 100, 100, 100, 100},
    {250, 100, 120, 100, 120, 100, 100, 100, 100},
    {500, 100, 350, 250, 300, 250, 100, 100, 100},
};

BTL::CBtlEnv* EnvOf(TaskHandle self) { return static_cast<BTL::CBtlEnv*>(TaskGetUserData(&self)); }

// A new sequence under the environment root with the given steps.
void MakeSequence(BTL::CBtlEnv* env, const char* name, void (*fill)(BTL::CBtlInitBase*)) {
  // Without a root there is nothing to hang the sequence on, so the steps are never added. The
  // pointer is not kept either; the sequence is reached only as a child of the root.
  if (!env->GetRoot()) return;
  auto* seq = new (BTL::CBtlInitBase::kHeapTag, "CBtlInitBase") BTL::CBtlInitBase(env->GetRoot());
  if (!seq) return;
  seq->SetName(name);
  fill(seq);
}

}  // namespace

uint8_t* BTL::BattleParam() { return gParams.bytes; }

// Copying bytes lets a word sit at an unaligned offset. Offset 252 is the last that holds a whole
// word; 253 reads as 0, and SetParamWord drops a write there.
uint32_t BTL::GetParamWord(size_t offset) {
  uint32_t v = 0;
  if (offset + 4 <= kBattleParamSize) std::memcpy(&v, gParams.bytes + offset, 4);
  return v;
}

void BTL::SetParamWord(size_t offset, uint32_t value) {
  if (offset + 4 <= kBattleParamSize) std::memcpy(gParams.bytes + offset, &value, 4);
}

float BTL::GetParamFloat(size_t offset) {
  float v = 0;
  if (offset + 4 <= kBattleParamSize) std::memcpy(&v, gParams.bytes + offset, 4);
  return v;
}

BTL::AfterBattleCallback BTL::GetAfterBattleCallback() {
  AfterBattleCallback cb = nullptr;
  std::memcpy(&cb, gParams.bytes + bp::kCallback, sizeof cb);
  return cb;
}

void BTL::SetAfterBattleCallback(AfterBattleCallback callback) {
  std::memcpy(gParams.bytes + bp::kCallback, &callback, sizeof callback);
}

// The stored word is unsigned, so 0 gives 1, while 7 and a stored -1 both give 3.
int BTL::GetEncounterCount() {
  const uint32_t n = GetParamWord(bp::kEncounterCount);
  if (n < 1) return 1;
  return n > 3 ? 3 : static_cast<int>(n);
}

void BTL::SetBtlFieldHooks(const BtlFieldHooks& hooks) { gHooks = hooks; }
const BTL::BtlFieldHooks& BTL::GetBtlFieldHooks() { return gHooks; }

void BTL::FieldStartFadeOut(float seconds, uint32_t color) {
  if (gHooks.startFadeOut) gHooks.startFadeOut(seconds, color);
}

void BTL::FieldStartFadeIn(float seconds) {
  if (gHooks.startFadeIn) gHooks.startFadeIn(seconds);
}

// Fade and pause are set again on every update, since Restart itself clears the pause flag. The
// counter falls only while kFlagBattle is clear: three such updates take it from 3 to 0 and the
// next one starts the battle. The in-battle byte must be down by then, because StartBattle's
// result is not read and the task ends either way.
void BTL::CBtlReBootRoot::Update() {
  FieldStartFadeOut(0.0f, kOpaqueBlack);
  SetSystemFlag(kFlagPaused, 1);
  if (counter <= 0) {
    StartBattle();
    AddFlags(kDead);
    return;
  }
  if (!GetSystemFlag(kFlagBattle)) --counter;
}

// The scheduler tasks go first because they hold this object as user data and run system_. The
// current-server pointer is cleared before the tree that server_ was built under is deleted.
BTL::CBtlEnv::~CBtlEnv() {
  for (TaskHandle& h : hooks_) {
    if (h) TaskKill(&h);
    h = 0;
  }
  if (server_ && CDataServer::GetCurrent() == server_) CDataServer::SetCurrent(nullptr);
  delete system_;
  ReleaseBtlPack();
}

// The system, root and server are each built on the one before, so a failed allocation leaves the
// later pointers null. The hooks are created before system_, and RunWork and RunDraw therefore
// test it.
void BTL::CBtlEnv::Init() {
  InitBase();
  TaskCreate(&hooks_[0], 1, &CBtlEnv::InputHook, 252, this, "CBtlEnv::TaskInput");
  TaskCreate(&hooks_[1], 1, &CBtlEnv::WorkHook, 127, this, "CBtlEnv::TaskWork");
  TaskCreate(&hooks_[2], 6, &CBtlEnv::DrawHook, 128, this, "CBtlEnv::TaskDraw");
  inBattle_ = 0;
  restart_ = 0;
  system_ = new ("BTL_ENV", "CTaskSystem") CTaskSystem();
  if (system_) root_ = new ("BTL_ENV", "CBtlEnvRoot") CBtlEnvRoot(system_);
  if (root_) server_ = new ("DATA_SERVER", "CDataServer") CDataServer(root_);
  if (server_) CDataServer::SetCurrent(server_);
  LoadBtlPack();
  savedFlag16_ = 0;
}

void BTL::CBtlEnv::InputHook(TaskHandle self) {
  if (CBtlEnv* env = EnvOf(self)) env->RunInput();
}
void BTL::CBtlEnv::WorkHook(TaskHandle self) {
  if (CBtlEnv* env = EnvOf(self)) env->RunWork();
}
void BTL::CBtlEnv::DrawHook(TaskHandle self) {
  if (CBtlEnv* env = EnvOf(self)) env->RunDraw();
}

// With slots {0, 1, -1, -1}, pads 0 and 2 connected and active user 0, slot 1 loses pad 1, pad 0
// is already held, and pad 2 takes slot 1, giving {0, 2, -1, -1}. Slot 0 is not checked for a lost
// pad.
void BTL::UpdatePlayerSlots(int32_t slots[4], const bool connected[4], int32_t activeUser) {
  if (activeUser >= 4) slots[0] = -1;
  for (int i = 1; i < 4; ++i) {
    // The range tests must come first, as the slot value is used as an index into connected.
    if (slots[i] < 0 || slots[i] > 3 || !connected[slots[i]]) slots[i] = -1;
  }
  for (int pad = 0; pad < 4; ++pad) {
    if (!connected[pad]) continue;
    bool held = false;
    for (int i = 0; i < 4; ++i) held = held || slots[i] == pad;
    if (held) continue;
    for (int i = 0; i < 4; ++i) {
      if (slots[i] == -1) {
        slots[i] = pad;
        break;
      }
    }
  }
}

// The first run after the system stops being busy only uses up the countdown; slots are updated
// again from the second.
void BTL::CBtlEnv::RunInput() {
  if (gHooks.isSystemBusy && gHooks.isSystemBusy()) {
    busyCountdown_ = 1;
    return;
  }
  if (busyCountdown_ >= 1) {
    --busyCountdown_;
    return;
  }
  bool connected[4] = {false, false, false, false};
  if (VInputMgr* input = GetInputManager()) {
    for (int i = 0; i < 4; ++i) {
      const VInputDeviceBase* d = input->GetDevice(kFirstPadDevice + i);
      connected[i] = d && d->connected;
    }
  }
  UpdatePlayerSlots(gUserSlots, connected, gScriptPadBits[kActiveUserWord]);
}

void BTL::CBtlEnv::RunWork() {
  if (!system_) return;
  system_->Reap();
  system_->RunPhase1();
  system_->RunPhase2();
  system_->RunPhase3();
}

void BTL::CBtlEnv::RunDraw() {
  if (!system_) return;
  system_->RunPhase4();
  system_->RunPhase5();
}

void BTL::CBtlEnv::Start() {
  // A second call must not get further: it would save the 1 set below as the old value of flag 16,
  // and RestoreSystemFlag16 would leave the menus blocked.
  if (inBattle_) return;
  inBattle_ = 1;
  savedFlag16_ = GetSystemFlag(kSystemFlagMenusBlocked) ? 1 : 0;
  SetSystemFlag(kSystemFlagMenusBlocked, 1);
  MakeSequence(this, "start-up", AddStartUpSteps);
}

void BTL::CBtlEnv::EndBattle() {
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kFlagNoAutoResume, 0);
  restart_ = 0;
  MakeSequence(this, "tear-down", AddTearDownSteps);
}

void BTL::CBtlEnv::Restart() {
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kFlagNoAutoResume, 0);
  restart_ = 0;
  MakeSequence(this, "tear-down", AddTearDownSteps);
  FieldStartFadeOut(0.0f, kOpaqueBlack);
  // Set after the tear-down list is built, so AddTearDownSteps itself still sees 0. It stays 1
  // until the next EndBattle or Restart.
  restart_ = 1;
  if (root_) new ("BTL_ENV", "CBtlReBootRoot") CBtlReBootRoot(root_);
}

void BTL::CBtlEnv::RestoreSystemFlag16() { SetSystemFlag(kSystemFlagMenusBlocked, savedFlag16_); }

// The BTL:: prefix is needed, since the plain name would find this member function.
const void* BTL::CBtlEnv::GetBtlEffectData() const { return BTL::GetBtlEffectData(nullptr); }

void BTL::InitBattleSystem() {
  std::memset(&gParams, 0, sizeof gParams);
  const float point[2] = {640.0f, 360.0f};
  std::memcpy(gParams.bytes + bp::kPoint0, point, sizeof point);
  SetParamWord(bp::kEncounterCount, 1);
  GetBtlEnv();
}

BTL::CBtlEnv* BTL::GetBtlEnv() {
  if (!gEnv) {
    // gEnv is assigned before Init runs, so a call to GetBtlEnv from inside Init gets this object
    // and does not make a second one.
    gEnv = new ("BTL_ENV", "CBtlEnv") CBtlEnv();
    if (gEnv) gEnv->Init();
  }
  return gEnv;
}

BTL::CBtlEnv* BTL::FindBtlEnv() { return gEnv; }

bool BTL::IsBattleActive() { return gEnv && gEnv->IsActive(); }

bool BTL::IsBattleActive(int, uint32_t* out) {
  const bool on = IsBattleActive();
  if (out) *out = on ? 1 : 0;
  return on;
}

int BTL::StartBattle() {
  CBtlEnv* env = GetBtlEnv();
  if (!env || env->IsActive()) return 0;
  // Cleared only once the start is certain; a refused start leaves the parameter block untouched.
  SetParamWord(bp::kXtmWarp, 0);
  env->Start();
  if (gHooks.scenarioSuspend) gHooks.scenarioSuspend(4, 0);
  return 1;
}

// Rank 3 with n = 2 gives 350, and rank 4 gives 100. Without configuration data the other overload
// uses rank 1, whose row is 100 throughout.
int BTL::GetBattleRankRate(int rank, int n) {
  if (rank < 0 || rank > 3 || n < 0 || n > 8) return 100;
  return kRankRates[rank][n];
}

int BTL::GetBattleRankRate(int n) {
  const CConfigData* config = CConfigData::Get();
  return GetBattleRankRate(config ? config->GetBattleRank() : 1, n);
}
