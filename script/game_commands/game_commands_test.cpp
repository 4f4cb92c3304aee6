// The game-side general commands through the command table: environment
// selectors, the mini-game mode, pads and vibration, and persons.
#include "script/game_commands/game_commands.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/user_tables.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/collision/shape.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/motion_defines.h"
#include "tools/motion_define_writer.h"
#include "tools/trsh_writer.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "script/cscript/cscript.h"
#include "tools/cscript_writer.h"

namespace {

using namespace script::game_commands;

// Runs a command by its number through the command table, with the arguments as raw 64-bit words.
// A null script stands for a caller that is no CScript; the pad and ground commands act
// differently when one is given.
uint64_t Call(int id, std::vector<uint64_t> args, CScript* script = nullptr) {
  return script::commands::test::CallById(id, args, script);
}
// Puts the bit pattern of the float in the low 32 bits of an argument word, upper half zero. A
// plain conversion would turn 0.5f into 0.
uint64_t F(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// The hook lambdas of SetUp capture nothing, so what they record and what they answer lives in
// these globals.
std::vector<std::pair<int, int>> gFlags;
// -1 means the recoverParty hook has not run.
int gRecovered = -1;
// What the readPad hook hands out for pads 0-3, in pad-state bits (the left column of the map),
// not in script bits.
struct Pad {
  uint32_t held = 0, pressed = 0, repeat = 0;
} gPad[4];
std::vector<int> gPadsRead;
// The action ids that the actionRepeat hook reports as repeating.
std::vector<int> gRepeatActions;
// Strengths only, in call order: a command for both motors adds two entries.
std::vector<float> gVibrations;
std::vector<uint64_t> gTalkRemoved;
// SetUp leaves this one alone, so a test has to write it before it relies on the value.
int32_t gRingLevel = 0;

// Registers the commands over recording hooks for each test. A test that needs another hook copies
// the current set, changes the copy and installs it again, which keeps the recorders below in
// place.
class GameCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    ResetGameCommands();
    RegisterGameCommands();
    gFlags.clear();
    gRecovered = -1;
    gPadsRead.clear();
    gRepeatActions.clear();
    gVibrations.clear();
    gTalkRemoved.clear();
    for (Pad& p : gPad) p = Pad{};
    // Starts from a new set, so a hook that an earlier test added is not carried over.
    GameCommandHooks h;
    h.setAchievementFlag = [](int32_t i, uint8_t v) { gFlags.emplace_back(i, v); };
    h.recoverParty = [](int32_t p) { gRecovered = p; };
    h.readPad = [](int32_t pad, uint32_t* held, uint32_t* pressed, uint32_t* repeat) {
      // Recorded before the range check, so refused pads show up in the list too.
      gPadsRead.push_back(pad);
      // Refuses without touching the outputs; the commands must cope with that themselves.
      if (pad < 0 || pad > 3) return false;
      *held = gPad[pad].held;
      *pressed = gPad[pad].pressed;
      *repeat = gPad[pad].repeat;
      return true;
    };
    h.actionRepeat = [](int32_t action, int32_t) {
      for (int a : gRepeatActions)
        if (a == action) return true;
      return false;
    };
    h.vibrate = [](int32_t, int32_t, float s) { gVibrations.push_back(s); };
    h.unregisterTalkTarget = [](uint64_t c) { gTalkRemoved.push_back(c); };
    h.setRingShotLevel = [](int32_t level) { gRingLevel = level; };
    h.getRingShotLevel = [] { return gRingLevel; };
    SetGameCommandHooks(h);
    // Flag 9 ends a vibration on the next run of its task, so it has to be clear before a test
    // starts one.
    SetSystemFlag(9, 0);
  }
  // Hooks, commands, flags and script words are global and outlive the fixture, so they are put
  // back here for the next test.
  void TearDown() override {
    ResetGameCommands();
    SetGameCommandHooks({});
    script::ClearCommands();
    SetSystemFlag(9, 0);
    gScriptPadBits[kActiveUserWord] = 0;
  }
};

// Command 40 writes an environment selector and command 41 reads one.
TEST_F(GameCommands, EnvironmentSelectors) {
  gScriptPadBits[kActiveUserWord] = 0;
  EXPECT_EQ(Call(41, {35}), 1u);
  // Selector 35 gives the stored user number plus one: 0 reads as 1, 2 as 3.
  gScriptPadBits[kActiveUserWord] = 2;
  EXPECT_EQ(Call(41, {35}), 3u);
  Call(40, {2, 4});
  EXPECT_EQ(gFlags, (std::vector<std::pair<int, int>>{{55, 1}}));
  gFlags.clear();
  // Level 4 raised flag 55 alone; level 5 raises 55 and 56.
  Call(40, {2, 5});
  EXPECT_EQ(gFlags, (std::vector<std::pair<int, int>>{{55, 1}, {56, 1}}));
  EXPECT_EQ(gRingLevel, 5) << "the ring shot keeps the level";
  // Changed behind the command's back: reading selector 2 has to ask the hook, not return the 5
  // written before.
  gRingLevel = 3;
  EXPECT_EQ(Call(41, {2}), 3u);
  // A value of 0 asks for a recovery of 100; other values, such as 30 below, go through as they
  // are.
  Call(40, {15, 0});
  EXPECT_EQ(gRecovered, 100);
  Call(40, {15, 30});
  EXPECT_EQ(gRecovered, 30);
  EXPECT_EQ(Call(41, {15}), 0u);
  // Stored words read back; selectors without a word give 0 and store nothing.
  struct Case {
    int selector;
    int value;
    // Signed, because a stored -7 must come back as a 64-bit -7.
    int64_t read;
  };
  // Selectors 5, 11 and 36 read back 1 for 9, 3 and 2, while 4, 23, 40 and 43 keep the number
  // itself.
  for (const Case& c : {Case{4, -7, -7}, Case{5, 9, 1}, Case{11, 3, 1}, Case{19, 1, 1}, Case{23, 12, 12},
                        Case{36, 2, 1}, Case{40, 40, 40}, Case{43, 43, 43}, Case{99, 5, 0}, Case{26, 5, 0}}) {
    // The cast through uint32_t passes -7 as 0xFFFFFFF9 with a zero upper half, so the sign
    // survives only if the command takes the low 32 bits as a signed number.
    Call(40, {uint64_t(c.selector), uint64_t(uint32_t(c.value))});
    EXPECT_EQ(int64_t(Call(41, {uint64_t(c.selector)})), c.read) << c.selector;
  }
  EXPECT_EQ(int64_t(Call(41, {34})), -1000);  // no movie plays
  EXPECT_EQ(Call(917, {}), 4u);
}

// Command 410 sets the mode and 918 the pause. The steps build on each other, so their order
// matters.
TEST_F(GameCommands, MiniGameMode) {
  Call(410, {3});
  EXPECT_EQ(gMiniGameMode, 3);
  EXPECT_EQ(MiniGameActive(), 1);
  Call(918, {1});
  EXPECT_EQ(MiniGamePause(), 1);
  // Leaving with -1 also drops the pause set just before.
  Call(410, {uint64_t(uint32_t(-1))});
  EXPECT_EQ(gMiniGameMode, -1);
  EXPECT_EQ(MiniGameActive(), 0);
  EXPECT_EQ(MiniGamePause(), 0);
  // The mode word is still -1 here, so the 0 below shows that 7 does write it, but without making
  // the mini-game active.
  Call(410, {7});
  EXPECT_EQ(gMiniGameMode, 0);
  EXPECT_EQ(MiniGameActive(), 0);  // nothing else changes
}

TEST_F(GameCommands, PadBitsAndRoles) {
  // Every row of the map, one bit at a time.
  const uint32_t rows[24][2] = {
      {0x20, 0x100},         {0x10, 0x800},         {0x1, 0x1000},         {0x2, 0x4000},        {0x4, 0x8000},
      {0x8, 0x2000},         {0x8000, 0x10},        {0x1000, 0x40},        {0x4000, 0x80},       {0x2000, 0x20},
      {0x100, 0x4},          {0x10000, 0x1},        {0x40, 0x200},         {0x200, 0x8},         {0x20000, 0x2},
      {0x80, 0x400},         {0x100000, 0x10000},   {0x200000, 0x40000},   {0x400000, 0x80000},  {0x800000, 0x20000},
      {0x1000000, 0x100000}, {0x2000000, 0x400000}, {0x4000000, 0x800000}, {0x8000000, 0x200000}};
  // The rows are spelled out again rather than shared with the command's own table, so a changed
  // row there fails here. One bit at a time shows exactly which row is off.
  for (const auto& r : rows) EXPECT_EQ(MapPadBits(r[0]), r[1]) << std::hex << r[0];
  EXPECT_EQ(MapPadBits(0xF0000C00), 0u);  // bits outside the map
  // Pad numbers 0 and 1 both read the first pad; the three kinds read their word.
  gPad[0] = Pad{0x20, 0x10, 0x8};
  // Held, pressed and repeat carry three different bits, so a command that read the wrong word
  // would give a wrong value: 0x20 maps to 0x100, 0x10 to 0x800 and 0x8 to 0x2000.
  EXPECT_EQ(Call(9, {0}), 0x100u);
  EXPECT_EQ(Call(9, {1}), 0x100u);
  EXPECT_EQ(Call(11, {1}), 0x800u);
  EXPECT_EQ(Call(10, {1}), 0x2000u);
  // Four calls, each asking for index 0: argument 1 is counted from one, and argument 0 stays 0.
  EXPECT_EQ(gPadsRead, (std::vector<int>{0, 0, 0, 0}));
  // Argument 7 becomes index 6, which the hook refuses.
  EXPECT_EQ(Call(9, {7}), 0u);  // an unreadable pad reads as nothing held
  const uint64_t roleBits[5] = {0, 0x40, 0x20, 0x80, 0x10};
  // Roles 0-4 are looked up in the script pad words; 5 and -1 lie outside and give 0.
  for (int role = 0; role < 5; ++role) EXPECT_EQ(Call(79, {uint64_t(role)}), roleBits[role]);
  EXPECT_EQ(Call(79, {5}), 0u);
  // get_pad_stick: of the stick rows in the mask, the last in table order
  // gives the analog value of its action; an unreadable pad gives 0.
  GameCommandHooks h = GetGameCommandHooks();
  // The value names the action that answered, and the added half keeps action 0 apart from the 0.0
  // that means no answer.
  h.actionAnalog = [](int32_t action, int32_t) { return float(action) + 0.5f; };
  SetGameCommandHooks(h);
  // Calls get_pad_stick and reads the low 32 bits of its result as a float.
  const auto stick = [](uint64_t pad, uint32_t mask) {
    const uint64_t r = Call(899, {pad, mask});
    float f;
    const uint32_t b = uint32_t(r);
    std::memcpy(&f, &b, 4);
    return f;
  };
  EXPECT_EQ(stick(1, 0x10000), 0.5f);             // forward, action 0
  EXPECT_EQ(stick(1, 0x10000 | 0x80000), 3.5f);   // left (action 3) comes later
  EXPECT_EQ(stick(1, 0x200000 | 0x20000), 7.5f);  // camera right is the last row
  // 0x1000 is in no stick row, so the value keeps its initial 0.
  EXPECT_EQ(stick(1, 0x1000), 0.0f);
  EXPECT_EQ(stick(7, 0x10000), 0.0f);
  EXPECT_EQ(Call(79, {uint64_t(uint32_t(-1))}), 0u);
}

TEST_F(GameCommands, TitleScriptMasksAndMovesByRepeat) {
  // The program itself does nothing; only the name given to Load counts, since the pad commands
  // choose their special handling by it.
  base::Result<tools::CScriptImage> img = tools::AssembleCScript("end\n");
  ASSERT_TRUE(img.ok());
  std::vector<uint8_t> bytes = img->bytes;
  CScript title;
  ASSERT_TRUE(title.Load(bytes.data(), bytes.size(), nullptr, "title", 4, false).ok());
  // Held: up (0x1000 script bit), the left trigger and right face button are
  // masked off; start stays. Menu movement comes as left-stick bits.
  gPad[0].held = 0x1 | 0x10000 | 0x2000 | 0x10;
  // The mask leaves only 0x10, which maps to 0x800. Action 42 adds 0x100000, which maps to
  // 0x10000, and action 43 adds 0x200000, which maps to 0x40000.
  gRepeatActions = {42, 43};
  EXPECT_EQ(Call(9, {0}, &title), 0x800u | 0x10000u | 0x40000u);
  gRepeatActions = {};
  // Command 11 takes the pressed word, which is 0, and with no repeating action nothing is added
  // to it.
  EXPECT_EQ(Call(11, {0}, &title), 0u);
}

TEST_F(GameCommands, VibrationEndsAfterItsTimeOrAtAPause) {
  // Motor 2 stands for both motors, hence two entries of 0.5.
  Call(319, {0, 2, F(0.5f), F(1.0f)});
  EXPECT_EQ(gVibrations, (std::vector<float>{0.5f, 0.5f}));
  // A copy of the handle, so the checks do not depend on what killing the task does to the one in
  // the record.
  TaskHandle task = Vibration(0).task;
  EXPECT_TRUE(TaskIsAlive(&task));
  TaskRunQueue(1);  // the new task joins the queue at the end of this run
  int frames = 0;
  // The limit makes a task that never ends fail the test instead of hanging it.
  while (TaskIsAlive(&task) && frames < 100) {
    TaskRunQueue(1);
    ++frames;
  }
  // 60 runs use up one second.
  EXPECT_EQ(frames, 60);
  // The task's last act is to send strength 0 to the motors it was driving.
  EXPECT_EQ(gVibrations.back(), 0.0f);
  gVibrations.clear();
  // Motor 1 alone, so one entry for the start and one for the stop. Of the two runs below the
  // first lets the task join the queue and the second counts down a single step.
  Call(319, {3, 1, F(1.0f), F(5.0f)});
  task = Vibration(3).task;
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_TRUE(TaskIsAlive(&task));
  // Almost all of the five seconds is left, so only the flag can end the task on the next run.
  SetSystemFlag(9, 1);
  TaskRunQueue(1);
  EXPECT_FALSE(TaskIsAlive(&task));
  EXPECT_EQ(gVibrations, (std::vector<float>{1.0f, 0.0f}));
  Call(319, {8, 0, F(1.0f), F(1.0f)});  // pads outside 0-7 do nothing
  // Still the two entries from pad 3: pad 8 reached no motor.
  EXPECT_EQ(gVibrations.size(), 2u);
}

TEST_F(GameCommands, PersonsFreeIdsAndDeletion) {
  InitCharaPool();
  std::vector<CharaHandle> made;
  // Takes the first three ids from 4000 on, so the next free one is 4003.
  for (int id : {4000, 4001, 4002}) {
    CharaHandle h = 0;
    ASSERT_TRUE(CreateChara(&h, id));
    made.push_back(h);
  }
  EXPECT_EQ(Call(263, {}), 4003u);
  GameCommandHooks h = GetGameCommandHooks();
  // Marks every id from 4003 up as used by an effect. With 4000-4002 held by persons nothing is
  // left, and the command answers 0.
  h.effectStateUsed = [](uint32_t s) { return s >= 4003; };
  SetGameCommandHooks(h);
  EXPECT_EQ(Call(263, {}), 0u);
  // delete_person 0 keeps the focus character when the iteration starts with it.
  CharaIterator it;
  CharaIterator::Begin(&it, 0);
  // Makes the first person that the iteration finds the focus character.
  CharaIterator::GetHandle(&it, &FocusCharaHandle);
  Call(36, {0});  // delete_person
  EXPECT_EQ(CountCharas(0), 1);
  EXPECT_TRUE(IsCharaValid(&FocusCharaHandle));
  // Only the two deleted persons were taken off the talk targets, not the kept one.
  EXPECT_EQ(gTalkRemoved.size(), 2u);
  // This deletion spares nobody: the focus character goes as well.
  Call(970, {2147483647});
  EXPECT_EQ(CountCharas(0), 0);
  FocusCharaHandle = 0;
  for (int id : {10, 20, 30}) {
    CharaHandle c = 0;
    ASSERT_TRUE(CreateChara(&c, id));
  }
  // The bounds are given high end first and still cover 10-25, so 10 and 20 go and 30 stays.
  Call(438, {25, 10});
  EXPECT_EQ(CountCharas(0), 1);
  EXPECT_EQ(CountCharas(30), 1);
}

// The ground 10 below any position above x = 0, with a slope about z.
bool FakeFloor(ShapeWorld*, const Vec3* p, uint32_t, uint32_t, float* height, CollisionHit* hit) {
  // A miss writes nothing, which lets the tests check that outputs keep their old values.
  if (p->x < 0) return false;
  // The angle and normal commands pass no height pointer, so null has to be accepted.
  if (height) *height = p->y - 10.0f;
  if (hit) {
    hit->angles = Vec3{0.0f, 0.0f, -1.5707964f};
    // Three different values, so outputs stored in the wrong order would be noticed.
    hit->groupA = 0x11;
    hit->groupB = 0x22;
    hit->attribute = 0x33;
  }
  return true;
}

TEST_F(GameCommands, GroundQueries) {
  // A made-up address that must not be followed; FakeFloor ignores its world argument.
  static ShapeWorld* const kWorld = reinterpret_cast<ShapeWorld*>(uintptr_t(0x1000));
  GameCommandHooks h = GetGameCommandHooks();
  h.defaultEnvironment = [] { return kWorld; };
  SetGameCommandHooks(h);
  SetGroundQueryHooks(GroundQueryHooks{FakeFloor});
  float position[3] = {1, 50, 2};
  float y = 0;
  // Full 64-bit words, because get_y stores 8 bytes to each of these outputs.
  uint64_t words[3] = {};
  EXPECT_EQ(Call(397, {uint64_t(uintptr_t(&y)), uint64_t(uintptr_t(position)), uint64_t(uintptr_t(&words[0])),
                       uint64_t(uintptr_t(&words[1])), uint64_t(uintptr_t(&words[2]))}),
            1u);
  // The position's y of 50 less the 10 of FakeFloor.
  EXPECT_EQ(y, 40.0f);
  EXPECT_EQ(words[0], 0x11u);
  EXPECT_EQ(words[1], 0x22u);
  EXPECT_EQ(words[2], 0x33u);
  // A slope of -90 degrees about z turns the normal to +x.
  float normal[3] = {};
  // The normal is the second row of the combined rotation. With only the z angle set it is (-sin,
  // cos, 0), which for -90 degrees gives (1, 0, 0).
  EXPECT_EQ(Call(900, {uint64_t(uintptr_t(normal)), uint64_t(uintptr_t(position))}), 1u);
  EXPECT_NEAR(normal[0], 1.0f, 1e-6);
  EXPECT_NEAR(normal[1], 0.0f, 1e-6);
  // From a CScript the outputs must lie in memory the script may touch: a
  // native address is refused and nothing is written.
  base::Result<tools::CScriptImage> img = tools::AssembleCScript("end\n.data\np: .float 1 50 2\n");
  ASSERT_TRUE(img.ok());
  std::vector<uint8_t> bytes = img->bytes;
  CScript script;
  ASSERT_TRUE(script.Load(bytes.data(), bytes.size(), nullptr, "s", 4, false).ok());
  // The address inside the loaded script's own data, which is the memory it may touch.
  const uint64_t inScript = uint64_t(uintptr_t(script.data() + img->Data("p")));
  // 7 is no height the floor could give here, so it shows whether the output was written.
  y = 7;
  words[0] = 0;
  testing::internal::CaptureStdout();
  // The position is readable and the floor is hit, so the result is 1 even though both stores are
  // refused.
  EXPECT_EQ(Call(397, {uint64_t(uintptr_t(&y)), inScript, uint64_t(uintptr_t(&words[0]))}, &script), 1u);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Bad address"), std::string::npos);
  EXPECT_EQ(y, 7.0f);
  EXPECT_EQ(words[0], 0u);
  // Output and input are the same address. This works because the whole position is read before
  // the height is stored: x turns from 1 into 40.
  EXPECT_EQ(Call(397, {inScript, inScript}, &script), 1u);  // the height over the position's x
  float stored;
  std::memcpy(&stored, script.data() + img->Data("p"), 4);
  EXPECT_EQ(stored, 40.0f);
  // A negative x misses the floor, so the command gives 0 and y keeps its 7.
  position[0] = -1;
  y = 7;
  EXPECT_EQ(Call(397, {uint64_t(uintptr_t(&y)), uint64_t(uintptr_t(position))}), 0u);
  EXPECT_EQ(y, 7.0f);
  // A DREMA image holds its vectors big-endian: the position is read swapped
  // and the height and normal land big-endian; the input stays as it was.
  {
    script::commands::test::DremaCaller d("p: .space 12\nh: .space 4\nn: .space 12\n");
    const float given[3] = {1, 50, 2};
    // Written word by word in big-endian order, as the image holds its vectors.
    for (int i = 0; i < 3; ++i) base::StoreU32BE(d.At("p") + 4 * i, std::bit_cast<uint32_t>(given[i]));
    // Builds the call by hand, since Call can only name a CScript as the caller. The args vector
    // lives until CallCommand returns, so the pointer to it stays valid.
    auto call = [&](int id, std::vector<uint64_t> args) {
      ScriptCall c;
      c.id = id;
      c.argc = int32_t(args.size());
      c.args = args.data();
      c.drema = d.instance();
      return script::CallCommand(&c);
    };
    const uint64_t p = uint64_t(uintptr_t(d.At("p")));
    EXPECT_EQ(call(397, {uint64_t(uintptr_t(d.At("h"))), p}), 1u);
    EXPECT_EQ(std::bit_cast<float>(base::LoadU32BE(d.At("h"))), 40.0f);
    EXPECT_EQ(call(900, {uint64_t(uintptr_t(d.At("n"))), p}), 1u);
    EXPECT_NEAR(std::bit_cast<float>(base::LoadU32BE(d.At("n"))), 1.0f, 1e-6);
    // The y word of the input still reads as 50; swapping it in place would have left it reversed.
    EXPECT_EQ(std::bit_cast<float>(base::LoadU32BE(d.At("p") + 4)), 50.0f);
    // A native position outside the instance's memory is refused.
    position[0] = 1;
    EXPECT_EQ(call(397, {uint64_t(uintptr_t(d.At("h"))), uint64_t(uintptr_t(position))}), 0u);
  }
  // TearDown does not reset the ground hooks, so FakeFloor is removed here.
  SetGroundQueryHooks(GroundQueryHooks{});
}

// The reverse of F: reads the low 32 bits of a result as a float.
float Bits(uint64_t v) {
  const uint32_t b = uint32_t(v);
  float f;
  std::memcpy(&f, &b, 4);
  return f;
}

TEST_F(GameCommands, MapPartSelectorsAndDefinitions) {
  GameCommandHooks h = GetGameCommandHooks();
  // Map 7 comes first and has no parts, so the search has to go on to map 8.
  h.liveMaps = [](uint64_t* out, int32_t) {
    out[0] = 7;
    out[1] = 8;
    return 2;
  };
  h.mapPartCount = [](uint64_t map) { return map == 8 ? 2 : 0; };
  h.mapPartName = [](uint64_t, int32_t i) { return i == 0 ? "rock" : "door"; };
  // The flag is the part's index: clear for rock, set for door.
  h.mapPartFlag = [](uint64_t, int32_t i) { return uint8_t(i); };
  // Ten times the parameter index, so each expected value tells which parameter was read: 30 is
  // index 3, 190 is index 19.
  h.mapPartParam = [](uint64_t, int32_t, int32_t p) { return float(p) * 10.0f; };
  h.mapReplaceDefinition = [](uint64_t map, const char*, const char*) { return map == 8; };
  SetGameCommandHooks(h);
  char door[] = "door", rock[] = "rock", none[] = "none";
  const auto door_ = uint64_t(uintptr_t(door));
  struct Case {
    int selector;
    float value;
  };
  // Selectors 7 and 8 share index 11. Selector 6 is reversed: its parameter of 20 is above zero,
  // so it gives 0. Selectors 0 and 17 are out of range.
  for (const Case& c :
       {Case{1, 1.0f}, Case{2, 0.0f}, Case{3, 30.0f}, Case{4, 40.0f}, Case{5, 10.0f}, Case{6, 0.0f}, Case{7, 110.0f},
        Case{8, 110.0f}, Case{9, 120.0f}, Case{16, 190.0f}, Case{17, 0.0f}, Case{0, 0.0f}})
    EXPECT_EQ(Bits(Call(186, {door_, uint64_t(c.selector)})), c.value) << c.selector;
  EXPECT_EQ(Bits(Call(186, {uint64_t(uintptr_t(rock)), 1})), 0.0f);  // its flag is clear
  // A name that no part carries gives 0.
  EXPECT_EQ(Call(186, {uint64_t(uintptr_t(none)), 3}), 0u);
  // Map 7 refuses and map 8 accepts; one map that accepts is enough for a result of 1.
  EXPECT_EQ(Call(329, {door_, uint64_t(uintptr_t(rock))}), 1u);
  // Without a definition name the command gives 0.
  EXPECT_EQ(Call(329, {0, uint64_t(uintptr_t(rock))}), 0u);
}

TEST_F(GameCommands, EncounterRecordIsSwappedWhenStoredTheOtherWayAndCopied) {
  static uint8_t block[256];
  // The fill pattern shows which bytes of the block the command leaves alone.
  std::memset(block, 0xAA, sizeof block);
  GameCommandHooks h = GetGameCommandHooks();
  h.battleParam = [] { return block; };
  SetGameCommandHooks(h);
  // 33 words are 132 bytes, so the last one lands at byte 128 of the block.
  uint32_t record[33] = {};
  for (uint32_t i = 0; i < 33; ++i) record[i] = __builtin_bswap32(i + 1);  // word 6 stored the other way
  Call(285, {uint64_t(uintptr_t(record))});
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(record[i], i + 1) << i;  // swapped in place
  EXPECT_EQ(record[16], __builtin_bswap32(17u));                       // words 16 on stay
  uint32_t word = 0;
  std::memcpy(&word, block + 6 * 4, 4);
  // Word 6 held 7 in reversed order; the block receives it after the swap.
  EXPECT_EQ(word, 7u);
  std::memcpy(&word, block + 128, 4);
  // Word 32 lies past the 16 swapped ones and is copied as it was stored.
  EXPECT_EQ(word, __builtin_bswap32(33u));
  for (int i = 136; i < 144; ++i) EXPECT_EQ(block[i], 0) << i;  // the after-battle callback cleared
  // Byte 132 lies between the end of the record and the cleared callback, and is not written.
  EXPECT_EQ(block[132], 0xAA);
  // Stored the right way round: nothing is swapped.
  Call(285, {uint64_t(uintptr_t(record))});
  // The first call left word 6 in native order, so passing the same record again must not swap it
  // back.
  EXPECT_EQ(record[0], 1u);
  const int32_t result = -3;
  // Command 286 reads word 39 of the block, at byte 156, as a signed number.
  std::memcpy(block + 39 * 4, &result, 4);
  EXPECT_EQ(int64_t(Call(286, {})), -3);
  EXPECT_EQ(Call(285, {0}), 0u);
}

// A floor at y = 0 over [-100, 100] and, with `wall`, a wall across z = 10
// facing the start.
struct FloorWorld {
  // The mesh is built on this buffer. Members are destroyed in reverse order, so it has to stay
  // declared before the mesh.
  tools::Bytes block;
  std::unique_ptr<KW::trMeshShape> mesh;
  CollisionObject object;
  ShapeWorld world;
  explicit FloorWorld(bool wall) {
    std::vector<tools::TrshTriangle> t;
    // Two triangles make up the floor square.
    t.push_back({{-100, 0, -100}, {-100, 0, 100}, {100, 0, 100}, 0, 0, {}});
    t.push_back({{-100, 0, -100}, {100, 0, 100}, {100, 0, -100}, 0, 0, {}});
    if (wall) {
      // The wall spans x -50 to 50 and y -10 to 50. It starts below the floor, so no gap is left
      // under it.
      t.push_back({{-50, -10, 10}, {-50, 50, 10}, {50, -10, 10}, 0, 0, {}});
      t.push_back({{50, -10, 10}, {-50, 50, 10}, {50, 50, 10}, 0, 0, {}});
    }
    tools::TrshOptions o;
    o.cellSizeX = o.cellSizeZ = 16;
    block = tools::WriteTrsh(t, o);
    mesh = std::make_unique<KW::trMeshShape>(block.data(), block.size());
    CollisionObjectDesc d;
    d.shape = mesh.get();
    CollisionObject::Init(&object, d);
    ShapeWorld::Create(&world);
    // The world is given the address of this struct's own object, so a FloorWorld must stay where
    // it was built.
    ShapeWorld::Add(&world, &object);
  }
  // Runs before the members are destroyed, so the world is taken down while the object and the
  // mesh still exist.
  ~FloorWorld() { ShapeWorld::Destroy(&world); }
};
// What the mapEnvironment hook answers with in the sweep test.
ShapeWorld* gWorld = nullptr;

TEST_F(GameCommands, SetPosExSweepsThroughTheMapsWorld) {
  InstallCollisionHooks();
  InitCharaPool();
  CharaHandle c = 0;
  ASSERT_TRUE(CreateChara(&c, 77));
  // Ten above the floor, so the sweep has to find the ground first.
  GetCharaObject(&c)->position = Vec3{0, 10, 0};
  float target[3] = {0, 99, 20};
  int32_t blocked = -1;
  // The target is both input and output, so its contents at the time of the call count.
  const auto args = [&](int snap) {
    return std::vector<uint64_t>{77, uint64_t(uintptr_t(target)), uint64_t(uintptr_t(&blocked)), uint64_t(snap),
                                 F(1.0f)};
  };
  EXPECT_EQ(Call(897, args(1)), 0u);  // no collision world: nobody moves
  // Nobody moved, so the blocked output is not written either.
  EXPECT_EQ(blocked, -1);
  GameCommandHooks h = GetGameCommandHooks();
  h.mapEnvironment = [](uint64_t) { return gWorld; };
  SetGameCommandHooks(h);
  {
    FloorWorld open(false);
    gWorld = &open.world;
    EXPECT_EQ(Call(897, args(1)), 1u);
    EXPECT_EQ(blocked, 0);
    EXPECT_NEAR(target[2], 20.0f, 1e-3f);
    EXPECT_NEAR(target[1], 0.0f, 1e-3f);  // snapped to the ground
    const CharaObject* o = GetCharaObject(&c);
    // 20 units within one frame at 60 frames a second make 1200.
    EXPECT_NEAR(o->velocity.z, 1200.0f, 0.1f);
    EXPECT_EQ(o->velocity.y, 0.0f);
    // Only y is written to the position at once; x and z are left to the velocity.
    EXPECT_NEAR(o->position.y, 0.0f, 1e-3f);
  }
  {
    FloorWorld walled(true);
    gWorld = &walled.world;
    // The first call overwrote the target, so it is filled again. The person still stands at x 0
    // and z 0.
    target[0] = 0;
    target[1] = 5;
    target[2] = 20;
    EXPECT_EQ(Call(897, args(0)), 1u);
    EXPECT_EQ(blocked, 1);
    EXPECT_LT(target[2], 10.0f);  // it did not pass the wall
    EXPECT_EQ(target[1], 5.0f);   // without snapping y stays
  }
  // The worlds were local to the blocks above and are gone, so the pointer must not outlive them.
  gWorld = nullptr;
  SetGroundQueryHooks(GroundQueryHooks{});
  ReleaseChara(&c, true);
}

TEST_F(GameCommands, MotionDefineParamIsWrittenOnlyWhenFound) {
  // One define, WALK in set PC, with a single parameter: code 22 with value 1.5.
  tools::MotionStepDesc walk{"%s/WALK", "pc", {{22, 1.5f}}};
  const tools::Bytes file = tools::WriteMotionDefines({{"PC", {{"WALK", {walk}}}}});
  ASSERT_TRUE(LoadMotionDefinesFromMemory(file.data(), file.size()).ok());
  struct Case {
    const char* set;
    const char* define;
    int code;
    // -7 stands for an untouched output. The last three cases miss by code, by define and by set
    // in turn.
    float out;
  } cases[] = {
      {"PC", "WALK", 22, 1.5f}, {"PC", "WALK", 23, -7.0f}, {"PC", "RUN", 22, -7.0f}, {"NPC", "WALK", 22, -7.0f}};
  for (const Case& c : cases) {
    float out = -7.0f;
    Call(202, {uint64_t(c.set), uint64_t(c.define), uint64_t(c.code), uint64_t(&out)});
    EXPECT_EQ(out, c.out) << c.set << " " << c.define << " " << c.code;
  }
  // The loaded defines are global and would otherwise stay for later tests.
  ClearMotionDefinesAndScripts();
}

}  // namespace
