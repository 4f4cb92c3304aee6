// The demo data's character files: "common/motiondefines.dat" with a player
// set, "common/motionscripts.dat" with an idle script, "common/chr.dat" with
// the demo character's row, "common/basebones.dat" with its skeleton, and
// one character pack (a model group whose body draws the demo model, two
// motions, a member and a texture block); and the nine party members' packs ("chara/<model>.dat", packed,
// one body model each) with their rows.
#pragma once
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
Bytes DemoPartyPack(const char* model);

}  // namespace tools
