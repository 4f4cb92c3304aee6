// The site name display over stand-in assets: records from the command
// (code bound, 50th refused), set_town on an unknown index and while
// shown, the fade schedule with its hold while the model animates, pause
// freezing the fades and the model, the control lock while shown, and an
// event skip hiding it.
#include "field/event/site_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/memory.h"
#include "field/event/event_drawing.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "script/command_table.h"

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
std::vector<uint8_t> Block(const char* code, bool bigEndian = false) {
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
  word(32, 10);
  return b;
}

class SiteNameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
  }
  void SetUp() override {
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
  SiteQuad q[3];
  d.counter = 5;
  ASSERT_EQ(SiteNameQuads(d, 512, 256, true, q), 1) << "only the map picture has started";
  EXPECT_FLOAT_EQ(q[0].x, 540);
  EXPECT_FLOAT_EQ(q[0].y, 310);
  EXPECT_FLOAT_EQ(q[0].width, 128);
  EXPECT_FLOAT_EQ(q[0].height, 256);
  EXPECT_FLOAT_EQ(q[0].u1, 0.5f);
  EXPECT_FLOAT_EQ(q[0].v1, 0.5f);
  EXPECT_EQ(q[0].color, 0x64FF8000u);
  d.counter = 21;
  ASSERT_EQ(SiteNameQuads(d, 512, 256, true, q), 3);
  EXPECT_FLOAT_EQ(q[1].x, 635);
  EXPECT_FLOAT_EQ(q[1].width, 300);
  EXPECT_FLOAT_EQ(q[1].v0, 0.5f);
  EXPECT_EQ(q[1].color, 0xC8FFFFFFu);
  EXPECT_FLOAT_EQ(q[2].u0, 0.5f);
  EXPECT_FLOAT_EQ(q[2].width, 64);
  EXPECT_EQ(q[2].color, 0x32FFFFFFu);
  EXPECT_EQ(SiteNameQuads(d, 512, 256, false, q), 2) << "the name element hidden";
  EXPECT_EQ(SiteNameQuads(d, 0, 256, true, q), 0) << "no picture size";
}

}  // namespace
