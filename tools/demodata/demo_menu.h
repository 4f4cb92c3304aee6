// The demo data of the menu framework: the menu texture dictionaries under
// UI/ (each texture a solid colour of its own, so that a screenshot tells
// the sprites apart), the cursor's effect model pairs UI/MenuParticle2 and 3
// (1 and 4 come with the window resources), the menu background's particle
// model pair UI/MenuParticleBG, and the layout file
// "UI/MenuPos.bin" for the UI archive.
#pragma once
#include <string>

#include "tools/writer_util.h"

namespace tools::demodata {

// Writes the dictionaries and effect models under FOLDER; false (reason
// printed) when it cannot.
bool WriteDemoMenuFiles(const std::string& folder);
// The layout file; `damaged`: the first sprite record's length runs past
// the end of the file.
Bytes DemoMenuLayoutFile(bool damaged);

}  // namespace tools::demodata
