// The demo's field-event check, "script/FIELDEVENTS.so" (run with the
// --run-script aid; it waits for the field of a new game), and the site
// name display's files it shows: a party member's model on a field
// character, a second person walked to by a scripted move and registered
// as a talk target, a macro camera that takes the view and gives it back,
// a post-effect preset cross-faded in and out, and the site "T00"
// ("UI/Site00.dat"/".dav", "UI/TownMapT00" with "U_MAP_T00").
#pragma once
#include <string>

#include "base/result.h"
#include "tools/writer_util.h"

namespace tools {

base::Result<Bytes> WriteFieldEventsScript();
// "script/ITEMINFO.so": on the field of a new game, opens the
// item-information window on the items {610, 610, 0, 612} (two pages) and
// ends; the window stays open.
base::Result<Bytes> WriteItemInfoScript();
// The site display's model and the site's picture dictionary into
// FOLDER/UI; false when a file cannot be written. The picture holds the
// map picture (its top-left 64 x 32), a heading band and, where the
// English letter table's site 0 points, the letters of "MEADOWS".
bool WriteDemoSiteFiles(const std::string& folder);
// The picture's size in texels.
constexpr int kDemoSitePictureWidth = 512, kDemoSitePictureHeight = 256;

}  // namespace tools
