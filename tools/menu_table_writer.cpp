// Title, world, synopsis and battle-book table files.
#include "tools/menu_table_writer.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace tools {
namespace {

// A zeroed table of the rows' records behind its header, the stored count
// (rows + countDelta) at header offset 12; `fill` writes each record.
template <typename Row, typename Fill>
Bytes WriteTable(size_t headerSize, size_t recordSize, const std::vector<Row>& rows, int32_t countDelta, Fill fill) {
  // Every header used here has at least 16 bytes, so the count field exists even without rows.
  // Records start zeroed, so the fill functions skip the bytes they have no value for.
  Bytes out(headerSize + recordSize * rows.size(), 0);
  // Only the count changes, not the data: three rows with a delta of 2 store 5 but still write
  // three records.
  base::StoreU32LE(&out[12], uint32_t(int32_t(rows.size()) + countDelta));
  for (size_t i = 0; i < rows.size(); ++i) fill(&out[headerSize + recordSize * i], rows[i]);
  return out;
}

}  // namespace

Bytes WriteFameData(const std::vector<FameRow>& rows, int32_t countDelta) {
  return WriteTable(16, 48, rows, countDelta, [](uint8_t* r, const FameRow& row) {
    base::StoreU32LE(r, row.id);
    base::StoreU32LE(r + 4, row.nameText);
    base::StoreU32LE(r + 8, row.helpText);
    base::StoreU32LE(r + 12, uint32_t(row.character));
    // The name field runs from 16 to 32; stopping at 15 characters keeps its last byte zero as
    // terminator.
    std::memcpy(r + 16, row.model.data(), std::min<size_t>(row.model.size(), 15));
    base::StoreU32LE(r + 32, uint32_t(row.points));
  });
}

Bytes WriteWorldData(const std::vector<WorldRow>& rows, int32_t countDelta) {
  return WriteTable(16, 260, rows, countDelta, [](uint8_t* r, const WorldRow& row) {
    base::StoreU32LE(r, row.id);
    base::StoreU32LE(r + 4, row.nameText);
    base::StoreU32LE(r + 12, uint32_t(row.region));
    // Sixteen values fill bytes 36 to 100, right up to the thresholds. Further values are dropped,
    // as they would be written over those.
    const size_t n = std::min<size_t>(row.values.size(), 16);
    // Any count of zero or more is stored as given, even when it disagrees with the values
    // written; a negative one means the number really written.
    base::StoreU32LE(r + 16, row.storedValueCount >= 0 ? uint32_t(row.storedValueCount) : uint32_t(n));
    for (size_t j = 0; j < n; ++j) base::StoreU32LE(r + 36 + 4 * j, uint32_t(row.values[j]));
    for (size_t k = 0; k < 4; ++k) {
      base::StoreU32LE(r + 20 + 4 * k, row.descriptions[k]);
      base::StoreU32LE(r + 100 + 4 * k, uint32_t(row.thresholds[k]));
      // All 32 bytes may be used, unlike the other text fields, so a full-length name runs
      // straight into the next picture. The four fields end at 244, where the name ids begin.
      std::memcpy(r + 116 + 32 * k, row.pictures[k].data(), std::min<size_t>(row.pictures[k].size(), 32));
      base::StoreU32LE(r + 244 + 4 * k, row.names[k]);
    }
  });
}

Bytes WriteSynopsisData(const std::vector<SynopsisRow>& rows, int32_t countDelta) {
  return WriteTable(32, 64, rows, countDelta, [](uint8_t* r, const SynopsisRow& row) {
    base::StoreU32LE(r, row.id);
    base::StoreU32LE(r + 4, row.spanStart);
    base::StoreU32LE(r + 8, row.spanEnd);
    base::StoreU32LE(r + 12, row.titleText);
    base::StoreU32LE(r + 16, row.bodyText);
    // Both image fields are 16 bytes long and keep a final zero, so longer names are cut at 15.
    std::memcpy(r + 32, row.image1.data(), std::min<size_t>(row.image1.size(), 15));
    std::memcpy(r + 48, row.image2.data(), std::min<size_t>(row.image2.size(), 15));
  });
}

Bytes WriteBattleBookData(const std::vector<BattleBookRow>& rows, int32_t countDelta) {
  // Three ids fill 12 of the 16 bytes; the last four stay zero.
  return WriteTable(32, 16, rows, countDelta, [](uint8_t* r, const BattleBookRow& row) {
    base::StoreU32LE(r, row.id);
    base::StoreU32LE(r + 4, row.titleText);
    base::StoreU32LE(r + 8, row.bodyText);
  });
}

}  // namespace tools
