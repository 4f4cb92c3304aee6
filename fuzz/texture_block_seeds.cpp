/*
 * Builds starting inputs for texture_block_fuzz by describing texture blocks in code and passing
 * them through the block and DDS writers. Image makes a 2D entry, Input turns a finished
 * description into length-prefixed bytes, and the registered function emits one input per
 * description. One description is emitted twice, the second time after its byte order flag is set
 * to false, so that change has to stay after the first emit.
 */
#include "base/bytes.h"
#include "fuzz/fuzz_seeds.h"
#include "tools/dds_writer.h"
#include "tools/texture_block_writer.h"

namespace {

// Header length, header, data: the input form of texture_block_fuzz.
tools::Bytes Input(const tools::TextureBlockDesc& desc) {
  tools::TextureBlockFiles f = tools::WriteTextureBlock(desc);
  tools::Bytes out(4);
  base::StoreU32LE(out.data(), uint32_t(f.header.size()));
  out.insert(out.end(), f.header.begin(), f.header.end());
  out.insert(out.end(), f.data.begin(), f.data.end());
  return out;
}

tools::TextureBlockImage Image(const char* name, uint32_t side, bool blank) {
  tools::TextureBlockImage t;
  t.name = name;
  t.width = t.height = side;
  // A blank entry keeps its name and size but has no image bytes.
  if (!blank) t.image = tools::WriteDds(tools::DdsBgra32(side, side, 1), tools::Bytes(size_t(side) * side * 4, 9));
  return t;
}

fuzz::Register r("texture_block_fuzz", [](const fuzz::Emit& emit) {
  tools::TextureBlockDesc plain;
  plain.textures2D = {Image("A", 4, false), Image("B", 2, true)};
  emit("two_2d", Input(plain));
  tools::TextureBlockDesc lang;
  // The last two names differ only in case.
  lang.textures2D = {Image("LOGO", 4, false), Image("LOGO_ENG", 4, false), Image("LOGO_eng", 2, false)};
  emit("language", Input(lang));
  tools::TextureBlockDesc mixed;
  mixed.textures2D = {Image("T", 2, false)};
  tools::DdsDesc cube = tools::DdsBgra32(2, 2, 1);
  cube.caps2 = 0xFE00 | 0x200;
  // Six faces of 2 x 2 pixels at 4 bytes each: 6 * 16 = 96 bytes.
  mixed.cubes = {{"SKY", 2, 2, 1, tools::WriteDds(cube, tools::Bytes(6 * 16, 3))}};
  tools::DdsDesc vol = tools::DdsBgra32(2, 2, 1);
  vol.flags |= 0x800000;
  vol.depth = 2;
  vol.caps2 = 0x200000;
  // Two slices of 16 bytes make the 32.
  mixed.volumes = {{"FOG", 2, 2, 1, tools::WriteDds(vol, tools::Bytes(32, 4))}};
  emit("cube_volume", Input(mixed));
  plain.bigEndian = false;
  emit("machine_order", Input(plain));
});

}  // namespace
