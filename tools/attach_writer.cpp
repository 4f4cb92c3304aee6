/*
 * Computes the size of header, offset table and records first, so that string offsets are known
 * while the records are being filled. The strings gather in a second buffer, which is appended
 * last.
 */
#include "tools/attach_writer.h"

#include "base/bytes.h"

namespace tools {

Bytes WriteAttachTable(const std::vector<AttachRecordDesc>& records) {
  constexpr size_t kEntry = 28, kRecordHeader = 24;
  // With two ids of which one is present with one entry, this gives 8 + 8 + 24 + 28 = 68, the
  // offset of the first string.
  size_t size = 8 + records.size() * 4;
  for (const AttachRecordDesc& r : records)
    if (r.present) size += kRecordHeader + r.entries.size() * kEntry;
  Bytes out(size, 0);
  Bytes strings;
  auto text = [&](const std::string& s) {
    uint64_t at = size + strings.size();
    strings.insert(strings.end(), s.begin(), s.end());
    strings.push_back(0);
    return at;
  };
  base::StoreU32LE(out.data(), base::FourCC("ATCH"));
  base::StoreU32LE(out.data() + 4, uint32_t(records.size()));
  size_t at = 8 + records.size() * 4;
  for (size_t id = 0; id < records.size(); ++id) {
    const AttachRecordDesc& r = records[id];
    // An absent id takes no record bytes and keeps the 0 already in its table slot.
    if (!r.present) continue;
    base::StoreU32LE(out.data() + 8 + id * 4, uint32_t(at));
    base::StoreU32LE(out.data() + at + 20, uint32_t(r.entries.size()));
    for (size_t n = 0; n < r.entries.size(); ++n) {
      uint8_t* e = out.data() + at + kRecordHeader + n * kEntry;
      const AttachEntryDesc& d = r.entries[n];
      base::StoreU64LE(e, text(d.effectFile));
      base::StoreU64LE(e + 8, text(d.namePattern));
      base::StoreU32LE(e + 16, uint32_t(d.child));
      base::StoreU64LE(e + 20, text(d.gadgetName));
    }
    at += kRecordHeader + r.entries.size() * kEntry;
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

}  // namespace tools
