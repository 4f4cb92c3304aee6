// Layout objects: the curves and their easing, triggers and the end of an
// animation, the sprites as the batcher captures them (plain and tiled),
// the string flags and the text object a string sets up, and the layout set.
#include "minigame/layout/layout_object.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "engine/file/file_handle.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "minigame/layout/layout_set.h"
#include "tools/layout_writer.h"
#include "tools/text_writer.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"

namespace MG2 {
namespace {

namespace L = MGUtility::layout;

// A curve record as the file holds it.
tools::Bytes CurveRecord(const tools::LayoutCurve& c) {
  tools::LayoutDesc d;
  d.curves[0] = {c};
  d.curveStrides = {64};
  tools::LayoutMap map;
  const tools::Bytes file = tools::WriteLayout(d, &map);
  return tools::Bytes(file.begin() + long(map.curves[0]), file.begin() + long(map.curves[0]) + 64);
}

tools::LayoutCurve IntCurve(int32_t kind, float start, float duration, int32_t target, int32_t base) {
  tools::LayoutCurve c;
  c.kind = kind;
  c.start = start;
  c.duration = duration;
  c.intTarget = target;
  c.intBase = base;
  c.floatTarget = float(target);
  c.floatBase = float(base);
  for (int k = 0; k < 3; ++k) {
    c.vectorTarget[k] = float(target) * float(k + 1);
    c.vectorBase[k] = float(base) * float(k + 1);
  }
  return c;
}

// Every kind read through its own evaluator: 0 and 2 ease with u, 1 with
// 1 - u; before the start and from start + duration on, the base value.
TEST(LayoutCurves, KindsEaseAndHoldTheBaseOutside) {
  struct Case {
    int32_t kind;
    float time;
    float want;  // first component
  } cases[] = {
      {0, 15, 25},  {1, 15, 75},  {2, 15, 25},   // u = 0.25
      {0, 25, 75},  {1, 25, 25},  {2, 25, 75},   // u = 0.75
      {0, 10, 0},   {1, 10, 100}, {2, 10, 0},    // at the start: u = 0
      {0, 9.5f, 0}, {1, 9.5f, 0}, {2, 9.5f, 0},  // before it: base
      {0, 30, 0},   {1, 30, 0},   {2, 30, 0},    // at start + duration: base
  };
  for (const Case& c : cases) {
    const tools::Bytes r = CurveRecord(IntCurve(c.kind, 10, 20, 100, 0));
    if (c.kind == 0) {
      EXPECT_EQ(CurveEvalInt(r.data(), c.time), int32_t(c.want)) << c.time;
    } else if (c.kind == 2) {
      EXPECT_FLOAT_EQ(CurveEvalFloat(r.data(), c.time), c.want) << c.time;
    } else {
      float v[3];
      CurveEvalVector(r.data(), c.time, v);
      EXPECT_FLOAT_EQ(v[0], c.want) << c.time;
      EXPECT_FLOAT_EQ(v[2], 3 * c.want) << c.time;
    }
  }
}

TEST(LayoutCurves, IntegerCurvesTruncateTowardsZero) {
  struct Case {
    int32_t target, base;
    float time;
    int32_t want;
  } cases[] = {
      {10, 0, 1, 3},                         // 3.33
      {10, 0, 2, 6},                         // 6.67, not 7
      {-10, 0, 1, -3},                       // -3.33: -3, not -4
      {0, 5, 1, 4},                          // 5 + trunc(-1.67)
      {0, 5, 2, 2},                          // 5 + trunc(-3.33)
      {INT32_MAX, INT32_MIN, 0, INT32_MIN},  // the whole range: no overflow
      {INT32_MIN, INT32_MAX, 1.5f, 0},       // max + trunc(-(2^32 - 1) / 2)
  };
  for (const Case& c : cases) {
    const tools::Bytes r = CurveRecord(IntCurve(0, 0, 3, c.target, c.base));
    EXPECT_EQ(CurveEvalInt(r.data(), c.time), c.want) << c.target << " " << c.base << " " << c.time;
  }
  // A colour word is one signed integer: 0xFF000000 is -2^24, a quarter of
  // it -2^22.
  const tools::Bytes r = CurveRecord(IntCurve(0, 0, 4, int32_t(0xFF000000u), 0));
  EXPECT_EQ(uint32_t(CurveEvalInt(r.data(), 1)), 0xFFC00000u);
}

TEST(LayoutCurves, DurationMinusOneNeverLeavesTheBase) {
  const tools::Bytes r = CurveRecord(IntCurve(2, 0, -1, 100, 7));
  for (float t : {-5.0f, 0.0f, 0.5f, 1.0f, 1000.0f}) EXPECT_FLOAT_EQ(CurveEvalFloat(r.data(), t), 7.0f) << t;
  const tools::Bytes zero = CurveRecord(IntCurve(0, 3, 0, 100, 7));
  EXPECT_EQ(CurveEvalInt(zero.data(), 3), 7);  // a duration of 0 has no middle
}

// ---- fixtures -------------------------------------------------------------------

// A layout held in memory and its built set.
struct Built {
  explicit Built(const tools::LayoutDesc& d) : file(tools::WriteLayout(d)), set(&layout) {
    base::Status s = layout.CreateChecked(file.data(), file.size());
    EXPECT_TRUE(s.ok()) << s.error().what;
    EXPECT_TRUE(set.Build());
  }
  tools::Bytes file;
  MGUtility::LayoutSystem layout;
  LayoutSet set;
};

tools::LayoutSprite SpriteDesc(const char* name, float x, float y, float w, float h) {
  tools::LayoutSprite s;
  s.header.name = name;
  s.header.drawOrder = 40;
  s.textureEntry = "TEX_CARD";
  s.x = x, s.y = y, s.z = 0.5f;
  s.u0 = 0.25f, s.v0 = 0.125f, s.u1 = 0.75f, s.v1 = 0.5f;
  s.color = 0x80FF4020u;
  s.width = w, s.height = h;
  return s;
}

// The batcher the objects draw through, captured after each draw.
class Capture : public ::testing::Test {
 protected:
  void SetUp() override {
    MainHeapInit();
    ASSERT_TRUE(batch.Create(CSysPrimitive::kSysVertexCapacity));
    SetLayoutBatcher(&batch);
  }
  void TearDown() override {
    SetLayoutBatcher(nullptr);
    batch.Destroy();
  }
  std::vector<SysPrimitiveVertex> Vertices() const {
    return {batch.GetVertices(), batch.GetVertices() + batch.GetVertexCount()};
  }
  // The tiles of a tiled batch: one per four vertices, x, y, width, height.
  struct Tile {
    float x, y, w, h;
  };
  std::vector<Tile> Tiles() const {
    std::vector<Tile> tiles;
    const std::vector<SysPrimitiveVertex> v = Vertices();
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
      tiles.push_back({v[i].x, v[i].y, v[i + 2].x - v[i].x, v[i + 1].y - v[i].y});
      // Every tile shows the whole rectangle.
      EXPECT_FLOAT_EQ(v[i].u, 0.25f);
      EXPECT_FLOAT_EQ(v[i + 3].u, 0.75f);
      EXPECT_FLOAT_EQ(v[i].v, 0.125f);
      EXPECT_FLOAT_EQ(v[i + 3].v, 0.5f);
    }
    return tiles;
  }
  // Primes the batch, so that a draw that posts nothing is seen.
  void Prime() {
    batch.Begin(CSysPrimitive::kLineList);
    const SysPrimitiveVertex v{};
    batch.AddVertices(&v, 1);
  }
  bool Untouched() const { return batch.GetKind() == CSysPrimitive::kLineList && batch.GetVertexCount() == 1; }

  CSysPrimitive batch;
  CSysTexObj texture;  // never found: the batch is captured, not posted
};

TEST_F(Capture, PlainSpriteIsOneStripOverItsRectangle) {
  tools::LayoutDesc d;
  d.textures = {{"TEX_CARD", "U_CARDS"}};
  d.sprites = {SpriteDesc("SPR_CARD01", 100, 200, 64, 96)};
  Built b(d);
  Sprite* s = b.set.FindSprite("SPR_CARD01");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetTextureName(), "U_CARDS");
  EXPECT_EQ(s->GetDrawOrder(), 40u);

  Prime();
  s->Draw();
  EXPECT_TRUE(Untouched());  // no texture object bound yet: nothing drawn
  s->SetTexture(&texture);
  s->Draw();
  EXPECT_EQ(batch.GetKind(), CSysPrimitive::kTriangleStrip);
  const std::vector<SysPrimitiveVertex> v = Vertices();
  ASSERT_EQ(v.size(), 4u);
  const float want[4][4] = {
      {100, 200, 0.25f, 0.125f}, {100, 296, 0.25f, 0.5f}, {164, 200, 0.75f, 0.125f}, {164, 296, 0.75f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, want[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, want[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].z, 0.5f);
    EXPECT_FLOAT_EQ(v[i].u, want[i][2]) << i;
    EXPECT_FLOAT_EQ(v[i].v, want[i][3]) << i;
    EXPECT_EQ(v[i].color, 0x80FF4020u);
    EXPECT_EQ(v[i].w, 0.0f);
    EXPECT_EQ(v[i].unused, 0u);
  }

  // Moved, re-framed and hidden as the game does it.
  s->SetPosition(10, 20, 0);
  s->SetTexRect(0.5f, 0, 0.625f, 0.25f);
  s->Draw();
  EXPECT_FLOAT_EQ(Vertices()[3].x, 74);
  EXPECT_FLOAT_EQ(Vertices()[3].u, 0.625f);
  float home[3];
  s->GetHomePosition(home);
  EXPECT_FLOAT_EQ(home[0], 100);
  EXPECT_FLOAT_EQ(home[1], 200);
  Prime();
  s->SetVisible(0);
  s->Draw();
  EXPECT_TRUE(Untouched());
}

// Tiles of w x h over the area, the last row and column cut to it.
TEST_F(Capture, TiledSpriteCutsItsLastRowAndColumn) {
  struct Case {
    float w, h, areaW, areaH;
    std::vector<float> columns, rows;  // widths and heights in order
  } cases[] = {
      {32, 32, 100, 32, {32, 32, 32, 4}, {32}},
      {32, 32, 100, 40, {32, 32, 32, 4}, {32, 8}},
      {32, 16, 0, 0, {32}, {16}},                     // no area: one cell
      {32, 16, -5, -1, {32}, {16}},                   // below 0 as well
      {40, 20, 30, 20, {30}, {20}},                   // the first column min(w, A)
      {32, 32, 64.5f, 32, {32, 32}, {32}},            // integer parts 64 % 32: no cut column
      {0.5f, 8, 1.25f, 8, {0.5f, 0.5f, 0.25f}, {8}},  // a cell below one unit
  };
  for (const Case& c : cases) {
    tools::LayoutDesc d;
    d.sprites = {SpriteDesc("SPR_TILE", 10, 20, c.w, c.h)};
    d.sprites[0].flags = Sprite::kFlagTiled;
    d.sprites[0].tiledWidth = c.areaW;
    d.sprites[0].tiledHeight = c.areaH;
    Built b(d);
    Sprite* s = b.set.GetSprite(0);
    ASSERT_TRUE(s && s->GetTiled());
    s->SetTexture(&texture);
    s->Draw();
    const std::vector<Tile> tiles = Tiles();
    ASSERT_EQ(tiles.size(), c.columns.size() * c.rows.size()) << c.areaW;
    float y = 20;
    for (size_t r = 0; r < c.rows.size(); ++r) {
      float x = 10;
      for (size_t k = 0; k < c.columns.size(); ++k) {
        const Tile& t = tiles[r * c.columns.size() + k];
        EXPECT_FLOAT_EQ(t.x, x) << c.areaW << " column " << k;
        EXPECT_FLOAT_EQ(t.y, y) << c.areaH << " row " << r;
        EXPECT_FLOAT_EQ(t.w, c.columns[k]) << c.areaW << " column " << k;
        EXPECT_FLOAT_EQ(t.h, c.rows[r]) << c.areaH << " row " << r;
        x += c.w;
      }
      y += c.h;
    }
    // One strip joined by degenerate triangles: each tile's first and last
    // index doubled.
    ASSERT_EQ(batch.GetIndexCount(), int(tiles.size() * 6));
    EXPECT_EQ(batch.GetIndices()[0], batch.GetIndices()[1]);
    EXPECT_EQ(batch.GetIndices()[4], batch.GetIndices()[5]);
  }
}

TEST_F(Capture, TiledSpriteOfNoSizeDrawsNothing) {
  for (float w : {0.0f, -32.0f}) {
    for (bool wide : {true, false}) {
      tools::LayoutDesc d;
      d.sprites = {SpriteDesc("SPR_TILE", 0, 0, wide ? 32 : w, wide ? w : 32)};
      d.sprites[0].flags = Sprite::kFlagTiled;
      d.sprites[0].tiledWidth = 100;
      d.sprites[0].tiledHeight = 100;
      Built b(d);
      b.set.GetSprite(0)->SetTexture(&texture);
      Prime();
      b.set.GetSprite(0)->Draw();
      EXPECT_TRUE(Untouched()) << w;
    }
  }
  // An area of more cells than a batch holds draws those that fit.
  tools::LayoutDesc d;
  d.sprites = {SpriteDesc("SPR_TILE", 0, 0, 1, 1)};
  d.sprites[0].flags = Sprite::kFlagTiled;
  d.sprites[0].tiledWidth = 1e9f;
  d.sprites[0].tiledHeight = 1e9f;
  Built b(d);
  b.set.GetSprite(0)->SetTexture(&texture);
  b.set.GetSprite(0)->Draw();
  EXPECT_EQ(batch.GetVertexCount(), CSysPrimitive::kSysVertexCapacity);
  EXPECT_FLOAT_EQ(Vertices().back().y, 1.0f);  // all in the first row
}

// ---- animations -----------------------------------------------------------------

tools::LayoutDesc AnimatedLayout() {
  tools::LayoutDesc d;
  tools::LayoutSprite s = SpriteDesc("SPR_RESULT", 100, 200, 64, 64);
  s.header.links = {{"FADE", 0, 3}, {"SLIDE", 1, 3}, {"SPIN", 2, 4}, {"LOST", 2, 3}};
  d.sprites = {s};
  d.curves[0] = {IntCurve(0, 0, 4, 0x40, 0x00)};
  d.curves[0][0].name = "FADE";
  tools::LayoutCurve slide = IntCurve(1, 0, 2, 0, 0);
  slide.name = "SLIDE";
  slide.vectorTarget[0] = 300;
  slide.vectorBase[0] = 100;
  d.curves[1] = {slide};
  tools::LayoutCurve spin = IntCurve(2, 0, -1, 90, 45);
  spin.name = "SPIN";
  d.curves[2] = {spin};
  return d;
}

TEST(LayoutAnimations, TriggerStartsMatchingAnimationsAndTheirEndStopsThem) {
  Built b(AnimatedLayout());
  Sprite* s = b.set.GetSprite(0);
  ASSERT_EQ(s->GetAnimationCount(), 4u);
  EXPECT_EQ(s->GetAnimation(0)->triggerId, 3);
  EXPECT_EQ(s->GetAnimation(3)->curve, nullptr);  // "LOST" is not in the layout

  for (int frame = 0; frame < 3; ++frame) s->Update();  // trigger -1: nothing starts
  EXPECT_EQ(s->GetAnimationPlaying(0), 0);
  EXPECT_EQ(s->GetColor(), 0x80FF4020u);

  s->SetTriggerId(3);
  s->Update();  // started, then one step: time 1
  EXPECT_EQ(s->GetAnimationPlaying(0), 1);
  EXPECT_EQ(s->GetAnimationPlaying(2), 0);    // trigger 4
  EXPECT_EQ(s->GetAnimationPlaying(3), 0);    // no curve: never started
  EXPECT_EQ(s->GetColor(), 0x10u);            // 0x40 x 1/4
  EXPECT_FLOAT_EQ(s->GetPosition()[0], 200);  // 1 - u: from the target back to the base
  s->Update();                                // time 2: the slide ends at its base
  EXPECT_FLOAT_EQ(s->GetPosition()[0], 100);
  EXPECT_EQ(s->GetAnimationPlaying(1), 0);
  EXPECT_EQ(s->GetAnimationEnabledAt(1), 0);
  s->Update();
  s->Update();  // time 4: the fade ends back at its base value
  EXPECT_EQ(s->GetColor(), 0x00u);
  EXPECT_EQ(s->GetAnimationPlaying(0), 0);
  for (int frame = 0; frame < 5; ++frame) s->Update();  // ended ones stay off until enabled
  EXPECT_EQ(s->GetAnimationPlaying(0), 0);
  s->SetAnimationEnabledAt(0, 1);
  s->Update();
  EXPECT_EQ(s->GetAnimationPlaying(0), 1);
  EXPECT_EQ(s->GetColor(), 0x10u);

  // Duration -1: plays for ever at its base value.
  s->SetTriggerId(4);
  for (int frame = 0; frame < 500; ++frame) s->Update();
  EXPECT_EQ(s->GetAnimationPlaying(2), 1);
  EXPECT_FLOAT_EQ(s->GetRotation(), 45.0f);

  // Inactive objects and disabled animation do not step.
  const float t = s->GetAnimation(2)->time;
  s->SetActive(0);
  s->Update();
  s->SetActive(1);
  s->SetAnimationEnabled(0);
  s->Update();
  EXPECT_FLOAT_EQ(s->GetAnimation(2)->time, t);
  // Out-of-range animation indices are ignored.
  s->SetAnimationPlaying(9, 1);
  EXPECT_EQ(s->GetAnimationPlaying(9), 0);
}

TEST(LayoutAnimations, SetupRefusesWhatIsNotARecordOfTheLayout) {
  Built b(AnimatedLayout());
  Sprite loose;
  const uint8_t elsewhere[200] = {};
  EXPECT_FALSE(loose.Setup(nullptr, b.layout.GetObjectRecord(0, 0)));
  EXPECT_FALSE(loose.Setup(&b.layout, nullptr));
  EXPECT_FALSE(loose.Setup(&b.layout, elsewhere));
  // The last bytes of the file hold no whole sprite record.
  EXPECT_FALSE(loose.Setup(&b.layout, b.layout.GetHeader() + b.layout.GetSize() - 100));
  EXPECT_FALSE(loose.IsValid());
  EXPECT_EQ(loose.GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(loose.GetTriggerId(), -1);
  EXPECT_TRUE(loose.Setup(&b.layout, b.layout.GetObjectRecord(0, 0)));
  EXPECT_EQ(loose.GetName(), "SPR_RESULT");
  // A second set-up keeps the animations of the first.
  const auto* first = loose.GetAnimation(0);
  EXPECT_TRUE(loose.Setup(&b.layout, b.layout.GetObjectRecord(0, 0)));
  EXPECT_EQ(loose.GetAnimation(0), first);
  loose.Clear();
  EXPECT_FALSE(loose.IsValid());
  EXPECT_EQ(loose.GetVisible(), 0);
  EXPECT_EQ(loose.GetAnimationCount(), 0u);
}

// ---- strings --------------------------------------------------------------------

TEST(LayoutStrings, AlignmentAndAnchorTakeExactlyOneBit) {
  struct Case {
    uint32_t flags;
    int32_t align, anchor;
  } cases[] = {
      {0x04, 1, 1},
      {0x08, 5, 1},
      {0x10, 2, 1},
      {0x20, 3, 1},
      {0x40, 6, 1},
      {0x80, 4, 1},
      {0x04 | 0x10, 0, 1},
      {0x08 | 0x40, 0, 1},
      {0, 0, 1},
      {0x100, 0, 1},
      {0x200, 0, 4},
      {0x400, 0, 7},
      {0x800, 0, 2},
      {0x1000, 0, 5},
      {0x2000, 0, 8},
      {0x4000, 0, 3},
      {0x8000, 0, 6},
      {0x10000, 0, 9},
      {0x200 | 0x400, 0, 1},
      {0x8 | 0x13, 0, 1},
      {0xFFFFFFFF, 0, 1},
      {0x10 | 0x1000 | 0x3, 2, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(String::AlignFromFlags(c.flags), c.align) << std::hex << c.flags;
    EXPECT_EQ(String::AnchorFromFlags(c.flags), c.anchor) << std::hex << c.flags;
  }
}

class LayoutText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
  }
  void SetUp() override {
    std::vector<tools::GlyphMapEntry> glyphs;
    for (uint32_t c : {' ', 'A', 'B', 'C', 'N', 'O', 'Y', 'E', 'S'}) glyphs.push_back({c, uint16_t(glyphs.size()), 60});
    sim.folder.Write(ui::text::font::FontRowInfo(6).glyphMap, tools::WriteGlyphMap(glyphs));
    GetFontManager().SetFontLanguage(6);
    ui::text::InstallEmptyStringDic();
    AddText(5001, "", "YES NO");
  }
  engine::file::SimDevice sim;
};

tools::LayoutString StringDesc(uint32_t flags) {
  tools::LayoutString s;
  s.header.name = "STR_YESNO";
  s.textId = 5001;
  s.x = 640, s.y = 500, s.z = 0.25f;
  s.color = 0xFF102030u;
  s.flags = flags;
  s.outlineMode = 2;
  s.outlineWidth = 3;
  s.outlineColor = 0xFF00FF00u;
  s.charWidth = 20, s.charHeight = 24;
  s.spacingX = 5, s.spacingY = 7;
  s.maxWidth = 100, s.maxHeight = 12;
  return s;
}

TEST_F(LayoutText, SetupTakesTheRecordAndTheDictionaryText) {
  tools::LayoutDesc d;
  d.strings = {StringDesc(0x10 | 0x800 | String::kFlagOutline)};
  Built b(d);
  String* s = b.set.FindString("STR_YESNO");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetText(), "YES NO");
  EXPECT_EQ(s->GetTextId(), 5001u);
  EXPECT_EQ(s->GetLineAlign(), 2);
  EXPECT_EQ(s->GetAnchor(), 2);
  EXPECT_EQ(s->GetOutlineMode(), 2);
  EXPECT_FLOAT_EQ(s->GetOutlineWidth(), 3.0f);
  EXPECT_EQ(s->GetOutlineColor(), 0xFF00FF00u);
  EXPECT_FLOAT_EQ(s->GetCharWidth(), 20);
  EXPECT_FLOAT_EQ(s->GetSpacingY(), 7);
  EXPECT_FLOAT_EQ(s->GetMaxWidth(), 100);
  EXPECT_TRUE(s->GetOutlined());
  EXPECT_TRUE(s->GetOptionA());  // bit 1 clear
  s->SetOptionA(false);
  EXPECT_TRUE(s->TestFlags(String::kFlagNotOptionA));
  s->SetTextById(999999);  // missing: the dictionary's "no string"
  EXPECT_EQ(s->GetTextId(), 999999u);
  EXPECT_EQ(s->GetText(), GetTextById(999999));
  s->SetOutlineColor(255, 0, 0, 255);
  EXPECT_EQ(s->GetOutlineColor(), 0xFFFF0000u);
}

TEST_F(LayoutText, BuildTextSetsTheTextObjectUp) {
  struct Case {
    uint32_t flags;
    bool spacing, outline, proportional, ruby;
  } cases[] = {
      {0, false, false, true, false},
      {String::kFlagSpacing | String::kFlagOutline, true, true, true, false},
      {String::kFlagNotOptionA | String::kFlagOptionB, false, false, false, true},
  };
  for (const Case& c : cases) {
    tools::LayoutDesc d;
    d.strings = {StringDesc(c.flags)};
    Built b(d);
    String* s = b.set.GetStringObject(0);
    s->SetRotation(30);
    CFontString t;
    s->BuildText(&t);
    EXPECT_EQ(t.GetText(), "YES NO");
    EXPECT_EQ(t.colors[0], 0xFF102030u);
    EXPECT_EQ(t.colors[3], 0xFF102030u);
    EXPECT_FLOAT_EQ(t.glyphWidth, 20);
    EXPECT_FLOAT_EQ(t.glyphHeight, 24);
    EXPECT_FLOAT_EQ(t.charSpacing, c.spacing ? 5.0f : 2.0f) << std::hex << c.flags;
    EXPECT_FLOAT_EQ(t.lineSpacing, c.spacing ? 7.0f : 2.0f);
    EXPECT_EQ(t.outlineMode, c.outline ? 2 : 0);
    EXPECT_FLOAT_EQ(t.outlineWidth, c.outline ? 3.0f : 0.0f);
    EXPECT_EQ(t.proportional, c.proportional);
    EXPECT_EQ(t.rubyBand, c.ruby);
    EXPECT_TRUE(t.keepIconSize);
    EXPECT_FLOAT_EQ(t.rotation, 30);
    EXPECT_FLOAT_EQ(t.posX, 640);
    EXPECT_FLOAT_EQ(t.scaleX, 1);  // no shrink without bit 20
  }
}

// Shrink to fit: a text wider (taller) than its maximum is scaled down to
// it; a smaller one keeps the scale 1 and is never enlarged.
TEST_F(LayoutText, ShrinkToFitOnlyShrinks) {
  tools::LayoutDesc d;
  d.strings = {StringDesc(String::kFlagShrinkToFit | String::kFlagNotOptionA | 0x04)};
  Built b(d);
  String* s = b.set.GetStringObject(0);
  CFontString measure;
  s->SetShrinkToFit(false);
  s->BuildText(&measure);
  const CFontString::Size size = measure.GetSize();
  ASSERT_GT(size.width, 100.0f);
  ASSERT_GT(size.height, 12.0f);
  EXPECT_EQ(measure.alignType, 1);  // 0x04: left

  s->SetShrinkToFit(true);
  CFontString shrunk;
  s->BuildText(&shrunk);
  EXPECT_FLOAT_EQ(shrunk.scaleX, 100.0f / size.width);
  EXPECT_FLOAT_EQ(shrunk.scaleY, 12.0f / size.height);
  EXPECT_FLOAT_EQ(shrunk.scaleZ, 1.0f);

  s->SetMaxWidth(size.width + 50);
  s->SetMaxHeight(0);  // 0: no limit
  CFontString wide;
  s->BuildText(&wide);
  EXPECT_FLOAT_EQ(wide.scaleX, 1.0f);
  EXPECT_FLOAT_EQ(wide.scaleY, 1.0f);
}

// ---- the set --------------------------------------------------------------------

TEST(LayoutSetBuild, BuildsEverySpriteAndStringOnce) {
  tools::LayoutDesc d = AnimatedLayout();
  d.textures = {{"TEX_CARD", "U_CARDS"}};
  d.sprites.push_back(SpriteDesc("SPR_CARD01", 0, 0, 10, 10));
  d.sprites.push_back(SpriteDesc("SPR_CARD01", 5, 5, 10, 10));  // a second of the same name
  d.sprites.back().textureEntry = "TEX_MISSING";
  d.strings = {StringDesc(0), StringDesc(0)};
  d.strings[1].header.name = "STR_WIN";
  Built b(d);
  EXPECT_EQ(b.set.GetSpriteCount(), 3u);
  EXPECT_EQ(b.set.GetStringCount(), 2u);
  EXPECT_EQ(b.set.FindSprite("SPR_CARD01"), b.set.GetSprite(1));  // the first in index order
  EXPECT_EQ(b.set.GetSprite(2)->GetTextureName(), "");            // entry not in the layout
  EXPECT_EQ(b.set.GetSprite(2)->GetTextureEntryName(), "TEX_MISSING");
  EXPECT_EQ(b.set.FindString("STR_WIN"), b.set.GetStringObject(1));
  EXPECT_EQ(b.set.FindString("STR_LOSE"), nullptr);
  EXPECT_EQ(b.set.GetSprite(3), nullptr);
  EXPECT_STREQ(b.set.FindTextureName("TEX_CARD"), "U_CARDS");
  EXPECT_EQ(b.set.FindTextureName("TEX_MISSING"), nullptr);
  EXPECT_EQ(b.set.FindSpriteRecord("SPR_RESULT"), b.layout.GetObjectRecord(0, 0));
  EXPECT_EQ(b.set.FindStringRecord("STR_WIN"), b.layout.GetObjectRecord(1, 1));
  // Link 1 is the slide of curve group 1: found only as kind 1.
  EXPECT_EQ(b.set.FindCurveOfLink(1, 1), b.layout.GetCurve(1, 0));
  EXPECT_EQ(b.set.FindCurveOfLink(1, 0), nullptr);
  EXPECT_EQ(b.set.FindCurveOfLink(L::kNoLink, 1), nullptr);

  Sprite* first = b.set.GetSprite(0);
  first->SetPosition(1, 2, 3);
  EXPECT_TRUE(b.set.Build());  // made once: kept as they are
  EXPECT_EQ(b.set.GetSprite(0), first);
  EXPECT_FLOAT_EQ(first->GetPosition()[0], 1);

  b.set.Release();
  EXPECT_EQ(b.set.GetSpriteCount(), 0u);
  EXPECT_EQ(b.set.FindSprite("SPR_RESULT"), nullptr);
  EXPECT_FALSE(b.set.Build());  // the layout is forgotten
  MGUtility::LayoutSystem empty;
  LayoutSet none(&empty);
  EXPECT_FALSE(none.Build());
  EXPECT_EQ(none.FindSprite("SPR_RESULT"), nullptr);
}

}  // namespace
}  // namespace MG2
