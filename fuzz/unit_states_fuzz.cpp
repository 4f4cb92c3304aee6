// A seeded battle with the unit states installed: up to four party units,
// some reading a pad, and up to four enemies, starting in any state, run at
// most 600 frames with random pad streams (pads, keys and the mouse on the
// scripted input hardware, read through the input layer as a player's),
// random request words, mixed requests, artes and move directions. After
// every frame every unit is in one of its 39 states and its action number
// is one a state stores; the sanitizers and the leak check watch the rest.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/main_state.h"
#include "battle/core/pad.h"
#include "battle/core/tables/tables.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/states/mixed_requests.h"
#include "battle/unit/states/unit_states.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_pad.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_state_frame.h"
#include "battle/unit/unit_test_support.h"
#include "engine/math.h"
#include "engine/task.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "game/state/game_data.h"
#include "input/devices/input_state.h"
#include "input/input.h"
#include "platform/input/input_system.h"
#include "tools/status_writer.h"

namespace {

namespace pt = platform::input::testing;

constexpr int kMaxParty = 4;
constexpr int kMaxEnemies = 4;
constexpr int kMaxFrames = 600;
constexpr int32_t kArtes[] = {100, 101, 102, 103, 104, 105, 106, 108, 112, 113, 114, 115, 1667};

uint64_t gNowUs = 1'000'000;
uint64_t Now() { return gNowUs; }

// The pad assigned to each party slot (-1 none), read by the frame's hook.
int32_t gSlotPads[kMaxParty];
std::vector<std::unique_ptr<BTL::CBtlUnitBase>>* gUnits = nullptr;

int32_t SlotPad(int32_t slot) { return slot >= 0 && slot < kMaxParty ? gSlotPads[slot] : -1; }

HWND Window() { return reinterpret_cast<HWND>(0x40); }

// Artes of every kind and an over-limit arte, the skills the states ask
// about, and the input layer over the scripted hardware, writing its key
// file into a folder of its own; loaded once.
void SetUpOnce() {
  BTL::EnsureTestScheduler();
  std::vector<tools::ArtsRow> artes;
  for (const int32_t id : kArtes) {
    tools::ArtsRow r;
    r.id = id;
    r.kind = id < 200 ? id - 100 : 6;
    r.learners = {1, 2, 3, 4};
    r.rangeA = 300;
    r.targetType = id % 8;
    artes.push_back(r);
  }
  CHECK(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(artes)));
  std::vector<tools::SkillRow> skills;
  for (int32_t id : {30, 31, 53, 68, 69, 199, 200, 201, 244, 248, 269, 270, 278, 279, 282, 389}) {
    tools::SkillRow s;
    s.id = id;
    s.value1 = float(id % 97);
    s.value2 = float(id % 13);
    s.value3 = 1.5f;
    skills.push_back(s);
  }
  CHECK(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet(skills)));
  std::string home = "/tmp/unit_states_fuzz.XXXXXX";
  CHECK(mkdtemp(home.data()) != nullptr);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  pt::Reset();
  input::devices::SetRepeatClock(Now);
  SetInputWindow(Window());
  pt::SetForegroundWindow(Window(), 1280, 720);
  InitInput();
  BTL::InstallUnitStates();
}

// Every pad, key and mouse button let go, and two frames to take it.
void ReleaseInput() {
  for (uint32_t user = 0; user < 4; ++user) pt::SetPad(user, false);
  for (int32_t vk = 1; vk < 256; ++vk) pt::SetKey(vk, false);
  for (int32_t b = 0; b < 3; ++b) pt::SetMouseButton(b, false);
  for (int i = 0; i < 2; ++i) {
    gNowUs += 16'667;
    UpdateInput();
  }
}

void ReadPadStream(fuzz::FuzzInput* in) {
  const uint8_t what = in->Byte();
  if (what & 1) {
    platform::input::XINPUT_GAMEPAD pad{};
    const uint32_t user = in->Byte() % 4;
    pad.wButtons = uint16_t(in->Int());
    pad.bLeftTrigger = in->Byte();
    pad.bRightTrigger = in->Byte();
    pad.sThumbLX = int16_t(in->Int());
    pad.sThumbLY = int16_t(in->Int());
    pad.sThumbRX = int16_t(in->Int());
    pad.sThumbRY = int16_t(in->Int());
    pt::SetPad(user, (what & 2) == 0, pad);
  }
  if (what & 4) pt::SetKey(in->Byte(), (what & 8) != 0);
  if (what & 16) {
    const int8_t dx = int8_t(in->Byte());
    pt::MoveMouse(dx, int8_t(in->Byte()));
  }
  if (what & 32) pt::SetMouseButton(in->Byte() % 3, (what & 64) != 0);
}

void CheckUnit(const BTL::CBtlUnitBase& u) {
  const int32_t s = u.GetStateIndex();
  CHECK(s >= 0 && s < BTL::kUnitStateCount);
  CHECK(BTL::IsUnitActionNumber(u.GetActionState()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = (SetUpOnce(), true);
  (void)once;
  fuzz::FuzzInput in{data, size};
  ReleaseInput();
  BTL::CPad battlePad;
  BTL::SetCurrentPad(&battlePad);
  BTL::CBtlMainState state;
  BTL::ClearUnitRegistry();
  BTL::SetUnitCharaHooks({});
  BTL::UnitFrameHooks hooks;
  hooks.slotPad = SlotPad;
  BTL::SetUnitFrameHooks(hooks);
  BTL::SetBtlMainState(&state);
  state.SetBattleState(3);
  const uint32_t seed = uint32_t(in.Int());
  RandSeed(seed);
  BTL::MixedRequests mixed(seed, kArtes, int32_t(std::size(kArtes)));

  std::vector<std::unique_ptr<BTL::CBtlUnitBase>> units;
  gUnits = &units;
  const int party = 1 + in.Byte() % kMaxParty;
  const int enemies = 1 + in.Byte() % kMaxEnemies;
  // The party's front line: characters 1 to `party` in order, each with a
  // control mode of the input's.
  CGameData& game = GetGameData();
  for (int p = 0; p < kMaxParty; ++p) {
    game.data.party[p] = p < party ? uint32_t(p + 1) : 0u;
    game.SetControlMode(p, p < party ? in.Byte() % 4 : 0);
  }
  for (int32_t& pad : gSlotPads) pad = -1;
  for (int i = 0; i < party + enemies; ++i) {
    const bool member = i < party;
    units.push_back(std::make_unique<BTL::CBtlUnit>());
    BTL::CBtlUnitBase* u = units.back().get();
    u->Setup();
    u->SetUnitId(9000 + i);
    u->StoreSide(member ? 1 : 2);
    CPCStatus* s = u->GetStatus();
    s->SetCharaId(member ? i + 1 : 100 + i);
    if (member) gSlotPads[i] = int32_t(in.Byte() % 5) - 1;
    s->SetBaseMaxHp(1 + int32_t(in.Byte()) * 40);
    s->SetBaseMaxTp(int32_t(in.Byte()));
    for (int k = 0; k < 4; ++k) s->b.skillSet[in.Byte() % 16] |= 1u << (in.Byte() % 32);
    s->Recompute(false, false);
    s->SetHp(int32_t(in.Byte()) * 40);
    s->SetTp(int32_t(in.Byte()));
    u->SetSupported(in.Byte() & 1);
    u->SetPosition({float(i) * 120.0f - 360.0f, float(in.Byte() % 4) * 50.0f, member ? -200.0f : 200.0f});
    u->SetBounds({-30, 0, -30}, {30, 150, 30});
    CHECK(BTL::RegisterUnitChara(u));
    // Into its first state through an update whose requests are all blocked.
    u->SetBlockedRequests(~0u);
    u->RequestStateByIndex(1 + in.Byte() % (BTL::kUnitStateCount - 1));
    u->Update();
    u->SetBlockedRequests(0);
  }

  const uint32_t high = in.Byte();
  const int frames = 1 + int((high << 8 | in.Byte()) % kMaxFrames);
  for (int f = 0; f < frames; ++f) {
    ReadPadStream(&in);
    gNowUs += 16'667;
    UpdateInput();
    CSysInput::GetInstance().Update();
    battlePad.UpdateAll();
    state.AdvanceFrame(1);
    for (size_t i = 0; i < units.size(); ++i) {
      BTL::CBtlUnitBase* u = units[i].get();
      const uint8_t what = in.Byte();
      if (what & 1) u->SetRequestBits(uint32_t(in.Int()));
      if (what & 2) mixed.Drive(u, int32_t(i));
      if (what & 4) u->SetPendingArte(kArtes[in.Byte() % std::size(kArtes)]);
      if (what & 8) u->SetQueuedArte(in.Byte() & 1 ? kArtes[in.Byte() % std::size(kArtes)] : in.Int());
      if (what & 16) {
        const float x = float(int8_t(in.Byte())) / 127.0f;
        u->SetMoveDirection(x, float(int8_t(in.Byte())) / 127.0f);
      }
    }
    for (const auto& u : units) u->Tick();
    // The units' five tasks, as the frame runs them after the ticks.
    TaskRunQueue(1);
    for (const auto& u : units) CheckUnit(*u);
  }

  BTL::ClearUnitRegistry();
  units.clear();
  TaskRunQueue(1);  // reaps the units' killed tasks
  gUnits = nullptr;
  BTL::SetUnitFrameHooks({});
  BTL::SetBtlMainState(nullptr);
  BTL::SetCurrentPad(nullptr);
  return 0;
}
