// Demo items, recipes and battle status sets.
#include "tools/demo_status.h"

#include <cstddef>

#include "tools/battle_table_writer.h"

namespace tools {

ItemFiles DemoItemFiles(bool damagedSort) {
  std::vector<ItemRow> rows;
  for (int32_t id = 0; id < 1024; ++id) rows.push_back({id, "item", {{28, 9}, {4, 30000 + id}, {704, id}}});
  for (int32_t id : {1, 3, 4, 5, 6, 9}) rows[size_t(id)].fields = {{28, 9}, {76, 8}, {88, 30}, {704, id}};
  rows[2].fields = {{28, 9}, {76, 8}, {80, 1}, {88, 50}};
  rows[10].fields = {{28, 9}, {76, 8}, {88, 10}};
  // The rests 758-761: used directly (icon word 1) from the list the item
  // screen opens on (kind 2, with the bottles).
  for (int32_t id = 758; id <= 761; ++id) rows[size_t(id)].fields = {{28, 2}, {72, 2}, {12, 1}};
  const int32_t rates[3] = {50, 100, 200};
  for (int i = 0; i < 3; ++i)
    rows[size_t(500 + i)].fields = {{28, 3}, {24, 1}, {72, 1}, {76, 5 + i}, {136, 20}, {140, rates[i]}, {16, 0x1FF}};
  rows[1000] = {1670, "bag", {{28, 9}, {72, 2}}};
  rows[1001] = {1686, "chest", {{28, 9}, {72, 2}}};
  rows[1002] = {1746, "manual", {{28, 9}, {72, 2}, {16, 1}}};
  for (int32_t id = 600; id <= 603; ++id) rows[size_t(id)].fields = {{28, 9}, {24, 41 + (id - 600) % 2}};
  // The shop's goods: a bottle (kind 2) at 30, a sword (kind 3) at 200 and
  // a material (kind 9) at 5; two items composed from it: 620 of two of
  // 612, and the sword 621 of the weapon 500 (a material of an equipment
  // kind, taken off a member who wears it) and one of 612.
  rows[610].fields = {{28, 2}, {8, 30}, {24, 2}, {4, 30000 + 610}};
  // The item book's sources of the bottle: monsters 110, 103, 107 and 101,
  // and places 2 and 7. The bottle and the sword 621 count in the item book
  // (byte 712).
  rows[610].fields.insert({{176, 110}, {180, 103}, {184, 107}, {304, 101}, {432, 2}, {436, 7}, {712, 1}});
  rows[611].fields = {{28, 3}, {8, 200}, {24, 1}, {16, 0x1FF}, {4, 30000 + 611}};
  rows[612].fields = {{28, 9}, {8, 5}, {24, 20}, {4, 30000 + 612}};
  // Recipe 0: level word p[101] (byte 480), fee, key slot, then material
  // and count pairs; p[149] (byte 672) the number of recipes.
  rows[620].fields = {{28, 2}, {8, 40}, {24, 3}, {484, 10}, {488, 0}, {492, 612}, {496, 2}, {672, 1}};
  rows[621].fields = {{28, 3},    {8, 400}, {24, 1},    {16, 0x1FF}, {484, 50}, {488, 1},
                      {492, 500}, {496, 1}, {500, 612}, {504, 1},    {672, 1},  {712, 1}};
  // Attachments 900 and 901 (kind 10, attachment values 5 and 6) for every
  // character, and the arts set item 1757.
  for (int32_t id : {900, 901}) rows[size_t(id)].fields = {{28, 10}, {16, 0x1FF}, {700, id - 895}, {704, id}};
  rows[1003] = {1757, "arts set", {{28, 9}}};
  return WriteItemFiles(rows, false, damagedSort ? 5 : 0);
}

Bytes DemoCookData() {
  std::vector<Fields> recipes = {{}};
  for (int32_t id = 1; id <= 3; ++id)
    recipes.push_back({{0, id},
                       {16, 20 * id},
                       {20, 10},
                       {32, 1 << (id - 1)},
                       {36, 1 << id},
                       {96, 41},
                       {144, 1},
                       {120, 602},
                       {168, 1},
                       {192, id},
                       {196, 10},
                       {200, 30}});
  recipes.push_back({{0, 42}, {16, 30}, {120, 603}, {168, 1}, {192, 5}, {196, 20}, {200, 30}});
  // Recipe 4: a lasting effect of kind 11, loved by character 4.
  recipes.push_back(
      {{0, 4}, {16, 25}, {20, 10}, {32, 1 << 3}, {36, 1 << 4}, {120, 603}, {168, 1}, {192, 11}, {196, 15}, {200, 30}});
  return WriteCookData(recipes);
}

Bytes DemoLevelSet() {
  std::map<uint32_t, uint32_t> w;
  for (uint32_t c = 0; c < 9; ++c) {
    const float start[9] = {float(300 + 20 * c), float(40 + c), 20, 15, 18, 12, 10, 10, 10};
    for (uint32_t i = 0; i < 9; ++i) {
      w[2 + 27 * c + i] = FloatBits(start[i]);
      w[2 + 27 * c + 9 + i] = FloatBits(i < 2 ? 20.0f : 2.0f);
      w[2 + 27 * c + 18 + i] = FloatBits(i < 2 ? 10.0f : 2.0f);
    }
    for (uint32_t L = 1; L <= 200; ++L) {
      w[245 + 200 * c + L - 1] = FloatBits(1.0f + float(L) / 100.0f);
      w[2245 + 200 * c + L - 1] = 10 + 3 * L;
    }
  }
  for (uint32_t L = 0; L < 200; ++L) w[2045 + L] = 50 * L * L;
  return WriteLevelSet(w);
}

Bytes DemoSkillSet() {
  std::vector<SkillRow> rows;
  // Each member has three skills: a parameter skill, an HP skill and skill 20.
  rows.push_back({1, 0x1FF, 2, 100, 0, 10, 10.0f, 0.0f});
  rows.push_back({62, 0x1FF, 3, 150, 1, 15, 50.0f, 0.0f});
  rows.push_back({20, 0x1FF, 1, 80, 2, 20, 0.0f, 0.0f});
  for (int32_t s : {81, 82, 254}) rows.push_back({s, 0x1FF, 2, 100, 3, 5, 100.0f, 100.0f});
  // The skill screen's skills 435-443: kinds 0-3 in turn, each named by the
  // title its first value gives (the first characters' second titles).
  for (int32_t s = 435; s <= 443; ++s) {
    SkillRow row{s, 0x1FF, 1 + s % 4, 100, 0, 0, float(2 + 50 * ((s - 435) % 3)), 0.0f};
    row.kind = s % 4;
    row.helpText = 0;
    row.enabled = 1;
    rows.push_back(row);
  }
  return WriteSkillSet(rows);
}

Bytes DemoArtsSet() {
  std::vector<ArtsRow> rows;
  for (int32_t k = 1; k <= 9; ++k) {
    ArtsRow a;
    a.id = 100 + k;
    a.kind = 1;
    a.tpCost = 9;
    a.condType[0] = 1;
    a.condA[0] = 1;
    a.learners = {k};
    rows.push_back(a);
  }
  std::vector<BtlRec> records = ArtsSetRecords(rows);
  for (BtlRec& r : DemoMenuArts()) records.push_back(r);
  return WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, records);
}

std::vector<BtlRec> DemoMenuArts() {
  std::vector<ArtsRow> rows;
  // The arts screen's arts 120-125 for the first three characters, learned
  // by a script only (their condition names a skill nobody learns): a heal
  // (one member, 30 %), a revive (one member, 20 %), a cure (the party),
  // types 6 and 7, and an art derived from the heal that needs skill 435.
  const int32_t types[6] = {2, 2, 3, 6, 7, 2};
  for (int32_t k = 0; k < 6; ++k) {
    ArtsRow a;
    a.id = 120 + k;
    a.helpText = uint32_t(51120 + k);
    a.kind = types[k];
    a.tpCost = 8;
    a.condType[0] = 3;
    a.condA[0] = 999;
    a.learners = {1, 2, 3};
    a.menuUse = k < 3 ? 1 : 0;
    a.targetType = k < 2 ? 2 : k == 2 ? 3 : 0;
    a.users[0] = k < 3 ? k + 1 : 0;
    a.supportAmounts[0] = k == 0 ? 30 : k == 1 ? 20 : 0;
    a.mark = k % 3;
    a.elements = uint8_t(1u << (k % 6));
    rows.push_back(a);
  }
  rows.back().boostType[0] = 1, rows.back().boostValue[0] = 120;
  rows.back().boostType[1] = 3, rows.back().boostValue[1] = 435;
  return ArtsSetRecords(rows);
}

Bytes DemoStrategySet() {
  std::vector<TaRow> rows;
  for (uint32_t id = 1; id <= 8; ++id) {
    TaRow r;
    r.id = id;
    r.nameText = 900 + id;
    for (int c = 0; c < 9; ++c) {
      r.x[c] = float(c) - 4.0f;
      r.z[c] = float(id);
    }
    rows.push_back(r);
  }
  // Two options of every behaviour kind 0-7 (kind 0's second only for
  // character 1), the over-limit options 40-43 of kind 5, and the names of
  // the characters' own behaviour (key 8, values 44-51 and 55).
  std::vector<TaOptionRow> options;
  for (uint32_t kind = 0; kind < 8; ++kind)
    for (uint32_t n = 0; n < 2; ++n)
      options.push_back({kind, 100 + 10 * kind + n, n, 31000 + 10 * kind + n, 31100 + 10 * kind + n,
                         kind == 0 && n == 1 ? 0x1u : 0x1FFu});
  for (uint32_t i = 0; i < 4; ++i) options.push_back({5, 40 + i, 2 + i, 31200 + i, 31300 + i, 0x1FF});
  uint32_t n = 0;
  for (uint32_t value : {44u, 45u, 46u, 47u, 48u, 49u, 50u, 51u, 55u})
    options.push_back({8, value, n++, 31400 + value, 31500 + value, 0x1FF});
  return WriteTaSet(rows, options);
}

}  // namespace tools
