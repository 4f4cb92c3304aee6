#include "tools/demodata/demo_battle_stage.h"

#include <map>

#include "tools/demo_btl_pack.h"
#include "tools/demo_scenery.h"
#include "tools/demodata/demo_field.h"
#include "tools/effect_pack_writer.h"
#include "tools/map_pack_writer.h"
#include "tools/packed_writer.h"

namespace tools::demodata {
namespace {

// The ground reaches past the stage's 1400-unit circle.
constexpr float kStageHalf = 1600.0f;

// A stage map: the ground collision (entry 1) and two parts, the ground
// model and the wooded hills round it well past the ground's edge (each
// model file in its part's entry, its texture file in the named entry of
// the part's name).
Bytes StagePack(const std::string& name, const std::string& part, const ModelPackFiles& ground) {
  static const ModelPackFiles hills = DemoBackdropPack(3000, -600, 1400, 32, 6, DemoStageBackdropImage());
  std::map<uint32_t, MapPackEntry> e;
  e[1] = {name + "_GROUND.TRSH", "", DemoGroundMesh(kStageHalf)};
  e[50] = {part + ".TXV", "", ground.texture};
  e[51] = {"MDL_BTL_HILLS.TXV", "", hills.texture};
  e[100] = {part, "", ground.model};
  e[110] = {"MDL_BTL_HILLS", "", hills.model};
  return WriteKwzcZlib(WriteMapPack(name, e));
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> DemoBattleStageEntries(bool damageStage) {
  const ModelPackFiles ground = DemoStageGroundPack(kStageHalf);
  // The arena's ground can break (its material "GROUND_BREAK").
  Bytes arena = StagePack("ebgdemo_arena", "MDL_BTL_ARENA", DemoGroundBreakPack(kStageHalf));
  if (damageStage) arena.resize(arena.size() / 2);
  return {{"ebgdemo_arena.dat", arena},
          {"ebgdemo_field.dat", StagePack("ebgdemo_field", "MDL_BTL_BLACKOUT", ground)},
          {"ebgdemo_cave.dat", StagePack("ebgdemo_cave", "MDL_BTL_MYSTIC", ground)},
          {"ebgdemo_town.dat", StagePack("ebgdemo_town", "MDL_BTL_TOWN", ground)}};
}

std::pair<std::string, Bytes> DemoArenaStageEffect() {
  // No model: the stage's effect only names the ground break's scenes.
  return {std::string(kDemoArenaStageEffect) + ".dat",
          WritePackedStored(WriteEffectPack(kDemoArenaStageEffect, {{"DAT", "ARENA_NOTE", Bytes(16, 0)}}))};
}

}  // namespace tools::demodata
