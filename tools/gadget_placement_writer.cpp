/*
 * Lays out the file as one zeroed buffer for header and rows, fills it by byte offset, then
 * appends the string area. The strings are pooled first, because each row stores the offsets the
 * pool returned. Numbers are copied in the machine's own byte order.
 */
#include "tools/gadget_placement_writer.h"

#include <cstring>

namespace tools {

namespace {

void PutU32(Bytes* b, size_t at, uint32_t v) { std::memcpy(b->data() + at, &v, 4); }
void PutU64(Bytes* b, size_t at, uint64_t v) { std::memcpy(b->data() + at, &v, 8); }
void PutFloats(Bytes* b, size_t at, const float* v, int n) { std::memcpy(b->data() + at, v, 4 * size_t(n)); }

}  // namespace

Bytes WriteGadgetPlacements(const std::vector<GadgetPlacementRow>& rows) {
  constexpr size_t kHeader = 32, kRow = 136;
  StringPool strings;
  std::vector<uint32_t> keys, names;
  for (const GadgetPlacementRow& r : rows) {
    keys.push_back(strings.Add(r.key));
    names.push_back(strings.Add(r.name));
  }
  // Two rows put the string area at 32 + 2 * 136 = 304.
  const size_t stringsAt = kHeader + kRow * rows.size();
  Bytes out(stringsAt, 0);
  // Eight bytes take in the literal's terminating zero.
  std::memcpy(out.data(), "KZ5GDTD", 8);
  PutU32(&out, 12, uint32_t(kHeader));
  PutU32(&out, 16, uint32_t(rows.size()));
  PutU32(&out, 20, uint32_t(stringsAt));
  for (size_t i = 0; i < rows.size(); ++i) {
    const GadgetPlacementRow& r = rows[i];
    // Bytes 72 to 75 and 116 to 135 of a row are not written and stay zero.
    const size_t at = kHeader + kRow * i;
    PutU64(&out, at, keys[i]);
    PutU64(&out, at + 8, names[i]);
    PutFloats(&out, at + 16, r.position, 3);
    PutFloats(&out, at + 28, r.rotation, 3);
    PutFloats(&out, at + 40, r.scale, 3);
    PutFloats(&out, at + 52, r.colour, 4);
    PutU32(&out, at + 68, r.flags);
    PutFloats(&out, at + 76, r.instance, 4);
    PutFloats(&out, at + 92, r.instance2, 4);
    PutFloats(&out, at + 108, r.extra, 2);
  }
  out.insert(out.end(), strings.bytes.begin(), strings.bytes.end());
  return out;
}

}  // namespace tools
