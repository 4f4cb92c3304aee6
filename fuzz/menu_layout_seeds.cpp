// Seeds for menu_layout_fuzz: the demo layout, a set for the fuzz tree with
// child and sprite records, an older-version file and a cut one.
#include "fuzz/fuzz_seeds.h"
#include "tools/menu_layout_writer.h"

static fuzz::Register r("menu_layout_fuzz", [](const fuzz::Emit& emit) {
  emit("demo", tools::WriteMenuLayout(tools::DemoMenuLayout()));
  tools::MenuLayoutDesc tree;
  tools::MenuLayoutSet root;
  root.name = "class CMenuObjStatus";
  root.children.resize(2);
  root.children[0].transition = true;
  root.children[0].length = 10;
  for (int32_t id : {1, 2, 3, 20}) {
    tools::MenuLayoutSprite s;
    s.id = id;
    s.transition = true;
    s.length = 6;
    s.step = 2;
    s.rest.height = 400;
    root.sprites.push_back(s);
  }
  tools::MenuLayoutSet list = root;
  list.name = "CMenuObjBaseListScr";
  tree.sets = {root, list};
  emit("tree", tools::WriteMenuLayout(tree));
  tree.version = 199;
  emit("tree_v199", tools::WriteMenuLayout(tree));
  tree.version = 200;
  tree.cutLastPadding = true;
  tree.sets[1].sprites.clear();
  emit("tree_cut", tools::WriteMenuLayout(tree));
});
