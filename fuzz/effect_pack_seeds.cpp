// Seeds for effect_pack_fuzz, effect_lists_fuzz and gadget_format_fuzz:
// packs, the effect list and the gadget list from their writers, and a
// format with values.
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "tools/effect_pack_writer.h"

static fuzz::Register r("effect_pack_fuzz", [](const fuzz::Emit& emit) {
  std::vector<tools::EffectPackEntry> entries;
  entries.push_back({"TEX", "tex", {1, 2, 3, 4}});
  tools::AddEffectModel(&entries, "MODEL_A");
  tools::AddEffectModel(&entries, "MODEL_B");
  emit("two_models", tools::WriteEffectPack("EF_SEED", entries));
  entries.push_back({"SCR", "script", {0, 1, 2}});
  emit("script", tools::WriteEffectPack("EF_SEED", entries));
  tools::HitVolumeBox box;
  box.edge = 20;
  entries.pop_back();
  entries.push_back({"MTN", "MOTION_A", {1, 2, 3, 4, 5, 6, 7, 8}});
  entries.push_back({"BTL", "hits", tools::WriteHitVolumeTable({box, box})});
  entries.push_back({"END", "end", {0}});
  emit("motion_and_hit_volumes", tools::WriteEffectPack("EF_SEED", entries));
});

static fuzz::Register l("effect_lists_fuzz", [](const fuzz::Emit& emit) {
  tools::Bytes both;
  const tools::Bytes list = tools::WriteEffectList({"EF_A", "EF_B"});
  std::vector<tools::GadgetListRow> rows(3);
  rows[0].name = "KK_B";
  rows[0].member = "EF_B";
  rows[1].name = "kk_a";
  rows[2].name = "KK_C";
  const tools::Bytes gdt = tools::WriteGadgetList(rows);
  // One byte splits the input: its value is where the gadget list starts.
  both.push_back(uint8_t(list.size()));
  both.insert(both.end(), list.begin(), list.end());
  both.insert(both.end(), gdt.begin(), gdt.end());
  emit("lists", both);
});

static fuzz::Register f("gadget_format_fuzz", [](const fuzz::Emit& emit) {
  tools::Bytes b(128, 0);
  b[0] = 7;
  b[8] = 0x00;
  b[11] = 0x40;  // 2.0 as a float in the second value
  b.push_back(20);
  const std::string format = "v=%d f=%5.1f s=%s %% \x82% %n%lld x=%08X";
  b.insert(b.end(), format.begin(), format.end());
  emit("mixed", b);
});
