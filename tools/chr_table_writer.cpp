/*
 * Flattens the row descriptions into one little-endian table. Each row becomes a fixed block that
 * refers to its texts by offset into a shared string pool, and to lists such as extra parts and
 * colours by first index and count. The lists of all rows are gathered in side buffers first; only
 * then are the parts placed behind the header, which receives their offsets.
 */
#include "tools/chr_table_writer.h"

#include <cstring>
#include <map>

#include "base/bytes.h"
#include "tools/fps4_writer.h"

namespace tools {

Bytes WriteChrTable(const std::vector<ChrRowDesc>& rows) {
  // The pool opens with a zero byte so that offset 0 reads as the empty text. Equal texts share
  // one copy: a first text "AB" gets offset 1 and fills bytes 1 to 3, the next new one gets 4.
  Bytes pool{0};
  std::map<std::string, uint64_t> at;
  auto text = [&](const std::string& s) -> uint64_t {
    if (s.empty()) return 0;
    auto it = at.find(s);
    if (it != at.end()) return it->second;
    const uint64_t off = pool.size();
    pool.insert(pool.end(), s.begin(), s.end());
    pool.push_back(0);
    return at[s] = off;
  };
  Bytes rowBytes, extras, named, colors, records;
  for (const ChrRowDesc& r : rows) {
    Bytes b(kChrRowBytes, 0);
    for (int i = 0; i < 8; ++i) base::StoreU64LE(&b[size_t(i) * 8], text(r.parts[i]));
    base::StoreU64LE(&b[64], text(r.name));
    base::StoreU64LE(&b[72], text(r.skeleton));
    base::StoreU64LE(&b[80], text(r.motionSet));
    for (int i = 0; i < 8; ++i) base::StoreU64LE(&b[88 + size_t(i) * 8], text(r.motionScripts[i]));
    base::StoreU64LE(&b[152], text(r.lookAt));
    for (size_t i = 0; i < r.texturePairs.size() && i < 16; ++i) {
      base::StoreU64LE(&b[160 + i * 16], text(r.texturePairs[i].first));
      base::StoreU64LE(&b[168 + i * 16], text(r.texturePairs[i].second));
    }
    // The index is taken before this row's items are appended: after a first row with three extra
    // parts, the second stores 3. Named values, colours and records work alike.
    base::StoreU32LE(&b[608], uint32_t(extras.size() / 8));
    b[612] = uint8_t(r.extraParts.size());
    for (const std::string& e : r.extraParts) {
      Bytes x(8, 0);
      base::StoreU64LE(x.data(), text(e));
      extras.insert(extras.end(), x.begin(), x.end());
    }
    b[613] = uint8_t(r.namedValues.size());
    base::StoreU32LE(&b[616], uint32_t(named.size() / 36));
    for (const auto& [n, v] : r.namedValues) {
      Bytes x(36, 0);
      base::StoreU64LE(x.data(), text(n));
      base::StoreU16LE(&x[8], v);
      named.insert(named.end(), x.begin(), x.end());
    }
    b[614] = uint8_t(r.colors.size());
    base::StoreU32LE(&b[620], uint32_t(colors.size() / 32));
    for (const ChrColorDesc& c : r.colors) {
      Bytes x(32, 0);
      for (int k = 0; k < 4; ++k) base::StoreF32LE(&x[size_t(k) * 4], c.rgba[k]);
      x[16] = c.slot;
      colors.insert(colors.end(), x.begin(), x.end());
    }
    b[615] = uint8_t(r.texturePairs.size());
    for (size_t i = 0; i < r.partFlags.size() && i < 8; ++i) b[624 + i] = r.partFlags[i];
    base::StoreU32LE(&b[632], uint32_t(records.size() / 128));
    b[636] = uint8_t(r.records.size());
    for (const auto& rec : r.records) records.insert(records.end(), rec.begin(), rec.end());
    b[637] = r.modelFlag;
    rowBytes.insert(rowBytes.end(), b.begin(), b.end());
  }
  Bytes out(kChrHeaderSize, 0);
  auto place = [&](size_t word, const Bytes& part, size_t entry) {
    // The size before the insert is where the part starts: rows at 56, and after a single row the
    // extras at 776.
    base::StoreU32LE(&out[word], uint32_t(out.size()));
    if (entry) base::StoreU32LE(&out[word + 4], uint32_t(part.size() / entry));
    out.insert(out.end(), part.begin(), part.end());
  };
  place(12, rowBytes, kChrRowBytes);
  place(24, extras, 8);
  place(32, named, 36);
  place(40, colors, 32);
  place(48, records, 128);
  // Entry size 0 writes no count, since the following word, 24, already holds the extras' offset.
  place(20, pool, 0);
  base::StoreU32LE(&out[8], uint32_t(out.size()));
  return out;
}

Bytes WriteBaseBones(const std::vector<NamedBytes>& skeletons) { return WriteMotionLibraryPack(skeletons); }

}  // namespace tools
