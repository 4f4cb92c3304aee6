// The battle script runners: their tasks and constants, loading by name
// (the override folder first, packed images, DREMA or CScript), updates with
// stops, events and pauses, the unit handle, and the event host's suspend
// and btl_end_event.
#include "script/runners/battle_runners.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_release.h"
#include "script/command_table.h"
#include "testsupport/temp_dir.h"
#include "tools/cscript_writer.h"
#include "tools/drema_writer.h"
#include "tools/runner_image_writer.h"

namespace {

using script::runners::Machine;

std::map<std::string, tools::Bytes> gPacked;
int gLoaderCalls = 0;
base::ByteView Loader(const char* name) {
  ++gLoaderCalls;
  auto it = gPacked.find(name);
  return it == gPacked.end() ? base::ByteView() : base::ByteView(it->second.data(), it->second.size());
}

// What print_debug (1) saw: its argument, in call order.
std::vector<uint64_t> gMarks;
uint64_t Mark(ScriptCall* call) {
  gMarks.push_back(call->argc > 0 ? call->args[0] : 0);
  return 0;
}
int gEndEvents = 0;
uint64_t EndEvent(ScriptCall*) {
  ++gEndEvents;
  return 77;
}
// Wait kind 5 goes on while this is set.
bool gHold = false;
bool HoldPoll(uint64_t*, uint64_t*) { return gHold; }

tools::Bytes CScriptImage(const std::string& text) {
  base::Result<tools::CScriptImage> img = tools::AssembleCScript(text);
  EXPECT_TRUE(img.ok()) << (img.ok() ? "" : img.error().ToString());
  return img.ok() ? img->bytes : tools::Bytes{};
}
tools::Bytes DremaImage(const std::string& text) {
  base::Result<tools::DremaImage> img = tools::AssembleDrema(text);
  EXPECT_TRUE(img.ok()) << (img.ok() ? "" : img.error().ToString());
  return img.ok() ? img->bytes : tools::Bytes{};
}

// A CScript call of print_debug with argument v.
std::string MarkCall(int v) { return "const 7 " + std::to_string(v) + "\ncalc pop\npush\nnative 1 1\ndrop 8\n"; }
std::string Wait1() { return "const 7 1\ncalc pop\npush\nnative 1 wait\ndrop 8\n"; }

// Task 0 marks 1 every tick; the interrupt marks 2 twice, one tick apart.
const std::string kLoop = ".interrupt irq\nloop:\n" + MarkCall(1) + Wait1() + "br loop\nirq:\n" + MarkCall(2) +
                          Wait1() + MarkCall(2) + "end\n";

class Runners : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    DremaInit();
    gPacked.clear();
    gLoaderCalls = 0;
    gMarks.clear();
    gEndEvents = 0;
    gHold = false;
    script::RegisterCommand(1, Mark);
    script::drema::SetWaitPoll(5, HoldPoll);
    script::runners::RunnerHooks h;
    h.heapAlloc = [](const char*, size_t size, const char*, uint32_t a) { return MemAlloc(size, a); };
    h.heapFree = [](void* p) { MemFree(p); };
    h.endEvent = EndEvent;
    script::runners::SetRunnerHooks(h);
    SetSystemFlag(9, 0);
  }
  void TearDown() override {
    script::runners::SetRunnerHooks({});
    script::drema::SetWaitPoll(5, nullptr);
    script::ClearCommands();
    script::drema::DremaShutdown();
    SetSystemFlag(9, 0);
  }
  void Pack(const std::string& name, const tools::Bytes& image) { gPacked[name] = tools::WriteRunnerImage(image); }
};

TEST_F(Runners, TasksAndConstantsOfTheThreeClasses) {
  struct Case {
    script::runners::ScriptRunner* runner;
    const char* task;
    int priority;
    int tasks;
  };
  BTL::CAIBase ai;
  BTL::CMABase arts;
  BTL::CSCBase event;
  CharaHandle unit = 0;
  InitCharaPool();
  ASSERT_TRUE(CreateChara(&unit, 5));
  ai.SetUser(unit);
  arts.SetUser(unit);
  Pack("s", CScriptImage("end\n"));
  for (const Case& c : {Case{&ai, "CAIBase::TaskWork", 99, 64}, Case{&arts, "CMABase::TaskWork", 33, 64},
                        Case{&event, "CSCBase::TaskWork", 97, 32}}) {
    c.runner->Init();
    EXPECT_STREQ(c.runner->kind().taskName, c.task);
    TaskHandle t = c.runner->task();
    EXPECT_TRUE(TaskIsAlive(&t));
    EXPECT_EQ(TaskGetPriority(&t), c.priority);
    EXPECT_EQ(c.runner->StateWord(), 0x30000000u);
    c.runner->SetScriptLoader(Loader);
    ASSERT_TRUE(c.runner->LoadScript("s"));
    EXPECT_EQ(c.runner->machine(), Machine::CScript);
    EXPECT_EQ(c.runner->script().taskCount(), c.tasks);
    c.runner->Term();
    EXPECT_FALSE(TaskIsAlive(&t));
    EXPECT_FALSE(c.runner->IsLoaded());
    EXPECT_EQ(c.runner->StateWord(), 0x08000000u);
  }
  ReleaseChara(&unit, true);
}

TEST_F(Runners, NamesThatCouldLeaveTheFolderAreRefused) {
  BTL::CSCBase event;
  event.Init();
  event.SetScriptLoader(Loader);
  Pack("abcdefghijklmnopqrstuvwxyz01234", CScriptImage("end\n"));
  for (const char* bad : {"", "../x", "a/b", "a\\b", "..", "c:x", "abcdefghijklmnopqrstuvwxyz012345"})
    EXPECT_FALSE(event.LoadScript(bad)) << bad;
  EXPECT_EQ(gLoaderCalls, 0);
  EXPECT_TRUE(event.LoadScript("abcdefghijklmnopqrstuvwxyz01234"));  // 31 characters
  EXPECT_FALSE(event.LoadScript("../x"));
  EXPECT_TRUE(event.IsLoaded());  // a refused name changes nothing
  EXPECT_FALSE(event.LoadScript(nullptr));
  EXPECT_FALSE(event.IsLoaded());
}

TEST_F(Runners, ReplaceScriptsFileComesFirstAndTheLoaderIsNotCalled) {
  engine::file::SimDevice sim;
  sim.folder.Write(tools::ReplaceScriptPath("ev"), CScriptImage(MarkCall(9) + "end\n"));
  Pack("ev", CScriptImage(MarkCall(1) + "end\n"));
  Pack("other", CScriptImage(MarkCall(1) + "end\n"));
  BTL::CSCBase event;
  event.Init();
  event.SetScriptLoader(Loader);
  ASSERT_TRUE(event.LoadScript("ev"));
  EXPECT_EQ(gLoaderCalls, 0);
  event.TaskWork();
  EXPECT_EQ(gMarks, std::vector<uint64_t>{9});
  EXPECT_FALSE(event.IsLoaded());  // task 0 ended: the runner unloads itself
  ASSERT_TRUE(event.LoadScript("other"));
  EXPECT_EQ(gLoaderCalls, 1);
  // The AI runner has no override folder.
  sim.folder.Write(tools::ReplaceScriptPath("ai"), CScriptImage("end\n"));
  BTL::CAIBase ai;
  ai.Init();
  ai.SetScriptLoader(Loader);
  EXPECT_FALSE(ai.LoadScript("ai"));
  EXPECT_EQ(gLoaderCalls, 2);
}

TEST_F(Runners, ImagesAreToldApartByTheDremaCheck) {
  BTL::CMABase arts;
  BTL::CAIBase ai;
  arts.Init();
  ai.Init();
  arts.SetScriptLoader(Loader);
  ai.SetScriptLoader(Loader);
  const tools::Bytes drema = DremaImage(".entry 0 main\nmain: push 1\npush 4\nnative 1\nadjust 16\nret\n");
  Pack("drema", drema);
  Pack("arts9", tools::WriteArtsImage(drema, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Any image that fails the check is bound as CScript...
  tools::Bytes garbage = CScriptImage("end\n");
  Pack("garbage", garbage);
  // ...and refused when its header does not fit.
  tools::Bytes bad(64, 0xFF);
  Pack("bad", bad);
  gPacked["broken"] = tools::Bytes{'K', 'W', 'Z', 'C', 0, 0, 0, 0};

  ASSERT_TRUE(ai.LoadScript("drema"));
  EXPECT_EQ(ai.machine(), Machine::Drema);
  EXPECT_FALSE(DremaTestProgramFlags(ai.program(), 2));  // the runner runs it, not TaskWorkDrema
  ASSERT_TRUE(arts.LoadScript("arts9"));
  EXPECT_EQ(arts.machine(), Machine::Drema);
  // Only the arts runner looks 9 bytes in: to the AI runner it is a CScript
  // image, whose header does not fit.
  EXPECT_FALSE(ai.LoadScript("arts9"));
  EXPECT_EQ(ai.machine(), Machine::None);
  EXPECT_TRUE(ai.LoadScript("garbage"));
  EXPECT_EQ(ai.machine(), Machine::CScript);
  EXPECT_FALSE(ai.LoadScript("bad"));
  EXPECT_EQ(ai.machine(), Machine::None);
  EXPECT_FALSE(ai.LoadScript("broken"));
  EXPECT_FALSE(ai.LoadScript("missing"));
  EXPECT_FALSE(ai.IsLoaded());

  // The arts program runs from its update and ends the runner's load.
  CharaHandle unit = 0;
  InitCharaPool();
  ASSERT_TRUE(CreateChara(&unit, 5));
  arts.SetUser(unit);
  arts.TaskWork();
  EXPECT_EQ(gMarks, std::vector<uint64_t>{4});
  EXPECT_TRUE(arts.HasStepped());
  arts.TaskWork();
  EXPECT_FALSE(arts.IsLoaded());
  ReleaseChara(&unit, true);
}

TEST_F(Runners, RequestStopEndsTheScriptOrOnlyTheEventTasks) {
  BTL::CSCBase event;
  event.Init();
  event.SetScriptLoader(Loader);
  Pack("loop", CScriptImage(kLoop));
  ASSERT_TRUE(event.LoadScript("loop"));
  event.TaskWork();
  EXPECT_EQ(gMarks, std::vector<uint64_t>{1});
  // During an event task 0 is held; stopping ends the interrupt task only.
  const uint64_t args[2] = {6, 0};
  event.CallEvent(2, args, false);
  EXPECT_TRUE(event.IsEventBusy());
  event.TaskWork();
  EXPECT_EQ(gMarks, (std::vector<uint64_t>{1, 2}));
  event.RequestStop();
  event.TaskWork();
  EXPECT_FALSE(event.IsEventBusy());
  EXPECT_TRUE(event.IsLoaded());
  event.TaskWork();
  EXPECT_EQ(gMarks, (std::vector<uint64_t>{1, 2, 1}));
  // Without an event the whole script ends at the next update.
  event.RequestStop();
  event.TaskWork();
  EXPECT_FALSE(event.IsLoaded());
  EXPECT_EQ(gMarks.size(), 3u);
}

TEST_F(Runners, EventEndsAfterItsTaskAndTaskZeroGoesOn) {
  BTL::CAIBase ai;
  ai.Init();
  CharaHandle unit = 0;
  InitCharaPool();
  ASSERT_TRUE(CreateChara(&unit, 5));
  ai.SetUser(unit);
  ai.SetScriptLoader(Loader);
  Pack("loop", CScriptImage(kLoop));
  ASSERT_TRUE(ai.LoadScript("loop"));
  const uint64_t args[2] = {6, 0};
  ai.SetEnable(0);
  ai.CallEvent(2, args, false);  // disabled: nothing
  EXPECT_FALSE(ai.IsEventBusy());
  ai.SetEnable(1);
  ai.CallEvent(2, args, false);
  ai.TaskWork();
  ai.TaskWork();
  EXPECT_FALSE(ai.IsEventBusy());  // cleared by the update that ended the interrupt task
  ai.TaskWork();
  EXPECT_EQ(gMarks, (std::vector<uint64_t>{2, 2, 1}));
  ReleaseChara(&unit, true);
}

TEST_F(Runners, PauseActiveAndTheUnitHandleDecideWhetherTheTaskRuns) {
  InitCharaPool();
  CharaHandle unit = 0;
  ASSERT_TRUE(CreateChara(&unit, 5));
  BTL::CAIBase ai;
  BTL::CSCBase event;
  Pack("loop", CScriptImage(kLoop));
  for (script::runners::ScriptRunner* r :
       {static_cast<script::runners::ScriptRunner*>(&ai), static_cast<script::runners::ScriptRunner*>(&event)}) {
    r->Init();
    r->SetScriptLoader(Loader);
    ASSERT_TRUE(r->LoadScript("loop"));
  }
  ai.SetUser(unit);
  TaskRunQueue(1);  // the new tasks join the queue at the end of its run
  gMarks.clear();
  SetSystemFlag(9, 1);
  ai.TaskWork();
  event.TaskWork();
  EXPECT_TRUE(gMarks.empty());
  event.SetRunWhilePaused(1);
  event.TaskWork();
  EXPECT_EQ(gMarks.size(), 1u);
  SetSystemFlag(9, 0);
  event.SetActive(0);
  event.TaskWork();
  EXPECT_EQ(gMarks.size(), 1u);
  // Through the scheduler: the unit is the focus character while its runner updates.
  FocusCharaHandle = 0;
  TaskRunQueue(1);
  EXPECT_EQ(gMarks.size(), 2u);
  EXPECT_EQ(FocusCharaHandle, 0u);
  ReleaseChara(&unit, true);
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_EQ(gMarks.size(), 2u);  // a dead unit's runner does not update
}

TEST_F(Runners, DremaEventsRunWhileTheMainInstanceWaitsAndStopUnloads) {
  InitCharaPool();
  CharaHandle unit = 0;
  ASSERT_TRUE(CreateChara(&unit, 5));
  BTL::CAIBase ai;
  ai.Init();
  ai.SetUser(unit);
  ai.SetScriptLoader(Loader);
  gHold = true;
  // main marks 1 and then suspends on kind 5 for as long as gHold; the event
  // entry marks 3.
  Pack("d", DremaImage(".entry 0 main\n.entry 0xFFFF ev\n"
                       "main: push 1\npush 1\nnative 1\nadjust 16\n"
                       "push 15\npush 5\npush 0\nnative 2\nadjust 24\n"
                       "push 1\npush 1\nnative 1\nadjust 16\nret\n"
                       "ev: push 1\npush 3\nnative 1\nadjust 16\nret\n"));
  ASSERT_TRUE(ai.LoadScript("d"));
  ai.TaskWork();
  EXPECT_EQ(gMarks, std::vector<uint64_t>{1});
  uint64_t slots[2] = {6, 0};
  ai.CallEvent(2, slots, false);
  EXPECT_TRUE(ai.IsEventBusy());
  gHold = false;  // the main instance could go on, but waits during the event
  ai.TaskWork();
  EXPECT_EQ(gMarks, (std::vector<uint64_t>{1, 3}));
  EXPECT_FALSE(ai.IsEventBusy());
  gHold = true;
  ai.RequestStop();
  ai.TaskWork();
  EXPECT_FALSE(ai.IsLoaded());
  EXPECT_FALSE(DremaProgramIsValid(ai.program()));
  EXPECT_EQ(gMarks.size(), 2u);
  ReleaseChara(&unit, true);
}

TEST_F(Runners, SuspendWaitsOnItsKindAndEndEventStopsTheScript) {
  BTL::CSCBase event;
  event.Init();
  event.SetScriptLoader(Loader);
  // suspend(5, 0) and mark its result, twice (a tick between); suspend(7, 0)
  // (a kind with no wait operation: the task waits one poll); mark 8;
  // btl_end_event, then mark its result (never reached: the script stops).
  const std::string suspend5 = "const 7 5\ncalc pop\npush\nconst 7 0\ncalc pop\npush\nnative 2 15\ndrop 16\n";
  const std::string suspend7 = "const 7 7\ncalc pop\npush\nconst 7 0\ncalc pop\npush\nnative 2 15\ndrop 16\n";
  const std::string markResult = "calc pop\npush\nnative 1 1\ndrop 8\n";
  Pack("ev", CScriptImage(suspend5 + markResult + Wait1() + suspend5 + markResult + suspend7 + MarkCall(8) +
                          "native 0 579\n" + markResult + "end\n"));
  ASSERT_TRUE(event.LoadScript("ev"));
  event.TaskWork();  // the start test is false: suspend returns 1 at once
  EXPECT_EQ(gMarks, std::vector<uint64_t>{1});
  gMarks.clear();
  gHold = true;
  event.TaskWork();
  EXPECT_EQ(event.slot(0).kind, 5);
  EXPECT_EQ(event.slot(0).busy, 1u);
  event.TaskWork();
  EXPECT_TRUE(gMarks.empty());
  gHold = false;
  event.TaskWork();  // the poll clears the slot and the task resumes
  EXPECT_EQ(gMarks, std::vector<uint64_t>{0});
  EXPECT_EQ(event.slot(0).kind, 7);
  event.TaskWork();
  EXPECT_EQ(gMarks, (std::vector<uint64_t>{0, 8}));
  EXPECT_EQ(gEndEvents, 1);
  EXPECT_FALSE(event.IsLoaded());
  EXPECT_EQ(BTL::CSCBase::Current(), nullptr);
}

}  // namespace
