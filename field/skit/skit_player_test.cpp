// The skit player frame by frame, over fake loads, a fake skip window and a
// scripted movie.
#include "field/skit/skit_player.h"

#include <gtest/gtest.h>

#include "engine/task.h"
#include "field/skit/skit_presenter.h"
#include "field/skit/skit_test_util.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "tools/cscript_writer.h"

namespace {

using F = ChatFact;

// A movie that is ready at once and finishes after `length` updates while
// playing.
class ScriptedMovie : public Chat::IChatMovieObject {
 public:
  // Static because the player creates the movie through the maker function and the tests never
  // hold the object; they set its length and readiness here instead.
  static int length;
  static bool ready;
  static int closes;
  int frame = 0;
  bool playing = false;
  // Deletes itself, so the object must come from new and may not be used after Close. The count
  // lets tests check that each movie is closed exactly once.
  void Close() override {
    ++closes;
    delete this;
  }
  // Ignores the elapsed time and moves one frame per update, which keeps the frame counts of the
  // tests exact.
  void Update(float) override {
    if (playing && frame < length) ++frame;
  }
  void Play() override { playing = true; }
  void Stop() override { playing = false; }
  void Pause() override { playing = false; }
  void Resume() override { playing = true; }
  bool IsReady() override { return ready; }
  int GetFrame() override { return frame; }
  int GetFrameCount() override { return length; }
  void GoToFrame(int n) override { frame = n; }
  // With length 20 this is true from frame 19, that is after 19 updates while playing.
  bool IsFinished() override { return frame >= length - 1; }
};
int ScriptedMovie::length = 20;
bool ScriptedMovie::ready = true;
int ScriptedMovie::closes = 0;

// What the fake loads deliver and what the player did with them. Handle 1 is the pack and handle 2
// the script; empty bytes stand for a load without data.
struct Files {
  tools::Bytes pack, script;
  bool packBusy = false, scriptBusy = false;
  int releases = 0;
  int32_t skipId = -1;
  bool skipOpen = false;
  int32_t skipResult = -1;
  std::vector<std::string> opened;
};
Files gFiles;

// Unless the file is marked busy, the callback runs before the handle is returned, so the player
// must cope with a completion inside BootChatPlayer itself.
uint64_t FakeLoad(const char* name, bool, void (*cb)(uint64_t)) {
  gFiles.opened.push_back(name);
  const uint64_t h = std::string(name) == "chat/chat.so" ? 2 : 1;
  if (!(h == 1 ? gFiles.packBusy : gFiles.scriptBusy)) cb(h);
  return h;
}
bool FakeBusy(uint64_t h) { return h == 1 ? gFiles.packBusy : gFiles.scriptBusy; }
const void* FakeData(uint64_t h, size_t* size) {
  const tools::Bytes& b = h == 1 ? gFiles.pack : gFiles.script;
  *size = b.size();
  return b.empty() ? nullptr : b.data();
}
void FakeRelease(uint64_t) { ++gFiles.releases; }
// The window stays open until a test clears skipOpen, which plays the part of the user answering,
// or until the player closes it.
int32_t FakeOpenSkip() {
  gFiles.skipOpen = true;
  return gFiles.skipId = 3;
}
bool FakeSkipOpen(int32_t) { return gFiles.skipOpen; }
void FakeCloseSkip(int32_t) { gFiles.skipOpen = false; }
int32_t FakeSkipResult() { return gFiles.skipResult; }
const ChatPlayerOps kOps{FakeLoad,     FakeBusy,     FakeData,      FakeRelease,
                         FakeOpenSkip, FakeSkipOpen, FakeCloseSkip, FakeSkipResult};

// The end routine hands the two arguments of its interrupt to command 5.
int gEndRoutineCalls = 0;
uint64_t gEndRoutineArgs[2] = {};
uint64_t EndRoutineCommand(ScriptCall* c) {
  ++gEndRoutineCalls;
  gEndRoutineArgs[0] = script::commands::Arg(c, 0);
  gEndRoutineArgs[1] = script::commands::Arg(c, 1);
  return 0;
}

class SkitPlayerTest : public ::testing::Test {
 protected:
  SkitGuard g;
  void SetUp() override {
    TaskSystemInit();
    gFiles = Files{};
    std::vector<tools::SkitLineDesc> lines(2);
    lines[0].name = "Zandu";
    lines[1].name = "Quor";
    gFiles.pack = tools::WriteSkitPack(tools::WriteSkitSubtitles(lines), {});
    // The main loop only waits. The irq part passes the interrupt's two arguments to command 5,
    // where EndRoutineCommand records them.
    auto script = tools::AssembleCScript(R"(
      .interrupt irq
      loop:
        const 7 1
        calc pop
        push
        native 1 wait
        drop 8
        calc pop
        br loop
      irq:
        local 9 8 -32
        calc pop
        push
        local 9 8 -40
        calc pop
        push
        native 2 5
        drop 16
        calc pop
        end
    )");
    ASSERT_TRUE(script.ok());
    gFiles.script = script->bytes;
    script::RegisterCommand(5, EndRoutineCommand);
    gEndRoutineCalls = 0;
    // The fakes go in before ChatPlayerReset and any boot, because both reach files and windows
    // through these functions.
    SetChatPlayerOps(&kOps);
    Chat::SetChatMovieMaker([]() -> Chat::IChatMovieObject* { return new ScriptedMovie(); });
    ScriptedMovie::length = 20;
    ScriptedMovie::ready = true;
    ScriptedMovie::closes = 0;
    tools::SkitListDesc d;
    d.records = {SkitRecord("VC001", 11), SkitRecord("VC002", 12)};
    ASSERT_TRUE(g.Load(d));
    ChatPlayerReset();
    g.world.Set(F::ConfigSubtitles, 1);
    SetSystemFlag(kFlagGameRunning, 1);
  }
  void TearDown() override {
    // The player stops while the fakes are still in place, so the made-up handles 1 and 2 go to
    // FakeRelease and never to the engine's file handles.
    StopChatPlayer(false);
    SetChatPlayerOps(nullptr);
    Chat::SetChatMovieMaker(nullptr);
    script::ClearCommands();
  }
  // Runs the player's work task until it has gone (at most `limit` frames).
  int RunToEnd(int limit = 400) {
    // The limit keeps a skit that never ends from hanging the test; the count returned shows how
    // long the player lived.
    int n = 0;
    for (; n < limit && IsChatPlayerBusy(); ++n) TaskRunQueue(1);
    return n;
  }
};

TEST_F(SkitPlayerTest, PlaysToTheEndMarksSeenAndRunsTheEndRoutine) {
  // 0x30 is kChatBootCooldown with kChatBootRefresh, so seen marking and the end routine are both
  // left on.
  ASSERT_TRUE(BootChatPlayer("VC001", 0x30));
  EXPECT_TRUE(GetSystemFlag(kFlagSkit));
  EXPECT_EQ(GetControlLockCount(), 1);
  EXPECT_EQ(g.world.stops, 1);
  ASSERT_EQ(gFiles.opened.size(), 2u);
  EXPECT_EQ(gFiles.opened[0], "chat/VC001J.dat");
  EXPECT_FALSE(BootChatPlayer("VC002", 0));  // busy: false, nothing changes
  EXPECT_EQ(GetChatPlayer().label, "VC001");
  RunToEnd();
  EXPECT_FALSE(IsChatPlayerBusy());
  EXPECT_TRUE(IsChatSeen(11));
  EXPECT_EQ(gEndRoutineCalls, 1);
  EXPECT_EQ(GetChatPlayer().endRecord.seenNumber, 11);
  EXPECT_FALSE(GetSystemFlag(kFlagSkit));
  EXPECT_EQ(GetControlLockCount(), 0);
  // One release each for the pack and the script.
  EXPECT_EQ(gFiles.releases, 2);
  EXPECT_EQ(ScriptedMovie::closes, 1);
  // 0x10: the cooldown started (values 2 and 3 are 0 here: cooldown 0).
  EXPECT_EQ(GetChatEnv(1), 0);
}

TEST_F(SkitPlayerTest, NoticeStartRefreshesAndCoolsDown) {
  // Values 2 and 3 bound the cooldown, so value 1 is expected from 300 up to but not including
  // 600.
  SetChatEnv(2, 300);
  SetChatEnv(3, 600);
  tools::SkitListDesc d;
  d.records = {SkitRecord("VC001", 11), SkitRecord("VC002", 12)};
  d.schedule = {{0, 1000, {0, 1}}};
  ASSERT_TRUE(g.Load(d));
  RefreshChatList(true, false, false);
  ASSERT_STREQ(GetChatOfferLabel(0), "VC001");
  ASSERT_TRUE(BootChatPlayer("VC001", 0x30));
  RunToEnd();
  // Refreshed: the seen skit left the slots, the other is offered at once.
  EXPECT_STREQ(GetChatOfferLabel(GetChatOfferCursor()), "VC002");
  EXPECT_GE(GetChatEnv(1), 300);
  EXPECT_LT(GetChatEnv(1), 600);
  // Stopped from outside without refresh: the offer stays, the cooldown starts.
  SetChatEnv(1, 0);
  ASSERT_TRUE(BootChatPlayer("VC002", 0x30));
  // Stopped before the first work frame. The refresh flag is read only in step 3, so 0x20 has no
  // effect here, while the cooldown belongs to StopChatPlayer itself.
  StopChatPlayer(false);
  EXPECT_STREQ(GetChatOfferLabel(GetChatOfferCursor()), "VC002");
  EXPECT_GE(GetChatEnv(1), 300);
  // DLDELETE and DLUPDATE answer true and play nothing.
  EXPECT_TRUE(BootChatPlayer("dldelete", 0));
  // The lower-case label was accepted because BootChatPlayer compares these words without regard
  // to case.
  EXPECT_FALSE(IsChatPlayerBusy());
}

TEST_F(SkitPlayerTest, BootFlagCases) {
  EXPECT_FALSE(BootChatPlayer("NOPE", 0));
  SetChatSeen(11, true);
  // 0x4 on a seen skit: true, nothing loaded, no flag 21.
  EXPECT_TRUE(BootChatPlayer("VC001", 0x4));
  EXPECT_TRUE(gFiles.opened.empty());
  EXPECT_FALSE(GetSystemFlag(kFlagSkit));
  // A lock held at boot stays held after the skit.
  SetSystemFlag(kFlagControlLock, 1);
  ASSERT_TRUE(BootChatPlayer("VC002", 0x8 | 0x40));
  // Still 1 and not 2: the player found the lock set and took none of its own, so it must not drop
  // it at the end either.
  EXPECT_EQ(GetControlLockCount(), 1);
  RunToEnd();
  EXPECT_EQ(GetControlLockCount(), 1);
  EXPECT_FALSE(IsChatSeen(12));    // 0x40
  EXPECT_EQ(gEndRoutineCalls, 0);  // 0x8
  SetSystemFlag(kFlagControlLock, 0);
}

TEST_F(SkitPlayerTest, EventSkipEndsAReadySkitUnstarted) {
  SetSystemFlag(kFlagEventSkippable, 1);
  ASSERT_TRUE(BootChatPlayer("VC001", 0));
  // The start delay is still waited out; then step 1 is entered without Play and ends the skit on
  // its first frame.
  RunToEnd();
  EXPECT_TRUE(IsChatSeen(11));
  EXPECT_EQ(gEndRoutineCalls, 1);
  SetSystemFlag(kFlagEventSkippable, 0);
}

TEST_F(SkitPlayerTest, SkipQuestion) {
  // Long enough that the movie cannot finish by itself while the question is being tested.
  ScriptedMovie::length = 1000;
  ASSERT_TRUE(BootChatPlayer("VC001", 0));
  // Forty frames cover the 30 of the start delay, so the player is in step 1.
  for (int i = 0; i < 40; ++i) TaskRunQueue(1);
  ASSERT_EQ(GetChatPlayer().step, 1);
  g.world.Set(F::ActionPressed, 1, kChatPauseAction);
  TaskRunQueue(1);
  // The press is withdrawn after one frame; left set, it would open the question again as soon as
  // playback resumed.
  g.world.Set(F::ActionPressed, 0, kChatPauseAction);
  EXPECT_TRUE(GetSystemFlag(kFlagPaused));
  EXPECT_TRUE(GetChatPresenter().IsPaused());
  // Any answer but the first resumes and clears the pause.
  gFiles.skipOpen = false;
  gFiles.skipResult = 1;
  // The player finds the window gone on this frame, reads result 1 and resumes.
  TaskRunQueue(1);
  EXPECT_FALSE(GetSystemFlag(kFlagPaused));
  EXPECT_TRUE(GetChatPresenter().IsStatePlaying());
  // The first answer ends the skit: marked, end routine run.
  g.world.Set(F::ActionPressed, 1, kChatPauseAction);
  TaskRunQueue(1);
  g.world.Set(F::ActionPressed, 0, kChatPauseAction);
  gFiles.skipOpen = false;
  gFiles.skipResult = 0;
  RunToEnd();
  EXPECT_TRUE(IsChatSeen(11));
  EXPECT_EQ(gEndRoutineCalls, 1);
  // The end routine's interrupt: 9 and the record of the skit.
  EXPECT_EQ(gEndRoutineArgs[0], 9u);
  EXPECT_EQ(gEndRoutineArgs[1], uint64_t(reinterpret_cast<uintptr_t>(&GetChatPlayer().endRecord)));
  // Readable after the skit has ended because StopChatPlayer leaves gPlayer.label as it was, and
  // the record points into it.
  EXPECT_STREQ(GetChatPlayer().endRecord.label, "VC001");
  EXPECT_EQ(GetChatPlayer().endRecord.seenNumber, 11);
  EXPECT_FALSE(GetSystemFlag(kFlagPaused));
}

TEST_F(SkitPlayerTest, APresentationNeverReadyStopsAfterTheBoundUnmarked) {
  ScriptedMovie::ready = false;
  ASSERT_TRUE(BootChatPlayer("VC001", 0x30));
  // The limit is 350: the bound uses 300 frames, and the rest leaves room for the end routine and
  // the teardown.
  const int frames = RunToEnd(kChatReadyTimeout + 50);
  EXPECT_FALSE(IsChatPlayerBusy());
  EXPECT_GE(frames, kChatReadyTimeout);
  EXPECT_FALSE(IsChatSeen(11));
  EXPECT_FALSE(GetSystemFlag(kFlagSkit));
  EXPECT_EQ(GetControlLockCount(), 0);
  EXPECT_EQ(ScriptedMovie::closes, 1);  // the movie that never opened is closed too
  EXPECT_FALSE(GetChatPresenter().HoldsMovie());
  // Damaged subtitles: not loaded, so the same bound applies.
  ScriptedMovie::ready = true;
  // Thirty bytes of 0xFF take the place of the subtitle entry, while the pack around them stays
  // well formed.
  gFiles.pack = tools::WriteSkitPack(tools::Bytes(30, 0xFF), {});
  ASSERT_TRUE(BootChatPlayer("VC001", 0));
  RunToEnd(kChatReadyTimeout + 50);
  EXPECT_FALSE(IsChatPlayerBusy());
  EXPECT_FALSE(IsChatSeen(11));
}

TEST_F(SkitPlayerTest, LoadsStillBusyKeepThePlayerWaiting) {
  gFiles.packBusy = true;
  ASSERT_TRUE(BootChatPlayer("VC001", 0));
  // Runs 310 frames, past the bound of 300. The unready count starts only when both loads are
  // done, so a slow load does not end the skit.
  for (int i = 0; i < kChatReadyTimeout + 10; ++i) TaskRunQueue(1);
  EXPECT_TRUE(IsChatPlayerBusy());
  EXPECT_EQ(GetChatPlayer().step, 0);
  // The pack is still marked busy here: stopping must work in the middle of a load and clear the
  // skit flag as usual.
  StopChatPlayer(false);
  EXPECT_FALSE(IsChatPlayerBusy());
  EXPECT_FALSE(GetSystemFlag(kFlagSkit));
}

}  // namespace
