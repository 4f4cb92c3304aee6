// The native host and the runtime around it: pointer results as handles,
// the runtime's commands, suspension, sub-instances and event calls; and the
// struct maps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/task.h"
#include "game/online/game_flags.h"
#include "script/command_table.h"
#include "script/drema/drema.h"
#include "script/drema/drema_machine.h"
#include "script/drema/drema_memory.h"
#include "script/drema/drema_struct.h"
#include "tools/drema_writer.h"

namespace {

std::vector<uint8_t> Build(const std::string& text) {
  base::Result<tools::DremaImage> img = tools::AssembleDrema(text);
  EXPECT_TRUE(img.ok()) << (img.ok() ? "" : img.error().ToString());
  return img.ok() ? img->bytes : std::vector<uint8_t>{};
}

class DremaHost : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    DremaInit();
    script::ClearCommands();
    script::drema::RegisterDremaCommands();
    game::online::ClearFlagListeners();
    for (int32_t id = 0; id < game::online::kFlagCount; ++id) SetAchievementFlag(id, 0);
    script::drema::SetSituationHook(SetAchievementFlag);
  }
  void TearDown() override {
    for (int kind = 1; kind < script::drema::kWaitKindCount; ++kind) script::drema::SetWaitPoll(kind, nullptr);
    script::ClearCommands();
    script::drema::SetLiveEffectCountHook(nullptr);
    script::drema::DremaShutdown();
  }
  // Loads `text`, starts one instance at the default entry and runs one update.
  DremaHandle Start(const std::string& text, DremaHandle* instance) {
    image_ = Build(text);
    DremaHandle p;
    EXPECT_TRUE(DremaLoadProgram(&p, image_.data(), image_.size(), false));
    EXPECT_TRUE(DremaCreateInstance(instance, p, 0, 0, nullptr));
    return p;
  }
  std::vector<uint8_t> image_;
};

int gWeather;
uint64_t gSeen[3];
int gSeenArgc;
uint64_t PointerCommand(ScriptCall* call) {
  gSeenArgc = call->argc;
  for (int i = 0; i < 3 && i < call->argc; ++i) gSeen[i] = call->args[i];
  return reinterpret_cast<uint64_t>(&gWeather);
}

TEST_F(DremaHost, CommandsAndPointerResults) {
  for (int id : {47, 294, 100}) script::RegisterCommand(id, PointerCommand);
  DremaHandle i;
  // Results into r1..r5 through pop: get_weather twice, btl_get_param with
  // 181 and 180, a plain command with three arguments, gen_uid_from_ptr.
  DremaHandle p = Start(
      "push 47\nnative 0\nadjust 8\npushreg 0\npop 1\n"
      "push 47\nnative 0\nadjust 8\npushreg 0\npop 2\n"
      "push 294\npush 1\npush 181\nnative 2\nadjust 24\npushreg 0\npop 3\n"
      "push 294\npush 1\npush 180\nnative 2\nadjust 24\npushreg 0\npop 4\n"
      "push 100\npush 11\npush 22\npush 33\nnative 3\nadjust 32\n"
      "push 968\npush 0\nnative 1\nadjust 16\npushreg 0\npop 5\n"
      "push 15\npush 0\npush 0\nnative 2\nadjust 24\nret\n",
      &i);
  DremaUpdateProgram(p, 1, 1, false);
  const DremaContext& c = static_cast<DremaInstance*>(i.record)->context;
  EXPECT_EQ(uint32_t(c.r[1]) & 0x80808081u, 0x80808081u);
  EXPECT_EQ(c.r[1], c.r[2]);
  EXPECT_EQ(DremaGetHandlePtr(uint32_t(c.r[1])), reinterpret_cast<uint64_t>(&gWeather));
  EXPECT_EQ(c.r[3], c.r[1]);
  EXPECT_EQ(c.r[4], reinterpret_cast<uint64_t>(&gWeather));
  EXPECT_EQ(gSeenArgc, 3);
  EXPECT_EQ(gSeen[0], 11u);
  EXPECT_EQ(gSeen[2], 33u);
  EXPECT_EQ(c.r[5], 0u);  // gen_uid_from_ptr of null
}

std::vector<std::pair<int, int>> gHeard;
void Listener(int32_t index, uint8_t value) { gHeard.emplace_back(index, value); }

TEST_F(DremaHost, SetSituationTellsListenersOfChangesOnly) {
  gHeard.clear();
  AddAchievementFlagListener(Listener);
  DremaHandle i;
  DremaHandle p = Start(
      "push 480\npush 5\npush 7\nnative 2\nadjust 24\n"
      "push 480\npush 5\npush 1\nnative 2\nadjust 24\n"
      "push 480\npush 104\npush 1\nnative 2\nadjust 24\n"
      "push 480\npush 5\npush 0\nnative 2\nadjust 24\nret\n",
      &i);
  DremaUpdateProgram(p, 1, 1, false);
  EXPECT_EQ(gHeard, (std::vector<std::pair<int, int>>{{5, 1}, {5, 0}}));
}

bool gStart;
bool Poll(uint64_t*, uint64_t*) { return gStart; }

TEST_F(DremaHost, SuspendAndWaitKinds) {
  script::drema::SetWaitPoll(3, Poll);
  gStart = false;
  DremaHandle i;
  // A wait whose start answers false goes on in the same run.
  DremaHandle p = Start("push 15\npush 3\npush 0\nnative 2\nadjust 24\nret\n", &i);
  DremaUpdateProgram(p, 1, 1, false);
  EXPECT_FALSE(DremaInstanceIsValid(i));
  // A wait that holds: polled each update until it ends.
  gStart = true;
  image_ = Build("push 15\npush 3\npush 0\nnative 2\nadjust 24\nret\n");
  ASSERT_TRUE(DremaLoadProgram(&p, image_.data(), image_.size(), false));
  ASSERT_TRUE(DremaCreateInstance(&i, p, 0, 0, nullptr));
  DremaUpdateProgram(p, 1, 2, false);
  EXPECT_TRUE(DremaInstanceIsValid(i));
  EXPECT_EQ(DremaGetRunCount(i), 1u);
  gStart = false;
  DremaUpdateProgram(p, 1, 1, false);
  EXPECT_FALSE(DremaInstanceIsValid(i));
}

TEST_F(DremaHost, SubInstancesAndEventCalls) {
  // The instance starts another at `child` (a script handle of the code
  // address); the new one first runs in the next pass.
  DremaHandle i;
  DremaHandle p = Start(
      ".entry 0 main\n.entry 0xFFFF ev\n"
      "main: push 0xFFFF\npushaddr 0 20\npush 9\nnative 2\nadjust 24\n"
      "push 15\npush 0\npush 0\nnative 2\nadjust 24\nret\n"
      "child: pushaddr 4 24\nload 16\npop 1\nret\n"
      "ev: pushaddr 4 24\nload 16\npop 1\npushaddr 4 32\nload 16\npop 2\n"
      "push 15\npush 0\npush 0\nnative 2\nadjust 24\nret\n",
      &i);
  DremaUpdateProgram(p, 1, 1, false);
  EXPECT_EQ(DremaGetStatus(p), 2);
  DremaInstanceIterator it(p);
  it.Next();
  DremaHandle child = it.Get();
  EXPECT_EQ(DremaGetRunCount(child), 0u);
  int target = 0;
  DremaHandle ev = DremaCallEntry(p, -2, &target);
  ASSERT_TRUE(DremaInstanceIsValid(ev));
  DremaUpdateInstance(ev, 4, 1, false);
  const DremaContext& c = static_cast<DremaInstance*>(ev.record)->context;
  EXPECT_EQ(c.r[1], uint64_t(-2));
  EXPECT_EQ(c.r[2] >> 32, 0xDEADDEADu);
  EXPECT_EQ(DremaGetHandlePtr(uint32_t(c.r[2])), reinterpret_cast<uint64_t>(&target));
  EXPECT_EQ(DremaGetParent(ev).record, p.record);
}

TEST_F(DremaHost, StructMaps) {
  std::vector<uint8_t> img = Build("ret\n.data\n.space 512\n");
  alignas(16) uint8_t stack[64];
  DremaContext c{};
  ASSERT_EQ(DremaBind(&c, img.data(), img.size(), false, 0, stack, sizeof stack, nullptr), 0u);
  const uint64_t data = reinterpret_cast<uint64_t>(c.dataStart);
  int owner = 0;
  // Type 1: the first mapping of one record has room for 4; a second
  // mapping of the array's next record raises its count to 2.
  base::StoreU32BE(c.dataStart + 16, 0x01020304);
  const uint64_t n0 = DremaMapStruct(&owner, data, 1, 1, &c);
  ASSERT_NE(n0, 0u);
  EXPECT_EQ(base::LoadU32LE(reinterpret_cast<uint8_t*>(n0) + 24), 0x01020304u);  // script 16, native 24
  EXPECT_EQ(DremaMapStruct(&owner, data + 128, 1, 1, &c), n0 + 136);
  EXPECT_EQ(DremaMapStruct(&owner, data, 1, 1, &c), n0);
  EXPECT_EQ(script::drema::StructMappingCount(), 1u);
  // Type 0: a null handle field gives a null pointer, a registered one its address.
  int target = 0;
  base::StoreU32BE(c.dataStart + 256 + 92, DremaRegisterPtr(reinterpret_cast<uint64_t>(&target)));
  const uint64_t t0 = DremaMapStruct(&owner, data + 256, 0, 1, &c);
  ASSERT_NE(t0, 0u);
  EXPECT_EQ(base::LoadU64LE(reinterpret_cast<uint8_t*>(t0) + 32), 0u);
  EXPECT_EQ(base::LoadU64LE(reinterpret_cast<uint8_t*>(t0) + 96), reinterpret_cast<uint64_t>(&target));
  EXPECT_EQ(DremaMapStruct(&owner, 0, 0, 1, &c), 0u);
  // Outside known memory: no mapping.
  EXPECT_EQ(DremaMapStruct(&owner, reinterpret_cast<uint64_t>(&target), 2, 1, &c), 0u);
}

// A pointer slot copied word by word into a handle field of a big-endian
// record maps to the slot's target: relocation, the machine's load and
// store and the struct map keep the handle in one byte order. Converted
// back from the native copy, the field holds the same handle in that order.
TEST_F(DremaHost, AHandleCopiedFromAPointerSlotMapsToItsTarget) {
  DremaHandle i;
  DremaHandle p = Start(
      ".big\n.entry 0 main\nmain:\npushaddr 1 0\npushaddr 1 20\nload 13\nop 23 13 0\nadjust 8\n"
      "wait: push 15\npush 0\npush 0\nnative 2\nadjust 24\njmp wait\n"
      ".data\nblock: .space 20\nslot: .ptr name\nname: .string \"LAMP\"\n",
      &i);
  DremaUpdateProgram(p, 1, 1, false);
  const DremaContext* c = &static_cast<DremaInstance*>(i.record)->context;
  const uint64_t block = reinterpret_cast<uint64_t>(c->dataStart), name = block + 24;
  ASSERT_NE(base::LoadU32LE(c->dataStart + 20), 0u);
  EXPECT_EQ(std::memcmp(c->dataStart, c->dataStart + 20, 4), 0);
  const uint64_t native = DremaMapStruct(c->owner, block, 4, 1, c);  // type 4: a handle, then 16 bytes
  ASSERT_NE(native, 0u);
  EXPECT_EQ(base::LoadU64LE(reinterpret_cast<uint8_t*>(native)), name);
  EXPECT_EQ(DremaStructGetField(c->dataStart, 4, 0), name);
  std::memset(c->dataStart, 0, 4);
  DremaStructRefresh(block, 4, true);
  EXPECT_EQ(base::LoadU32LE(c->dataStart), base::LoadU32LE(c->dataStart + 20));
  DremaReleaseProgram(&p);
}

// A type-1 mapping has room for 4 records on the side it allocates; the
// caller's side holds only what it was given. Neither the known-memory test
// nor a later map call reaches past that: a record past the end of the data
// area, or past the one native record handed over, is refused.
TEST_F(DremaHost, StructMapsReachOnlyTheRecordsTheyWereGiven) {
  using script::drema::IsKnown;
  using script::drema::KnownBlockEnd;
  std::vector<uint8_t> img = Build("ret\n.data\n.space 128\n");
  alignas(16) uint8_t stack[64];
  DremaContext c{};
  ASSERT_EQ(DremaBind(&c, img.data(), img.size(), false, 0, stack, sizeof stack, nullptr), 0u);
  const uint64_t data = reinterpret_cast<uint64_t>(c.dataStart), dataLimit = reinterpret_cast<uint64_t>(c.dataLimit);
  ASSERT_EQ(dataLimit - data, 128u);
  int owner = 0;
  // Script-sourced: one record filling the data area.
  const uint64_t n0 = DremaMapStruct(&owner, data, 1, 1, &c);
  ASSERT_NE(n0, 0u);
  EXPECT_EQ(KnownBlockEnd(&c, dataLimit), 0u);
  EXPECT_FALSE(IsKnown(&c, dataLimit, 8));
  EXPECT_TRUE(IsKnown(&c, n0 + 136, 8));  // the native copy's room is its own
  EXPECT_EQ(DremaMapStruct(&owner, dataLimit, 1, 1, &c), 0u);
  EXPECT_EQ(DremaMapStruct(&owner, data, 1, 2, &c), 0u);
  EXPECT_EQ(DremaMapStructRef(&owner, n0 + 136, 1, 1, &c), 0u);  // would write script record 1
  EXPECT_EQ(DremaMapStruct(&owner, data, 1, 1, &c), n0);
  // Native-sourced: one native record, a script-side copy with room for 4.
  alignas(8) uint8_t native[136 + 8] = {};
  const uint64_t s0 = DremaMapStructRef(&owner, reinterpret_cast<uint64_t>(native), 1, 1, &c);
  ASSERT_NE(s0, 0u);
  EXPECT_TRUE(IsKnown(&c, s0 + 128, 8));
  EXPECT_FALSE(IsKnown(&c, reinterpret_cast<uint64_t>(native) + 136, 8));
  base::StoreU32LE(reinterpret_cast<uint8_t*>(s0 + 128 + 8), 0xFFFFFFFF);
  EXPECT_EQ(DremaMapStruct(&owner, s0 + 128, 1, 1, &c), 0u);  // would write native record 1
  for (int i = 136; i < 144; ++i) EXPECT_EQ(native[i], 0) << i;
  EXPECT_EQ(DremaMapStruct(&owner, s0, 1, 1, &c), reinterpret_cast<uint64_t>(native));
  EXPECT_EQ(script::drema::StructMappingCount(), 2u);
}

// Releasing a program releases every mapping into its data, also one that
// runs into the data's extra bytes, while effect objects are alive.
int OneLiveEffect() { return 1; }
TEST_F(DremaHost, ProgramReleaseTakesMappingsIntoItsExtraBytes) {
  script::drema::SetLiveEffectCountHook(OneLiveEffect);
  DremaHandle instance;
  DremaHandle program = Start(".entry 0 main\nmain: ret\n.data\n.space 16\n.extra 16\n", &instance);
  const DremaContext* c = &static_cast<DremaInstance*>(instance.record)->context;
  const uint64_t data = reinterpret_cast<uint64_t>(c->dataStart);
  ASSERT_EQ(reinterpret_cast<uint64_t>(c->dataLimit) - data, 32u);
  const void* owner = c->owner;
  ASSERT_NE(DremaMapStruct(owner, data + 8, 4, 1, c), 0u);  // 20 bytes, 4 past the data end
  EXPECT_EQ(script::drema::StructMappingCount(), 1u);
  DremaReleaseProgram(&program);
  EXPECT_EQ(script::drema::StructMappingCount(), 0u);
  EXPECT_EQ(script::drema::KnownBlockEnd(nullptr, data + 8), 0u);
}

// A mapping over an instance's stack outlives the instance while effects
// are alive (an effect may hold its native copy). When the pool slot is
// taken again, the new instance's stack is its own: mapping the same
// address makes a new copy, no address of the stack reaches the old one,
// and the old copy keeps what the effect was given.
TEST_F(DremaHost, ANewInstanceInTheSlotDoesNotReachTheOldStacksMappings) {
  script::drema::SetLiveEffectCountHook(OneLiveEffect);
  DremaHandle keeper, first;  // the keeper holds the program while the first goes
  DremaHandle program = Start(".entry 0 main\nmain: ret\n", &keeper);
  ASSERT_TRUE(DremaCreateInstance(&first, program, 0, 0, nullptr));
  const DremaContext* c = &static_cast<DremaInstance*>(first.record)->context;
  const uint64_t at = reinterpret_cast<uint64_t>(c->stackMemory);
  std::memset(c->stackMemory + 4, 0x5A, 16);  // type 4: a handle, then 16 bytes
  const uint64_t held = DremaMapStruct(c->owner, at, 4, 1, c);
  ASSERT_NE(held, 0u);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(held)[8], 0x5A);
  DremaReleaseInstance(&first);
  EXPECT_EQ(script::drema::StructMappingCount(), 1u);  // kept for the effects
  DremaHandle second;
  ASSERT_TRUE(DremaCreateInstance(&second, program, 0, 0, nullptr));
  const DremaContext* d = &static_cast<DremaInstance*>(second.record)->context;
  ASSERT_EQ(reinterpret_cast<uint64_t>(d->stackMemory), at) << "the slot was not reused";
  EXPECT_EQ(DremaToScriptAddress(held + 8), held + 8);
  const uint64_t fresh = DremaMapStruct(d->owner, at, 4, 1, d);
  ASSERT_NE(fresh, 0u);
  EXPECT_NE(fresh, held);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(fresh)[8], 0);
  EXPECT_EQ(DremaToNativeAddress(at + 4, d), fresh + 8);
  // Writing the new stack back or refreshing it leaves the old copy alone.
  DremaStructWriteBack(at + 4, 16, true, d);
  DremaStructRefresh(at + 4, 16, true);
  for (int i = 8; i < 24; ++i) EXPECT_EQ(reinterpret_cast<const uint8_t*>(held)[i], 0x5A) << i;
  for (int i = 4; i < 20; ++i) EXPECT_EQ(d->stackMemory[i], 0) << i;
  EXPECT_TRUE(DremaMarkStructDirty(held));
  DremaReleaseProgram(&program);
  script::drema::SetLiveEffectCountHook(nullptr);
}

uint64_t ReleaseCurrent(ScriptCall*) {
  DremaHandle current = DremaGetCurrent();
  DremaHandle program = DremaGetParent(current);
  DremaReleaseProgram(&program);
  return 0;
}

TEST_F(DremaHost, CommandReleasingItsOwnProgramEndsTheRun) {
  script::RegisterCommand(100, ReleaseCurrent);
  DremaHandle i;
  DremaHandle p = Start("push 100\nnative 0\nadjust 8\npush 1\npop 1\nret\n", &i);
  DremaUpdateProgram(p, 1, 1, false);
  EXPECT_FALSE(DremaProgramIsValid(p));
  EXPECT_EQ(script::drema::LoadedProgramCount(), 0u);
}

}  // namespace
