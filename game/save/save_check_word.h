// The check word of a save file: the save screen's file is a 16-byte header
// (version at 0, the check word at 4, sizes at 8 and 12), the 536-byte
// information record and the packed save image after them. The check word
// lets a load tell a damaged file from a good one without unpacking it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace game::save {

inline constexpr uint32_t kSaveHeaderSize = 16;
inline constexpr uint32_t kSaveHeadSize = 552;

// The CRC-32 of a save file's bytes from 16 up to the end of its image (552
// plus the image size stated at 12, or the file's end when shorter); never
// 0, which a file states to mean "unchecked". Files shorter than the header
// give 1.
uint32_t SaveFileCheckWord(const uint8_t* file, size_t size);

}  // namespace game::save
