/*
 * Writes a header of fixed-size records and a separate data buffer of images. Records are filled
 * in the order 2D, cube, volume, each storing the data offset that addImage returns. Names are
 * only queued during that pass and are appended to the header afterwards, when their positions are
 * known.
 */
#include "tools/texture_block_writer.h"

#include "base/bytes.h"

namespace tools {
namespace {

struct Fixup {
  size_t field;  // offset of the name field in the header
  std::string name;
};

}  // namespace

TextureBlockFiles WriteTextureBlock(const TextureBlockDesc& desc) {
  TextureBlockFiles out;
  base::Endian e = desc.bigEndian ? base::Endian::Big : base::Endian::Little;
  size_t n2 = desc.textures2D.size(), nc = desc.cubes.size(), nv = desc.volumes.size();
  out.header.assign(24 + 28 * n2 + 24 * nc + 32 * nv, 0);
  // Valid only while the header keeps its size; the record loops grow the data buffer alone, and
  // the name loop fetches the pointer afresh.
  uint8_t* h = out.header.data();
  base::StoreU32(h + 0, 0x00020000u, e);
  base::StoreU32(h + 12, uint32_t(n2), e);
  base::StoreU32(h + 16, uint32_t(nc), e);
  base::StoreU32(h + 20, uint32_t(nv), e);

  std::vector<Fixup> names;
  // Returns the offset of the size word, not of the image after it. That word is big-endian
  // whatever the header's order. A 20-byte image takes 4 + 20 bytes, padded to 32, so the next
  // offset is again a multiple of 16.
  auto addImage = [&](const Bytes& image) {
    uint32_t offset = uint32_t(out.data.size());
    out.data.resize(out.data.size() + 4);
    base::StoreU32BE(out.data.data() + offset, uint32_t(image.size()));
    out.data.insert(out.data.end(), image.begin(), image.end());
    while (out.data.size() % 16) out.data.push_back(0);
    return offset;
  };
  size_t pos = 24;
  for (const TextureBlockImage& t : desc.textures2D) {
    base::StoreU32(h + pos + 0, t.width, e);
    base::StoreU32(h + pos + 4, t.height, e);
    base::StoreU32(h + pos + 8, t.mipLevels, e);
    names.push_back({pos + 16, t.name});
    base::StoreU32(h + pos + 20, addImage(t.image), e);
    pos += 28;
  }
  // Cube records take only a name and an image offset; width, height and mip levels are not
  // written.
  for (const TextureBlockImage& t : desc.cubes) {
    names.push_back({pos + 12, t.name});
    base::StoreU32(h + pos + 16, addImage(t.image), e);
    pos += 24;
  }
  for (const TextureBlockImage& t : desc.volumes) {
    base::StoreU32(h + pos + 0, t.width, e);
    base::StoreU32(h + pos + 4, t.height, e);
    names.push_back({pos + 20, t.name});
    base::StoreU32(h + pos + 24, addImage(t.image), e);
    pos += 32;
  }
  // Names follow the records; each field counts from its own position.
  for (const Fixup& f : names) {
    if (f.name.empty()) continue;
    size_t at = out.header.size();
    out.header.insert(out.header.end(), f.name.begin(), f.name.end());
    out.header.push_back(0);
    // With a single 2D texture the name field is at 40 and the name at 52, so 12 is stored.
    base::StoreU32(out.header.data() + f.field, uint32_t(int32_t(at - f.field)), e);
  }
  while (out.header.size() % 4) out.header.push_back(0);
  return out;
}

}  // namespace tools
