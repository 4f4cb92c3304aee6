// A text fixture of the window tests: a glyph map in which every printable
// ASCII character takes its full cell, so a glyph is as wide as the text's
// glyph size, and the engine services the text object needs.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "tools/text_writer.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/text_slots.h"

namespace window_test {

class TextFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
  }
  void SetUp() override {
    std::vector<tools::GlyphMapEntry> glyphs;
    for (uint32_t c = 0x20; c < 0x7F; ++c) glyphs.push_back({c, uint16_t(c), 60});
    sim.folder.Write(ui::text::font::FontRowInfo(6).glyphMap, tools::WriteGlyphMap(glyphs));
    GetFontManager().SetFontLanguage(6);
    ClearTextSlots();
  }
  void TearDown() override { ClearTextSlots(); }
  engine::file::SimDevice sim;
};

}  // namespace window_test
