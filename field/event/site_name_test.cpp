// The site name display over stand-in assets: records from the command
// (code bound, 50th refused), set_town on an unknown index and while
// shown, the fade schedule with its hold while the model animates, pause
// freezing the fades and the model, the control lock while shown, an
// event skip hiding it; the letter pieces of the text language's table
// fading in on their own frames and out together, a site without its name
// element keeping the schedule, and the quads drawn for a frame.
#include "field/event/site_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/memory.h"
#include "field/event/event_drawing.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "script/command_table.h"
#include "ui/text/text_language.h"

namespace {

struct Assets {
  std::string loaded;
  int releases = 0;
  int updates = 0;
  bool animating = true;
  float modelAlpha = 1;
};
Assets gAssets;

// A parameter block: code, map picture from frame 0 up to alpha 200, name
// element from frame 10, second element from frame 20.
std::vector<uint8_t> Block(const char* code, bool bigEndian = false, int32_t nameStart = 10) {
  std::vector<uint8_t> b(kSiteParamSize, 0);
  std::memcpy(b.data(), code, std::strlen(code));
  auto word = [&](int w, int32_t v) {
    if (bigEndian)
      base::StoreU32BE(b.data() + w * 4, uint32_t(v));
    else
      base::StoreU32LE(b.data() + w * 4, uint32_t(v));
  };
  word(10, 0);
  word(23, 200);
  word(24, 20);
  word(32, nameStart);
  return b;
}

class SiteNameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
  }
  void SetUp() override {
    language_ = GetTextLanguage();
    gAssets = Assets{};
    SiteNameHooks h;
    h.load = [](const char* code) { gAssets.loaded = code; };
    h.release = [] { ++gAssets.releases; };
    h.modelAnimating = [] { return gAssets.animating; };
    h.updateModel = [] { ++gAssets.updates; };
    h.setModelAlpha = [](float a) { gAssets.modelAlpha = a; };
    SetSiteNameHooks(h);
    ResetSiteNames();
    SetSystemFlagForce(kFlagControlLock, 0);
    script::ClearCommands();
    RegisterSiteNameCommands();
  }
  void TearDown() override {
    ResetSiteNames();
    SetSiteNameHooks({});
    SetSystemFlagForce(kFlagControlLock, 0);
    SetSystemFlag(kFlagPaused, 0);
    SetSystemFlag(30, 0);
    script::ClearCommands();
    SetTextLanguage(language_);
  }
  static uint64_t Register(const std::vector<uint8_t>& block) {
    static uint8_t a[kSiteExtraASize], b[kSiteExtraBSize];
    const uint64_t args[] = {reinterpret_cast<uintptr_t>(block.data()), reinterpret_cast<uintptr_t>(a),
                             reinterpret_cast<uintptr_t>(b)};
    ScriptCall call{274, 3, args};
    return script::CallCommand(&call);
  }
  static void SetTown(int32_t index) {
    const uint64_t args[] = {uint64_t(int64_t(index))};
    ScriptCall call{316, 1, args};
    script::CallCommand(&call);
  }
  // Work frames until the display ends (at most `limit`); the frames run.
  static int RunToEnd(int limit = 1000) {
    int f = 0;
    while (GetSiteNameDisplay()->shown && f < limit) {
      SiteNameWorkFrame();
      ++f;
    }
    return f;
  }
  int language_ = 0;
};

TEST_F(SiteNameTest, RecordsAreBoundedAndCodesMustEndInTheirSlot) {
  std::vector<uint8_t> longCode = Block("");
  std::memset(longCode.data(), 'A', kSiteCodeSize);  // no terminator in 32 bytes
  EXPECT_EQ(Register(longCode), 0u);
  for (int i = 0; i < kSiteRecordsMax; ++i) ASSERT_EQ(Register(Block("T01")), 1u) << i;
  EXPECT_EQ(Register(Block("T50")), 0u) << "a 50th site";
  EXPECT_EQ(GetSiteNameDisplay()->records.size(), size_t(kSiteRecordsMax));
  SiteParams p;
  ASSERT_TRUE(ReadSiteParams(Block("BE", true).data(), true, &p));
  EXPECT_EQ(p.words[23], 200);
  EXPECT_STREQ(p.code, "BE");
}

TEST_F(SiteNameTest, UnknownIndexShowsNothingAndSetTownWhileShownOnlyMovesTheIndex) {
  Register(Block("T00"));
  Register(Block("T01"));
  SetTown(2);
  SetTown(-1);
  EXPECT_FALSE(GetSiteNameDisplay()->shown);
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  SetTown(0);
  EXPECT_TRUE(GetSiteNameDisplay()->shown);
  EXPECT_EQ(gAssets.loaded, "T00");
  EXPECT_TRUE(GetSystemFlag(kFlagControlLock)) << "control locked while shown";
  for (int f = 0; f < 15; ++f) SiteNameWorkFrame();
  const int32_t alpha = GetSiteNameDisplay()->mapAlpha;
  SetTown(1);
  EXPECT_EQ(GetSiteNameDisplay()->current, 1);
  EXPECT_EQ(gAssets.loaded, "T00") << "nothing loaded again";
  EXPECT_EQ(GetSiteNameDisplay()->mapAlpha, alpha) << "the fades run on";
}

TEST_F(SiteNameTest, FadesHoldWhileTheModelAnimatesThenFadeOutAndEnd) {
  Register(Block("T00"));
  SetTown(0);
  SiteNameDisplay& d = *GetSiteNameDisplay();
  // The name element starts after frame 10 and is opaque 51 frames later.
  for (int f = 0; f < 61; ++f) SiteNameWorkFrame();
  EXPECT_EQ(d.nameAlpha, 255);
  EXPECT_TRUE(d.finishing);
  EXPECT_EQ(d.mapAlpha, 200) << "kept within its maximum";
  // Pausing freezes the fades and the model.
  SetSystemFlag(kFlagPaused, 1);
  const int updates = gAssets.updates;
  for (int f = 0; f < 10; ++f) SiteNameWorkFrame();
  EXPECT_EQ(gAssets.updates, updates);
  EXPECT_EQ(d.counter, 61);
  SetSystemFlag(kFlagPaused, 0);
  for (int f = 0; f < 30; ++f) SiteNameWorkFrame();
  EXPECT_EQ(d.nameAlpha, 255) << "held while the model animates";
  gAssets.animating = false;
  SiteNameWorkFrame();
  EXPECT_EQ(d.nameAlpha, 250);
  EXPECT_FLOAT_EQ(gAssets.modelAlpha, 250.0f / 255.0f);
  for (int f = 0; f < 50 && d.shown; ++f) SiteNameWorkFrame();
  EXPECT_FALSE(d.shown);
  EXPECT_EQ(d.nameAlpha, 0);
  EXPECT_EQ(gAssets.releases, 1);
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
}

TEST_F(SiteNameTest, EventSkipAndDeleteHideAtOnce) {
  Register(Block("T00"));
  SetTown(0);
  SetSystemFlag(30, 1);
  SiteNameWorkFrame();
  EXPECT_FALSE(GetSiteNameDisplay()->shown);
  SetSystemFlag(30, 0);
  SetTown(0);
  const uint64_t none[] = {0};
  ScriptCall del{275, 0, none};
  script::CallCommand(&del);
  EXPECT_FALSE(GetSiteNameDisplay()->shown);
  EXPECT_EQ(gAssets.releases, 2);
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
}

// The letter table by text language: the Latin-alphabet languages share
// the one whose first rows are the fixed ones below; the others draw the
// names whole; an unknown language or site gets no pieces and its name.
TEST(SiteLetterTables, TheTextLanguagePicksTheTable) {
  const SiteLetterTable& eng = GetSiteLetterTable(1);
  const int32_t ranges[4][2] = {{0, 8}, {8, 24}, {32, 24}, {56, 14}};
  for (int site = 0; site < 4; ++site) {
    EXPECT_EQ(SiteLettersOf(eng, site).first, ranges[site][0]) << site;
    EXPECT_EQ(SiteLettersOf(eng, site).count, ranges[site][1]) << site;
  }
  const int flags[12] = {1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  for (int site = 0; site < 12; ++site) EXPECT_EQ(SiteLettersOf(eng, site).drawName, flags[site]) << site;
  const SiteLetterPiece first[3] = {
      {100, 1, 34, 311, 46, 106, -2, 0}, {120, 1, 99, 36, 60, 425, -12, 0}, {131, 39, 99, 35, 60, 453, -12, 0}};
  for (int i = 0; i < 3; ++i) {
    const SiteLetterPiece& p = eng.pieces[size_t(i)];
    EXPECT_EQ(std::memcmp(&p, &first[i], sizeof p), 0) << i;
  }
  // Every site's pieces lie inside the table, and a flag-0 site has some.
  for (int site = 0; site < kSiteLetterSites; ++site) {
    const SiteLetters l = SiteLettersOf(eng, site);
    EXPECT_LE(size_t(l.first + l.count), eng.pieces.size()) << site;
    if (!l.drawName) EXPECT_GT(l.count, 0) << site;
  }
  struct Case {
    int language;
    bool latin;
  };
  const Case cases[] = {{0, false}, {1, true},  {2, true},   {5, true},   {7, true},
                        {8, false}, {9, false}, {10, false}, {-1, false}, {11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const SiteLetterTable& t = GetSiteLetterTable(c.language);
    EXPECT_EQ(&t == &eng, c.latin);
    if (!c.latin) {
      EXPECT_TRUE(t.pieces.empty());
      for (int site = 0; site < kSiteLetterSites; ++site) EXPECT_EQ(SiteLettersOf(t, site).drawName, 1) << site;
    }
  }
  for (int32_t site : {-1, kSiteLetterSites, 1000}) {
    const SiteLetters l = SiteLettersOf(eng, site);
    EXPECT_EQ(l.count, 0) << site;
    EXPECT_EQ(l.drawName, 1) << site;
  }
}

// Site 0 in English: each piece fades in from its own start frame, five a
// frame; once the name element (from frame 200) is opaque and the model
// stops, they all fade out together and the display ends with the name.
TEST_F(SiteNameTest, LetterPiecesFadeInOnTheirOwnFramesAndOutTogether) {
  SetTextLanguage(1);
  Register(Block("T00", false, 200));
  SetTown(0);
  SiteNameDisplay& d = *GetSiteNameDisplay();
  const SiteLetterTable& table = GetSiteLetterTable(1);
  for (int f = 0; f < 130; ++f) SiteNameWorkFrame();
  ASSERT_EQ(d.counter, 130);
  EXPECT_EQ(d.letterAlpha[0], 150) << "the heading from frame 100";
  EXPECT_EQ(d.letterAlpha[1], 50) << "the first letter from frame 120";
  EXPECT_EQ(d.letterAlpha[2], 0) << "the second from frame 131";
  SiteNameWorkFrame();
  EXPECT_EQ(d.letterAlpha[2], 0);
  SiteNameWorkFrame();
  EXPECT_EQ(d.letterAlpha[2], 5);
  for (int f = 0; f < 60; ++f) SiteNameWorkFrame();
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(d.letterAlpha[size_t(i)], std::min(255, 5 * (d.counter - table.pieces[size_t(i)].start))) << i;
  EXPECT_EQ(d.letterAlpha[8], 0) << "site 1's pieces untouched";
  // Held while the model animates, then out together.
  const int toHold = 251 - d.counter;
  for (int f = 0; f < toHold + 20; ++f) SiteNameWorkFrame();
  ASSERT_TRUE(d.finishing);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d.letterAlpha[size_t(i)], 255) << i;
  gAssets.animating = false;
  for (int f = 0; f < 10; ++f) SiteNameWorkFrame();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d.letterAlpha[size_t(i)], 205) << i;
  EXPECT_EQ(d.nameAlpha, 205);
  EXPECT_EQ(RunToEnd(), 41);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d.letterAlpha[size_t(i)], 0) << i;
  // Shown again, the pieces start from nothing.
  SetTown(0);
  EXPECT_EQ(d.letterAlpha[0], 0);
  SiteNameWorkFrame();
  EXPECT_EQ(d.letterAlpha[0], 0);
}

// Site 4 has no name element in English (its letters draw the name) and
// has it in Japanese; its alpha runs the same in both, so the display
// holds and ends on the same frame. Japanese runs no letter pieces.
TEST_F(SiteNameTest, ASiteWithoutItsNameElementKeepsTheSchedule) {
  for (int i = 0; i < 5; ++i) Register(Block("T04"));
  gAssets.animating = false;
  int frames[2] = {};
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    SetTextLanguage(language);
    SetTown(4);
    SiteNameDisplay& d = *GetSiteNameDisplay();
    for (int f = 0; f < 40; ++f) SiteNameWorkFrame();
    EXPECT_EQ(d.nameAlpha, 150) << "its alpha runs";
    frames[language] = 40 + RunToEnd();
    EXPECT_FALSE(d.shown);
    int32_t lit = 0;
    for (int32_t a : d.letterAlpha) lit += a;
    EXPECT_EQ(lit, 0);
  }
  EXPECT_EQ(frames[0], frames[1]);
  EXPECT_EQ(frames[1], 61 + 51) << "opaque after frame 61, out 51 frames later";
  // With a late name element the English letters show; the Japanese none.
  ResetSiteNames();
  for (int i = 0; i < 5; ++i) Register(Block("T04", false, 300));
  for (int language : {0, 1}) {
    SetTextLanguage(language);
    SetTown(4);
    for (int f = 0; f < 150; ++f) SiteNameWorkFrame();
    EXPECT_EQ(GetSiteNameDisplay()->letterAlpha[70], language == 1 ? 250 : 0) << language;
    HideSiteName();
  }
}

TEST(SiteNameQuadsTest, ElementsFromTheirSourceRectanglesOnceTheirFramesPass) {
  SiteNameDisplay d;
  SiteRecord r;
  int32_t* w = r.params.words;
  w[8] = 640, w[9] = 360;                          // anchor
  w[10] = 0;                                       // map picture from frame 0
  w[11] = 0, w[12] = 0, w[13] = 256, w[14] = 128;  // its source
  w[15] = -100, w[16] = -50;                       // its offset
  const float half = 0.5f, two = 2.0f, scale = 1.5f;
  std::memcpy(&w[18], &half, 4);
  std::memcpy(&w[19], &two, 4);
  w[20] = 255, w[21] = 128, w[22] = 0;  // its colour
  w[24] = 20, w[25] = 256, w[26] = 0, w[27] = 64, w[28] = 32, w[29] = 10, w[30] = 20;
  w[32] = 10, w[33] = 0, w[34] = 128, w[35] = 200, w[36] = 50, w[37] = -5, w[38] = 5;
  std::memcpy(&w[40], &scale, 4);
  d.records.push_back(r);
  d.mapAlpha = 100, d.nameAlpha = 200, d.secondAlpha = 50;
  // Language 0 draws every site's name element and has no letter pieces.
  d.counter = 5;
  std::vector<SiteQuad> q = SiteNameQuads(d, 0, 512, 256);
  ASSERT_EQ(q.size(), 1u) << "only the map picture has started";
  EXPECT_FLOAT_EQ(q[0].x, 540);
  EXPECT_FLOAT_EQ(q[0].y, 310);
  EXPECT_FLOAT_EQ(q[0].width, 128);
  EXPECT_FLOAT_EQ(q[0].height, 256);
  EXPECT_FLOAT_EQ(q[0].u1, 0.5f);
  EXPECT_FLOAT_EQ(q[0].v1, 0.5f);
  EXPECT_EQ(q[0].color, 0x64FF8000u);
  d.counter = 21;
  q = SiteNameQuads(d, 0, 512, 256);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_FLOAT_EQ(q[1].x, 635);
  EXPECT_FLOAT_EQ(q[1].width, 300);
  EXPECT_FLOAT_EQ(q[1].v0, 0.5f);
  EXPECT_EQ(q[1].color, 0xC8FFFFFFu);
  EXPECT_FLOAT_EQ(q[2].u0, 0.5f);
  EXPECT_FLOAT_EQ(q[2].width, 64);
  EXPECT_EQ(q[2].color, 0x32FFFFFFu);
  EXPECT_TRUE(SiteNameQuads(d, 0, 0, 256).empty()) << "no picture size";
  // Site 4 of language 1 has no name element: its letters instead, from
  // the heading piece on, between the name's place and the second element.
  for (int i = 0; i < 4; ++i) d.records.push_back(r);
  d.current = 4;
  d.counter = 121;
  d.letterAlpha[70] = 105, d.letterAlpha[71] = 5;
  q = SiteNameQuads(d, 1, 512, 256);
  ASSERT_EQ(q.size(), 4u) << "map picture, two letter pieces, second element";
  EXPECT_FLOAT_EQ(q[1].x, 640 + 106);
  EXPECT_FLOAT_EQ(q[1].width, 311) << "drawn at its source size";
  EXPECT_EQ(q[1].color, 0x69FFFFFFu);
  EXPECT_FLOAT_EQ(q[2].x, 640 + 425);
  EXPECT_FLOAT_EQ(q[2].y, 360 - 12);
  EXPECT_FLOAT_EQ(q[2].height, 60);
  EXPECT_FLOAT_EQ(q[2].u0, 1.0f / 512);
  EXPECT_FLOAT_EQ(q[2].v1, 159.0f / 256);
  EXPECT_EQ(q[2].color, 0x05FFFFFFu);
  EXPECT_EQ(q[3].color, 0x32FFFFFFu) << "the second element last";
  EXPECT_EQ(SiteNameQuads(d, 0, 512, 256).size(), 3u) << "language 0: the name element, no pieces";
}

}  // namespace
