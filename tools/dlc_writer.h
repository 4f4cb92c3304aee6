// Writers of downloadable content and the event map's textures: an info
// text of KEY=VALUE lines, a whole "DLC" folder (info texts and data files)
// and the "EventMap" texture pair with the entries "U_EVENTMAP00" to
// "U_EVENTMAP04".
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/texture_block_writer.h"
#include "tools/writer_util.h"

namespace tools {

using DLCRows = std::vector<std::pair<std::string, std::string>>;

// "KEY=VALUE" lines ended with CR LF; a line feed in a value is written as
// backslash and "n".
std::string WriteDLCInfo(const DLCRows& rows);
// Writes `folder`/DLCINFO/<name> for every item and `folder`/DLCDATA/<file>
// for every data file; false when a file cannot be written.
bool WriteDLCFolder(const std::string& folder, const std::vector<std::pair<std::string, DLCRows>>& items,
                    const std::vector<std::pair<std::string, Bytes>>& dataFiles);
// The event map's five textures (backgrounds 256 x 192 and 256 x 256, room
// squares of the same sizes, the 128 x 128 marker sheet).
TextureBlockFiles WriteEventMapTextures();

}  // namespace tools
