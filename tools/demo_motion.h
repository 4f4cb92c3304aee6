// The demo data's character files: "common/motiondefines.dat" with a player
// set, "common/motionscripts.dat" with an idle script, "common/chr.dat" with
// the demo character's row, "common/basebones.dat" with its skeleton, and
// one character pack (a model group, two motions, a member and a texture
// block).
#pragma once
#include "tools/writer_util.h"

namespace tools {

Bytes DemoMotionDefines();
Bytes DemoMotionScripts();
Bytes DemoCharaPack();
Bytes DemoChrTable();
Bytes DemoBaseBones();
Bytes DemoLookAtTable();

}  // namespace tools
