// Kept vertices never go stale: a window changed between two frames posts
// the same strips as a window built afresh with the change, and a balloon
// changed between two updates has the matrix of a fresh balloon.
#include "ui/window/window_strip_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/window/info_window.h"
#include "ui/window/select_window.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_style.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_test_util.h"

namespace {

using Change = std::function<void(CWindowBase*)>;

constexpr const char* kList =
    "One\nTwo\nThree\x0C"
    "Four\nFive";

std::unique_ptr<CWindowBase> MakeWindow(bool select) {
  std::unique_ptr<CWindowBase> w;
  if (select) {
    w = window_test::MakeFramedKind<CWindowSelect>(0);
    w->SetString(0, kList, w->GetLanguage(), true, false);
    w->SetString(1, "Title", w->GetLanguage(), true, false);
  } else {
    w = window_test::MakeFramedKind<CWindowInfo>(0);
    w->SetString(0, "A notice\nof two lines.", w->GetLanguage(), true, false);
    w->SetString(1, "Notice", w->GetLanguage(), true, false);
  }
  return w;
}

// Runs frames of updates and draws; answers the strips of the last draw.
std::vector<window_test::RecordedStrip> RunFrames(CWindowBase* w, int frames) {
  window_test::StripRecorder recorder;
  for (int i = 0; i < frames; ++i) {
    window_test::Strips().clear();
    w->Update();
    w->Draw();
  }
  return recorder.strips();
}

void ExpectSameStrips(const std::vector<window_test::RecordedStrip>& got,
                      const std::vector<window_test::RecordedStrip>& want, const std::string& label) {
  ASSERT_EQ(got.size(), want.size()) << label;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].priority, want[i].priority) << label << " strip " << i;
    ASSERT_EQ(got[i].vertices.size(), want[i].vertices.size()) << label << " strip " << i;
    for (size_t k = 0; k < got[i].vertices.size(); ++k) {
      const SysPrimitiveVertex &a = got[i].vertices[k], &b = want[i].vertices[k];
      EXPECT_TRUE(a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color == b.color)
          << label << " strip " << i << " vertex " << k << ": " << a.x << "," << a.y << " want " << b.x << "," << b.y;
    }
  }
}

class StripCacheTest : public window_test::TextFixture {
 protected:
  window_test::FakeInput input_;
};

// Every kind of input of the kept strips: the frame's offset, flag 8 (the
// offset not applied), placement, size (a longer text), page, text, a
// replaced style and the draw priority.
TEST_F(StripCacheTest, ChangedWindowPostsWhatAFreshWindowPosts) {
  struct Case {
    const char* name;
    bool select;
    Change before;  // applied at creation on both windows
    Change change;  // applied between frames, or at creation on the fresh window
  };
  const Change none = [](CWindowBase*) {};
  const Case cases[] = {
      {"offset", true, none, [](CWindowBase* w) { w->SetOffsetXYZ(30, -20, 0); }},
      {"flag 8", false, [](CWindowBase* w) { w->SetOffsetXYZ(40, 10, 0); },
       [](CWindowBase* w) { w->GetStyle()->SetFlag(8, true); }},
      {"placement", true, none, [](CWindowBase* w) { w->GetStyle()->SetValue(3, 0); }},
      {"size", true, none,
       [](CWindowBase* w) { w->SetString(0, "A much longer first row\nTwo\nThree", w->GetLanguage(), true, false); }},
      {"page", true, none, [](CWindowBase* w) { w->SetSelect(1, 0); }},
      {"text", false, none,
       [](CWindowBase* w) { w->SetString(0, "One line\nand\nthree more\nlines", w->GetLanguage(), true, false); }},
      {"style", false, none,
       [](CWindowBase* w) {
         WindowStyleParams style;
         style.shape = 1;
         style.placement = 2;
         w->SetStyle(CreateWindowStyle(style).release());
       }},
      {"priority", true, none, [](CWindowBase* w) { w->SetValue(2, 40); }},
  };
  for (const Case& c : cases) {
    auto changed = MakeWindow(c.select);
    c.before(changed.get());
    const auto first = RunFrames(changed.get(), 60);
    ASSERT_FALSE(first.empty()) << c.name;
    c.change(changed.get());
    const auto got = RunFrames(changed.get(), 60);

    auto fresh = MakeWindow(c.select);
    c.before(fresh.get());
    c.change(fresh.get());
    const auto want = RunFrames(fresh.get(), 120);
    ExpectSameStrips(got, want, c.name);
  }
}

class BalloonMatrixTest : public ::testing::Test {
 protected:
  static std::unique_ptr<CEmotionalBalloon> Make(const Vec3& point) {
    BalloonParams params;
    params.kind = 2;
    params.flags = 0x4;
    params.x = point.x, params.y = point.y, params.z = point.z;
    return CreateBalloon(params);
  }
};

// Scale, screen offset and the distance-scale flag each rebuild the draw
// matrix.
TEST_F(BalloonMatrixTest, ChangedBalloonHasTheMatrixOfAFreshOne) {
  using BalloonChange = std::function<void(CEmotionalBalloon*)>;
  const struct {
    const char* name;
    BalloonChange change;
  } cases[] = {
      {"scale", [](CEmotionalBalloon* b) { b->SetScale(2.5f); }},
      {"screen offset",
       [](CEmotionalBalloon* b) {
         b->SetScreenOffset(Vec3{12, -7, 0});
       }},
      {"distance scale",
       [](CEmotionalBalloon* b) {
         b->SetScale(3.0f);
         b->Update();
         b->SetFlag(CEmotionalBalloon::kFlagDistanceScale, true);
       }},
  };
  const Vec3 point{300, 200, 1};
  for (const auto& c : cases) {
    auto changed = Make(point);
    changed->Update();
    c.change(changed.get());
    changed->Update();
    auto fresh = Make(point);
    c.change(fresh.get());
    fresh->Update();
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(changed->GetDrawMatrix().m[r][k], fresh->GetDrawMatrix().m[r][k]) << c.name << " " << r << k;
  }
}

}  // namespace
