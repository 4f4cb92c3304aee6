// The layout writer's files read back by an independent Python reader
// (menu_layout_reader.py, struct module) and by the game's walk: both give
// the same record sets, records and values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "menu/framework/menu_layout.h"
#include "testsupport/require.h"
#include "testsupport/temp_dir.h"
#include "tools/menu_layout_writer.h"

namespace {

std::string G(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", double(v));
  return b;
}

// The same lines as the Python reader, from the game's walk.
struct Lines : MenuLayoutVisitor {
  std::string out;
  int32_t sprite = 0;
  bool OnSet(const MenuLayoutSet& set) override {
    out += "set " + std::string(set.name) + " base " + G(set.baseOffset[0]) + " " + G(set.baseOffset[1]) + " " +
           G(set.baseOffset[2]) + " children " + std::to_string(set.childCount) + " sprites " +
           std::to_string(set.spriteCount) + "\n";
    sprite = 0;
    return true;
  }
  void OnChild(uint32_t i, const MenuObjLayout& c) override {
    out += "child " + std::to_string(i) + " " + c.name + " rest " + G(c.restX) + " " + G(c.restY) + " " + G(c.restZ) +
           " alpha " + G(c.restAlpha) + " priority " + std::to_string(c.drawPriority) + " delay " +
           std::to_string(c.delay) + " length " + std::to_string(c.length) + "\n";
  }
  void OnSprite(MenuSprDef& d) override {
    char colors[40];
    std::snprintf(colors, sizeof colors, "%08X %08X %08X %08X", d.rest.colors[0], d.rest.colors[1], d.rest.colors[2],
                  d.rest.colors[3]);
    out += "sprite " + std::to_string(sprite++) + " " + (d.texture[0] ? d.texture : "-") + " id " +
           std::to_string(d.id) + " rest " + G(d.rest.x) + " " + G(d.rest.y) + " " + G(d.rest.width) + " " +
           G(d.rest.height) + " colors " + colors + " start " + G(d.start.x) + " " + G(d.start.y) + " delay " +
           std::to_string(d.delay) + " length " + std::to_string(d.length) + " step " + std::to_string(d.step) + "\n";
  }
};

// The game's walk over a file of one set (the walk stops at a wanted set).
std::string GameLines(const tools::Bytes& file) {
  Lines lines;
  EXPECT_TRUE(WalkMenuLayout(file.data(), file.size(), &lines));
  return lines.out;
}

std::string PythonLines(const std::string& path) {
  // The reader sits beside this test (the test data folder's parent).
  std::string folder = KW_TEST_DATA_DIR;
  folder = folder.substr(0, folder.rfind('/'));
  const std::string script = folder + "/menu_layout_reader.py";
  FILE* p = popen(("python3 " + script + " " + path).c_str(), "r");
  if (!p) return {};
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
  EXPECT_EQ(pclose(p), 0);
  return out;
}

TEST(MenuLayoutFile, PythonReadsWhatTheWriterWrote) {
  KW_REQUIRE_TOOL(testsupport::CommandSucceeds("python3 --version"), "python3");
  testsupport::TempDir dir("menulayout");
  for (uint32_t version : {200u, 199u}) {
    // One set per file, so the game's walk (which stops at a wanted set)
    // reads them all.
    tools::MenuLayoutDesc demo = tools::DemoMenuLayout();
    demo.version = version;
    tools::MenuLayoutSet& set = demo.sets[0];
    set.base[2] = -2.5f;
    tools::MenuLayoutChild child;
    child.name = "CMenuObjTopPanel";
    child.restX = 12.5f;
    child.priority = 3;
    child.length = 9;
    set.children = {child, child};
    set.sprites[1].rest.colors[2] = 0x80FF0000u;
    set.sprites[1].rest.colors[0] = version < 200 ? 0x80FF0000u : 0x11223344u;
    for (size_t i = 0; i < 3; ++i) {
      tools::MenuLayoutDesc one;
      one.version = version;
      one.sets = {demo.sets[i == 0 ? 0 : i * 9]};
      const tools::Bytes file = tools::WriteMenuLayout(one);
      const std::string path = dir.root() + "/layout" + std::to_string(version) + "_" + std::to_string(i) + ".bin";
      ASSERT_TRUE(dir.Write("layout" + std::to_string(version) + "_" + std::to_string(i) + ".bin", file));
      const std::string python = PythonLines(path);
      EXPECT_FALSE(python.empty());
      EXPECT_EQ(python, GameLines(file)) << "version " << version << " set " << i;
    }
  }
}

}  // namespace
