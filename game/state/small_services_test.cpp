// The small services of the game state: the agreement flag in the
// key-binding file, the system sound table, the movie-music gate and the
// pause overlay's frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/config.h"
#include "engine/sysflag.h"
#include "game/state/movie_sound_gate.h"
#include "game/state/pause_overlay.h"
#include "game/state/player_settings.h"
#include "game/state/system_sounds.h"

namespace {

namespace fs = std::filesystem;

// The flag lives in one process-wide atomic, so the test sets it to the opposite of the expected
// value before each read. A read that failed to store its result would then show up.
TEST(PlayerSettings, MissingKeyReadsNotAcceptedAndAcceptingWritesOn) {
  // The process id keeps test processes running side by side out of each other's directory, and
  // remove_all clears what an earlier run with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("kw_settings_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "keys.ini").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // reads it. The section exists but the key does not.
  std::ofstream(path) << "[PlayerSettings]\nOther=1\n";
  ConfigFile file(path, 13);
  file.Load();
  SetAgreementAccepted(true);
  EXPECT_FALSE(game::state::ReadPlayerSettingsFrom(file));
  EXPECT_FALSE(IsAgreementAccepted());
  SetAgreementAccepted(true);
  EXPECT_TRUE(game::state::WritePlayerSettingsTo(file));
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  EXPECT_NE(text.str().find("EULAPPaccepted = on"), std::string::npos) << text.str();
  // A second ConfigFile loads from disk, so the accepted value cannot come from the first object's
  // memory.
  ConfigFile again(path, 13);
  again.Load();
  SetAgreementAccepted(false);
  EXPECT_TRUE(game::state::ReadPlayerSettingsFrom(again));
  fs::remove_all(dir);
}

TEST(SystemSounds, TableHoldsTwentyFourLabels) {
  // This must run before InitSystemSounds, and it relies on no earlier test in the process having
  // made the table.
  EXPECT_EQ(GetSystemSoundLabel(0), nullptr);  // before the table is made
  InitSystemSounds();
  EXPECT_STREQ(GetSystemSoundLabel(0), "SE_DUMMY");
  EXPECT_STREQ(GetSystemSoundLabel(16), "SEL_KZ5_SYS_EQUIP03");
  EXPECT_STREQ(GetSystemSoundLabel(17), "SEL_KZ5_SYS_EQUIP02");
  EXPECT_STREQ(GetSystemSoundLabel(23), "SEL_KZ5_SYS_DARK");
  EXPECT_EQ(GetSystemSoundLabel(24), nullptr);
  EXPECT_EQ(GetSystemSoundLabel(-1), nullptr);
}

// "MUS_C07_MI" is one letter short of a listed name and must fail, so a shared beginning is not
// enough. Null counts as neither music nor movie.
TEST(MovieSoundGate, LabelsWithoutCase) {
  const struct {
    const char* text;
    bool music, movie;
  } cases[] = {{"MUS_C07_MIV", true, false},    {"mus_e19_last01_1", true, false},
               {"Mus_E20_Last02", true, false}, {"MUS_E19_LAST01_2", false, false},
               {"MUS_C07_MI", false, false},    {"i-13", false, true},
               {"I-15", false, false},          {nullptr, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsSpecialMusic(c.text), c.music) << (c.text ? c.text : "null");
    EXPECT_EQ(IsGatedMovieName(c.text), c.movie) << (c.text ? c.text : "null");
  }
}

TEST(MovieSoundGate, WaitTakesOpenReleasesAndTheWaitIsBounded) {
  // The gate is shared static state, so the test opens it first and leaves it open at the end.
  MovieSoundGate::Open();
  MovieSoundGate::Open();  // a free gate stays free
  EXPECT_FALSE(MovieSoundGate::IsHeld());
  EXPECT_TRUE(MovieSoundGate::Wait());
  EXPECT_TRUE(MovieSoundGate::IsHeld());
  // A release from another thread ends a wait.
  std::thread opener([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    MovieSoundGate::Open();
  });
  // The Wait above still holds the gate, so this call blocks until the opener runs. True means the
  // release ended it, not the limit.
  EXPECT_TRUE(MovieSoundGate::Wait());
  opener.join();
  // A holder that never releases: the wait ends at its limit and goes on.
  const uint32_t limit = MovieSoundGate::WaitLimit();
  MovieSoundGate::SetWaitLimit(30);
  EXPECT_FALSE(MovieSoundGate::Wait());
  EXPECT_TRUE(MovieSoundGate::IsHeld());
  // Putting the saved limit back keeps the short one from reaching later tests.
  MovieSoundGate::SetWaitLimit(limit);
  MovieSoundGate::Open();
}

TEST(PauseOverlay, PanelFromTheTenthPausedFrameFrozenUnderModal) {
  ResetSystemFlags();
  game::state::PauseOverlayState s;
  float alpha = -1.0f;
  SetSystemFlag(kFlagPaused, 1);
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(game::state::PauseOverlayFrame(&s, &alpha)) << i;
  ASSERT_TRUE(game::state::PauseOverlayFrame(&s, &alpha));
  EXPECT_NEAR(alpha, std::sin(0.05f), 1e-6);
  // A modal window: nothing drawn, the pulse holds.
  SetSystemFlag(kFlagModalWindow, 1);
  const game::state::PauseOverlayState frozen = s;
  EXPECT_FALSE(game::state::PauseOverlayFrame(&s, &alpha));
  EXPECT_EQ(s.counter, frozen.counter);
  EXPECT_EQ(s.phase, frozen.phase);
  SetSystemFlag(kFlagModalWindow, 0);
  // The next drawn frame gives sin(0.10), one step of 0.05 after the first, so the modal frame in
  // between did not advance the phase.
  ASSERT_TRUE(game::state::PauseOverlayFrame(&s, &alpha));
  EXPECT_NEAR(alpha, std::sin(0.10f), 1e-6);
  // Unpausing starts over.
  SetSystemFlag(kFlagPaused, 0);
  EXPECT_FALSE(game::state::PauseOverlayFrame(&s, &alpha));
  EXPECT_EQ(s.counter, 0);
  EXPECT_EQ(s.phase, 0.0f);
  ResetSystemFlags();
}

}  // namespace
