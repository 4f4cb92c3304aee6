// Save files for tests, seeds and the demo data.
#include "tools/save_file_writer.h"

#include <cstring>
#include <string>

#include "base/bytes.h"
#include "game/save/save_check_word.h"
#include "tools/packed_writer.h"

namespace tools {

// Builds a save file front to back: a zeroed 552-byte head (16-byte header and 536-byte
// information record), then the image. The check word is worked out once everything else is in
// place, and the cut comes last, so a shortened file keeps the word of the whole one.
std::string SaveTextRef(uint32_t id) { return "\x0B" + std::to_string(id); }

Bytes WriteSaveFile(const SaveFileFields& f) {
  const Bytes image = f.packed ? WriteKwzcZlib(f.image) : f.image;
  Bytes out(552, 0);
  base::StoreU32LE(&out[0], f.version);
  base::StoreU32LE(&out[8], f.infoSize);
  base::StoreU32LE(&out[12], f.imageSize ? *f.imageSize : uint32_t(image.size()));
  uint8_t* info = &out[16];
  base::StoreU32LE(info, 100);
  base::StoreU32LE(info + 4, f.playTime);
  base::StoreU64LE(info + 8, uint64_t(f.timeStamp));
  base::StoreU32LE(info + 16, uint32_t(f.money));
  // At most 63 bytes are copied, so a zero byte always follows the text.
  std::memcpy(info + 24, f.place.data(), f.place.size() < 63 ? f.place.size() : 63);
  base::StoreU32LE(info + 20, uint32_t(f.maxHits));
  base::StoreU32LE(info + 280, f.shownMembers ? *f.shownMembers : uint32_t(f.members.size()));
  for (size_t j = 0; j < f.reserve.size() && j < 5; ++j) base::StoreU32LE(info + 284 + 4 * j, uint32_t(f.reserve[j]));
  base::StoreU32LE(info + 304, f.reserveCount ? *f.reserveCount : uint32_t(f.reserve.size()));
  for (size_t i = 0; i < 4; ++i) {
    // Slots past the given members are still written, from a default member, so their maxHp and
    // maxTp are 1, not 0.
    const SaveFileMember m = i < f.members.size() ? f.members[i] : SaveFileMember{};
    uint8_t* at = info + 308 + 56 * i;
    const int32_t values[6] = {m.character, m.level, m.hp, m.maxHp, m.tp, m.maxTp};
    for (int k = 0; k < 6; ++k) base::StoreU32LE(at + 4 * k, uint32_t(values[k]));
    std::memcpy(at + 24, m.name.data(), m.name.size() < 31 ? m.name.size() : 31);
  }
  base::StoreU32LE(info + 532, uint32_t(f.cleared));
  out.insert(out.end(), image.begin(), image.end());
  uint32_t word = 0;
  if (f.checkWord) {
    word = *f.checkWord;
  } else {
    word = game::save::SaveFileCheckWord(out.data(), out.size());
  }
  base::StoreU32LE(&out[4], word);
  // A cut can only shorten: a value at or past the file's length is ignored.
  if (f.cutTo && *f.cutTo < out.size()) out.resize(*f.cutTo);
  return out;
}

}  // namespace tools
