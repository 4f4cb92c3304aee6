// A font set written by the font writer, loaded by the font manager into
// the Direct3D 11 layer: the texels of the cell of "A" read back from the
// loaded volume texture are FreeType's rendering of that glyph.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture.h"
#include "platform/d3d11/standin.h"
#include "tools/font_writer.h"
#include "ui/text/font/font_manager.h"

namespace {

using namespace ui::text::font;

// The heap, task system, file handles, device and queues are set up once for the suite, since
// SetUpTestSuite runs before its first test, while each test gets a fresh sim device.
class FontTextureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    engine::file::FileHandleStartPollTask();
    GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    RenderQueuesInit();
  }
  engine::file::SimDevice sim;
};

TEST_F(FontTextureTest, TheCellOfAReadsBackAsFreeTypeRenderedIt) {
  base::Result<tools::GlyphRenderer> renderer = tools::GlyphRenderer::Open(tools::DemoFontFiles());
  ASSERT_TRUE(renderer.ok()) << renderer.error().file << ": " << renderer.error().what;
  // Enough characters that "A" is not the first cell.
  base::Result<tools::FontSet> set = tools::RenderFontSet(*renderer, {"A", "B", "é", "日", "한", "!"});
  ASSERT_TRUE(set.ok()) << set.error().what;
  const FontRow& files = FontRowInfo(6);
  const tools::TextureBlockFiles texture = tools::FontTextureFiles(*set, files.label);
  // The texture pair and the glyph map must be in the simulated folder before SetFontLanguage,
  // because the checks right after it expect the texture to be loaded.
  sim.folder.Write("UI/FontTex10.txm", texture.header);
  sim.folder.Write("UI/FontTex10.txv", texture.data);
  sim.folder.Write(files.glyphMap, tools::WriteGlyphMap(set->glyphs));

  CFontManager fonts;
  fonts.SetFontLanguage(6);
  ASSERT_TRUE(fonts.HasFontTexture(6));
  const FontGlyph* a = fonts.FindGlyph('A', false, nullptr);
  ASSERT_NE(a, nullptr);
  // Cell 0 would hide a mistake in the cell offset, so the glyph has to lie elsewhere.
  ASSERT_NE(a->cell, 0u);
  const TextureBlock* block = fonts.GetFontDictionary(6).GetBlock();
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->countVolume, 1u);
  std::vector<uint8_t> raw;
  UINT rowPitch = 0, depthPitch = 0;
  ASSERT_TRUE(platform::d3d11::ReadSubresource(block->texturesVolume[0]->texture, 0, 0, &raw, &rowPitch, &depthPitch));

  const uint32_t code = tools::DecodeCodePoint("A");
  const std::vector<uint8_t> cell = renderer->RenderCell(renderer->FaceOf(code), code);
  const CellPlace place = PlaceOfCell(a->cell);
  size_t inked = 0;
  for (uint32_t y = 0; y < kCellSize; ++y)
    for (uint32_t x = 0; x < kCellSize; ++x) {
      // Pitches come from the read-back, as rows and slices may be padded. With slice 0, x 64 and
      // y 0, the first texel starts at byte 256 and the next row one rowPitch later.
      const size_t at = size_t(place.slice) * depthPitch + size_t(place.y + y) * rowPitch + size_t(place.x + x) * 4;
      ASSERT_LT(at + 3, raw.size());
      // Coverage is compared with the fourth byte of the texel, its alpha.
      ASSERT_EQ(raw[at + 3], cell[y * kCellSize + x]) << "texel " << x << ", " << y;
      // The AND is 0xFF only when all three colour bytes are, so even uncovered texels must be
      // white.
      ASSERT_EQ(raw[at] & raw[at + 1] & raw[at + 2], 0xFF) << "texel " << x << ", " << y;
      inked += cell[y * kCellSize + x] != 0;
    }
  // Two blank cells would also match, hence the minimum of 201 covered texels.
  EXPECT_GT(inked, 200u);
}

}  // namespace
