// Arbitrary bytes as a field data file of every member of the family: the
// first byte picks the member and whether the bytes are packed, the next
// sixteen give the queries' indices, ids and a name; the rest is the image.
// A file that is taken answers all its queries; every row and string it
// hands out must lie inside its image.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/memory.h"
#include "field/object/enemy_files.h"
#include "field/object/field_data_file.h"
#include "field/object/map_object_file.h"
#include "field/object/npc_files.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

// The file under query, against whose image Inside and Str measure; create sets it before any
// query runs.
const AIFileBase* gFile = nullptr;

void Inside(const void* p, size_t n) {
  // Null is how a query says it found nothing, and it passes.
  if (p == nullptr) return;
  const auto* b = static_cast<const uint8_t*>(p);
  CHECK(gFile->GetData() != nullptr);
  // Testing n against the size first keeps the unsigned subtraction from wrapping. With 100 bytes
  // and n = 12, offset 88 passes and 89 fails.
  CHECK(b >= gFile->GetData() && n <= gFile->GetSize() && size_t(b - gFile->GetData()) <= gFile->GetSize() - n);
}
void Row(FieldRow r, size_t n) { Inside(r.bytes(), n); }
void Str(const char* s) {
  if (s == nullptr) return;
  Inside(s, 1);
  // Inside has shown that s starts in the image, so room is at least 1 and memchr stays within it:
  // at offset 97 of 100 the terminator must be among the last 3 bytes.
  const size_t room = gFile->GetSize() - size_t(reinterpret_cast<const uint8_t*>(s) - gFile->GetData());
  CHECK(std::memchr(s, 0, room) != nullptr);
}

struct Queries {
  int32_t i, j, id;
  // Four input bytes; the fifth stays zero from q{} and ends the string.
  char name[5];
};

void Ask(NpcDataFile& f, const Queries& q) {
  // Starts at -1 to ask for an index below the first; the caps of 256 and 16 bound the time a file
  // with huge counts can take.
  for (int32_t k = -1; k < int32_t(f.GetCount()) && k < 256; ++k) {
    const FieldRow e = f.GetEntry(k);
    Row(e, NpcDataFile::kEntrySize);
    if (!e) continue;
    Str(f.GetString(e.U64(4)));
    Row(f.FindById(e.I32(0)), NpcDataFile::kEntrySize);
    Row(f.FindByName(f.GetString(e.U64(4))), NpcDataFile::kEntrySize);
    for (int32_t v = 0; v < f.GetVariantCount(k) && v < 16; ++v) {
      const FieldRow r = f.GetSubEntryByIndex(k, v);
      Row(r, NpcDataFile::kVariantSize);
      Str(f.GetString(r.U64(8)));
      Row(f.GetVariantParamSet(k, v), kNpcParamSetSize);
      char turn[64];
      // The buffer is tested only when the call reports a name; it must then be terminated within
      // its 64 bytes.
      if (f.GetTurnMotionName(r, v & 1, turn, sizeof turn)) CHECK(std::memchr(turn, 0, sizeof turn));
    }
  }
  f.GetVariantCount(-1);
  Row(f.GetSubEntry(q.id, q.j), NpcDataFile::kVariantSize);
  Row(f.GetSubEntryByName(q.name, q.j), NpcDataFile::kVariantSize);
  Row(f.GetParamSet(q.i), kNpcParamSetSize);
  Row(f.FindParamSetByName(q.name), kNpcParamSetSize);
  // The cast through uint32_t keeps a negative id from being sign-extended: -1 asks for
  // 0xFFFFFFFF.
  Str(f.GetString(uint64_t(uint32_t(q.id))));
}

void Ask(NpcMessageFile& f, const Queries& q) {
  for (int32_t k = -1; k < int32_t(f.GetCount()) && k < 256; ++k) {
    const FieldRow l = f.GetList(k);
    Row(l, NpcMessageFile::kListSize);
    if (!l) continue;
    Row(f.FindById(l.I32(0)), NpcMessageFile::kListSize);
    for (int32_t m = 0; m < f.GetMessageCount(k) && m < 16; ++m) {
      const FieldRow r = f.GetListMessage(k, m);
      Row(r, NpcMessageFile::kMessageSize);
      Str(f.GetString(r.U64(32)));
      Str(f.GetString(r.U64(40)));
    }
  }
  f.GetMessageCount(-1);
  Row(f.GetMessage(q.id, q.j), NpcMessageFile::kMessageSize);
}

void Ask(EnemyDataFile& f, const Queries& q) {
  f.BuildAreaIndex();
  for (int32_t k = -1; k < int32_t(f.GetCount()) && k < 256; ++k) {
    const FieldRow e = f.GetEntry(k);
    Row(e, EnemyDataFile::kEntrySize);
    if (!e) continue;
    const int32_t first = f.FindIndexA(e.I32(28));
    // Row k holds this value itself, so the search must succeed and cannot answer with a later
    // row. When rows 0 and 1 both hold 4, asking with row 1's value may give 0.
    CHECK(first >= 0 && first <= k && f.FindIndexB(e.I32(28)) >= 1);
    Row(f.FindByName(f.GetString(e.U64(4))), EnemyDataFile::kEntrySize);
    for (int32_t v = 0; v < f.GetVariantCount(k) && v < 16; ++v) {
      Row(f.GetSubEntry(k, v), EnemyDataFile::kVariantSize);
      Row(f.GetVariantParamSet(k, v), kNpcParamSetSize);
      Row(f.GetVariantReactionSet(k, v), kNpcReactionSetSize);
    }
  }
  Row(f.GetSubEntryById(q.id, q.j), EnemyDataFile::kVariantSize);
  Row(f.GetSubEntryByName(q.name, q.j), EnemyDataFile::kVariantSize);
  Row(f.GetParamSet(q.i), kNpcParamSetSize);
  Row(f.GetReactionSet(q.j), kNpcReactionSetSize);
  Row(f.FindReactionSetByName(q.name), kNpcReactionSetSize);
  f.FindIndexA(q.id);
  f.FindIndexB(q.id);
}

void Ask(MapObjectFile& f, const Queries& q) {
  for (int32_t k = 0; k < int32_t(f.GetCount()) && k < 256; ++k) {
    const FieldRow r = f.GetEntry(k);
    Row(r, MapObjectFile::kRowSize);
    Inside(f.GetPlacement(r), 12);
    for (int32_t s = -1; s <= 4; ++s) {
      uint32_t value = 0;
      f.GetSlotKind(r, s);
      f.ReadSlotValue(r, s, &value);
      f.IsStringSlot(r, s, &value);
      Str(f.GetSlotString(r, s));
    }
    Row(f.FindById(r.I32(8)), MapObjectFile::kRowSize);
    Str(f.GetString(r.U64(0)));
  }
  uint32_t value = 0;
  Inside(f.FindPlacement(q.name), 12);
  f.ReadSlotValue(q.name, q.j, &value);
  f.GetFlags(q.name);
  // FindMapObjectFileById takes no file, so f is made known here and withdrawn again below; f is a
  // local of the target and must not stay known after it is gone.
  RefreshMapObjectFiles(&f, nullptr);
  FieldRow row;
  FindMapObjectFileById(q.id, &row);
  RefreshMapObjectFiles(nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  // Bit 7 marks a packed image and the low seven bits pick the member: 0x82 is a packed enemy
  // file.
  const uint8_t pick = in.Byte();
  Queries q{};
  q.i = in.Int();
  // The remainder keeps its sign, so j runs from -7 to 7 and negative sub-indices are asked for
  // too.
  q.j = in.Int() % 8;
  q.id = in.Int();
  for (int k = 0; k < 4; ++k) q.name[k] = char(in.Byte());
  const bool packed = pick & 0x80;
  // The image: handed over in a block of its own, or unpacked from the input.
  auto create = [&](AIFileBase& f) {
    gFile = &f;
    if (packed) return f.Create(in.data, in.size, true);
    // An empty image still gets a block of one byte, while Create is told size 0. Nothing here
    // frees the block, so Create has to take it over.
    void* block = MemAlloc(in.size ? in.size : 1, 16);
    if (in.size) std::memcpy(block, in.data, in.size);
    const bool ok = f.Create(block, in.size, false);
    if (!ok) CHECK(!f.IsReady() && f.GetData() == nullptr && !f.GetError().empty());
    return ok;
  };
  switch (pick & 0x7F) {
    case 0: {
      NpcDataFile f;
      if (create(f)) Ask(f, q);
      break;
    }
    case 1: {
      NpcMessageFile f;
      if (create(f)) Ask(f, q);
      break;
    }
    case 2: {
      EnemyDataFile f;
      if (create(f)) Ask(f, q);
      break;
    }
    case 3: {
      MapObjectFile f;
      if (create(f)) Ask(f, q);
      break;
    }
    case 4: {
      NpcListFile f;
      if (!create(f)) break;
      // The <= asks for one row past the end as well, which must give null or something inside the
      // image.
      for (uint32_t k = 0; k <= f.GetRowCount() && k < 256; ++k) {
        Str(f.GetMapName(k));
        Str(f.GetPackName(f.GetMapName(k)));
      }
      Str(f.GetPackName(q.name));
      break;
    }
    case 5: {
      NpcCommonFile f;
      if (!create(f)) break;
      for (int32_t t = -1; t <= 2; ++t) f.GetCount(t);
      for (uint32_t k = 0; k <= f.GetCount(0) && k < 256; ++k) {
        const FieldRow p = f.GetParamSet(k);
        Row(p, kNpcParamSetSize);
        if (p) Row(f.FindParamSetByName(f.GetString(p.U64(0))), kNpcParamSetSize);
      }
      for (uint32_t k = 0; k <= f.GetCount(1) && k < 256; ++k) {
        const FieldRow r = f.GetReactionSet(k);
        Row(r, kNpcReactionSetSize);
        NpcReactionSwitches s;
        if (r) ApplyNpcReactionBits(r.U32(16), &s);
      }
      break;
    }
    case 6: {
      EnemyManageFile f;
      if (!create(f)) break;
      // t only sets how far k runs; all three tables are asked for each k, so a short table also
      // gets the indices of a longer one.
      for (int32_t t = -1; t <= 3; ++t)
        for (int32_t k = -1; k <= int32_t(f.GetCount(t)) && k < 64; ++k) {
          Row(f.GetRowA(k), EnemyManageFile::kRowSize);
          Row(f.GetRowB(k), EnemyManageFile::kRowSize);
          const FieldRow c = f.GetRowC(k);
          Row(c, EnemyManageFile::kRowSize);
          if (c) Str(f.GetString(c.U64(0)));
        }
      break;
    }
    case 7: {
      AIListFile f;
      if (!create(f)) break;
      for (uint32_t k = 0; k <= f.GetCount() && k < 256; ++k) Str(f.FindValue(f.GetName(k)));
      f.HasName(q.name);
      break;
    }
    // Takes every pick from 8 to 127; the pack seed uses 8.
    default: {
      NpcPackFile f;
      if (!create(f)) break;
      CHECK(f.GetEntryCount() >= 1);
      for (uint32_t k = 0; k <= f.GetEntryCount() && k < 256; ++k)
        if (f.HasEntry(k)) Inside(f.GetEntry(k), f.GetEntrySize(k));
      break;
    }
  }
  // The file was a local of its case and is gone by now, so the pointer must not survive into the
  // next input.
  gFile = nullptr;
  return 0;
}
