// The sound theater models' test harness: the demo list loaded from memory
// with its voice entry open, the texts in a fake dictionary, and a game
// sound that records the calls and plays until the test ends a sound.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "menu/book/sound_theater.h"
#include "menu/facade/menu_if_system.h"
#include "menu/facade/menu_if_test_state.h"
#include "testsupport/temp_dir.h"
#include "tools/sound_theater_writer.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"

namespace theater_test {

// What the fake sound was told and what it claims to be playing. The flags change only through the
// hooks or the test, so a sound plays on until one of them ends it.
struct Sound {
  std::vector<std::string> log;
  bool music = false;
  std::string musicLabel;
  bool voice = false;
};
// A static inside an inline function is one object for the whole program, so the hooks, which
// capture nothing, and the tests share the same record.
inline Sound& Heard() {
  static Sound s;
  return s;
}

// Starts from an empty record, so nothing heard in an earlier test remains.
inline void InstallSound() {
  Heard() = Sound{};
  SoundTheaterSound s;
  s.playMusic = [](const char* label, int32_t, float) {
    Heard().log.push_back(std::string("music ") + label);
    Heard().music = true;
    Heard().musicLabel = label;
    return true;
  };
  // A faded start is logged just like a plain one; a test cannot tell them apart.
  s.playMusicFade = s.playMusic;
  s.stopMusic = [](int32_t) {
    Heard().log.push_back("stop music");
    Heard().music = false;
  };
  // Stopping everything changes the flag but writes no log entry, unlike stopMusic. The same holds
  // for stopAllVoices against stopVoice.
  s.stopAllMusic = [](int32_t) { Heard().music = false; };
  s.pauseMusic = [] { Heard().log.push_back("pause"); };
  s.resumeMusic = [] { Heard().log.push_back("resume"); };
  s.setMusicVolume = [](float, int32_t) { return true; };
  s.isMusicPlaying = [] { return Heard().music; };
  // The label outlives a stop, so this can be true while isMusicPlaying is false.
  s.isMusicLabel = [](const char* label) { return Heard().musicLabel == label; };
  s.isMusicPaused = [] { return false; };
  s.changeVoicePack = [](int32_t, int32_t, int32_t, const char*) { return true; };
  s.playVoice = [](uint32_t, const char* label, uint32_t) {
    Heard().log.push_back(std::string("voice ") + label);
    Heard().voice = true;
    return true;
  };
  s.stopVoice = [](uint32_t) {
    Heard().log.push_back("stop voice");
    Heard().voice = false;
    return true;
  };
  s.stopAllVoices = [] { Heard().voice = false; };
  // The key is ignored: one flag answers for every voice.
  s.isVoicePlaying = [](uint32_t) { return Heard().voice; };
  s.isVoiceKeyInUse = [](uint32_t) { return Heard().voice; };
  SetSoundTheaterSound(s);
}

// Python's slicing of a UTF-8 name: the first n characters.
inline std::string PythonSlice(const std::string& text, int n) {
  // The name travels in a file, so its quotes or other special characters never reach the shell.
  // The slice counts code points, not bytes: two characters of a name starting with a two-byte
  // letter and a digit are three bytes.
  testsupport::TempDir folder("kw_theater_cut_");
  const std::string path = folder.Path("name.txt");
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  const std::string command =
      "python3 -c \"import sys; sys.stdout.buffer.write(open(sys.argv[1], encoding='utf-8')"
      ".read()[:" +
      std::to_string(n) + "].encode())\" '" + path + "'";
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  size_t got;
  while (p && (got = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, got);
  // Waits for Python and fails the test if it ended with an error, such as a name that is not
  // valid UTF-8.
  if (p) EXPECT_EQ(pclose(p), 0);
  return out;
}

// Gives each test a loaded demo list, an empty program and a fresh sound record, and takes them
// down again so that tests do not depend on their order.
class TheaterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTextLanguage(1);
    InstallSound();
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    for (uint32_t id : {30613u, 30614u, 30615u, 30616u, 30627u, 30628u, 30631u}) {
      // Each text is stored as the facade state gives it, so tests can compare what is drawn with
      // state.TextOf(id).
      const std::string text = state.TextOf(id);
      SetText(id, text.c_str(), text.c_str());
    }
    // The voice entry (character 1's arts 5) is open.
    GetGameData().GetPCStatus(1)->SetArtsUseCount(5, 1);
    MenuIF::SoundTheaterClearSave();
    LoadList(tools::DemoSoundTheaterList());
  }
  void TearDown() override {
    SoundTheaterUnload();
    SetSoundTheaterSound({});
    MenuIF::SoundTheaterClearSave();
    DeleteStringDic();
  }
  // The strings are the demo's whatever list is passed in. A test may call this again to replace
  // the list SetUp loaded.
  void LoadList(const tools::SoundTheaterListDesc& desc) {
    const tools::Bytes pack =
        tools::WriteSoundTheaterPack(tools::WriteSoundTheaterList(desc), tools::DemoSoundTheaterStrings());
    ASSERT_TRUE(SoundTheaterLoadPack(pack.data(), pack.size()).ok()) << SoundTheaterLastError();
  }
  menu_if_test::FacadeState state{1, 2, 3};
};

}  // namespace theater_test
