// Arbitrary bytes through the field data file manager: the first byte picks
// "npc/npc.dat" (its six entries into the shared files) or a map's NPC pack
// (the pack task's step taking its six entries, on the world map or not);
// the rest is the image, handed over as the file system would. Every file
// is then ready with no error or empty with one, and the rows and strings
// its queries hand out lie inside its image.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "field/object/field_data_manager.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

void Inside(const AIFileBase& f, const void* p, size_t n) {
  if (p == nullptr) return;
  const auto* b = static_cast<const uint8_t*>(p);
  CHECK(f.GetData() != nullptr);
  CHECK(b >= f.GetData() && n <= f.GetSize() && size_t(b - f.GetData()) <= f.GetSize() - n);
}

void Str(const AIFileBase& f, const char* s) {
  if (s == nullptr) return;
  Inside(f, s, 1);
  const size_t room = f.GetSize() - size_t(reinterpret_cast<const uint8_t*>(s) - f.GetData());
  CHECK(std::memchr(s, 0, room) != nullptr);
}

void Settled(const AIFileBase& f) {
  CHECK(!f.IsBusy());
  if (f.IsReady())
    CHECK(f.GetData() != nullptr);
  else
    CHECK(f.GetData() == nullptr);
}

void* Block(const fuzz::FuzzInput& in) {
  void* block = MemAlloc(in.size ? in.size : 1, 16);
  if (in.size) std::memcpy(block, in.data, in.size);
  return block;
}

void AskShared() {
  const NpcListFile& list = GetNpcListFileForTest();
  Settled(list);
  for (uint32_t k = 0; k <= list.GetRowCount() && k < 64; ++k) {
    Str(list, list.GetMapName(k));
    Str(list, list.GetPackName(list.GetMapName(k)));
  }
  const EnemyManageFile& manage = GetEnemyManageFile();
  Settled(manage);
  for (int32_t k = 0; k <= int32_t(manage.GetCount(0)) && k < 64; ++k) Inside(manage, manage.GetRowA(k).bytes(), 20);
  const MapObjectFile& objects = GetMapObjectFile();
  Settled(objects);
  for (int32_t k = 0; k <= int32_t(objects.GetCount()) && k < 64; ++k)
    Inside(objects, objects.GetPlacement(objects.GetEntry(k)), 12);
  const NpcCommonFile& common = GetNpcCommonFile();
  Settled(common);
  for (uint32_t k = 0; k <= common.GetCount(1) && k < 64; ++k) Inside(common, common.GetReactionSet(k).bytes(), 20);
  Settled(GetTreasureBoxManageFile());
  Settled(GetSearchBoxManageFile());
}

void AskMap() {
  const NpcDataFile& data = GetNpcDataFile();
  Settled(data);
  for (int32_t k = 0; k <= int32_t(data.GetCount()) && k < 64; ++k)
    for (int32_t v = 0; v < data.GetVariantCount(k) && v < 8; ++v) {
      const FieldRow r = data.GetSubEntryByIndex(k, v);
      Inside(data, r.bytes(), NpcDataFile::kVariantSize);
      Str(data, data.GetString(r.U64(60)));
    }
  const NpcMessageFile& messages = GetNpcMessageFile();
  Settled(messages);
  for (int32_t k = 0; k <= int32_t(messages.GetCount()) && k < 64; ++k)
    for (int32_t m = 0; m < messages.GetMessageCount(k) && m < 8; ++m)
      Inside(messages, messages.GetListMessage(k, m).bytes(), NpcMessageFile::kMessageSize);
  const EnemyDataFile& enemies = GetEnemyDataFile();
  Settled(enemies);
  for (int32_t k = 0; k <= int32_t(enemies.GetCount()) && k < 64; ++k) {
    const FieldRow e = enemies.GetEntry(k);
    Inside(enemies, e.bytes(), EnemyDataFile::kEntrySize);
    if (e && enemies.FindIndexA(e.I32(28)) >= 0) CHECK(enemies.FindIndexA(e.I32(28)) <= k);
  }
  Settled(GetMapObjectFile2());
  Settled(GetTreasureBoxFile());
  Settled(GetSearchBoxFile());
  CHECK(!IsNpcPackLoading());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  const uint8_t pick = in.Byte();
  if ((pick & 1) == 0) {
    TakeFieldDataFiles(Block(in), in.size);
    AskShared();
    FieldDataFilesTerm();
  } else {
    SetSystemFlagForce(kFlagWorldMap, (pick & 2) ? 1 : 0);
    GetNpcPackFileForTest().Create(Block(in), in.size, false);
    NpcPackFileLoadStep();
    AskMap();
    UnloadMapNpcPack();
    SetSystemFlagForce(kFlagWorldMap, 0);
  }
  return 0;
}
