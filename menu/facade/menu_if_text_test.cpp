// The menu text utilities against their rules and an independent count, and
// the sound theater's playlist over a fake theater: title stepping, the
// nearest track, a track's name and list line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "menu/book/sound_theater.h"
#include "menu/book/theater_playlist.h"
#include "menu/facade/facade_reads.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "tools/sound_theater_writer.h"
#include "ui/text/string_dic.h"

namespace {

#include "menu/facade/menu_if_anchor.inc"

using menu_if_test::FacadeState;

TEST(MenuText, HelpFallbackIsTheShiftJisTextDecoded) {
  EXPECT_STREQ(MenuIF::facade::kHelpFallback, kHelpFallbackAnchor);
}

TEST(MenuText, DisplayLengthMatchesAnIndependentCount) {
  EXPECT_EQ(TextDisplayLength("abc"), 4);
  // 128 for the code byte, plus the one extra.
  EXPECT_EQ(TextDisplayLength("\x0B"), 129);
  EXPECT_EQ(TextDisplayLength("\x04(BOK)"), 1 + 32 + 5);
  EXPECT_EQ(TextDisplayLength(""), 1);
  EXPECT_EQ(TextDisplayLength(nullptr), 1);
  EXPECT_EQ(TextDisplayLength("\xE3\x81"), 2);  // a cut sequence ends with the text
  for (const DisplayLengthCase& c : kDisplayLengthCases) EXPECT_EQ(TextDisplayLength(c.text), c.length) << c.text;
}

TEST(MenuText, PlainTextDropsCodesAndKeepsTheNameTagsFirstField) {
  // In the first row the code byte is erased, then "(Yuri,2)" gives way to the part before the
  // comma. In the last but two rows, two tags side by side show that the scan goes on after a
  // replaced argument.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\x04(Yuri,2)b", "aYurib"},
      {"a\x03(255,0,0)red\x03(0)x", "aredx"},
      {"line\none\x0Cpage", "lineonepage"},
      {"\x0B(12)slot", "slot"},
      {"\x04()x", "dummyx"},
      {"\x04(Solo)x", "Solox"},
      {"no paren\x03 here", "no paren here"},
      {"\x03(open", ""},  // an argument without its close runs to the end
      {"tab\tstays\x07", "tab\tstays\x07"},
      {"\xE3\x81\x82\x01(2)\xE3\x81\x84", "\xE3\x81\x82\xE3\x81\x84"},
      {"\x04(A,B)\x04(C,D)", "AC"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    PlainMenuText(&text);
    EXPECT_EQ(text, c.out) << c.in;
  }
  // A long name field is cut, never read past.
  std::string longTag = "\x04(" + std::string(3000, 'n') + ")z";
  PlainMenuText(&longTag);
  // The "z" shows that the whole argument was removed, including the part of the name beyond the
  // limit.
  EXPECT_EQ(longTag, std::string(1023, 'n') + "z");
  // Null must simply return.
  PlainMenuText(nullptr);
}

TEST(MenuText, ReplaceCountsAndRestartsAfterTheReplacement) {
  // The row that turns "a" into "aa" ends only because the search resumes behind the replacement,
  // and the row with an empty search text only because that case returns early.
  const struct {
    const char* in;
    const char* find;
    const char* with;
    int32_t count;
    const char* out;
  } cases[] = {
      {"aaaa", "a", "b", 2, "bbaa"}, {"aaaa", "a", "b", -1, "bbbb"}, {"aa", "a", "aa", -1, "aaaa"},
      {"abab", "ab", "", 1, "ab"},   {"xyz", "q", "r", -1, "xyz"},   {"abc", "", "z", -1, "abc"},
      {"aaa", "a", "b", 0, "aaa"},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    ReplaceInString(&text, c.find, c.with, c.count);
    EXPECT_EQ(text, c.out) << c.in << " " << c.find << " " << c.count;
  }
}

// A theater list of four titles (display texts 700 + title): entry 0 under
// title 0 with track 5 (text 805, speaker `work`, the quoted-name bit
// `entry12`), entry 1 under title 2 and entry 2 naming a title past the
// list; a playlist builder that lists tracks 10, 20 and 30 (plus the
// title) for every title.
struct FakeTheater {
  // Static because the builder lambda captures nothing and so cannot reach a member of the object.
  static int32_t resets;
  FakeTheater(int32_t entry12 = 0, int32_t work = 0) {
    resets = 0;
    tools::SoundTheaterListDesc d;
    // Gives the titles text ids 700 to 703. The valid title indices are 0 to 3, so entry 2, which
    // names title 4, lies just outside.
    for (uint32_t t = 0; t < 4; ++t) d.titles.push_back({0, "T", int32_t(700 + t), 0, 0, 0, 0});
    // Any nonzero `entry12` is stored as flag 16, which makes field 12 of entry 0 read as nonzero
    // and turns the quoting on.
    d.entries = {{0, "E0", 0, 0, 0, "NULL", 0, uint32_t(entry12 ? 16 : 0), 0, 1, 0, 0, 0, 0, 0, 0},
                 {1, "E1", 2, 0, 0, "NULL", 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
                 {2, "E2", 4, 0, 0, "NULL", 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}};
    d.tracks = {{5, "S", "MUS_DEMO_A", 0, 805, 0, 0, 60, 0, work, 0, 0}};
    const tools::Bytes pack = tools::WriteSoundTheaterPack(tools::WriteSoundTheaterList(d), {});
    // EXPECT and not ASSERT: a fatal assertion returns from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(SoundTheaterLoadPack(pack.data(), pack.size()).ok());
    // The texts below need a dictionary; an empty one is installed only if none exists.
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    // 700 to 703 name the titles, 805 the track, and 900 is the text a test can pass as `work`.
    for (uint32_t id : {700u, 701u, 702u, 703u, 805u, 900u}) {
      const std::string text = "en:" + std::to_string(id);
      SetText(id, text.c_str(), text.c_str());
    }
    menu::book::SetTheaterPlaylistBuilder([](TheaterPlaylist* p, int32_t title) {
      ++resets;
      const int32_t tracks[] = {10, 20, 30};
      for (int32_t i = 0; i < 3; ++i) {
        p->entries[i].title = title;
        // The ids move with the title, so title 2 lists 12, 22 and 32 and a test can tell which
        // title was built. The names stay the same for each title.
        p->entries[i].track = tracks[i] + title;
        std::snprintf(p->entries[i].name, sizeof p->entries[i].name, "t%d", tracks[i]);
      }
      p->count = 3;
      return true;
    });
  }
  // Builder, theater and dictionary are global, so they are taken down here; otherwise a later
  // test that expects no theater would find this one.
  ~FakeTheater() {
    menu::book::SetTheaterPlaylistBuilder(nullptr);
    SoundTheaterUnload();
    DeleteStringDic();
  }
};
int32_t FakeTheater::resets;

TEST(TheaterPlaylistAccess, StepsWrapOrStopAndFindTheNearestTrack) {
  FacadeState state({1});
  FakeTheater theater;
  static TheaterPlaylist p;
  // Starts from an empty playlist, where stepping is refused and the lookups give their fallbacks.
  p.count = 0;
  p.title = 0;
  EXPECT_FALSE(p.StepTitle(1, true));  // empty
  EXPECT_EQ(p.GetEntryId(0), -1);
  EXPECT_EQ(p.GetEntryText(0), nullptr);
  EXPECT_EQ(p.GetTitleText(), state.TextOf(30433));
  // Fills in tracks 10, 20 and 30 of title 0, on which the nearest-track checks rest.
  ASSERT_TRUE(p.Reset(0));
  EXPECT_EQ(p.GetValue(), 3);
  EXPECT_EQ(p.FindNearest(25), 1);
  EXPECT_EQ(p.FindNearest(5), 0);
  EXPECT_EQ(p.FindNearest(30), 2);
  // Above all ids the largest one, the last, is nearest.
  EXPECT_EQ(p.FindNearest(99), 2);
  EXPECT_EQ(p.FindNearest(-1), 0);
  EXPECT_FALSE(p.StepTitle(0, true));

  struct Case {
    int32_t from, delta;
    bool wrap;
    int32_t to;
  };
  // Valid titles are 0 to 3. 1 + 2 = 3 is still in range, while 2 - 100 = -98 is held at 0.
  const Case cases[] = {{0, -1, true, 3}, {0, -1, false, 0}, {3, 1, true, 0},
                        {3, 1, false, 3}, {1, 2, false, 3},  {2, -100, false, 0}};
  for (const Case& c : cases) {
    // Sets only the starting point; the entries still belong to the title built before until
    // StepTitle resets them.
    p.title = c.from;
    EXPECT_TRUE(p.StepTitle(c.delta, c.wrap));
    EXPECT_EQ(p.title, c.to) << c.from << " " << c.delta << " " << c.wrap;
    EXPECT_EQ(p.GetTitleText(), state.TextOf(uint32_t(700 + c.to)));
  }
  // The last case ended on title 0, so the second track is 20.
  EXPECT_EQ(p.GetEntryId(1), 20 + p.title);
  EXPECT_STREQ(p.GetEntryText(2), "t30");
  EXPECT_EQ(p.GetEntryId(3), -1);
  EXPECT_EQ(p.GetEntryId(-1), -1);

  // Entry 1 lies under title 2, so the playlist moves there.
  EXPECT_TRUE(p.SetEntry(1));
  EXPECT_EQ(p.title, 2);
  EXPECT_FALSE(p.SetEntry(-1));
  EXPECT_FALSE(p.SetEntry(2));  // title 4 is beyond the titles
  // Both refused calls have left the title as it was.
  EXPECT_EQ(p.title, 2);
}

TEST(TheaterPlaylistAccess, NothingBuiltWithoutTheTheater) {
  static TheaterPlaylist p;
  // A stale count, to show that a failed Reset empties the playlist.
  p.count = 5;
  EXPECT_FALSE(p.Reset(1));
  EXPECT_EQ(p.GetValue(), 0);
  EXPECT_EQ(MenuIF::SoundTheaterGetCount(1), 0);
  EXPECT_EQ(MenuIF::SoundTheaterGetTrackText(3, 3), "");
}

TEST(TheaterTrackText, NameAndLineWithTheirMarks) {
  FacadeState state({1});
  {
    FakeTheater theater;
    EXPECT_EQ(SoundTheaterFormatTrackName(0, 5), state.TextOf(805));
  }
  {
    FakeTheater theater(1);
    EXPECT_EQ(SoundTheaterFormatTrackName(0, 5), state.TextOf(30603) + state.TextOf(805) + state.TextOf(30604));
  }
  {
    FakeTheater theater(1, 900);
    const std::string tail = state.TextOf(30603) + state.TextOf(805) + state.TextOf(30604);
    const std::string name = SoundTheaterFormatTrackName(0, 5);
    // The separator depends on the text language, so either form is accepted.
    EXPECT_TRUE(name == state.TextOf(900) + " " + tail || name == state.TextOf(900) + "\xE3\x80\x80" + tail) << name;
  }
  {
    FakeTheater plain;
    EXPECT_EQ(SoundTheaterFormatTrackLine("abc", 4, 0, 5), "abc");  // the length counts one more
    EXPECT_EQ(SoundTheaterFormatTrackLine("abc", 3, 0, 5), "abc" + state.TextOf(30612));
    EXPECT_EQ(SoundTheaterFormatTrackLine("abcdef", 3, 0, 5), "abc" + state.TextOf(30612));
    // The limit counts characters: two of three bytes each are kept, six bytes in all.
    EXPECT_EQ(SoundTheaterFormatTrackLine("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", 2, 0, 5),
              "\xE3\x81\x82\xE3\x81\x84" + state.TextOf(30612));
  }
  {
    FakeTheater quoted(1);
    EXPECT_EQ(SoundTheaterFormatTrackLine("abcdef", 2, 0, 5), "ab" + state.TextOf(30612) + state.TextOf(30604));
    const std::string longLine(5000, 'x');
    // The maximum allows 4000 characters, but the byte limit stops the copy at 1023, so byte 1024
    // is the first of the ellipsis.
    EXPECT_EQ(SoundTheaterFormatTrackLine(longLine.c_str(), 4000, 0, 5).substr(0, 1024),
              std::string(1023, 'x') + state.TextOf(30612).substr(0, 1));
  }
  // Null is read as an empty text, whose length 1 fits, so no ellipsis follows.
  EXPECT_EQ(SoundTheaterFormatTrackLine(nullptr, 3, 0, 5), "");
}

}  // namespace
