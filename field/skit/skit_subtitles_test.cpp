/*
 * Checks the subtitle data, the subtitle view, the presenter's defaults and the speaker names
 * without any real movie or font. The subtitle tests add cues to a fake movie, write an entry with
 * the tools writer, load it into ChatSubtitleData and drive ChatSubtitleView by frame numbers. A
 * fake measure replaces real text widths, so scales can be computed by hand. The measure, the text
 * language and the skit world are global state, so the fixture and SkitGuard set them before each
 * test that depends on them.
 */
#include "field/skit/skit_subtitles.h"

#include <gtest/gtest.h>

#include "engine/task.h"
#include "field/skit/skit_presenter.h"
#include "field/skit/skit_test_util.h"
#include "game/state/pc_status.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"

namespace {

// A movie with a cue table and nothing else.
class CueMovie : public Chat::IChatMovieObject {
 public:
  std::vector<Chat::SkitMovieCue> cues;
  void Add(int first, int last, int kind) {
    Chat::SkitMovieCue c{};
    c.index = int32_t(cues.size());
    c.firstFrame = first;
    c.lastFrame = last;
    c.value = kind;
    cues.push_back(c);
  }
  bool IsReady() override { return true; }
  // The pointer goes into the vector, so a later Add may move the cue away from under it. A test
  // adds its cues before it loads the data that uses them.
  Chat::SkitMovieCue* GetCue(int i) override { return &cues[size_t(i)]; }
  int GetCueCount() override { return int(cues.size()); }
};

std::vector<tools::SkitLineDesc> Lines(int n) {
  std::vector<tools::SkitLineDesc> lines(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    lines[size_t(i)].name = "N" + std::to_string(i);
    for (int k = 0; k < 11; ++k) lines[size_t(i)].texts[size_t(k)] = "L" + std::to_string(i) + "/" + std::to_string(k);
  }
  return lines;
}

float gWidth = 0;
// Name, colon and text all get the same width, so one value of gWidth tests both width limits at
// once.
float FakeMeasure(const CFontString& s) { return s.GetText().empty() ? 0.0f : gWidth; }

struct SubtitleFixture : ::testing::Test {
  CueMovie movie;
  ChatSubtitleView view;
  void SetUp() override {
    SetTextLanguage(1);
    ChatSubtitleView::SetMeasure(FakeMeasure);
    gWidth = 100;
  }
  void TearDown() override {
    // The view owns the data that Attach made with new, and Detach deletes it.
    view.Detach();
    ChatSubtitleView::SetMeasure(nullptr);
  }
  void Attach(int lines) {
    // These bytes die when Attach returns. The loaded lines outlive them because each line holds
    // its own strings.
    const tools::Bytes data = tools::WriteSkitSubtitles(Lines(lines));
    auto* sub = new Chat::ChatSubtitleData();
    sub->Load(&movie, data.data(), data.size());
    ASSERT_TRUE(sub->IsReady());
    view.Attach(sub);
  }
};

// The kind decides how many lines a cue uses up: kind 1 takes one, kind 3 two and kind 2 none. The
// counter holds the last line used, so it goes from -1 to 0, then to 2, and stays at 2 through the
// third cue.
TEST_F(SubtitleFixture, CuesOverThreeLines) {
  movie.Add(1, 39, 1);
  movie.Add(40, 94, 3);
  movie.Add(95, 120, 2);
  Attach(3);
  view.Update(1, 120);
  EXPECT_FALSE(view.Hidden());
  EXPECT_EQ(view.Text(0).GetText(), "L0/1");
  EXPECT_EQ(view.Name(0).GetText(), "N0");
  EXPECT_FALSE(view.IsRowVisible(1));
  view.Update(1, 120);  // a repeated frame changes nothing
  view.Update(39, 120);
  EXPECT_EQ(view.LineCounter(), 0);
  view.Update(40, 120);
  EXPECT_EQ(view.Text(0).GetText(), "L1/1");
  EXPECT_EQ(view.Text(1).GetText(), "L2/1");
  EXPECT_TRUE(view.IsRowVisible(1));
  EXPECT_FALSE(view.IsRowVisible(2));
  view.Update(95, 120);
  EXPECT_TRUE(view.Hidden());
  EXPECT_FALSE(view.IsRowVisible(1));
  // Frame 0 hides the rows and keeps the counter.
  view.Update(0, 120);
  EXPECT_TRUE(view.Hidden());
  EXPECT_EQ(view.LineCounter(), 2);
}

// The positions are in place after Attach, before the first Update; the text rows lie at y 528,
// 600 and 672. A string wider than its limit is squeezed in x only: 844 / 1000 = 0.844 for the
// text and 202 / 1000 = 0.202 for the name.
TEST_F(SubtitleFixture, RowLayoutAndFitting) {
  movie.Add(1, 10, 4);
  movie.Add(11, 20, 1);
  Attach(5);
  for (int r = 0; r < 3; ++r) {
    EXPECT_FLOAT_EQ(view.Name(r).posX, 110);
    EXPECT_FLOAT_EQ(view.Colon(r).posX, 312.5f);
    EXPECT_FLOAT_EQ(view.Text(r).posX, 340);
    EXPECT_FLOAT_EQ(view.Text(r).posY, 528 + 72 * r);
    EXPECT_EQ(view.Colon(r).GetText(), ":");
  }
  gWidth = 1000;
  view.Update(1, 20);
  EXPECT_TRUE(view.IsRowVisible(2));
  EXPECT_NEAR(view.Text(0).scaleX, 0.844f, 1e-6);
  EXPECT_NEAR(view.Name(0).scaleX, 0.202f, 1e-6);
  EXPECT_FLOAT_EQ(view.Text(0).scaleY, 1);
  // A one-line cue after a three-line one: row 0 only.
  gWidth = 100;
  view.Update(11, 20);
  EXPECT_EQ(view.Text(0).GetText(), "L3/1");
  EXPECT_FLOAT_EQ(view.Text(0).scaleX, 1);
  EXPECT_FALSE(view.IsRowVisible(1));
  EXPECT_FALSE(view.IsRowVisible(2));
}

TEST_F(SubtitleFixture, DamagedDataIsNotLoaded) {
  const tools::Bytes good = tools::WriteSkitSubtitles(Lines(2));
  struct Case {
    size_t at;
    uint32_t value;
  };
  // Each case overwrites one 32-bit word of a good entry: the first three in the 24-byte header,
  // the last two in the first line's record. One bad word must refuse the whole entry.
  for (Case c : {Case{12, 3}, Case{16, 0xFFFFFFF0}, Case{20, 0xFFFFFF}, Case{24, 0x100000}, Case{24 + 8 * 5, 999}}) {
    tools::Bytes bad = good;
    base::StoreU32LE(bad.data() + c.at, c.value);
    Chat::ChatSubtitleData sub;
    sub.Load(&movie, bad.data(), bad.size());
    EXPECT_FALSE(sub.IsReady()) << c.at;
  }
  // The last text without its terminator.
  tools::Bytes cut(good.begin(), good.end() - 1);
  Chat::ChatSubtitleData sub;
  sub.Load(&movie, cut.data(), cut.size());
  EXPECT_FALSE(sub.IsReady());
  // Every shorter prefix must be refused, from no bytes at all and a partial header up to one byte
  // less than the full entry.
  for (size_t n = 0; n < good.size(); ++n) {
    Chat::ChatSubtitleData part;
    part.Load(&movie, good.data(), n);
    EXPECT_FALSE(part.IsReady()) << n;
  }
  // Cue indexes are checked.
  movie.Add(1, 2, 1);
  Chat::ChatSubtitleData ok;
  ok.Load(&movie, good.data(), good.size());
  ok.SetCueShown(5);
  ok.SetCueShown(-1);
  EXPECT_FALSE(ok.IsCueShown(5));
  // Languages run from 0 to 10, so 11 is the first one outside. Likewise the single cue has index
  // 0, and cue 1 answers -1.
  EXPECT_EQ(ok.GetLineText(0, 11), nullptr);
  EXPECT_EQ(ok.GetCueFirstFrame(1), -1);
}

TEST(SkitPresenter, NoMovieAndRates) {
  ChatPresenter p;
  EXPECT_TRUE(p.IsFinished());
  EXPECT_FLOAT_EQ(p.GetRate(), 1.0f);
  EXPECT_FALSE(p.IsReady());
  // A negative rate is refused and the stored 1.0 stays.
  p.SetRate(-1.0f);
  EXPECT_FLOAT_EQ(p.StoredRate(), 1.0f);
  p.SetRate(0.5f);
  EXPECT_FLOAT_EQ(p.StoredRate(), 0.5f);
  EXPECT_EQ(p.GetLayer(4), 0);
  // Index 4 takes no value: it reads 0 both before and after the call.
  p.SetLayer(4, 1);
  EXPECT_EQ(p.GetLayer(4), 0);
  EXPECT_EQ(p.GetLayer(2), 1);
  Chat::IChatMovieObject none;
  EXPECT_TRUE(none.IsFinished());
  EXPECT_EQ(none.GetWidth(), 1);
  EXPECT_EQ(none.GetCue(0), nullptr);
}

// Without its files (here without a device as well) the skit movie is not
// ready, stands still and counts as finished; Close empties the label and
// leaves the deletion to the task after present.
TEST(SkitPresenter, MovieWithoutItsFilesIsNotReady) {
  TaskSystemInit();
  Chat::SetSkitMovieLabel("VC001");
  Chat::IChatMovieObject* m = Chat::MakeChatMovieObject();
  EXPECT_FALSE(m->IsReady());
  Chat::OpenChatMovie(m, 3);
  EXPECT_FALSE(m->IsReady());
  m->Play();
  m->Update(1);
  EXPECT_EQ(m->GetFrame(), 0);
  EXPECT_TRUE(m->IsFinished());
  EXPECT_EQ(m->GetCueCount(), 0);
  EXPECT_EQ(m->GetCue(0), nullptr);
  m->Close();
  EXPECT_EQ(Chat::GetSkitMovieLabel(), "");
  // Close has handed over the deletion, so the test neither deletes m nor touches it again.
  TaskRunQueue(5);
  TaskRunQueue(5);
}

}  // namespace

namespace {

// The window includes both ends: progress 10 and 20 give the window's text, while 9 and 21 give
// the display name. From 30 on the last name is used.
TEST(SkitSpeakerNames, CharacterTwoByTheNameWindow) {
  SkitGuard g;
  GameDataReset();
  AddText(10132, "W", "Window name");
  AddText(20027, "S", "Someone");
  SetChatEnv(5, 10);
  SetChatEnv(6, 20);
  SetChatEnv(7, 30);
  ASSERT_NE(GetGameData().GetPCStatus(2), nullptr);
  const std::string display = GetGameData().GetPCStatus(2)->GetDisplayName();
  const std::string second = GetGameData().GetPCStatus(2)->GetLastName();
  struct Case {
    int64_t progress;
    std::string want;
  };
  for (const Case& c :
       {Case{9, display}, Case{10, "Window name"}, Case{20, "Window name"}, Case{21, display}, Case{30, second}}) {
    g.world.Set(ChatFact::StoryProgress, c.progress);
    EXPECT_EQ(ChatSpeakerName(2), c.want) << c.progress;
  }
  EXPECT_EQ(ChatSpeakerName(255), "Someone");
  // Progress is still 30 here, yet character 3 keeps the display name: the window and the second
  // name concern character 2 alone.
  EXPECT_EQ(ChatSpeakerName(3), GetGameData().GetPCStatus(3)->GetDisplayName());
}

}  // namespace
