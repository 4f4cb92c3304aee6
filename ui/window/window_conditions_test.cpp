// The lip-sync conditions 7 and 8 asked through the motion system of a real
// character (motion libraries and definitions made by the writers) that
// speaks in a talk window opened by `message_window`.
#include "ui/window/window_conditions.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "engine/crt.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "tools/chara_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"
#include "ui/window/window_commands.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_block.h"
#include "ui/window/window_text_test_util.h"

namespace {

using script::commands::test::Ptr;

constexpr int32_t kPerson = 5;
constexpr uint32_t kSeed = 4242;

// The game's C run-time generator, stepped beside the one the conditions draw
// from, so the test knows each draw.
class RandMirror {
 public:
  explicit RandMirror(uint32_t seed) : state_(seed) {}
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return int((state_ >> 16) & 0x7FFF);
  }

 private:
  uint32_t state_;
};

struct VoiceState {
  bool playing = false;
  uint32_t key = 0;
};
VoiceState& Voice() {
  static VoiceState v;
  return v;
}

tools::Bytes Clip(float lengthMs) {
  tools::ClipImage c;
  c.length = lengthMs;
  return tools::WriteMotionClip(c);
}

class MouthConditions : public window_test::TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    script::ClearCommands();
    ui::window::RegisterWindowCommands();
    InitMotionLibraryPool();
    ClearMotionDefinesAndScripts();
    // The motion system asks conditions 7 and 8 as start-up installs them.
    CharaServiceHooks hooks;
    hooks.condition[7] = [](CharaHandle c, float x) { return WindowMouthCondition7(7, c, x); };
    hooks.condition[8] = [](CharaHandle c, float x) { return WindowMouthCondition8(8, c, x); };
    SetCharaServiceHooks(hooks);
    InitCharaPool();
    pack_ = tools::WriteMotionLibraryPack({{"pc/IDLE", Clip(1000)}, {"pc/TALK", Clip(1000)}});
    ASSERT_TRUE(MotionLibraryCreateFromPack(&library_, pack_.data(), pack_.size()));
    defines_ =
        tools::WriteMotionDefines({{"PC",
                                    {{"IDLE", {{"%s/IDLE", "pc", {}}}},
                                     {"TALK", {{"%s/TALK", "pc", {{4, 5}}}}}}}});  // parameter 4: played on layer 5
    ASSERT_TRUE(LoadMotionDefinesFromMemory(defines_.data(), defines_.size()).ok());
    ASSERT_TRUE(CreateChara(&chara_, kPerson));
    ASSERT_TRUE(SetCharaMotionDefine(&chara_, 0, "PC"));
    ASSERT_TRUE(PlayMotion(Motion(), "IDLE", 0, 0));
    Voice() = {};
    ui::window::WindowSoundHooks sound;
    sound.charaVoicePlaying = [](uint64_t) { return Voice().playing; };
    sound.charaVoiceLabelKey = [](uint64_t, uint32_t* key) {
      *key = Voice().key;
      return true;
    };
    sound.voicePrepare = [](uint64_t, const char*) { return true; };
    sound.voiceReady = [](uint64_t) { return true; };
    ui::window::SetWindowSoundHooks(sound);
  }
  void TearDown() override {
    GetWindowManager().DestroyAllWindows();
    ui::window::SetWindowSoundHooks({});
    InitCharaPool();
    MotionLibraryRelease(&library_);
    ClearMotionDefinesAndScripts();
    SetCharaServiceHooks({});
    script::ClearCommands();
    TextFixture::TearDown();
  }
  MotionController* Motion() { return GetCharaMotionController(&chara_); }
  // `message_window` (id 1, balloon frame) spoken by the character.
  CWindowBase* Open(const char* line) {
    std::vector<uint64_t> args = {1, 0, 4, 0, 0, uint64_t(kPerson), Ptr("N"), Ptr(line)};
    ScriptCall c;
    c.id = script::CommandId("message_window");
    c.argc = int32_t(args.size());
    c.args = args.data();
    script::CallCommand(&c);
    CWindowBase* w = GetWindowManager().GetWindowById(1);
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(w ? w->GetChara() : 0, chara_);
    return w;
  }
  bool Ask(int kind, float x) { return EvaluateMotionCondition(kind, chara_, x); }

  window_test::FakeInput input_;
  window_test::ManagerGuard guard_;
  tools::Bytes pack_, defines_;
  MotionLibraryHandle library_ = 0;
  CharaHandle chara_ = 0;
};

// Without voice the mouth moves once at the page's start and then whenever
// the reading time left is a multiple of the period drawn for the frame.
TEST_F(MouthConditions, UnvoicedMouthFollowsTheDrawnPeriod) {
  for (const auto& [kind, base] : {std::pair{7, 40}, std::pair{8, 28}}) {
    SCOPED_TRACE(kind);
    CWindowBase* w = Open("AB");
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->HasVoice());
    engine::srand(kSeed);
    RandMirror draws(kSeed);
    int late = 0;
    for (int frame = 0; frame < 80; ++frame) {
      GetWindowManager().UpdateWindows();
      ASSERT_EQ(GetWindowManager().GetWindowById(1), w);
      const int period = base + draws.Next() % 10;
      const CFontString::Size size = w->GetTextObject(0)->GetSize();
      const int remaining = GetReadingFrames(size.width, size.height) - (w->GetPageFrames() + 20);
      const int before = w->GetMouthCounter();
      const bool want = before != INT_MAX && (before == 0 || (remaining >= 0 && remaining % period == 0));
      ASSERT_EQ(Ask(kind, 0.0f), want) << "frame " << frame << ", page frames " << w->GetPageFrames();
      EXPECT_EQ(w->GetMouthCounter(), before + (want ? 1 : 0));
      late += want && before > 0;
    }
    EXPECT_GE(late, 1);  // moves after the first one
    // A motion on layer 5 keeps the mouth; the frame's draw is still taken.
    w->SetMouthCounter(0);
    ASSERT_TRUE(PlayMotion(Motion(), "TALK", 0, 0));
    ASSERT_EQ(GetMotionLayerFlags(Motion(), 5) & 1, 1u);
    EXPECT_FALSE(Ask(kind, 0.0f));
    draws.Next();
    EXPECT_EQ(w->GetMouthCounter(), 0);
    EXPECT_EQ(engine::rand(), draws.Next());
    ASSERT_TRUE(StopMotionLayer(Motion(), 5));
    EXPECT_TRUE(Ask(kind, 0.0f));
    // INT_MAX (the text has ended) stops the mouth.
    w->SetMouthCounter(INT_MAX);
    EXPECT_FALSE(Ask(kind, 0.0f));
    GetWindowManager().DestroyAllWindows();
  }
}

// With voice: one draw is dropped on every ask; the mouth follows the voice's
// label (1 for condition 7, 2 or 3 for condition 8), and a label that stays
// holds the shape for 60, 15 or 5 frames drawn by rand() % 3.
TEST_F(MouthConditions, VoicedMouthFollowsTheLabelAndHolds) {
  static constexpr float kHolds[3] = {60.0f, 15.0f, 5.0f};
  CWindowBase* w = Open("\x09(VO_A)AB");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->HasVoice());
  Voice().playing = true;
  Voice().key = 1;
  for (int i = 0; i < 10 && w->GetMouthLabelKey() != 1; ++i) GetWindowManager().UpdateWindows();
  ASSERT_EQ(w->GetMouthLabelKey(), 1u);  // the voice started on this frame
  engine::srand(kSeed);
  RandMirror draws(kSeed);
  EXPECT_FALSE(Ask(8, 60.0f));  // label 1 is condition 7's
  draws.Next();
  EXPECT_TRUE(Ask(7, 60.0f));  // a new label moves the mouth at once
  draws.Next();
  EXPECT_EQ(w->GetMouthCounter(), 1);

  // The label stays: nothing until the same-frames counter passes the voice
  // interval; then a hold time is drawn, and only a record with that time
  // moves the mouth.
  const int interval = w->GetVoiceInterval();
  ASSERT_EQ(interval, 5);
  bool seen[3] = {};
  for (int round = 0; round < 8; ++round) {
    int quiet = 0;
    for (; quiet < 20; ++quiet) {
      GetWindowManager().UpdateWindows();
      if (w->GetMouthSameFrames() > interval) break;
      EXPECT_FALSE(Ask(7, 60.0f));
      draws.Next();
    }
    if (round > 0) EXPECT_EQ(quiet, interval);
    RandMirror peek = draws;
    peek.Next();
    const int pick = peek.Next() % 3;
    const int counter = w->GetMouthCounter();
    if (round == 0) {
      EXPECT_TRUE(Ask(7, kHolds[pick]));  // the record of the drawn time moves at once
      draws = peek;
    } else {
      EXPECT_FALSE(Ask(7, -1.0f));  // another time: the hold is pending
      draws = peek;
      EXPECT_TRUE(w->GetFlag(5));
      EXPECT_FALSE(Ask(7, kHolds[(pick + 1) % 3]));
      draws.Next();
      EXPECT_EQ(w->GetMouthCounter(), counter);
      EXPECT_TRUE(Ask(7, kHolds[pick]));
      draws.Next();
    }
    EXPECT_EQ(w->GetMouthHoldTime(), kHolds[pick]);
    EXPECT_FALSE(w->GetFlag(5));
    EXPECT_EQ(w->GetMouthCounter(), counter + 1);
    seen[pick] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  EXPECT_EQ(engine::rand(), draws.Next());  // exactly the draws the steps take

  // Condition 8 takes labels 2 and 3.
  for (uint32_t key : {2u, 3u}) {
    Voice().key = key;
    GetWindowManager().UpdateWindows();
    EXPECT_FALSE(Ask(7, 60.0f)) << key;
    EXPECT_TRUE(Ask(8, 60.0f)) << key;
  }

  // A motion on layer 5 keeps the mouth while window flag 7 is on.
  Voice().key = 1;
  GetWindowManager().UpdateWindows();
  ASSERT_TRUE(PlayMotion(Motion(), "TALK", 0, 0));
  ASSERT_TRUE(w->GetFlag(7));  // from window-system setting 2
  EXPECT_FALSE(Ask(7, 60.0f));
  w->SetFlag(7, false);
  EXPECT_TRUE(Ask(7, 60.0f));
  // INT_MAX stops the mouth; a voice that does not play does not move it.
  Voice().key = 2;
  GetWindowManager().UpdateWindows();
  w->SetMouthCounter(INT_MAX);
  EXPECT_FALSE(Ask(8, 60.0f));
  w->SetMouthCounter(0);
  Voice().playing = false;
  EXPECT_FALSE(Ask(8, 60.0f));
}

// What has no speaking window, no motion or no longer lives says no.
TEST_F(MouthConditions, NoWindowNoMotionOrReleasedCharacter) {
  EXPECT_FALSE(Ask(7, 0.0f));  // no window
  CWindowBase* w = Open("AB");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Ask(7, 0.0f));
  w->SetMouthCounter(0);
  w->SetLipSyncOn(false);  // frame kind 3 windows
  EXPECT_FALSE(Ask(7, 0.0f));
  w->SetLipSyncOn(true);
  w->SetActive(false);
  EXPECT_FALSE(Ask(8, 0.0f));
  w->SetActive(true);
  UnloadMotionFile(Motion());
  ASSERT_EQ(Motion(), nullptr);
  EXPECT_FALSE(WindowMouthCondition7(7, chara_, 0.0f));
  ASSERT_TRUE(SetCharaMotionDefine(&chara_, 0, "PC"));
  EXPECT_TRUE(WindowMouthCondition7(7, chara_, 0.0f));
  // A released speaker's handle finds its old window no more.
  const CharaHandle old = chara_;
  w->SetMouthCounter(0);
  ASSERT_EQ(GetWindowManager().FindWindowByCharaHandle(old), w);
  ReleaseChara(&chara_, true);
  EXPECT_EQ(GetWindowManager().FindWindowByCharaHandle(old), nullptr);
  EXPECT_EQ(GetWindowManager().FindWindowByChara(old), -1);
  EXPECT_FALSE(WindowMouthCondition7(7, old, 0.0f));
  EXPECT_FALSE(WindowMouthCondition8(8, old, 0.0f));
}

}  // namespace
