// Unit queries and unit commands through the command table: requests and
// their parameter block (from native code, a CScript and a DREMA image,
// which keeps its bytes), work slots in both forms, ailment and flag
// queries, the lists, the pad buttons by button type, and the refused
// numbers and units.
#include "battle/action/unit_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "battle/action/battle_commands.h"
#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_pad.h"
#include "battle/unit/unit_state_frame.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "testsupport/scripted_input.h"

namespace {

using script::commands::test::AsFloat;
using script::commands::test::CScriptCaller;
using script::commands::test::DremaCaller;
using script::commands::test::F;
using script::commands::test::NativeCall;
using script::commands::test::Ptr;
namespace req = BTL::req;

// Both this number and 9000 reach the party unit here, because the focus hook installed in SetUp
// answers 9000. The tests mix the two forms on purpose.
constexpr uint64_t kFocus = 0x7FFFFFFF;

// The value goes through 32 bits, so -1 arrives as 0x00000000FFFFFFFF with a clear upper half. A
// command that needs a negative number must take the low word as signed itself.
uint64_t U(int32_t v) { return uint64_t(uint32_t(v)); }
// A parameter block holds floats as their bit pattern: 3.0f becomes 0x40400000, the same word the
// DREMA test below writes out by hand.
uint32_t W(float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}

// Party unit 9000 (character 1, party slot 0 with pad 0, the running
// script's unit) and enemy 9001 (character 20), both whole pad-driven
// units in a fighting battle.
struct UnitQueries : ::testing::Test {
  BTL::CBtlMainState state;
  // Owns the units; party and enemy point into them and are valid until TearDown clears the list.
  std::vector<std::unique_ptr<BTL::CBtlUnit>> units;
  BTL::CBtlUnit* party = nullptr;
  BTL::CBtlUnit* enemy = nullptr;

  void SetUp() override {
    BTL::EnsureTestScheduler();
    BTL::ClearUnitRegistry();
    // The mode word is shared by all tests in the process, and the pad test sets it to 0x40, so it
    // is zeroed both here and in TearDown.
    BTL::SetParamWord(BTL::bp::kMode, 0);
    BTL::RegisterBattleCommands();
    state.SetBattleState(3);
    BTL::SetBtlMainState(&state);
    BTL::UnitFrameHooks f;
    // Party slot 0 is driven by pad 0; -1 stands for no pad player, which is what other slots get.
    f.slotPad = [](int32_t slot) { return slot == 0 ? 0 : -1; };
    BTL::SetUnitFrameHooks(f);
    BTL::UnitCharaHooks hooks;
    hooks.focusUnitId = [] { return int32_t(9000); };
    BTL::SetUnitCharaHooks(hooks);
    CGameData& g = GetGameData();
    // The game data outlives a test, so characters 1 to 9 are taken out first; afterwards
    // character 1 is the one put back in.
    for (int32_t c = 1; c <= 9; ++c) g.PartyOut(c);
    g.PartyIn(1);
    // Character 1 must sit in slot 0, since that is the slot the pad hook gives a player.
    g.SetPartyOrder(0, 1);
    g.SetControlMode(0, 0);
    // The order of these two calls fixes the creation order: index 0 is 9000 and index 1 is 9001,
    // which the list queries rely on.
    party = unit_test::AddFightingUnit(&units, 9000, 1, 1);
    enemy = unit_test::AddFightingUnit(&units, 9001, 2, 20);
  }
  void TearDown() override {
    // The registry is emptied while the units still exist, so that no lookup by id can reach a
    // destroyed unit.
    BTL::ClearUnitRegistry();
    units.clear();
    BTL::SetBtlMainState(nullptr);
    BTL::SetUnitFrameHooks({});
    BTL::SetUnitCharaHooks({});
    BTL::SetParamWord(BTL::bp::kMode, 0);
  }
};

// ---- btl_request --------------------------------------------------------------------------

TEST_F(UnitQueries, RequestsStoreTheParametersTheirBitsName) {
  // One request and what it must leave behind. Words are filled beyond what the bits ask for to
  // show they are ignored: the kRun case carries 77 in word 2, but without kArte the queued arte
  // stays 0.
  struct Case {
    const char* what;
    uint32_t bits;
    uint32_t block[9];
    Vec2 direction;
    int32_t arte;
    int32_t reactionStatus;
    float reactionX, reactionZ;
    uint8_t forced;
    Vec2 movePoint;
  } cases[] = {
      {"walk and arte", req::kWalk | req::kArte, {W(3), W(4), 120}, {0.6f, 0.8f}, 120, 0, 0, 0, 0, {0, 0}},
      {"a zero direction stays zero", req::kRun, {0, 0, 77}, {0, 0}, 0, 0, 0, 0, 0, {0, 0}},
      {"hit reaction", req::kHit, {0, 0, 0, 55, W(0), W(-2), 9}, {0, 0}, 0, 55, 0.0f, -1.0f, 1, {0, 0}},
      {"move point", req::kMovePoint, {0, 0, 0, 0, 0, 0, 0, W(800), W(-600)}, {0, 0}, 0, 0, 0, 0, 0, {800, -600}},
      {"guard reads no block", req::kGuard, {W(1), W(0), 5, 6}, {0, 0}, 0, 0, 0, 0, 0, {0, 0}},
  };
  for (const Case& k : cases) {
    // One bit is already pending, so the comparison with kStand | bits below proves that a request
    // adds to the word instead of replacing it. The lines after it wipe what the previous case
    // stored.
    party->SetRequestWord(req::kStand);
    party->SetMoveDirection(0, 0);
    party->SetQueuedArte(0);
    party->HitBook().reaction = {};
    party->Book().movePoint = {0, 0};
    uint32_t block[9];
    std::memcpy(block, k.block, sizeof block);
    EXPECT_EQ(NativeCall("btl_request", {kFocus, k.bits, Ptr(block)}), 0u) << k.what;
    EXPECT_EQ(party->GetRequestWord(), req::kStand | k.bits) << k.what;
    // The stored direction has length 1: (3, 4) has length 5 and gives (0.6, 0.8). A zero vector
    // has no length to divide by and must come out as zero, not NaN.
    EXPECT_FLOAT_EQ(party->GetMoveDirection().x, k.direction.x) << k.what;
    EXPECT_FLOAT_EQ(party->GetMoveDirection().y, k.direction.y) << k.what;
    EXPECT_EQ(party->GetQueuedArte(), k.arte) << k.what;
    const BTL::HitReaction& r = party->HitBook().reaction;
    EXPECT_EQ(r.attackStatus, k.reactionStatus) << k.what;
    EXPECT_FLOAT_EQ(r.x, k.reactionX) << k.what;
    EXPECT_FLOAT_EQ(r.z, k.reactionZ) << k.what;
    // Word 6 counts as a yes or no: the block holds 9 and the stored flag is 1.
    EXPECT_EQ(r.overLimit, k.forced) << k.what;
    // The move point is a place, not a direction, so (800, -600) must arrive unscaled and is
    // compared exactly.
    EXPECT_EQ(party->Book().movePoint.x, k.movePoint.x) << k.what;
    EXPECT_EQ(party->Book().movePoint.y, k.movePoint.y) << k.what;
  }
  // A bare request needs no block at all.
  party->SetRequestWord(0);
  NativeCall("btl_request", {9001, req::kJump, 0});
  EXPECT_EQ(enemy->GetRequestWord(), req::kJump);
  // A unit id that names no unit.
  uint32_t block[9] = {W(1), W(0), 9};
  NativeCall("btl_request", {9050, req::kWalk | req::kArte, Ptr(block)});
  // The party unit's word was zeroed above, so an unknown id that fell back to the running
  // script's unit would show up here.
  EXPECT_EQ(party->GetRequestWord(), 0u);
}

TEST_F(UnitQueries, ARequestBlockOfADremaImageIsReadBigEndianAndKeptByteExact) {
  DremaCaller d(
      "block: .be32 0x40400000 0x40800000 321 0 0 0 0 0 0\n"
      "after: .byte 0x5A\n");
  uint8_t* block = d.At("block");
  // Nine words take 36 bytes; byte 37 is the 0x5A behind the block, which catches a write past its
  // end.
  const std::vector<uint8_t> before(block, block + 37);
  EXPECT_EQ(d.Call("btl_request", {kFocus, req::kWalk | req::kArte, Ptr(block)}), 0u);
  // The command has to swap the words in a copy. Swapping in place would reverse the cells the
  // program reads later.
  EXPECT_EQ(std::vector<uint8_t>(block, block + 37), before);
  EXPECT_FLOAT_EQ(party->GetMoveDirection().x, 0.6f);
  EXPECT_FLOAT_EQ(party->GetMoveDirection().y, 0.8f);
  EXPECT_EQ(party->GetQueuedArte(), 321);
  EXPECT_TRUE(party->GetRequestWord() & req::kArte);

  // A block in memory the program never opened: the request is refused.
  party->SetRequestWord(0);
  party->SetQueuedArte(0);
  // This array lies on the test's own stack, outside the image's memory, so the address must be
  // refused even though the process could read it.
  uint32_t native[9] = {W(1), W(0), 99};
  EXPECT_EQ(d.Call("btl_request", {kFocus, req::kArte, Ptr(native)}), 0u);
  // The refusal covers the request bits too: a pending kArte without its arte number would start
  // whatever was queued before.
  EXPECT_EQ(party->GetRequestWord(), 0u);
  EXPECT_EQ(party->GetQueuedArte(), 0);
}

TEST_F(UnitQueries, ARequestBlockOfACScriptIsReadAsStored) {
  CScriptCaller s("block: .space 36\n");
  const uint32_t words[9] = {W(0), W(-5), 42};
  // The words are copied in native order, and the command must take them without a swap: (0, -5)
  // becomes (0, -1).
  std::memcpy(s.At("block"), words, sizeof words);
  s.Call("btl_request", {9000, req::kRun | req::kArte, Ptr(s.At("block"))});
  EXPECT_FLOAT_EQ(party->GetMoveDirection().y, -1.0f);
  EXPECT_EQ(party->GetQueuedArte(), 42);
}

// ---- work slots -------------------------------------------------------------------------------

TEST_F(UnitQueries, WorkSlotsCrossIntegerAndFloatByBitPattern) {
  NativeCall("btl_set_work_f", {kFocus, 7, F(1.5f)});
  // The bits cross over, not the number: 1.5f reads back as 0x3FC00000, where a conversion would
  // give 1.
  EXPECT_EQ(NativeCall("btl_get_work", {kFocus, 7}), 0x3FC00000u);
  EXPECT_EQ(AsFloat(NativeCall("btl_get_work_f", {9000, 7})), 1.5f);
  NativeCall("btl_set_work", {kFocus, 511, U(-1)});
  EXPECT_EQ(party->GetWork64(511), ~uint64_t(0)) << "sign-extended";
  const uint64_t f = NativeCall("btl_get_work_f", {kFocus, 511});
  // These bits form a NaN, which compares unequal even to itself, so the test looks at the raw
  // word and at isnan.
  EXPECT_EQ(uint32_t(f), 0xFFFFFFFFu);
  EXPECT_TRUE(std::isnan(AsFloat(f)));
  EXPECT_EQ(int64_t(NativeCall("btl_get_work", {kFocus, 511})), -1);
  // Slots outside 0-511 and units that are not there: nothing stored, 0.
  party->SetWork64(512, 5);
  for (int32_t slot : {512, 1023, -1, 100000}) {
    NativeCall("btl_set_work", {kFocus, U(slot), 9});
    NativeCall("btl_set_work_f", {kFocus, U(slot), F(2.0f)});
    EXPECT_EQ(NativeCall("btl_get_work", {kFocus, U(slot)}), 0u) << slot;
    EXPECT_EQ(NativeCall("btl_get_work_f", {kFocus, U(slot)}), 0u) << slot;
  }
  EXPECT_EQ(party->GetWork64(512), 5u);
  NativeCall("btl_set_work", {9050, 3, 9});
  // Slot 7 of the party unit still holds the bits of 1.5f, so a 0 here shows that the unknown id
  // did not read the focus unit.
  EXPECT_EQ(NativeCall("btl_get_work", {9050, 7}), 0u);
  EXPECT_EQ(party->GetWork64(3), 0u);
}

// ---- flags and ailments -----------------------------------------------------------------------

TEST_F(UnitQueries, StatusQueriesByNumber) {
  CPCStatus* s = party->GetStatus();
  // In the first group status n is bit n - 1: the value 4 is bit 2, hence status 3.
  s->b.ailments = 4;          // status 3
  // The second group is no plain offset: status 16 is bit 10, while status 15 is bit 7. Both are
  // set so that a mapping by simple shifting fails.
  s->b.guard = 0x400 | 0x80;  // statuses 16 and 15
  // A slot is active through its duration; slot 26 below gets a strength alone and must read as
  // inactive.
  party->GetAilmentSlot(25)->duration = 30;
  party->GetAilmentSlot(26)->strength = 4;  // only the first word counts
  // The numbers sit on both sides of the group borders, 7 and 8, 19 and 20, 31 and 32, where an
  // off-by-one would read the wrong group.
  struct Case {
    int32_t n;
    uint64_t want;
  } cases[] = {{0, 0},  {1, 0},  {3, 1},  {7, 0},  {8, 0},  {15, 1}, {16, 1}, {17, 0},
               {19, 0}, {20, 0}, {25, 1}, {26, 0}, {31, 0}, {32, 0}, {-1, 0}};
  for (const Case& k : cases) EXPECT_EQ(NativeCall("btl_check_status_tc", {kFocus, U(k.n)}), k.want) << k.n;
  EXPECT_EQ(NativeCall("btl_check_status_tc", {9050, 3}), 0u);

  // Clearing a slot; slots outside 0-31 are refused.
  NativeCall("btl_clear_status_tc", {kFocus, 40});
  NativeCall("btl_clear_status_tc", {kFocus, U(-1)});
  EXPECT_EQ(NativeCall("btl_check_status_tc", {kFocus, 25}), 1u);
  NativeCall("btl_clear_status_tc", {kFocus, 25});
  EXPECT_EQ(NativeCall("btl_check_status_tc", {kFocus, 25}), 0u);
  NativeCall("btl_clear_status_tc", {kFocus, 16});
  EXPECT_EQ(NativeCall("btl_check_status_tc", {kFocus, 16}), 0u) << "the matching status bit goes too";
  EXPECT_EQ(NativeCall("btl_check_status_tc", {kFocus, 15}), 1u);
}

TEST_F(UnitQueries, FlagBitsUnitsAndLists) {
  // Bit 1055 is the last valid one; 1056 and -1 below test the refusal on either side of the
  // range.
  party->SetParam27(1055);
  party->SetParam27(3);
  for (int32_t bit : {3, 1055}) EXPECT_EQ(NativeCall("btl_check_flag", {kFocus, U(bit)}), 1u) << bit;
  for (int32_t bit : {4, 1056, -1}) EXPECT_EQ(NativeCall("btl_check_flag", {kFocus, U(bit)}), 0u) << bit;
  EXPECT_EQ(NativeCall("btl_check_flag", {9050, 3}), 0u);

  EXPECT_EQ(NativeCall("btl_get_chara_num", {}), 2u);
  EXPECT_EQ(NativeCall("btl_get_chara_no", {1}), 9001u);
  for (int32_t i : {2, -1}) EXPECT_EQ(NativeCall("btl_get_chara_no", {U(i)}), 0u) << i;
  EXPECT_EQ(NativeCall("btl_get_chara_num_from_party_no", {20}), 1u);
  EXPECT_EQ(NativeCall("btl_get_chara_no_from_party_no", {20, 0}), 9001u);
  EXPECT_EQ(NativeCall("btl_get_chara_no_from_party_no", {20, 1}), 0u);
  EXPECT_EQ(NativeCall("btl_is_chara", {kFocus}), 1u);
  EXPECT_EQ(NativeCall("btl_is_chara", {9050}), 0u);

  NativeCall("btl_set_bone_hide", {kFocus, 17, 1});
  // Hiding bone 17 twice must list it once. Otherwise the count would be 3, and the single removal
  // below would leave the bone hidden.
  NativeCall("btl_set_bone_hide", {kFocus, 17, 1});
  NativeCall("btl_set_bone_hide", {kFocus, 4, 1});
  EXPECT_EQ(party->GetBoneHideCount(), 2);
  NativeCall("btl_set_bone_hide", {kFocus, 17, 0});
  EXPECT_EQ(party->GetBoneHideCount(), 1);
  // Removing the first entry closes the gap, so bone 4 moves from index 1 to index 0.
  EXPECT_EQ(party->GetBoneHideEntry(0), 4);
  NativeCall("btl_reset_bone_hide", {kFocus});
  EXPECT_EQ(party->GetBoneHideCount(), 0);

  NativeCall("btl_add_light_sword_range", {kFocus, 5, F(100.0f)});
  NativeCall("btl_add_light_sword_range", {kFocus, 5, F(300.0f)});
  BTL::LightSwordRange r{};
  // The lookup fills r, so the test stops here if the key is missing rather than compare a range
  // that was not found.
  ASSERT_TRUE(party->FindLightSwordRange(&r, 5));
  EXPECT_EQ(r.range, 100.0f) << "the first range stays";
  NativeCall("btl_clear_light_sword_range", {kFocus});
  EXPECT_FALSE(party->FindLightSwordRange(nullptr, 5));

  // The chain history closes: the chain becomes the previous one.
  party->StartMagicArts(70);
  // A multiplier other than 1 is set so that the return to 1.0 after the reset can be seen.
  party->SetChainMultiplier(3, 0.5f);
  NativeCall("btl_init_chain_history", {kFocus});
  EXPECT_EQ(party->GetParam33(), 0);
  EXPECT_EQ(party->GetPreviousChain(), std::vector<int32_t>{70});
  EXPECT_EQ(party->GetChainMultiplier(3), 1.0f);

  // Element values: set and recomputed; elements outside 0-6 refused.
  NativeCall("btl_set_base_elem_def", {kFocus, 2, 40});
  NativeCall("btl_set_base_elem_def", {kFocus, 7, 40});
  EXPECT_EQ(NativeCall("btl_get_base_elem_def", {kFocus, 2}), 40u);
  EXPECT_EQ(NativeCall("btl_get_base_elem_def", {kFocus, 7}), 0u);
  EXPECT_EQ(NativeCall("btl_get_base_elem_def", {9050, 2}), 0u);
}

// ---- pad buttons -------------------------------------------------------------------------------

// Only pad button `button` of the unit's pad player 0 goes down this frame.
void PressPadButton(BTL::CBtlUnitBase* u, int32_t button) {
  BTL::CPad& pad = u->GetActivePad();
  pad.Init();
  BTL::CPad::Assignment* a = pad.GetAssignment(0);
  // Button i is assigned to itself, so the number given to the auto-repeat is the number the
  // queries see.
  for (int32_t i = 0; i < BTL::kPadButtons; ++i) a->button[i] = i;
  pad.SetAutoRepeat(0, button, 1);
  // After the second update the button must count both as held and as newly pressed, because the
  // callers expect 1 from the on query and, away from the bindings, from the press query.
  pad.UpdatePlayer(0);
  pad.UpdatePlayer(0);
}

TEST_F(UnitQueries, PadButtonsFollowTheButtonType) {
  // Pairs a script button with the pad button it stands for under either button type. Script
  // button 0 is pad button 2 with the type set and 16 with it clear; buttons 4 to 11 are the same
  // in both.
  struct Case {
    int32_t button;
    int32_t typeSet, typeClear;
  } cases[] = {{0, 2, 16}, {1, 3, 17},  {2, 4, 18},  {3, 5, 19},  {4, 7, 7},  {5, 8, 8},
               {6, 9, 9},  {7, 12, 12}, {8, 11, 11}, {9, 14, 14}, {10, 6, 6}, {11, 10, 10}};
  testsupport::ScriptedInput input;  // no binding pressed
  input.Next();
  for (bool typeSet : {true, false}) {
    CConfigData::Get()->SetButtonType(typeSet);
    for (const Case& k : cases) {
      PressPadButton(party, typeSet ? k.typeSet : k.typeClear);
      for (int32_t b = 0; b < 12; ++b) {
        // The rows stand in button order, so cases[b] is the row of script button b. Pad buttons
        // are distinct within a type, so one b per press matches.
        const bool same = (typeSet ? cases[b].typeSet : cases[b].typeClear) == (typeSet ? k.typeSet : k.typeClear);
        EXPECT_EQ(NativeCall("btl_get_pad_button_on", {kFocus, U(b)}), same ? 1u : 0u)
            << typeSet << " " << k.button << b;
        // With the type clear, buttons 4, 5, 6 and 10 press through the
        // bindings, where nothing is pressed.
        const bool bindings = !typeSet && (b == 4 || b == 5 || b == 6 || b == 10);
        // The on query above still answers 1 for buttons 4, 5, 6 and 10 with the type clear, as it
        // reads the pad; the press query takes another path for them.
        EXPECT_EQ(NativeCall("btl_get_pad_button_press", {kFocus, U(b)}), same && !bindings ? 1u : 0u)
            << typeSet << " " << k.button << b;
      }
      EXPECT_EQ(NativeCall("btl_get_pad_button_on", {kFocus, 12}), 0u);
      EXPECT_EQ(NativeCall("btl_get_pad_button_on", {kFocus, U(-1)}), 0u);
    }
  }
  // The configuration is shared by the whole process, so the type is put back for the tests that
  // follow.
  CConfigData::Get()->SetButtonType(false);
}

TEST_F(UnitQueries, PadPressesThroughTheBindingsAndOnlyForADrivenUnit) {
  CConfigData::Get()->SetButtonType(false);
  testsupport::ScriptedInput input;
  input.Plan("ACTION_Guard", 0, 1);
  input.Next();
  // Pad button 0 belongs to no script button, so the 1 for button 5 below can come only from the
  // planned guard action.
  PressPadButton(party, 0);
  EXPECT_EQ(NativeCall("btl_get_pad_button_press", {kFocus, 5}), 1u);
  EXPECT_EQ(NativeCall("btl_get_pad_button_press", {kFocus, 4}), 0u);
  // An enemy has no pad player; neither has a unit under battle mode 0x40.
  PressPadButton(enemy, 16);
  for (const char* name : {"btl_get_pad_button_on", "btl_get_pad_button_press", "btl_get_pad_button_repeat",
                           "btl_get_pad_button_on_invalid_demo"}) {
    EXPECT_EQ(NativeCall(name, {9001, 0}), 0u) << name;
    EXPECT_EQ(NativeCall(name, {9001, 5}), 0u) << name;
    EXPECT_EQ(NativeCall(name, {9050, 5}), 0u) << name;
  }
  BTL::SetParamWord(BTL::bp::kMode, 0x40);
  // The same query answered 1 a few lines up; the mode word is the one thing that changed.
  EXPECT_EQ(NativeCall("btl_get_pad_button_press", {kFocus, 5}), 0u);
  // The mode is restored before the last query, so that its 0 is not caused by the mode.
  BTL::SetParamWord(BTL::bp::kMode, 0);
  // Without a device in the player's slot the demo query reads nothing.
  EXPECT_EQ(NativeCall("btl_get_pad_button_on_invalid_demo", {kFocus, 5}), 0u);
}

}  // namespace
