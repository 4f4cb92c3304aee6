// The demo data's character files: "common/motiondefines.dat" with a player
// set, "common/motionscripts.dat" with an idle script, "common/chr.dat" with
// the demo character's row, "common/basebones.dat" with its skeleton, and
// one character pack (a model group whose body draws the demo model, two
// motions, a member and a texture block); and the nine party members' packs ("chara/<model>.dat", packed,
// one body model each, drawing the demo model at the battle's scale) with their rows; and the battle's unit packs
// ("chara/BTL_<battle name>_DEF.dat" per party member, "chara/BTL_ENEMY_<group>.dat"
// per enemy group) with the battle motion sets and scripts they play.
#pragma once
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

Bytes DemoMotionDefines();
Bytes DemoMotionScripts();
Bytes DemoCharaPack();
Bytes DemoChrTable();
Bytes DemoBaseBones();
Bytes DemoLookAtTable();
// The party members' model names as a new game names them.
extern const char* const kDemoPartyModels[9];
// The battle's bodies (the party members' and the enemies') are the demo
// model this many times as large: 90 units to the top of its quad and 180
// to the tip of its glow, a person's height where the battle camera stands
// some 500 to 1000 units away. (Only the battle draws the party members'
// packs; the field's demo character keeps the demo model's own size.)
constexpr float kDemoBattleBodyScale = 90.0f;
// A party member's pack: one body model drawing the demo model at the
// battle's scale; the leader's (kDemoPartyModels[0]) has the sword's trail
// node (DemoSwordModelEntries, its texture left out without
// `trailTexture`).
Bytes DemoPartyPack(const char* model, bool trailTexture = true);

// The demo maps' own bodies, for their chara pack: the wolf symbol's
// ("DEMO_WOLF_BODY"), the person's ("DEMO_PERSON_BODY"), the shopkeeper's
// ("DEMO_SHOP_BODY") and the card player's ("DEMO_CARDS_BODY"), at the
// battle's scale as the party members' bodies they stand beside.
Bytes DemoFieldBodies();

// The battle's enemies by model name (EMST +12), ids 100, 101, 102.
extern const char* const kDemoBattleEnemies[3];
// The battle motion numbers the unit states play ("BTL_%03d").
std::vector<int> DemoBattleMotionNumbers();
// A unit's line gadget: a packed effect pack of one part.
Bytes DemoLineGadget();
// A party member's battle pack: the battle motions' clips and the two line
// gadgets "OBJ_B501_LINE_01" and "OBJ_B500_LINE_00"; with `swing` its
// acting clip ("btl/ACT", whose slash set is "ACT") swings the arm.
Bytes DemoBattlePartyPack(bool swing = false);
// An enemy group's battle pack: its enemies' models (drawing the demo
// model at the battle's scale) and the battle motions' clips.
Bytes DemoBattleEnemyPack(const std::vector<std::string>& enemies);

}  // namespace tools
