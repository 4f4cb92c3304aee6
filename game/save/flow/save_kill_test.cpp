// The save under SIGKILL: saving processes killed at random moments of a
// save, each followed by a fresh start that loads the slot.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "game/save/flow/save_flow.h"
#include "game/save/flow/save_flow_test_fixture.h"
#include "game/save/play_data_manager.h"
#include "platform/steam/steam_remote_storage.h"
#include "platform/win32/thread.h"

namespace {

using namespace save_flow_test;

// A save killed (SIGKILL) at a random moment, 200 times: each following
// start (a fresh process that lists the folder, scans the slots and loads
// through the load screen) finds either the file of the save before or the
// new one, whole, and no temporary file stays behind. Each round's saving
// process writes its round's marker through the save screen; the kill falls
// anywhere from the confirm to a little past the moment the write ended in
// the first round. The counts are printed.
TEST_F(SaveFlow, KilledSavesLeaveTheOldFileOrTheNew) {
  // Each child starts the storage's worker of its own: this process must
  // not have one (its own ctest run, or --kw_source naming this file).
  if (SaveStorageWorkerStarted())
    GTEST_SKIP() << "needs a process of its own: --kw_source=game/save/flow/save_kill_test.cpp";
  auto marker = [](int round) { return uint8_t(round % 251 + 1); };
  // A saving child: reports the confirm (byte 1) and the write's end (byte
  // 2) through `fd`, then waits to be killed.
  auto saver = [&](int round, int fd) {
    std::memset(gExtra, marker(round), sizeof gExtra);
    CMemoryCardAccess* a = GetMemoryCardAccess(1);
    a->Start(1);
    if (!RunTo(a, 8)) _exit(20);
    a->Select(0);
    if (!RunTo(a, 10) || !SaveGame()) _exit(21);
    const char confirm = 1, ended = 2;
    if (write(fd, &confirm, 1) != 1) _exit(22);
    a->Confirm();
    while (a->state() == 12) Step(a);
    while (GetSaveStorageState() != 0) Step(a);
    if (write(fd, &ended, 1) != 1) _exit(23);
    for (;;) platform::win32::Sleep(100);
  };
  // A starting child: its exit code is the marker it loaded, 0 when the
  // slot did not load whole.
  auto reader = [&] {
    platform::steam::SetRemoteStorageFolder(dir_.string());
    std::memset(gExtra, 0, sizeof gExtra);
    if (Load(0) != 16) _exit(0);
    LoadGame();
    for (uint8_t b : gExtra)
      if (b != gExtra[0]) _exit(0);
    _exit(gExtra[0]);
  };
  auto waitExit = [](pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  auto readByte = [](int fd) {
    char c = 0;
    return read(fd, &c, 1) == 1 ? int(c) : -1;
  };
  std::random_device device;
  const unsigned seed = device();
  std::mt19937 rng(seed);
  std::chrono::microseconds writeTime{0};
  uint8_t saved = 0;  // the marker of the file in the slot
  int older = 0, newer = 0, damaged = 0;
  constexpr int kRounds = 200;
  for (int round = 0; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipeFds[0]);
      saver(round, pipeFds[1]);
    }
    close(pipeFds[1]);
    ASSERT_EQ(readByte(pipeFds[0]), 1);
    const auto confirmed = Clock::now();
    if (round == 0) {
      // The first save is let finish: it sets the old file and the span of
      // a write.
      ASSERT_EQ(readByte(pipeFds[0]), 2);
      writeTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - confirmed);
    } else {
      std::uniform_int_distribution<int64_t> at(0, writeTime.count() * 5 / 4);
      std::this_thread::sleep_for(std::chrono::microseconds(at(rng)));
    }
    kill(pid, SIGKILL);
    waitExit(pid);
    close(pipeFds[0]);
    const pid_t start = fork();
    ASSERT_GE(start, 0);
    if (start == 0) reader();
    const int loaded = waitExit(start);
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path().extension(), "") << e.path();
    if (round == 0) {
      ASSERT_EQ(loaded, marker(0));
    } else if (loaded == saved) {
      ++older;
    } else if (loaded == marker(round)) {
      ++newer;
    } else {
      ++damaged;
      ADD_FAILURE() << "round " << round << ": the start loaded " << loaded;
    }
    if (loaded > 0) saved = uint8_t(loaded);
  }
  std::printf("killed saves: %d rounds (seed %u, a write %lld us): old file %d, new file %d, damaged %d\n", kRounds,
              seed, static_cast<long long>(writeTime.count()), older, newer, damaged);
  EXPECT_EQ(damaged, 0);
  EXPECT_EQ(older + newer, kRounds);
}

}  // namespace
