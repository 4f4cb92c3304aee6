// The text object's Draw recorded through the 2D batcher: the batches it
// posts into a render list, in order, with their world matrices, vertex
// counts, colours and texture slots, for outline, shadow and glyph passes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "tools/font_writer.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/font/font_string.h"

namespace {

using namespace ui::text::font;

// U+4E00 + k in UTF-8 (three bytes for k below 0x1200).
std::string HanCharacter(uint32_t k) {
  const uint32_t c = 0x4E00 + k;
  return {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
}

// One indexed draw as the render list holds it, with the world matrix
// posted before its texture bind.
struct PostedBatch {
  int32_t key;
  Matrix4 world;
  std::vector<SysPrimitiveVertex> vertices;
  int32_t format;
  int32_t slot;
};

// Three hundred Han characters from U+4E00: after " ", "A", "B" and "_"
// (cells 0 to 3) they fill cells 4 to 303, so that U+4E00 + k lies in cell
// k + 4 and the last 48 on the texture's second slice.
std::vector<std::string> FontCharacters() {
  std::vector<std::string> chars = {"A", "B"};
  for (uint32_t k = 0; k < 300; ++k) chars.push_back(HanCharacter(k));
  return chars;
}

class FontStringDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    engine::file::FileHandleStartPollTask();
    GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    RenderQueuesInit();
  }
  void SetUp() override {
    ASSERT_TRUE(prim.Create(256));
    FrameHandOverResetForTest();
    RenderQueuesBeginFrame(1);
    if (GetFontManager().HasFontTexture(6)) return;  // loaded by an earlier test
    base::Result<tools::GlyphRenderer> renderer = tools::GlyphRenderer::Open(tools::DemoFontFiles());
    ASSERT_TRUE(renderer.ok()) << renderer.error().what;
    base::Result<tools::FontSet> set = tools::RenderFontSet(*renderer, FontCharacters());
    ASSERT_TRUE(set.ok()) << set.error().what;
    const FontRow& files = FontRowInfo(6);
    const tools::TextureBlockFiles texture = tools::FontTextureFiles(*set, files.label);
    sim.folder.Write("UI/FontTex10.txm", texture.header);
    sim.folder.Write("UI/FontTex10.txv", texture.data);
    sim.folder.Write(files.glyphMap, tools::WriteGlyphMap(set->glyphs));
    GetFontManager().SetFontLanguage(6);
    ASSERT_TRUE(GetFontManager().HasFontTexture(6));
  }
  void TearDown() override {
    prim.Destroy();
    FrameHandOverResetForTest();
  }
  // Ends the frame and reads back the indexed draws of render list 6.
  std::vector<PostedBatch> Posted() {
    RenderQueuesEndFrame();
    FrameHandOverAcquire(FrameHandOverSubmit());
    struct Record {
      int32_t key;
      RenderExecutor executor;
      uint8_t* body;
    };
    std::vector<Record> records;
    GetRenderListForQueue(6)->VisitDrawRecords(
        [](int32_t key, uint8_t* e, void* user) {
          static_cast<std::vector<Record>*>(user)->push_back(
              Record{key, LoadCommandField<RenderExecutor>(e), e + sizeof(void*)});
        },
        &records);
    std::vector<PostedBatch> out;
    for (size_t i = 2; i < records.size(); ++i) {
      if (records[i].executor != &RunIndexedDrawCommand) continue;
      const uint8_t* draw = records[i].body;
      int32_t v[7];
      std::memcpy(v, draw + 24, sizeof v);
      const auto* vertices = LoadCommandField<const SysPrimitiveVertex*>(draw + 8);
      PostedBatch b{records[i].key, *LoadCommandField<const Matrix4*>(records[i - 2].body + sizeof(void*)),
                    std::vector<SysPrimitiveVertex>(vertices, vertices + v[0]), v[3], v[5]};
      out.push_back(std::move(b));
    }
    return out;
  }
  engine::file::SimDevice sim;
  CSysPrimitive prim;
};

TEST_F(FontStringDrawTest, OutlineShadowAndGlyphBatchesInOrder) {
  CFontString text;
  text.SetPosition(100, 50, 0);
  text.SetText("AB");
  text.revealIndex = text.GetItemCount();  // the two glyphs and the end
  text.textAlpha = 0.5f;
  text.outlineMode = 2;
  text.outlineWidth = 2.8f;
  text.outlineColor = 0xFF112233u;
  text.shadow = true;
  text.shadowOffset = 3;
  text.Draw(6, 7, &prim);
  const std::vector<PostedBatch> batches = Posted();
  // Eight outline offsets (diagonals 2.8 / 1.4 = 2), the shadow, the glyphs.
  const struct {
    float dx, dy;
    uint32_t rgb;
  } expected[] = {{2.8f, 0, 0x112233}, {-2.8f, 0, 0x112233}, {0, 2.8f, 0x112233}, {0, -2.8f, 0x112233},
                  {2, 2, 0x112233},    {-2, 2, 0x112233},    {2, -2, 0x112233},   {-2, -2, 0x112233},
                  {3, 3, 0},           {0, 0, 0x404040}};
  ASSERT_EQ(batches.size(), std::size(expected));
  const Matrix4& plain = batches.back().world;
  for (size_t k = 0; k < batches.size(); ++k) {
    const PostedBatch& b = batches[k];
    EXPECT_EQ(b.key, 7) << k;
    EXPECT_EQ(b.slot, 3) << k;  // texture mode 1: the volume font program
    EXPECT_NEAR(b.world.m[3][0] - plain.m[3][0], expected[k].dx, 1e-4f) << k;
    EXPECT_NEAR(b.world.m[3][1] - plain.m[3][1], expected[k].dy, 1e-4f) << k;
    ASSERT_EQ(b.vertices.size(), 8u) << k;  // two glyph quads
    for (const SysPrimitiveVertex& v : b.vertices) {
      EXPECT_EQ(v.color & 0xFFFFFFu, expected[k].rgb) << k;
      EXPECT_EQ(v.color >> 24, 127u) << k;  // 255 x the text alpha 0.5
    }
    // Every pass draws the same glyph quads; only the matrix moves them.
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_FLOAT_EQ(b.vertices[i].x, batches.back().vertices[i].x) << k;
      EXPECT_FLOAT_EQ(b.vertices[i].u, batches.back().vertices[i].u) << k;
    }
  }
}

TEST_F(FontStringDrawTest, OnlyTheRevealedItemsAreDrawn) {
  const struct {
    int32_t firstVisible, revealIndex;
    size_t vertices;  // 0: nothing posted
  } cases[] = {{0, 0, 0}, {0, 1, 4}, {1, 2, 4}, {0, 2, 8}, {0, 9, 8}, {2, 2, 0}};
  for (const auto& c : cases) {
    FrameHandOverResetForTest();
    RenderQueuesBeginFrame(1);
    CFontString text;
    text.SetText("AB");
    text.firstVisible = c.firstVisible;
    text.revealIndex = c.revealIndex;
    text.Draw(6, 0, &prim);
    const std::vector<PostedBatch> batches = Posted();
    if (c.vertices == 0) {
      EXPECT_TRUE(batches.empty()) << c.firstVisible << " " << c.revealIndex;
      continue;
    }
    ASSERT_EQ(batches.size(), 1u) << c.firstVisible << " " << c.revealIndex;
    EXPECT_EQ(batches[0].vertices.size(), c.vertices) << c.firstVisible << " " << c.revealIndex;
  }
}

TEST_F(FontStringDrawTest, GlyphsOnLaterSlicesCarryTheirSliceToTheSampler) {
  CFontString text;
  // Cells 1 (slice 0), 255 (slice 0), 256 and 264 (slice 1).
  text.SetText(("A" + HanCharacter(251) + HanCharacter(252) + HanCharacter(260)).c_str());
  text.revealIndex = text.GetItemCount();
  text.Draw(6, 0, &prim);
  const std::vector<PostedBatch> batches = Posted();
  ASSERT_EQ(batches.size(), 1u);
  // Position, colour and a three-float texture coordinate (u, v, w).
  EXPECT_EQ(batches[0].format, 0x850);
  EXPECT_EQ(batches[0].slot, 3);
  ASSERT_EQ(batches[0].vertices.size(), 16u);
  const struct {
    float u, v, w;  // the quad's top-left corner; w the middle of its slice of 16
  } expected[] = {
      {1 / 16.0f, 0, 0.5f / 16}, {15 / 16.0f, 15 / 16.0f, 0.5f / 16}, {0, 0, 1.5f / 16}, {0.5f, 0, 1.5f / 16}};
  for (size_t q = 0; q < std::size(expected); ++q) {
    EXPECT_FLOAT_EQ(batches[0].vertices[4 * q].u, expected[q].u) << q;
    EXPECT_FLOAT_EQ(batches[0].vertices[4 * q].v, expected[q].v) << q;
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(batches[0].vertices[4 * q + i].w, expected[q].w) << q << " " << i;
  }
}

}  // namespace
