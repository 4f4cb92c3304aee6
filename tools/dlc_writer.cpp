// Downloadable content folders and the event map's textures.
#include "tools/dlc_writer.h"

#include <filesystem>

#include "tools/dds_writer.h"

namespace tools {

// Rows keep their order, and a repeated key gives a repeated line. Only values are escaped, so
// that a value with line feeds stays on one KEY=VALUE line.
std::string WriteDLCInfo(const DLCRows& rows) {
  std::string out;
  for (const auto& [key, value] : rows) {
    out += key + "=";
    for (char c : value) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    out += "\r\n";
  }
  return out;
}

bool WriteDLCFolder(const std::string& folder, const std::vector<std::pair<std::string, DLCRows>>& items,
                    const std::vector<std::pair<std::string, Bytes>>& dataFiles) {
  // Passing `ec` makes create_directories report a failure through it instead of throwing; a
  // folder that already exists is no error.
  std::error_code ec;
  std::filesystem::create_directories(folder + "/DLCINFO", ec);
  std::filesystem::create_directories(folder + "/DLCDATA", ec);
  for (const auto& [name, rows] : items) {
    const std::string text = WriteDLCInfo(rows);
    // The first failed write ends the call, and files written before it stay on disk.
    if (!WriteFileBytes(folder + "/DLCINFO/" + name, Bytes(text.begin(), text.end()))) return false;
  }
  for (const auto& [name, bytes] : dataFiles)
    if (!WriteFileBytes(folder + "/DLCDATA/" + name, bytes)) return false;
  return true;
}

TextureBlockFiles WriteEventMapTextures() {
  TextureBlockDesc block;
  const struct {
    const char* label;
    uint32_t width, height;
  } textures[] = {{"U_EVENTMAP00", 256, 192},
                  {"U_EVENTMAP01", 256, 192},
                  {"U_EVENTMAP02", 256, 256},
                  {"U_EVENTMAP03", 256, 256},
                  {"U_EVENTMAP04", 128, 128}};
  // Each texture is a solid fill: all four bytes of a pixel are 0xA0, so a 256 x 192 entry gets
  // 196608 pixel bytes.
  for (const auto& t : textures)
    block.textures2D.push_back({t.label, t.width, t.height, 1,
                                WriteDds(DdsBgra32(t.width, t.height, 1), Bytes(t.width * t.height * 4, 0xA0))});
  return WriteTextureBlock(block);
}

}  // namespace tools
