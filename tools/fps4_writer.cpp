/*
 * Builds a pack in memory in two passes: the first places strings and data and notes their
 * offsets, the second fills in the header and the entry table, whose space is reserved at the
 * start. Offsets are kept in lists parallel to the entries, so the entries must be in their final
 * order before anything is placed. The folder packer gathers files into entries and hands them to
 * the same builder.
 */
#include "tools/fps4_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "base/bytes.h"
#include "tools/packed_writer.h"

namespace tools {
namespace {

constexpr uint32_t kFieldSizes[9] = {4, 4, 4, 32, 4, 4, 4, 4, 4};
constexpr uint32_t kHeaderSize = 28;

// Sums the sizes of the fields present below `bit`. With mask 0x000F, bit 3 lies at 4 + 4 + 4 =
// 12; with mask 0x0009 it lies at 4, as bits 1 and 2 take no room.
uint32_t FieldPosition(uint32_t mask, uint32_t bit) {
  uint32_t pos = 0;
  for (uint32_t b = 0; b < bit; ++b)
    if (mask & (1u << b)) pos += kFieldSizes[b];
  return pos;
}

size_t AlignUp(size_t v, size_t a) { return a > 1 ? (v + a - 1) / a * a : v; }

// Cutting at 31 characters leaves at least one zero byte in the 32-byte name field.
std::string Upper(const std::string& s) {
  std::string u = s.substr(0, 31);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Appends `data` to `block` at the next multiple of `align`; returns its
// position.
size_t Place(Bytes* block, const Bytes& data, size_t align) {
  block->resize(AlignUp(block->size(), align), 0);
  size_t pos = block->size();
  block->insert(block->end(), data.begin(), data.end());
  return pos;
}

}  // namespace

Fps4Pack WriteFps4(std::vector<Fps4Entry> entries, const Fps4Options& o) {
  for (Fps4Entry& e : entries) {
    e.name = Upper(e.name);
    // This must run before the data is replaced by its packed form, or the unpacked size would be
    // lost.
    if (!e.hasFileSize) e.fileSize = static_cast<uint32_t>(e.data.size());
    if (e.noData || o.packing == Fps4Packing::kNone) continue;
    e.data = o.packing == Fps4Packing::kKwzcZlib ? WriteKwzcZlib(e.data) : WriteKwzcLzma(e.data);
    if (e.data.empty()) return {};
  }
  // The names are already in upper case here, so the order is that of the stored names; entries
  // with equal names keep their given order.
  if (o.sorted)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Fps4Entry& a, const Fps4Entry& b) { return a.name < b.name; });

  const uint32_t mask = o.fieldMask;
  uint32_t fields = 0;
  for (int b = 0; b < 9; ++b)
    if (mask & (1u << b)) fields += kFieldSizes[b];
  const uint32_t stride = o.entrySize ? o.entrySize : fields;
  const uint32_t count = static_cast<uint32_t>(entries.size()) + 1;
  // Offsets in 128-byte units need data on 128-byte boundaries, so a smaller alignment is raised
  // to 128.
  const size_t align = o.offsetUnits ? std::max<size_t>(128, o.alignment) : std::max<uint32_t>(1, o.alignment);

  Fps4Pack out;
  Bytes& pack = out.pack;
  // Two entries with mask 0x000F have a stride of 44, so header and table take 28 + 3 * 44 = 160
  // bytes. Without strings the data then starts at 160 for alignment 16, or at 256 (stored as 2)
  // with 128-byte units.
  pack.assign(kHeaderSize + size_t(count) * stride, 0);
  // Strings after the table.
  auto addString = [&pack](const std::string& s) -> uint32_t {
    if (s.empty()) return 0;
    uint32_t pos = static_cast<uint32_t>(pack.size());
    pack.insert(pack.end(), s.begin(), s.end());
    pack.push_back(0);
    return pos;
  };
  const uint32_t nameOffset = addString(o.archiveName);
  std::vector<uint32_t> pathOffsets;
  for (const Fps4Entry& e : entries) pathOffsets.push_back(addString(e.path));
  pack.resize(AlignUp(pack.size(), align), 0);
  out.headerBlockSize = static_cast<uint32_t>(pack.size());

  // When the data is not separate, `main` is the pack itself, so offsets count from the start of
  // the header; otherwise they count from the start of the data block.
  Bytes& main = o.separateData ? out.dataBlock : pack;
  std::vector<uint32_t> offsets;
  for (const Fps4Entry& e : entries) {
    if (e.noData) {
      offsets.push_back(0xFFFFFFFF);
    } else if (e.secondBlock) {
      // Offsets into the second block are stored in bytes even when offsetUnits is set.
      offsets.push_back(static_cast<uint32_t>(Place(&out.secondBlock, e.data, std::max<uint32_t>(1, o.alignment))));
    } else {
      size_t pos = Place(&main, e.data, align);
      offsets.push_back(static_cast<uint32_t>(o.offsetUnits ? pos / 128 : pos));
    }
  }
  main.resize(AlignUp(main.size(), align), 0);
  const uint32_t end = static_cast<uint32_t>(o.offsetUnits ? main.size() / 128 : main.size());

  // Taken only now because growing the pack can move its storage; nothing may be appended while
  // `h` is in use.
  uint8_t* h = pack.data();
  std::memcpy(h, "FPS4", 4);
  base::StoreU32BE(h + 4, count);
  base::StoreU32BE(h + 8, kHeaderSize);
  base::StoreU32BE(h + 12, out.headerBlockSize);
  base::StoreU16BE(h + 16, static_cast<uint16_t>(stride));
  base::StoreU16BE(h + 18, static_cast<uint16_t>(mask));
  h[20] = o.separateData ? 1 : 0;
  h[21] = o.sorted ? 1 : 0;
  h[22] = o.offsetUnits ? 1 : 0;
  base::StoreU32BE(h + 24, nameOffset);

  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* rec = h + kHeaderSize + size_t(i) * stride;
    // Skips a field that is not in the mask or would reach past the stride, so a short entrySize
    // drops trailing fields instead of overwriting the next entry.
    auto put = [&](uint32_t bit, uint32_t value) {
      if ((mask & (1u << bit)) && FieldPosition(mask, bit) + 4 <= stride)
        base::StoreU32BE(rec + FieldPosition(mask, bit), value);
    };
    // Only the offset field is filled here; the rest of the closing entry stays zero.
    if (i + 1 == count) {  // the closing entry: where the data ends
      put(0, end);
      continue;
    }
    const Fps4Entry& e = entries[i];
    put(0, offsets[i]);
    // This is the size as stored, after packing, while field 2 holds fileSize.
    put(1, static_cast<uint32_t>(e.data.size()));
    put(2, e.fileSize);
    if ((mask & 0x008) && FieldPosition(mask, 3) + 32 <= stride)
      std::memcpy(rec + FieldPosition(mask, 3), e.name.data(), e.name.size());
    put(4, e.ownerPointer);
    if ((mask & 0x020) && FieldPosition(mask, 5) + 4 <= stride)
      std::memcpy(rec + FieldPosition(mask, 5), e.typeTag.data(), std::min<size_t>(4, e.typeTag.size()));
    put(6, pathOffsets[i]);
    put(7, e.secondBlock ? 1 : 0);
    put(8, e.ownerValue);
  }
  return out;
}

// `*out` is written only after everything has succeeded, so a failure leaves it as it was.
bool PackFolderFps4(const std::string& folder, const Fps4Options& options, Bytes* out, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), endIt; !ec && it != endIt; it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  if (ec) {
    *error = "cannot read folder " + folder + ": " + ec.message();
    return false;
  }
  // Directory iteration has no fixed order; sorting the paths makes the pack the same on each run.
  std::sort(files.begin(), files.end());
  std::vector<Fps4Entry> entries;
  for (const fs::path& p : files) {
    Fps4Entry e;
    e.name = p.filename().string();
    // WriteFps4 would cut a longer name silently, and two files could end up with the same stored
    // name.
    if (e.name.size() > 31) {
      *error = "name longer than 31 characters: " + e.name;
      return false;
    }
    if (!ReadFileBytes(p.string(), &e.data)) {
      *error = "cannot read " + p.string();
      return false;
    }
    entries.push_back(std::move(e));
  }
  Fps4Pack pack = WriteFps4(std::move(entries), options);
  // A finished pack holds at least its header, so an empty one can only mean failure.
  if (pack.pack.empty()) {
    *error = "packing failed";
    return false;
  }
  *out = std::move(pack.pack);
  // The data block follows the header block directly, but its offsets still count from its own
  // start.
  if (options.separateData) out->insert(out->end(), pack.dataBlock.begin(), pack.dataBlock.end());
  return true;
}

}  // namespace tools
