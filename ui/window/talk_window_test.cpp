#include "ui/window/talk_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sysflag.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_style.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_test_util.h"

namespace {

using window_test::Input;

class TalkWindowTest : public window_test::TextFixture {
 protected:
  void TearDown() override {
    ui::window::SetWindowSoundHooks({});
    SetSystemFlag(kFlagEventSkippable, 0);
    TextFixture::TearDown();
  }
  // A talk window on the system frame (it opens in two updates).
  static std::unique_ptr<CWindowTalk> Make(uint32_t flags, const char* line, const char* name = "", int wait = 0) {
    auto w = window_test::MakeFramedKind<CWindowTalk>(flags);
    w->GetTextObject(0)->revealWait = wait;
    w->SetString(0, line, 0, true, false);
    w->SetString(1, name, 0, true, false);
    w->RestartVoice();
    return w;
  }
  // Updates until the window finishes (or `limit` updates), pressing
  // confirm on every update; returns the advances seen.
  static int RunToEnd(CWindowTalk* w, int limit = 400) {
    Input().pressed = {CWindowBase::kActionConfirm};
    int advances = 0;
    for (int i = 0; i < limit && !w->IsFinished(); ++i) {
      const bool before = w->IsAdvanced();
      w->Update();
      advances += !before && w->IsAdvanced() ? 1 : 0;
    }
    Input().pressed.clear();
    return advances;
  }
  window_test::FakeInput input_;
};

TEST(TalkWindowReading, FramesByPageSize) {
  const struct {
    float w, h;
    int frames;
  } cases[] = {{150, 60, 100}, {10, 10, 90}, {0, 0, 90}, {1000, 1000, 320}, {300, 60, 200}};
  for (const auto& c : cases) {
    CFontString t;
    t.pageWidth = c.w;
    t.pageHeight = c.h;
    EXPECT_EQ(GetTextReadingFrames(t), c.frames) << c.w << " x " << c.h;
  }
}

TEST_F(TalkWindowTest, ThreePagesEndAfterThreeAdvancesAndCountThem) {
  SetMessageCounter(0, 0);
  auto w = Make(0,
                "AB\x0C"
                "CD\x0C"
                "EF");
  EXPECT_EQ(w->GetTextObject(0)->GetPageCount(), 3);
  EXPECT_EQ(RunToEnd(w.get()), 3);
  EXPECT_TRUE(w->IsFinished());
  EXPECT_EQ(w->GetTextObject(0)->pageNumber, 2);
  EXPECT_EQ(GetMessageCounter(0), 2);  // up 3, down 1 at the end
  EXPECT_EQ(w->GetPageFrames(), INT_MAX);
}

TEST_F(TalkWindowTest, AdvanceDelayByFlag) {
  const struct {
    uint32_t flags;
    int delay;
  } cases[] = {{0, 6}, {0x10000, 26}, {0x20000, 36}};
  for (const auto& c : cases) {
    auto w = Make(c.flags, "AB");
    for (int i = 0; i < 40 && !w->IsAdvanceArmed(); ++i) w->Update();
    ASSERT_TRUE(w->IsAdvanceArmed());
    EXPECT_EQ(w->GetAdvanceDelay(), c.delay) << std::hex << c.flags;
  }
}

TEST_F(TalkWindowTest, ReadingTimeAdvancesByItself) {
  auto w = Make(0x10000,
                "AB\x0C"
                "CD");
  int updates = 0;
  while (!w->IsAdvanced() && updates < 400) {
    w->Update();
    ++updates;
  }
  ASSERT_TRUE(w->IsAdvanced());
  EXPECT_EQ(w->GetTextObject(0)->pageNumber, 1);
  EXPECT_EQ(w->GetPageFrames(), 0);
  // Page frames must have passed the reading time (90 for a small page).
  EXPECT_GT(updates, 90);
}

TEST_F(TalkWindowTest, PressWhileRevealingCompletesAndRecentPressIsIgnored) {
  auto w = Make(0,
                "ABCDEF\x0C"
                "GH",
                "", 3);
  w->Update();
  w->Update();
  while (!w->IsTyping()) w->Update();
  Input().pressed = {CWindowBase::kActionConfirm};
  w->Update();  // completes the page at once
  Input().pressed.clear();
  EXPECT_FALSE(w->IsTyping());
  EXPECT_TRUE(w->IsTypingRecent());
  EXPECT_EQ(w->GetTextObject(0)->pageNumber, 0);
  Input().pressed = {CWindowBase::kActionConfirm};
  w->Update();  // within the ten steps after completion: ignored
  Input().pressed.clear();
  EXPECT_FALSE(w->IsAdvanced());
  EXPECT_EQ(w->GetTextObject(0)->pageNumber, 0);
  for (int i = 0; i < 30; ++i) w->Update();
  Input().pressed = {CWindowBase::kActionConfirm};
  w->Update();
  EXPECT_TRUE(w->IsAdvanced());
  EXPECT_EQ(w->GetTextObject(0)->pageNumber, 1);
}

std::vector<std::string>& Prepared() {
  static std::vector<std::string> labels;
  return labels;
}
bool gVoicePlaying = false;

TEST_F(TalkWindowTest, VoiceLabelsArePreparedInTextOrder) {
  Prepared().clear();
  ui::window::WindowSoundHooks h;
  h.voicePrepare = [](uint64_t, const char* label) {
    Prepared().push_back(label);
    return true;
  };
  h.voiceReady = [](uint64_t) { return true; };
  ui::window::SetWindowSoundHooks(h);
  auto w = Make(0,
                "\x09(VO_A)AB\x0C\x09(VO_B)CD\x0C"
                "EF");
  EXPECT_EQ(w->GetVoiceCount(), 2);
  EXPECT_EQ(w->GetVoiceState(), 1);
  RunToEnd(w.get());
  EXPECT_EQ(Prepared(), (std::vector<std::string>{"VO_A", "VO_B"}));
  EXPECT_EQ(w->GetVoiceState(), 7);
}

TEST_F(TalkWindowTest, RefusedVoiceEndsTheSequenceAndTheTextGoesOn) {
  ui::window::WindowSoundHooks h;
  h.voicePrepare = [](uint64_t, const char*) { return false; };
  ui::window::SetWindowSoundHooks(h);
  auto w = Make(0, "\x09(VO_A)AB");
  RunToEnd(w.get());
  EXPECT_EQ(w->GetVoiceCount(), 0);
  EXPECT_TRUE(w->IsFinished());
}

// A speaker's voice request as the window sees it through the hooks: each
// call logged with the key it was made for.
struct FakeVoice {
  std::vector<std::string> log;
  bool ready = false, playing = false;
  uint32_t mouth = 0;
  bool mouthValue = true;
};
FakeVoice& Voice() {
  static FakeVoice v;
  return v;
}
constexpr uint64_t kSpeaker = 42;

void InstallFakeVoice() {
  Voice() = FakeVoice{};
  ui::window::WindowSoundHooks h;
  h.voicePrepare = [](uint64_t chara, const char* label) {
    Voice().log.push_back("prepare " + std::string(label) + (chara == kSpeaker ? "" : " (other key)"));
    return true;
  };
  h.voiceReady = [](uint64_t chara) { return chara == kSpeaker && Voice().ready; };
  h.voiceStart = [](uint64_t chara) {
    Voice().log.push_back(chara == kSpeaker ? "start" : "start (other key)");
    Voice().playing = true;
    Voice().ready = false;
  };
  h.voiceStop = [](uint64_t chara) {
    Voice().log.push_back(chara == kSpeaker ? "stop" : "stop (other key)");
    Voice().playing = false;
  };
  h.charaVoicePlaying = [](uint64_t chara) { return chara == kSpeaker && Voice().playing; };
  h.charaVoiceLabelKey = [](uint64_t chara, uint32_t* key) {
    if (chara != kSpeaker || !Voice().playing || !Voice().mouthValue) return false;
    *key = Voice().mouth;
    return true;
  };
  ui::window::SetWindowSoundHooks(h);
}

// A page's voice is prepared, started once ready, followed by the mouth
// label while it plays, held for (talk flag 27) and stopped at the advance,
// after which the next label is prepared; the last page without a label of
// its own ends the sequence, and the window's release stops the request.
TEST_F(TalkWindowTest, VoiceStepsDriveTheSpeakersRequest) {
  InstallFakeVoice();
  FakeVoice& v = Voice();
  auto w = Make(0x20000,
                "\x09(VO_A)AB\x0C\x09(VO_B)CD\x0C"
                "EF");
  w->SetChara(kSpeaker);
  EXPECT_TRUE(w->IsVoicePending());
  w->Update();
  EXPECT_EQ(v.log, (std::vector<std::string>{"prepare VO_A"}));
  EXPECT_EQ(w->GetVoiceState(), 2);
  for (int i = 0; i < 5; ++i) w->Update();  // not ready: waits
  EXPECT_EQ(w->GetVoiceState(), 2);
  EXPECT_FALSE(w->GetFlag(4));
  EXPECT_EQ(w->GetPlayedIndex(), -1);
  v.ready = true;
  v.mouth = 2;
  w->Update();
  EXPECT_EQ(w->GetVoiceState(), 4);
  EXPECT_EQ(w->GetPlayedIndex(), 0);
  EXPECT_EQ(v.log.back(), "start");
  EXPECT_EQ(w->GetMouthLabelKey(), 2u);
  // The mouth follows the voice, a closed mouth (0) included; while the
  // voice has no value the key stays.
  const struct {
    uint32_t mouth;
    bool value;
    uint32_t key, previous;
  } mouths[] = {{1, true, 1, 2}, {0, true, 0, 1}, {3, false, 0, 1}, {3, true, 3, 0}};
  for (const auto& m : mouths) {
    v.mouth = m.mouth;
    v.mouthValue = m.value;
    w->Update();
    EXPECT_EQ(w->GetMouthLabelKey(), m.key) << m.mouth;
    EXPECT_EQ(w->GetPreviousMouthLabelKey(), m.previous) << m.mouth;
  }
  // Revealed, but the voice still plays: no advance.
  for (int i = 0; i < 80; ++i) w->Update();
  EXPECT_EQ(w->GetTextObject(0)->pageNumber, 0);
  EXPECT_EQ(v.log.size(), 2u);
  v.playing = false;  // the voice has ended
  for (int i = 0; i < 60 && !w->IsAdvanced(); ++i) w->Update();
  ASSERT_TRUE(w->IsAdvanced());
  EXPECT_EQ(w->GetTextObject(0)->pageNumber, 1);
  EXPECT_EQ(v.log, (std::vector<std::string>{"prepare VO_A", "start", "stop", "prepare VO_B"}));
  EXPECT_EQ(w->GetVoiceIndex(), 1);
  v.ready = true;
  w->Update();
  EXPECT_EQ(w->GetPlayedIndex(), 1);
  // A script advance while VO_B plays stops it; no label is left.
  w->SetFlag(20, true);
  for (int i = 0; i < 60 && w->GetTextObject(0)->pageNumber == 1; ++i) w->Update();
  EXPECT_EQ(w->GetTextObject(0)->pageNumber, 2);
  EXPECT_EQ(w->GetVoiceState(), 7);
  EXPECT_EQ(v.log, (std::vector<std::string>{"prepare VO_A", "start", "stop", "prepare VO_B", "start", "stop"}));
  w->SetFlag(20, true);
  for (int i = 0; i < 60 && !w->IsFinished(); ++i) w->Update();
  EXPECT_EQ(v.log.size(), 6u);  // the end stops nothing more
  w.reset();
  EXPECT_EQ(v.log.back(), "stop");  // the release frees the request
  EXPECT_EQ(v.log.size(), 7u);
}

// A playing voice stops on the player's advance, on an event skip and when
// the window goes away.
TEST_F(TalkWindowTest, PlayingVoiceStopsWhenTheWindowMovesOnOrGoes) {
  enum class Way { kConfirm, kEventSkip, kDestroy };
  for (Way way : {Way::kConfirm, Way::kEventSkip, Way::kDestroy}) {
    InstallFakeVoice();
    FakeVoice& v = Voice();
    v.ready = true;
    auto w = Make(0, "\x09(VO_A)AB");
    w->SetChara(kSpeaker);
    for (int i = 0; i < 30; ++i) w->Update();
    ASSERT_TRUE(v.playing);
    switch (way) {
      case Way::kConfirm: RunToEnd(w.get()); break;
      case Way::kEventSkip:
        SetSystemFlag(kFlagEventSkippable, 1);
        w->Update();
        SetSystemFlag(kFlagEventSkippable, 0);
        break;
      case Way::kDestroy: w.reset(); break;
    }
    EXPECT_FALSE(v.playing) << int(way);
    ASSERT_GE(v.log.size(), 3u);
    EXPECT_EQ(v.log[2], "stop") << int(way);
  }
}

TEST_F(TalkWindowTest, EventSkipFinishesAtOnceCountingPagesLeft) {
  SetMessageCounter(0, 0);
  auto w = Make(0,
                "AB\x0C"
                "CD\x0C"
                "EF");
  w->Update();
  SetSystemFlag(kFlagEventSkippable, 1);
  EXPECT_TRUE(w->Update());
  EXPECT_TRUE(w->IsFinished());
  EXPECT_EQ(GetMessageCounter(0), 2);
}

TEST_F(TalkWindowTest, NamePlateOnlyForANonEmptyName) {
  for (const char* name : {"", "NAME"}) {
    auto w = Make(0, "AB", name);
    for (int i = 0; i < 4; ++i) w->Update();
    window_test::StripRecorder rec;
    w->Draw();
    int plates = 0;
    for (const auto& s : rec.strips()) plates += s.vertices.size() == 8 ? 1 : 0;
    EXPECT_EQ(plates, name[0] ? 1 : 0) << name;
  }
  auto w = Make(0, "AB", "NAME");
  for (int i = 0; i < 4; ++i) w->Update();
  const float* plate = w->GetNamePlate();
  const float nameWidth = w->GetTextObject(1)->pageWidth;
  EXPECT_GT(nameWidth, 0);
  EXPECT_FLOAT_EQ(plate[3], nameWidth + 64);
  EXPECT_FLOAT_EQ(plate[4], w->GetTextObject(1)->pageHeight + 8);
}

TEST_F(TalkWindowTest, PageArrowAndVoiceMark) {
  ui::window::WindowSoundHooks h;
  h.charaVoicePlaying = [](uint64_t) { return gVoicePlaying; };
  ui::window::SetWindowSoundHooks(h);
  gVoicePlaying = false;
  auto w = Make(0,
                "AB\x0C"
                "CD");
  for (int i = 0; i < 4; ++i) w->Update();
  EXPECT_TRUE(w->GetPageIcon()->IsVisible());  // more pages follow: the arrow
  EXPECT_EQ(w->GetPageIcon()->GetKind(), 0);
  w->SetFlag(20, true);  // a script advance
  w->Update();
  for (int i = 0; i < 4; ++i) w->Update();
  EXPECT_EQ(w->GetTextObject(0)->pageNumber, 1);
  EXPECT_FALSE(w->GetPageIcon()->IsVisible());  // last page: no arrow
  gVoicePlaying = true;
  w->Update();
  EXPECT_TRUE(w->GetPageIcon()->IsVisible());  // the voice mark while the voice plays
  EXPECT_EQ(w->GetPageIcon()->GetKind(), 1);

  auto off = Make(0x40000,
                  "AB\x0C"
                  "CD");
  for (int i = 0; i < 6; ++i) off->Update();
  EXPECT_FALSE(off->GetPageIcon()->IsVisible());
  gVoicePlaying = false;
}

}  // namespace

namespace {

// The system talk window wears the speech balloon: it pops open, morphs to
// each new page and shrinks away after the last.
TEST_F(TalkWindowTest, BalloonTalkWindowPagesThroughAndCloses) {
  std::unique_ptr<CWindowBase> w = CreateSystemWindow(0, 0,
                                                      "AB\x0C"
                                                      "CD",
                                                      "NAME", nullptr);
  ASSERT_NE(w, nullptr);
  auto* talk = static_cast<CWindowTalk*>(w.get());
  bool sawShown = false, sawMorph = false;
  Input().pressed = {CWindowBase::kActionConfirm};
  for (int i = 0; i < 600 && !w->IsFinished(); ++i) {
    w->Update();
    const int state = w->GetStyle()->GetState();
    sawShown = sawShown || state == kStyleShown;
    sawMorph = sawMorph || (sawShown && state == kStyleOpening);
  }
  Input().pressed.clear();
  EXPECT_TRUE(w->IsFinished());
  EXPECT_TRUE(sawShown);
  EXPECT_TRUE(sawMorph);
  EXPECT_EQ(talk->GetTextObject(0)->pageNumber, 1);
}

}  // namespace
