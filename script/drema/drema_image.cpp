// Image check, entry lookup, byte-order conversion and relocation. Every
// walk is bounded: offsets and sizes are checked against the image, layout
// walks against their table, a nesting depth and an element budget.
#include "script/drema/drema_image.h"

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "script/drema/drema_handles.h"

namespace script::drema {
namespace {

// Checks a program image held in memory and then changes it in place. The swap, relocate and
// pointer-slot calls run ValidateImage first, and their helpers then use the header offsets
// without checking them again. Two layout tables describe the data area as nested records; one
// Walk template reads both, and the leaf passed to it decides whether an element is only
// bounds-checked, reversed, collected for relocation or compared with an address. HeaderField
// follows the byte-order flag inside the image, so the order in which conversion changes header,
// flag, tables and data matters.
constexpr char kMagic[8] = {'D', 'R', 'E', 'M', 'A', 'B', 'I', 'N'};
// Offsets of the four-byte header words that conversion reverses. A word read through HeaderField
// has to be listed, or it would be misread once the flag flips. The flag at 44 is a single byte
// and is set separately.
constexpr uint32_t kSwappedFields[] = {8, 12, 16, 20, 24, 28, 32, 36, 40, 64, 68, 72, 76, 80, 84, 88};
constexpr int kMaxDepth = 16;
constexpr uint64_t kWalkBudget = 1u << 20;
// Keeps offset sums from wrapping: a base is at most 2^40 when used, w[0] adds less than 2^32, and
// k * w[2] stays below 2^52 because the budget holds k under 2^20.
constexpr uint64_t kBaseLimit = uint64_t(1) << 40;

bool BigEndian(const uint8_t* image) { return image[kHdrBigEndian] != 0; }

void Reverse(uint8_t* p, size_t n) {
  for (size_t i = 0; i < n / 2; ++i) std::swap(p[i], p[n - 1 - i]);
}

uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }

// One layout table as the walk reads it.
struct Layout {
  const uint8_t* table;
  uint32_t records;
  bool big;        // records stored big-endian
  bool normalise;  // pointer tables: each record read in the order relocation settles on
  uint64_t dataSize;
  // Bytes an element of the given stride occupies in the bounds check. A result of 0 exempts the
  // element, so a leaf must not touch its bytes.
  uint32_t (*elementSize)(uint32_t stride);
  // Shared by all nested Walk calls through the reference, so the budget limits the whole walk and
  // not one level.
  uint64_t steps = 0;
  // Stays null when a leaf stops the walk; WalkAll tells an early stop from a fault by it.
  const char* failure = nullptr;

  // The words are w[0] offset, w[1] child record or 0, w[2] stride, w[3] number of member records
  // that follow, w[4] repeat count.
  void Record(uint32_t index, uint32_t w[5]) const {
    const uint8_t* r = table + size_t(index) * 20;
    for (int i = 0; i < 5; ++i) w[i] = big ? base::LoadU32BE(r + 4 * i) : base::LoadU32LE(r + 4 * i);
    // The smaller of the two readings of the repeat count is taken as the right one. A count read
    // as 0x01000000 swaps to 1, so all five words are swapped; read as 1 it swaps to 0x01000000
    // and the record stays. NormalisePointerTable must keep the same test.
    if (normalise && !(Swap32(w[4]) > w[4]))
      for (int i = 0; i < 5; ++i) w[i] = Swap32(w[i]);
  }
};

// Walks node `node` at base offset `base`; `leaf(offset, stride)` gets every
// element (data-relative) and returns true to stop. False on a fault (in
// layout.failure) or when a leaf stopped the walk.
template <class Leaf>
bool Walk(Layout& layout, uint32_t node, uint64_t base, int depth, Leaf& leaf) {
  // The root runs at depth 0, so 17 levels pass. The limit also ends a record that names itself or
  // an ancestor as its child.
  if (depth > kMaxDepth) return layout.failure = "layout nesting too deep", false;
  if (node >= layout.records) return layout.failure = "layout child index outside its table", false;
  uint32_t n[5];
  layout.Record(node, n);
  // node is below records here, so the subtraction cannot wrap. With 10 records, node 7 may claim
  // at most 2 members, records 8 and 9.
  if (n[3] > layout.records - node - 1) return layout.failure = "layout member count past its table", false;
  for (uint32_t rep = 0; rep < n[4]; ++rep) {
    // Counted even for a record without members; otherwise a repeat count of 0xFFFFFFFF over
    // nothing would spin four billion times.
    if (++layout.steps > kWalkBudget) return layout.failure = "layout walk too long", false;
    if (base > kBaseLimit) return layout.failure = "layout element outside the data", false;
    for (uint32_t m = 0; m < n[3]; ++m) {
      // Members without elements count too: the budget bounds every read.
      if (++layout.steps > kWalkBudget) return layout.failure = "layout walk too long", false;
      uint32_t w[5];
      layout.Record(node + 1 + m, w);
      for (uint32_t k = 0; k < w[4]; ++k) {
        if (++layout.steps > kWalkBudget) return layout.failure = "layout walk too long", false;
        // Base 100, member offset 4, stride 8 and k = 2 give 120. The cast keeps the product in 64
        // bits.
        const uint64_t at = base + w[0] + uint64_t(k) * w[2];
        // Index 0 can mean "no child" because record 0 is the root the walk starts from.
        if (w[1] != 0) {
          if (!Walk(layout, w[1], at, depth + 1, leaf)) return false;
          continue;
        }
        const uint32_t size = layout.elementSize(w[2]);
        if (size && (at > layout.dataSize || size > layout.dataSize - at))
          return layout.failure = "layout element outside the data", false;
        if (leaf(at, w[2])) return false;
      }
    }
    base += n[2];
  }
  return true;
}

uint32_t PointerSlotSize(uint32_t) { return 4; }
// Other strides get 0, which means no bounds check and no swap. SwapValidData asks this same
// function, so the two decisions agree.
uint32_t OrderElementSize(uint32_t stride) { return (stride == 2 || stride == 4 || stride == 8) ? stride : 0; }

Layout PointerLayout(const uint8_t* image) {
  const uint32_t start = HeaderField(image, kHdrDataStart);
  return Layout{image + HeaderField(image, kHdrPointerOffset),
                HeaderField(image, kHdrPointerSize) / 20,
                BigEndian(image),
                true,
                uint64_t(HeaderField(image, kHdrDataEnd)) - start,
                PointerSlotSize};
}

Layout OrderLayout(const uint8_t* image) {
  const uint32_t start = HeaderField(image, kHdrDataStart);
  return Layout{image + HeaderField(image, kHdrOrderOffset),
                HeaderField(image, kHdrOrderSize) / 20,
                BigEndian(image),
                false,
                uint64_t(HeaderField(image, kHdrDataEnd)) - start,
                OrderElementSize};
}

// Runs a whole walk from record 0 when the table has a record.
template <class Leaf>
base::Status WalkAll(Layout layout, Leaf leaf) {
  // An empty table counts as success. The layout is taken by value, so each walk starts with its
  // own step count and failure.
  if (layout.records == 0) return {};
  if (!Walk(layout, 0, 0, 0, leaf) && layout.failure) return base::Error::At(layout.failure, 0);
  return {};
}

// A region of the image: inside it, and clear of the header when not empty
// (the conversion rewrites the header first).
bool Inside(uint32_t offset, uint32_t size, uint32_t total) {
  // Comparing with the space left avoids a wrapping sum: offset 0xFFFFFFF0 plus size 0x20 would
  // wrap to 0x10 and look small.
  return offset <= total && size <= total - offset && (size == 0 || offset >= kImageHeaderSize);
}

}  // namespace

uint32_t HeaderField(const uint8_t* image, uint32_t offset) {
  return BigEndian(image) ? base::LoadU32BE(image + offset) : base::LoadU32LE(image + offset);
}

base::Status ValidateImage(const uint8_t* image, size_t size) {
  if (!image || size < kImageHeaderSize) return base::Error::At("DREMA image shorter than its header", 0);
  if (int check = DremaCheckImage(image); check != 0)
    return base::Error::At(check == 9 ? "not a DREMA image" : "DREMA image version below 30100", check == 9 ? 0 : 8);
  // The order of checks matters from here: total is bounded by the bytes given before it serves as
  // the limit for the ranges, and the ranges are bounded before rows, code or layout records are
  // read.
  const uint32_t total = HeaderField(image, kHdrTotalSize);
  if (total < kImageHeaderSize || total > size) return base::Error::At("DREMA image size past the bytes given", 12);
  const uint32_t codeOffset = HeaderField(image, kHdrCodeOffset), codeSize = HeaderField(image, kHdrCodeSize);
  if (!Inside(codeOffset, codeSize, total)) return base::Error::At("DREMA code outside the image", 28);
  const uint32_t dataStart = HeaderField(image, kHdrDataStart), dataEnd = HeaderField(image, kHdrDataEnd);
  if (dataStart > dataEnd || dataEnd > total || (dataEnd > dataStart && dataStart < kImageHeaderSize))
    return base::Error::At("DREMA data area outside the image", 32);
  if (HeaderField(image, kHdrExtraSize) > total - dataEnd)
    return base::Error::At("DREMA data extra past the image", 20);
  if (!Inside(HeaderField(image, kHdrEntryOffset), HeaderField(image, kHdrEntrySize), total))
    return base::Error::At("DREMA entry table outside the image", 68);
  if (!Inside(HeaderField(image, kHdrPointerOffset), HeaderField(image, kHdrPointerSize), total))
    return base::Error::At("DREMA pointer layout table outside the image", 76);
  // DremaBind pairs this same offset and size as its second code range.
  if (!Inside(HeaderField(image, kHdrPointerOffset), HeaderField(image, kHdrEntrySize), total))
    return base::Error::At("DREMA second code range outside the image", 76);
  if (!Inside(HeaderField(image, kHdrOrderOffset), HeaderField(image, kHdrOrderSize), total))
    return base::Error::At("DREMA byte-order layout table outside the image", 88);
  // Every entry the lookup can hand out lies inside the code: each row of
  // the entry table, and the default entry unless it is the plain 0.
  const uint32_t defaultEntry = HeaderField(image, kHdrDefaultEntry);
  if (defaultEntry != 0 && defaultEntry >= codeSize)
    return base::Error::At("DREMA default entry outside the code", kHdrDefaultEntry);
  const uint32_t rows = HeaderField(image, kHdrEntryOffset);
  // A trailing partial row is ignored: 20 bytes hold 2 rows.
  for (uint32_t at = rows, end = rows + HeaderField(image, kHdrEntrySize) / 8 * 8; at < end; at += 8) {
    const uint32_t entry = BigEndian(image) ? base::LoadU32BE(image + at + 4) : base::LoadU32LE(image + at + 4);
    if (entry >= codeSize) return base::Error::At("DREMA entry row points outside the code", at);
  }
  for (uint32_t pos = codeOffset, end = codeOffset + codeSize; pos < end;) {
    // The high nibble of the first byte is the instruction's length and the low nibble its opcode:
    // 0x56 is opcode 6 in 5 bytes. A length of 0 would keep this loop, and the one in
    // SwapValidImage, from advancing.
    const uint32_t length = image[pos] >> 4;
    if (length == 0) return base::Error::At("DREMA instruction of length 0", pos);
    if (length > end - pos) return base::Error::At("DREMA instruction past the code end", pos);
    pos += length;
  }
  // The leaves do nothing, since the checks inside Walk are what is wanted.
  if (base::Status s = WalkAll(OrderLayout(image), [](uint64_t, uint32_t) { return false; }); !s) return s;
  return WalkAll(PointerLayout(image), [](uint64_t, uint32_t) { return false; });
}

void NormalisePointerTable(uint8_t* image) {
  uint8_t* table = image + HeaderField(image, kHdrPointerOffset);
  const uint32_t records = HeaderField(image, kHdrPointerSize) / 20;
  const bool big = BigEndian(image);
  for (uint32_t i = 0; i < records; ++i) {
    uint8_t* r = table + size_t(i) * 20;
    const uint32_t repeat = big ? base::LoadU32BE(r + 16) : base::LoadU32LE(r + 16);
    if (Swap32(repeat) > repeat) continue;
    for (int w = 0; w < 5; ++w) Reverse(r + 4 * w, 4);
  }
}

}  // namespace script::drema

using namespace script::drema;

// Returns 0 when accepted, 8 for null, 9 for a wrong magic and 10 for a version below
// kImageVersion. No size is passed, so the caller must provide the header up to the byte-order
// flag.
int DremaCheckImage(const void* image) {
  if (!image) return 8;
  const uint8_t* p = static_cast<const uint8_t*>(image);
  for (int i = 0; i < 8; ++i)
    if (p[i] != uint8_t(kMagic[i])) return 9;
  return HeaderField(p, kHdrVersion) < kImageVersion ? 10 : 0;
}

uint32_t DremaImageSize(const void* image) {
  if (DremaCheckImage(image) != 0) return 0;
  return HeaderField(static_cast<const uint8_t*>(image), kHdrTotalSize);
}

uint8_t* DremaFindEntry(DremaContext* context, uint32_t id) {
  const uint8_t* image = context->image;
  if (DremaCheckImage(image) != 0) return nullptr;
  const uintptr_t code = reinterpret_cast<uintptr_t>(image) + HeaderField(image, kHdrCodeOffset);
  if (id == 0) return reinterpret_cast<uint8_t*>(code + HeaderField(image, kHdrDefaultEntry));
  const uint32_t size = HeaderField(image, kHdrEntrySize);
  if (size != 0 && context->imageSize) {
    const uint8_t* rows = image + HeaderField(image, kHdrEntryOffset);
    // The search needs rows sorted by rising id. A size below 8 gives high = -1 and the loop is
    // skipped.
    int32_t low = 0, high = int32_t(size / 8) - 1;
    while (low <= high) {
      const int32_t middle = (low + high) >> 1;
      const uint32_t rowId = base::LoadU16LE(rows + size_t(middle) * 8);
      if (id > rowId) {
        low = middle + 1;
      } else if (id < rowId) {
        high = middle - 1;
      } else {
        return reinterpret_cast<uint8_t*>(code + base::LoadU32LE(rows + size_t(middle) * 8 + 4));
      }
    }
  }
  context->error = kDremaErrNoEntry;
  return nullptr;
}

namespace script::drema {
namespace {
base::Status SwapValidData(uint8_t* image) {
  uint8_t* data = image + HeaderField(image, kHdrDataStart);
  return WalkAll(OrderLayout(image), [data](uint64_t at, uint32_t stride) {
    if (OrderElementSize(stride)) Reverse(data + at, stride);
    return false;
  });
}
}  // namespace

base::Status SwapValidImage(uint8_t* image) {
  for (uint32_t f : kSwappedFields) Reverse(image + f, 4);
  // Flipped only after all words are reversed; from here on HeaderField reads the new order.
  image[kHdrBigEndian] = image[kHdrBigEndian] ? 0 : 1;
  // Every field the conversion needs, read before any table changes.
  const uint32_t codeOffset = HeaderField(image, kHdrCodeOffset), codeSize = HeaderField(image, kHdrCodeSize);
  const uint32_t tables[2][2] = {{HeaderField(image, kHdrPointerOffset), HeaderField(image, kHdrPointerSize)},
                                 {HeaderField(image, kHdrOrderOffset), HeaderField(image, kHdrOrderSize)}};
  uint8_t* rows = image + HeaderField(image, kHdrEntryOffset);
  const uint32_t rowCount = HeaderField(image, kHdrEntrySize) / 8;
  for (uint32_t pos = codeOffset, end = codeOffset + codeSize; pos < end;) {
    uint8_t* op = image + pos;
    const uint32_t length = op[0] >> 4, opcode = op[0] & 15;
    if ((opcode == 6 || opcode == 10) && (length == 3 || length == 5 || length == 9)) Reverse(op + 1, length - 1);
    // The second byte holds a register index, so only the displacement after it is reversed. These
    // lengths have to match the operands Step reads.
    if (opcode == 7 && (length == 4 || length == 6)) Reverse(op + 2, length - 2);
    if ((opcode == 2 || opcode == 3) && length >= 6) Reverse(op + 2, 4);
    pos += length;
  }
  // Has to precede SwapValidData, which reads the order table under the flipped flag.
  for (const auto& table : tables) {
    uint8_t* t = image + table[0];
    for (uint32_t i = 0, words = table[1] / 20 * 5; i < words; ++i) Reverse(t + 4 * i, 4);
  }
  for (uint32_t i = 0; i < rowCount; ++i) {
    // A row is a two-byte id at 0 and a four-byte entry offset at 4.
    Reverse(rows + 8 * i, 2);
    Reverse(rows + 8 * i + 4, 4);
  }
  return SwapValidData(image);
}

base::Status RelocateValidImage(uint8_t* image, uint64_t delta) {
  // Only the low 32 bits of delta decide. DremaBind stores the low half of the data address as the
  // link address, so binding the image again at the same place ends here and leaves the handles in
  // its slots alone.
  if (HeaderField(image, kHdrPointerSize) / 20 == 0 || uint32_t(delta) == 0) return {};
  uint32_t first[5];
  PointerLayout(image).Record(0, first);
  if (first[3] == 0) return {};
  // Every slot's target is checked before any slot is rewritten.
  uint8_t* data = image + HeaderField(image, kHdrDataStart);
  const uint64_t low = reinterpret_cast<uint64_t>(image), high = low + HeaderField(image, kHdrTotalSize);
  // Slots come in rising order in a plain table: a slot is new when it lies
  // above the last; only a table that goes back needs the set.
  std::set<uint64_t> seen;
  uint64_t last = 0;
  bool rising = true, any = false;
  std::vector<std::pair<uint8_t*, uint64_t>> slots;
  const char* bad = nullptr;
  base::Status walked = WalkAll(PointerLayout(image), [&](uint64_t at, uint32_t) {
    if (rising && (!any || at > last)) {
      any = true;
      last = at;
    } else {
      if (rising) {
        rising = false;
        // Slots holding zero may be absent from the set, but a second visit reads zero again and
        // skips them too.
        for (const auto& slot : slots) seen.insert(uint64_t(slot.first - data));
        seen.insert(last);
      }
      if (!seen.insert(at).second) return false;
    }
    const uint32_t stored = base::LoadU32BE(data + at);
    if (stored == 0) return false;
    // The stored value is sign-extended. With link address 0x1000 and the delta from DremaBind,
    // 0x1010 becomes data start + 0x10.
    const uint64_t target = uint64_t(int64_t(int32_t(stored))) + delta;
    if (target < low || target > high) return bad = "DREMA pointer slot outside the image", true;
    slots.emplace_back(data + at, target);
    return false;
  });
  if (!walked) return walked;
  if (bad) return base::Error::At(bad, 0);
  NormalisePointerTable(image);
  // Slots are read big-endian and rewritten as little-endian 32-bit handles. Writing after the
  // walk means a refused image keeps its bytes and registers no handle.
  for (auto& [slot, target] : slots) base::StoreU32LE(slot, DremaRegisterHandle(target, 1));
  return {};
}

}  // namespace script::drema

base::Status DremaSwapImage(uint8_t* image, size_t size) {
  if (base::Status s = ValidateImage(image, size); !s) return s;
  return SwapValidImage(image);
}

base::Status DremaSwapData(uint8_t* image, size_t size) {
  if (base::Status s = ValidateImage(image, size); !s) return s;
  return SwapValidData(image);
}

base::Status DremaRelocate(uint8_t* image, size_t size, uint64_t delta) {
  if (base::Status s = ValidateImage(image, size); !s) return s;
  return RelocateValidImage(image, delta);
}

bool DremaIsPointerSlot(const uint8_t* image, size_t size, uint64_t address) {
  if (!ValidateImage(image, size)) return false;
  const uint64_t data = reinterpret_cast<uint64_t>(image) + HeaderField(image, kHdrDataStart);
  bool found = false;
  (void)WalkAll(PointerLayout(image), [&](uint64_t at, uint32_t) { return found = (data + at == address); });
  return found;
}

bool DremaIsImagePointerSlot(const DremaContext* context, uint64_t address) {
  return context && DremaIsPointerSlot(context->image, context->imageSize, address);
}
