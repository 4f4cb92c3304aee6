/*
 * Reads the character table and the base skeleton archive, and turns a model name into the full
 * description that a model is built from. Loading checks ranges and copies the tables, so later
 * lookups can read rows at fixed offsets without checking again. ResolveCharaModel finds the row,
 * through an alias if there is one, then joins it with the base skeleton and the registered parts
 * and adds up the memory. The tables and aliases are file-wide state; texts, rows and skeleton
 * data handed out point into them, so they end with a reload or, for aliases, with
 * ClearChrAliases.
 */
#include "gfx/model/chara_model_tables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_description.h"
#include "gfx/model/skeleton.h"

namespace {

using base::Error;
using base::LoadF32LE;
using base::LoadU16LE;
using base::LoadU32LE;
using base::LoadU64LE;

constexpr const char* kChrFile = "common/chr.dat";
constexpr const char* kBonesFile = "common/basebones.dat";

// Texts are stored as 64-bit offsets into `pool`. A row names its entries in the other tables by a
// first index and a count, which RowFits has checked before the row is stored.
struct ChrTable {
  std::vector<char> pool;
  std::vector<uint64_t> extras;
  std::vector<std::array<uint8_t, 36>> named;
  std::vector<std::array<uint8_t, 32>> colors;
  std::vector<std::array<uint8_t, 128>> records;
  std::map<std::string, std::array<uint8_t, kChrRowSize>, std::less<>> rows;
};

// The entries are views into `bytes`, so that buffer must not change or be reallocated once they
// are made.
struct BaseBones {
  std::vector<uint8_t> bytes;
  std::map<std::string, base::ByteView, std::less<>> entries;
};

// `view` holds raw pointers into the strings beside it. Short strings may keep their text inside
// the object, so a filled alias must not be moved or copied; the map therefore holds it by
// pointer.
struct StoredAlias {
  std::string row, skeleton;
  std::vector<std::string> parts;
  std::vector<std::pair<std::string, int32_t>> named;
  ChrAlias view;
};

std::unique_ptr<ChrTable> gChr;
std::unique_ptr<BaseBones> gBones;
std::map<std::string, std::unique_ptr<StoredAlias>, std::less<>> gAliases;

// A text value: 0 is none, an offset inside the pool its text; anything
// else (the data would name an address) reads as none.
const char* Text(uint64_t v) {
  if (!gChr || v == 0 || v >= gChr->pool.size()) return nullptr;
  const char* start = gChr->pool.data() + v;
  // The text must also end inside the pool. Without this search, an unterminated last string would
  // be read past the buffer.
  return std::memchr(start, 0, gChr->pool.size() - size_t(v)) ? start : nullptr;
}

const char* RowText(const uint8_t* row, size_t at) { return Text(LoadU64LE(row + at)); }

bool TableFits(size_t fileSize, uint64_t offset, int32_t count, uint64_t size) {
  // Dividing the space left avoids a product that could overflow. With a file of 100 bytes, offset
  // 20 and entries of 8 bytes, 80 / 8 = 10 entries fit. The offset test comes first because the
  // subtraction is unsigned.
  return count >= 0 && offset <= fileSize && uint64_t(count) <= (fileSize - offset) / size;
}

template <size_t N>
std::vector<std::array<uint8_t, N>> CopyTable(const uint8_t* b, uint32_t offset, int32_t count) {
  // The caller must have passed TableFits: a negative count would turn into a huge size here.
  std::vector<std::array<uint8_t, N>> out(static_cast<size_t>(count));
  for (size_t i = 0; i < out.size(); ++i) std::memcpy(out[i].data(), b + offset + i * N, N);
  return out;
}

// A row's ranges inside the tables and its counts within a description.
bool RowFits(const ChrTable& t, const uint8_t* r) {
  // The first indexes are widened to 64 bits, so adding a count to one near the 32-bit limit
  // cannot wrap round and pass the test.
  const uint64_t extraFirst = LoadU32LE(r + 608), namedFirst = LoadU32LE(r + 616), colorFirst = LoadU32LE(r + 620),
                 recordFirst = LoadU32LE(r + 632);
  const uint8_t extras = r[612], named = r[613], colors = r[614], pairs = r[615], records = r[636];
  // Named values and texture pairs are held to 16 and records to 8, because ResolveCharaModel
  // copies that many without a further check. Colours need no such limit: they are written into
  // parts that already exist.
  return extras <= 16 && named <= 16 && pairs <= 16 && records <= 8 && extraFirst + extras <= t.extras.size() &&
         namedFirst + named <= t.named.size() && colorFirst + colors <= t.colors.size() &&
         recordFirst + records <= t.records.size();
}

base::Result<std::unique_ptr<ChrTable>> ParseChr(const uint8_t* b, size_t size) {
  // The last header field is the record count at offset 52, so 52 + 4 = 56 bytes must be there
  // before any of them is read.
  if (size < 56) return Error::At("character table: header cut short", 0, kChrFile);
  const uint32_t fileSize = LoadU32LE(b + 8), rowTable = LoadU32LE(b + 12), pool = LoadU32LE(b + 20);
  const int32_t rowCount = int32_t(LoadU32LE(b + 16));
  if (fileSize > size || pool > fileSize)
    return Error::At("character table: string pool outside the file", 8, kChrFile);
  // Each table has its offset at `at` and its entry count in the 4 bytes after it; `entry` is the
  // size of one entry. All five are checked before anything is copied.
  struct Table {
    size_t at;
    uint64_t entry;
  } tables[] = {{12, kChrRowSize}, {24, 8}, {32, 36}, {40, 32}, {48, 128}};
  for (const Table& t : tables)
    if (!TableFits(size, LoadU32LE(b + t.at), int32_t(LoadU32LE(b + t.at + 4)), t.entry))
      return Error::At("character table: table outside the file", t.at, kChrFile);
  auto t = std::make_unique<ChrTable>();
  t->pool.assign(b + pool, b + fileSize);
  const int32_t extras = int32_t(LoadU32LE(b + 28));
  for (int32_t i = 0; i < extras; ++i) t->extras.push_back(LoadU64LE(b + LoadU32LE(b + 24) + size_t(i) * 8));
  t->named = CopyTable<36>(b, LoadU32LE(b + 32), int32_t(LoadU32LE(b + 36)));
  t->colors = CopyTable<32>(b, LoadU32LE(b + 40), int32_t(LoadU32LE(b + 44)));
  t->records = CopyTable<128>(b, LoadU32LE(b + 48), int32_t(LoadU32LE(b + 52)));
  for (int32_t i = 0; i < rowCount; ++i) {
    const uint8_t* r = b + rowTable + size_t(i) * kChrRowSize;
    // One row that reaches too far fails the whole table, so a table that loads can be read
    // without range checks.
    if (!RowFits(*t, r))
      return Error::At("character table: row reaches past its tables or a description", rowTable + i * kChrRowSize,
                       kChrFile);
    const uint64_t name = LoadU64LE(r + 64);
    // A row without a readable name could not be looked up, so it is skipped and the others still
    // load.
    if (name == 0 || name >= t->pool.size() || !std::memchr(t->pool.data() + name, 0, t->pool.size() - name)) continue;
    std::array<uint8_t, kChrRowSize> copy;
    std::memcpy(copy.data(), r, kChrRowSize);
    // emplace keeps what is already there: of two rows with the same name, the first in the file
    // counts.
    t->rows.emplace(t->pool.data() + name, copy);
  }
  return t;
}

// The whole file, unpacked when it is a "KWZC" block.
bool LoadWhole(const char* name, std::vector<uint8_t>* out) {
  uint32_t size = 0;
  void* data = LoadFile(name, &size, false, false);
  if (!data) return false;
  bool ok = true;
  if (IsKwzcHeader(data, size)) {
    auto unpacked = CheckUnpackedSize(data, size);
    ok = unpacked.ok();
    if (ok) {
      // The unpacked size comes from a check of the header, and the buffer gets exactly that size
      // before the data is unpacked into it.
      out->resize(size_t(unpacked.value()));
      ok = Decompress(out->data(), out->size(), data, size) == engine::kPackedOk;
    }
    if (!ok) DebugPrintf("%s: does not unpack\n", name);
  } else {
    out->assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
  // The loaded block is freed whether or not it unpacked; `out` has its own copy by then.
  MemFree(data);
  return ok;
}

// A text that is too long is cut to fit and still terminated, and null becomes an empty text.
void CopyText(char* out, size_t capacity, const char* text) { std::snprintf(out, capacity, "%s", text ? text : ""); }

void AddPart(CharaModelDesc* d, const RegisteredModel* m, int32_t slot, const char* name) {
  // The caller must make sure that a place is free; ResolveCharaModel does so by testing partCount
  // against 24. The part only points at the registered data, so the model must stay registered
  // while the description is in use.
  CharaModelPart& p = d->parts[d->partCount];
  p.hierarchy = m->data[3];
  p.mesh = m->data[6];
  p.vertices = m->data[7];
  p.bones = m->data[1];
  p.bonesSize = m->sizes[1];
  p.materials = m->data[4];
  p.materialsSize = m->sizes[4];
  p.clusters = m->data[2];
  p.animation = m->data[0];
  p.meshSize = m->sizes[6];
  p.verticesSize = m->sizes[7];
  p.clustersSize = m->sizes[2];
  p.animationSize = m->sizes[0];
  CopyText(p.name, sizeof p.name, name);
  // The slot is the part's place in the row, not its index here. The two differ as soon as an
  // earlier part is absent, and colours and flags go by the slot.
  p.slot = slot;
  for (int k : {1, 2, 4, 6, 0}) d->size += int32_t(m->sizes[k]);
  d->workSize += int32_t(ModelDescription::GetWorkSize(m->data[6], m->sizes[6]));
  d->workSize += int32_t(MaterialAnimSet::GetWorkSize(base::ByteView(m->data[4], m->sizes[4])));
  ++d->partCount;
}

// Bone, constraint and follow counts of a bone table (0 for a table too
// short to hold its header or its counts).
struct BoneCounts {
  uint64_t bones = 0, constraints = 0, follows = 0;
};
BoneCounts ReadBoneCounts(const uint8_t* data, uint32_t size) {
  BoneCounts c;
  // The last count is the 16-bit value at offset 22, so a table needs 24 bytes to be read at all.
  if (!data || size < 24) return c;
  c.bones = LoadU32LE(data + 12);
  c.constraints = LoadU16LE(data + 20);
  c.follows = LoadU16LE(data + 22);
  // Counts the table cannot hold (each bone takes more than 4 bytes) are a
  // damaged table: it adds nothing.
  if (c.bones > size / 4 || c.constraints > size / 4 || c.follows > size / 4) return BoneCounts();
  return c;
}

// Per-frame memory of the motion binding cache (8 slots of 12 bytes and a
// row of track pointers per channel) and the pose work of the skeleton the
// listed bone tables make.
void AddSkeletonMemory(CharaModelDesc* d) {
  BoneCounts sum;
  auto add = [&](const uint8_t* data, uint32_t size) {
    BoneCounts c = ReadBoneCounts(data, size);
    sum.bones += c.bones;
    sum.constraints += c.constraints;
    sum.follows += c.follows;
  };
  if (d->hasSkeleton) add(d->skeleton, d->skeletonSize);
  for (int i = 0; i < d->partCount; ++i) add(d->parts[i].bones, d->parts[i].bonesSize);
  // Five channels for each bone, one for each follow and constraint, and two more. Two one-bone
  // tables without either give 5 * 2 + 2 = 12 channels and a cache of 8 * (12 + 96) = 864 bytes.
  const uint64_t channels = sum.follows + 5 * sum.bones + sum.constraints + 2;
  const uint64_t cache = 8 * (12 + 8 * channels);
  // The sum is 64 bits wide but the size function takes 32, so an implausibly large count adds no
  // pose work instead of being cut down to a wrong one.
  const uint64_t pose = sum.bones > 0xFFFFFFu ? 0 : GetSkeletonWorkSize(uint32_t(sum.bones));
  const uint64_t work = uint64_t(uint32_t(d->workSize)) + cache;
  // The work memory counts three times in the total, and it already includes the cache added
  // above.
  const uint64_t size = uint64_t(uint32_t(d->size)) + pose + 3 * work;
  // Both sums are made in 64 bits and held at INT32_MAX, so a huge model cannot end up with a
  // negative size.
  d->workSize = work > INT32_MAX ? INT32_MAX : int32_t(work);
  d->size = size > INT32_MAX ? INT32_MAX : int32_t(size);
}

}  // namespace

base::Status LoadChrTableFromMemory(const void* data, size_t size) {
  auto parsed = ParseChr(static_cast<const uint8_t*>(data), size);
  if (!parsed) {
    // A table that does not parse also removes the one loaded before, so no lookup goes on
    // answering from old rows.
    gChr.reset();
    return parsed.error();
  }
  gChr = std::move(parsed.value());
  return {};
}

base::Status LoadBaseBonesFromMemory(const void* data, size_t size) {
  gBones.reset();
  auto b = std::make_unique<BaseBones>();
  b->bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  FPS4Reader reader;
  reader.Open(b->bytes.data(), b->bytes.size(), true);
  if (!reader.valid) return Error::At("base skeletons: not an FPS4 archive", 0, kBonesFile);
  // The last entry of the archive is never taken, and an entry of size 0 ends the list early. With
  // a count of 5, at most entries 0 to 3 are read.
  for (uint32_t i = 0; i + 1 < reader.GetEntryCount() && reader.GetEntrySize(i) != 0; ++i) {
    const void* entry = reader.GetEntryData(i);
    const char* path = reader.GetEntryPath(i);
    if (!entry || !path) return Error::At("base skeletons: entry outside the archive", 0, kBonesFile);
    b->entries.emplace(path, base::ByteView(entry, reader.GetEntrySize(i)));
  }
  // Stored only when all entries were read, so a damaged archive leaves no half-filled set.
  // Handing over the pointer does not move the bytes that the views refer to.
  gBones = std::move(b);
  return {};
}

void LoadChrTable() {
  std::vector<uint8_t> bytes;
  if (!LoadWhole(kChrFile, &bytes)) return;  // an absent file keeps the tables
  base::Status s = LoadChrTableFromMemory(bytes.data(), bytes.size());
  if (!s) DebugPrintf("%s (no character rows)\n", s.error().ToString().c_str());
}

void LoadBaseBones() {
  // The old skeletons go before the file is read, so unlike the character table they do not
  // outlast a missing file.
  gBones.reset();
  std::vector<uint8_t> bytes;
  if (!LoadWhole(kBonesFile, &bytes)) return;
  base::Status s = LoadBaseBonesFromMemory(bytes.data(), bytes.size());
  if (!s) DebugPrintf("%s (no base skeletons)\n", s.error().ToString().c_str());
}

void InitCharaDataTables() {
  InitCharaModelRegistry();
  LoadChrTable();
  LoadBaseBones();
}

int GetChrRowCount() { return gChr ? int(gChr->rows.size()) : 0; }
int GetBaseBoneCount() { return gBones ? int(gBones->entries.size()) : 0; }

const uint8_t* FindChrRow(const char* name, const ChrAlias** alias) {
  if (alias) *alias = nullptr;
  if (!name || !gChr) return nullptr;
  // Aliases are searched first, so an alias hides a row of the same name. Only one step is taken:
  // the row an alias names is looked up among the rows, not among the aliases again.
  auto a = gAliases.find(std::string_view(name));
  if (a != gAliases.end()) {
    if (alias) *alias = &a->second->view;
    name = a->second->row.c_str();
  }
  auto it = gChr->rows.find(std::string_view(name));
  return it == gChr->rows.end() ? nullptr : it->second.data();
}

bool ResolveCharaModel(CharaModelDesc* out, const char* name, bool strict) {
  const ChrAlias* alias = nullptr;
  const uint8_t* row = FindChrRow(name, &alias);
  if (!row) return false;
  *out = CharaModelDesc();
  // An alias decides the skeleton alone. If it has none, the model has none, and the row's
  // skeleton is not used in its place.
  const char* skeleton = alias ? alias->skeleton : RowText(row, 72);
  if (skeleton) {
    auto it = gBones ? gBones->entries.find(std::string_view(skeleton)) : decltype(gBones->entries.end()){};
    // A skeleton that is named but not loaded fails the lookup even when it is not strict, whereas
    // naming none is fine.
    if (!gBones || it == gBones->entries.end()) return false;
    out->hasSkeleton = 1;
    out->skeleton = it->second.data();
    out->skeletonSize = uint32_t(it->second.size());
    CopyText(out->skeletonName, sizeof out->skeletonName, skeleton);
  }
  // An empty place in the row is skipped. A name that is not registered fails only a strict
  // lookup, and parts beyond the 24th are dropped while the result stays true.
  auto add = [&](const char* part, int32_t slot) {
    if (!part) return true;
    const RegisteredModel* m = FindRegisteredModel(part);
    if (!m) return !strict;
    if (out->partCount < 24) AddPart(out, m, slot, part);
    return true;
  };
  if (!alias) {
    for (int i = 0; i < 8; ++i)
      if (!add(RowText(row, size_t(i) * 8), i)) return false;
    // The row itself has room for eight part names, slots 0 to 7. Up to 16 more come from the
    // extras table and take slots 8 to 23.
    const uint32_t first = LoadU32LE(row + 608);
    for (int i = 0; i < row[612]; ++i)
      if (!add(Text(gChr->extras[first + size_t(i)]), 8 + i)) return false;
  } else {
    for (int i = 0; i < alias->partCount && i < 24; ++i)
      if (!add(alias->parts[i], i)) return false;
  }
  if (alias) {
    // The row's count was checked at load time, but an alias brings its own, so it is limited here
    // to the 16 places of the description.
    out->namedValueCount = std::min(alias->namedValueCount, 16);
    for (int i = 0; i < out->namedValueCount; ++i) {
      CopyText(out->namedValues[i].name, sizeof out->namedValues[i].name, alias->namedValues[i].name);
      out->namedValues[i].value = uint32_t(alias->namedValues[i].value);
    }
  } else {
    out->namedValueCount = row[613];
    for (int i = 0; i < row[613]; ++i) {
      const auto& e = gChr->named[LoadU32LE(row + 616) + size_t(i)];
      CopyText(out->namedValues[i].name, sizeof out->namedValues[i].name, Text(LoadU64LE(e.data())));
      out->namedValues[i].value = LoadU16LE(e.data() + 8);
    }
  }
  // Colours, texture pairs, part flags and records come from the row even when an alias supplied
  // the parts.
  for (int i = 0; i < row[614]; ++i) {
    const auto& c = gChr->colors[LoadU32LE(row + 620) + size_t(i)];
    for (int p = 0; p < out->partCount; ++p)
      if (out->parts[p].slot == c[16]) {
        // Stored on a scale of 0 to 255: 127.5 becomes 0.5. Byte 16 of the entry is the slot, and
        // a slot whose part is absent is passed over.
        for (int k = 0; k < 4; ++k) out->parts[p].color[k] = LoadF32LE(c.data() + k * 4) / 255.0f;
        break;
      }
  }
  out->texturePairCount = row[615];
  for (int i = 0; i < row[615]; ++i) {
    // Each pair takes 16 bytes, the name first and the replacement 8 bytes later. Pair 2 is read
    // at 192 and 200.
    CopyText(out->texturePairs[i].name, 96, RowText(row, 160 + size_t(i) * 16));
    CopyText(out->texturePairs[i].replacement, 96, RowText(row, 168 + size_t(i) * 16));
  }
  // Up to eight bytes, each a slot number plus one, with 0 ending the list. A byte of 3 flags the
  // part in slot 2, and BuildCharaModelSet starts that part's time at 0 instead of -1.
  for (int i = 0; i < 8 && row[624 + i]; ++i)
    for (int p = 0; p < out->partCount; ++p)
      if (out->parts[p].slot == row[624 + i] - 1) out->parts[p].flag = 1;
  out->modelFlag = row[637];
  out->recordCount = row[636];
  for (int i = 0; i < row[636]; ++i)
    std::memcpy(out->records[i], gChr->records[LoadU32LE(row + 632) + size_t(i)].data(), 128);
  // This comes last, because it sums the bone tables of the skeleton and of all parts added above.
  AddSkeletonMemory(out);
  return true;
}

bool GetCharaModelRow(ChrRowTexts* out, const char* name) {
  // For an alias these are the texts of the row behind it, including that row's own parts and
  // skeleton, not the ones the alias puts in their place.
  const uint8_t* row = FindChrRow(name, nullptr);
  if (!row) return false;
  if (out) {
    for (int i = 0; i < 8; ++i) out->parts[i] = RowText(row, size_t(i) * 8);
    out->name = RowText(row, 64);
    out->skeleton = RowText(row, 72);
    out->motionSet = RowText(row, 80);
    for (int i = 0; i < 8; ++i) out->motionScripts[i] = RowText(row, 88 + size_t(i) * 8);
    out->lookAt = RowText(row, 152);
    out->further = RowText(row, 432);
  }
  return true;
}

const char* GetChrMotionSetName(const char* name) {
  // An alias has no motion set of its own and so gets the one of its row. Null means either that
  // the name is unknown or that the row names none.
  const uint8_t* row = FindChrRow(name, nullptr);
  return row ? RowText(row, 80) : nullptr;
}
const char* GetChrLookAtName(const char* name) {
  const uint8_t* row = FindChrRow(name, nullptr);
  return row ? RowText(row, 152) : nullptr;
}
const char* GetChrMotionScriptName(const char* name, int slot) {
  // The slot is tested before the row is searched, so a bad one cannot lead to a read at some
  // other offset of the row.
  const uint8_t* row = slot >= 0 && slot < 8 ? FindChrRow(name, nullptr) : nullptr;
  return row ? RowText(row, 88 + size_t(slot) * 8) : nullptr;
}

void RegisterChrAlias(const char* name, const ChrAlias& alias) {
  // The first registration of a name stays and later ones are ignored. Whether the row exists is
  // not checked here, so aliases can be registered before the table is loaded.
  if (!name || !alias.row || gAliases.count(std::string_view(name))) return;
  auto s = std::make_unique<StoredAlias>();
  s->row = alias.row;
  s->skeleton = alias.skeleton ? alias.skeleton : "";
  for (int i = 0; i < alias.partCount && i < 24; ++i) s->parts.push_back(alias.parts[i] ? alias.parts[i] : "");
  for (int i = 0; i < alias.namedValueCount && i < 16; ++i)
    s->named.push_back({alias.namedValues[i].name ? alias.namedValues[i].name : "", alias.namedValues[i].value});
  // The view is filled only after both vectors are complete, because a push_back can move the
  // strings and leave earlier pointers dangling.
  s->view.row = s->row.c_str();
  // Null is kept as null and not as an empty text, since ResolveCharaModel reads null as a model
  // without a base skeleton.
  s->view.skeleton = alias.skeleton ? s->skeleton.c_str() : nullptr;
  s->view.partCount = int32_t(s->parts.size());
  for (size_t i = 0; i < s->parts.size(); ++i) s->view.parts[i] = s->parts[i].c_str();
  s->view.namedValueCount = int32_t(s->named.size());
  for (size_t i = 0; i < s->named.size(); ++i) s->view.namedValues[i] = {s->named[i].first.c_str(), s->named[i].second};
  gAliases.emplace(name, std::move(s));
}

// This also ends the ChrAlias pointers that FindChrRow has handed out. Rows stay valid, as they
// belong to the character table.
void ClearChrAliases() { gAliases.clear(); }
