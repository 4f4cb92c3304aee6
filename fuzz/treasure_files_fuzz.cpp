// Arbitrary bytes as a treasure-box, search-point or management file: the
// first byte picks the file and whether the bytes are packed, the next
// twelve give an id, a group and an item index; the rest is the image. A
// file that is taken answers all its queries, and every row it hands out
// lies inside its image.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/memory.h"
#include "field/object/treasure_files.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

// The file being queried. The create lambda sets it before any query runs, because Row and Str
// measure each answer against this file's image.
const AIFileBase* gFile = nullptr;

// An empty row passes, as it is the answer for something not found. The size is compared with n
// before the subtraction, which could otherwise wrap: in a 100-byte image a 32-byte row may start
// at offset 68 but not at 69.
void Row(FieldRow r, size_t n) {
  if (!r) return;
  const uint8_t* b = r.bytes();
  CHECK(b >= gFile->GetData() && n <= gFile->GetSize() && size_t(b - gFile->GetData()) <= gFile->GetSize() - n);
}
void Str(const char* s) {
  if (s == nullptr) return;
  // Checking one byte first proves that the string starts inside the image, so room below is at
  // least 1 and memchr stays in bounds while it looks for the terminator.
  Row(FieldRow(reinterpret_cast<const uint8_t*>(s)), 1);
  const size_t room = gFile->GetSize() - size_t(reinterpret_cast<const uint8_t*>(s) - gFile->GetData());
  CHECK(std::memchr(s, 0, room) != nullptr);
}

struct Queries {
  int32_t id, j, k;
};

void Ask(const TreasureBoxFile& f, const Queries& q) {
  // Starts at -1 and ends at the count itself, so an index on either side of the valid range is
  // asked for too. The cap of 256 keeps a large count from slowing the run.
  for (int32_t i = -1; i <= int32_t(f.GetCount()) && i < 256; ++i) {
    const FieldRow r = f.GetEntry(i);
    Row(r, TreasureBoxFile::kRowSize);
    if (!r) continue;
    // Only the bounds of the answer are checked, not that it is row i, so files with repeated ids
    // pass.
    Row(f.FindById(r.I32(TreasureBoxRowAt::kId)), TreasureBoxFile::kRowSize);
    for (int32_t j = 0; j <= int32_t(f.GetItemCount(i)) && j < 16; ++j) {
      Row(f.GetItemByIndex(i, j), TreasureBoxFile::kItemSize);
      Row(f.GetItem(r.I32(TreasureBoxRowAt::kId), j), TreasureBoxFile::kItemSize);
    }
  }
  // The result is dropped; the call only has to survive an index below the range.
  f.GetItemCount(-1);
  Row(f.GetItem(q.id, q.j), TreasureBoxFile::kItemSize);
  Str(f.GetString(uint32_t(q.k)));
}

void Ask(const SearchBoxFile& f, const Queries& q) {
  for (int32_t i = -1; i <= int32_t(f.GetCount()) && i < 256; ++i) {
    const FieldRow r = f.GetEntry(i);
    Row(r, SearchBoxFile::kRowSize);
    if (!r) continue;
    const int32_t id = r.I32(SearchPointRowAt::kId);
    // Groups are reached both by row index and by id. The loops are bounded by the index form, and
    // the same j and k are then reused with the id.
    f.CountGroupsById(id);
    for (int32_t j = 0; j <= int32_t(f.CountGroupsByIndex(i)) && j < 16; ++j) {
      Row(f.GetGroupByIndex(i, j), SearchBoxFile::kGroupSize);
      Row(f.GetGroup(id, j), SearchBoxFile::kGroupSize);
      f.GetGroupCount(id, j);
      for (int32_t k = 0; k <= int32_t(f.CountItemsByIndex(i, j)) && k < 16; ++k) {
        Row(f.GetSubEntryByIndex(i, j, k), SearchBoxFile::kItemSize);
        Row(f.GetSubEntry(id, j, k), SearchBoxFile::kItemSize);
      }
    }
  }
  f.CountGroupsByIndex(-1);
  f.CountItemsByIndex(-1, q.j);
  Row(f.GetSubEntry(q.id, q.j, q.k), SearchBoxFile::kItemSize);
}

// Holds the checks shared by the two management files, which both offer names, values and
// FindNext.
template <class F>
void AskManage(const F& f, const Queries& q) {
  for (int32_t i = -1; i <= int32_t(f.GetNameCount()) && i < 256; ++i) Str(f.GetName(i));
  int32_t at = -1;
  for (int32_t i = -1; i <= int32_t(f.GetRowCount()) && i < 1100; ++i) {
    const int32_t id = f.GetValue(i);
    if (i >= 0 && uint32_t(i) < f.GetRowCount()) {
      // Row i itself holds this id, so a search that starts at i has to succeed, and it may land
      // only on i or on a later row with the same value.
      CHECK(f.FindNext(id, i, &at));
      CHECK(at == i || (at > i && f.GetValue(at) == id));
    }
  }
  // A search starting at the row count has no rows left and must fail, whatever the id.
  CHECK(!f.FindNext(q.id, int32_t(f.GetRowCount()), &at));
  f.FindNext(q.id, q.j, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  const uint8_t pick = in.Byte();
  Queries q{};
  q.id = in.Int();
  q.j = in.Int();
  q.k = in.Int();
  const bool packed = pick & 0x80;
  auto create = [&](AIFileBase& f) {
    gFile = &f;
    // Packed input is passed straight from the fuzzer's buffer, and a refusal on this path is
    // returned without the state checks made for raw input.
    if (packed) return f.Create(in.data, in.size, true);
    // A raw image is copied to a block of its own, which no path here frees after Create has been
    // given it. Empty input still asks for one byte, and the copy is skipped.
    void* block = MemAlloc(in.size ? in.size : 1, 16);
    if (in.size) std::memcpy(block, in.data, in.size);
    const bool ok = f.Create(block, in.size, false);
    if (!ok) CHECK(!f.IsReady() && f.GetData() == nullptr && !f.GetError().empty());
    return ok;
  };
  // The low two bits pick the file and the top bit packing, so 0x82 is a packed
  // TreasureBoxManageFile. The seeds rely on this numbering.
  switch (pick & 3) {
    case 0: {
      TreasureBoxFile f;
      if (create(f)) Ask(f, q);
      break;
    }
    case 1: {
      SearchBoxFile f;
      if (create(f)) Ask(f, q);
      break;
    }
    case 2: {
      TreasureBoxManageFile f;
      if (!create(f)) break;
      AskManage(f, q);
      f.GetHeaderValueA();
      break;
    }
    default: {
      SearchBoxManageFile f;
      if (!create(f)) break;
      AskManage(f, q);
      for (int32_t i = -1; i <= int32_t(f.GetRowCountB()) && i < 256; ++i) {
        const FieldRow r = f.GetRow(i);
        Row(r, SearchBoxManageFile::kRowSize);
        if (r) Row(f.FindById(r.I32(0)), SearchBoxManageFile::kRowSize);
      }
      Row(f.FindById(q.id), SearchBoxManageFile::kRowSize);
      break;
    }
  }
  // The file was local to its case and is gone by now, so the pointer must not outlast it.
  gFile = nullptr;
  return 0;
}
