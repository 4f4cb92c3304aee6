// The demo data's motion files and character pack: "common/motiondefines.dat"
// with a player set, "common/motionscripts.dat" with an idle script, and one
// character pack (a model group, two motions, a member and a texture block).
#pragma once
#include "tools/writer_util.h"

namespace tools {

Bytes DemoMotionDefines();
Bytes DemoMotionScripts();
Bytes DemoCharaPack();

}  // namespace tools
