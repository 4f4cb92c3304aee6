// Arbitrary bytes as one member of the battle data pack (the first byte
// picks which of the 24): its table's load, then every lookup over what
// it registered, reading each record's fields and texts.
#include <cstdint>
#include <cstring>
#include <vector>

#include "battle/core/tables/column_tables.h"
#include "battle/core/tables/record_reads.h"
#include "battle/core/tables/tables.h"

namespace {

// Reads every text of every record through the fixed-up pointers.
size_t Touch(const uint8_t* r, const BTL::BtlTableLayout& t, bool sub) {
  // The two layouts place their texts differently, so the flag must match where r came from; the
  // callers here pass only main records.
  const BTL::BtlRecordLayout& l = sub ? t.sub : t.main;
  size_t sum = BTL::BtlLength(r);
  for (uint8_t k = 0; k < l.textCount; ++k) sum += std::strlen(BTL::BtlText(r, l.texts[k]));
  // A layout with no list has zero here and is skipped. The item count comes from the record
  // itself, and item j starts at listAt + listItemSize * j, so with items of 8 bytes item 2 lies
  // 16 bytes past listAt.
  if (l.listCountAt && l.listTextCount)
    for (uint32_t j = 0; j < BTL::BtlU32(r, l.listCountAt); ++j)
      for (uint8_t k = 0; k < l.listTextCount; ++k)
        sum += std::strlen(BTL::BtlText(r + l.listAt + l.listItemSize * j, l.listTexts[k]));
  return sum;
}

template <class T>
size_t Indexed() {
  // For tables reached by index. Each record is read in full, then looked up again by its own id
  // and name, so the lookups are tried with keys that the input really holds.
  size_t sum = 0;
  for (uint32_t i = 0; i < T::GetCount(); ++i) {
    const uint8_t* r = T::GetRecordByIndex(i);
    sum += Touch(r, T::kLayout, false);
    // Only the null test is counted: when two records share an id, the lookup need not return
    // record i.
    sum += T::GetRecordById(BTL::BtlU32(r, T::kLayout.main.idAt)) != nullptr;
    // A zero nameAt marks a table without names, which has no text to look up.
    if (T::kLayout.nameAt) sum += T::GetNoByName(BTL::BtlText(r, T::kLayout.nameAt));
  }
  // These fixed keys run even when the table is empty, so the lookups also get keys that the input
  // may not hold.
  sum += T::GetNoById(7) + (T::FindRecordByName("ALL") != nullptr);
  return sum;
}

template <class T>
size_t Sets(const char* name) {
  // For tables grouped into named sets. Records are reached only when the input holds a set of
  // exactly this name, so a new seed must use the names passed below.
  T view;
  view.Bind(T::FindSet(name));
  size_t sum = 0;
  for (uint32_t i = 0; i < view.Count(); ++i) sum += Touch(view.RecordByIndex(i), T::kLayout, false);
  view.Bind(T::FindSet(name));  // rebinding reuses the lists
  return sum + view.Count();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The selector byte is required, but the member may be empty: one byte of input gives n == 0,
  // and m may then be null.
  if (size < 1) return 0;
  // The tables keep pointers into the member and fix it up in place.
  static std::vector<uint8_t> member;
  // Tables loaded by earlier inputs may still point at the bytes replaced here, so a case should
  // query only the table it has just loaded.
  member.assign(data + 1, data + size);
  uint8_t* m = member.data();
  const size_t n = member.size();
  // Volatile keeps the compiler from dropping lookups whose results are otherwise unused.
  volatile size_t sink = 0;
  // The remainder accepts any first byte: 23 picks case 23 and 25 picks case 1. Seeds carry the
  // member's index here, so the case numbers must follow the order of the pack's members.
  switch (data[0] % 24) {
    case 0: {
      BTL::CKz5BtlFileMO::Load(m, n);
      BTL::CKz5BtlFileMO view;
      view.Bind(BTL::CKz5BtlFileMO::FindSet("BOK"));
      for (uint32_t i = 0; i < view.SubCount(); ++i) sink = sink + BTL::BtlF32(view.SubRecordByIndex(i), 24) > 0;
      // The loop above covers the sub records of one set; this covers the main records of another.
      sink = sink + Sets<BTL::CKz5BtlFileMO>("EN_SLIME");
      break;
    }
    case 1: {
      BTL::CKz5BtlFileAT::Load(m, n);
      BTL::CKz5BtlFileAT view;
      // This set is found by a name and a number, not through FindSet, so the generic Sets walk
      // can't serve it.
      view.Bind(BTL::FindMotionAttackSet("BOK", 1));
      for (uint32_t i = 0; i < view.Count(); ++i) sink = sink + BTL::IsAttackShapeActive(view.RecordByIndex(i), 10.0f);
      break;
    }
    case 2:
      BTL::CKz5BtlFileSL::Load(m, n);
      sink = sink + Sets<BTL::CKz5BtlFileSL>("BOK_SLASH");
      break;
    case 3:
      BTL::LoadBtlScriptArchive(m, n);
      sink = sink + BTL::FindBtlScript("AI_COMMON").size();
      break;
    case 4:
      BTL::CKz5BtlFileMA::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileMA>();
      for (int32_t p = 0; p < 56; ++p) sink = sink + uint32_t(BTL::GetMagicArtsParam(101, p));
      break;
    case 5: {
      BTL::CKz5BtlFileEMST::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileEMST>();
      // Index 0 is asked for whatever the table's count, so an empty table takes this path too.
      const int32_t rates[9] = {500, 100, 350, 250, 300, 250, 100, 100, 100};
      sink = sink + BTL::MonsterBookValue(BTL::CKz5BtlFileEMST::GetRecordByIndex(0), 2, rates);
      break;
    }
    case 6: {
      BTL::CKz5BtlFileEMGP::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileEMGP>();
      float p[3];
      for (int32_t s = 0; s < 8; ++s)
        sink = sink + BTL::EnemyGroupStart(BTL::CKz5BtlFileEMGP::GetRecordByIndex(0), s, 1100, p);
      break;
    }
    case 7:
      BTL::CKz5BtlFileEMEG::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileEMEG>();
      sink = sink + uint32_t(BTL::DrawEncounterGroup(BTL::CKz5BtlFileEMEG::GetRecordByIndex(0), 12345));
      break;
    case 8:
      BTL::CKz5BtlFileAS::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileAS>();
      break;
    case 9:
      BTL::LoadBtlDefEntries(m, n);
      sink = sink + (BTL::FindBtlDefEntry("BTL_COMMON") != nullptr);
      break;
    case 10:
      BTL::CKz5BtlFileSK::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileSK>();
      for (int32_t t = 0; t < 12; ++t)
        sink = sink + uint32_t(BTL::GetSkillParam(1, t)) + (BTL::GetSkillParamF(1, t) > 0);
      break;
    case 11:
      BTL::CKz5BtlFileTA::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileTA>();
      for (uint32_t k = 0; k < 9; ++k)
        sink = sink + BTL::CKz5BtlFileTA::CountSubRecords(k) + BTL::CKz5BtlFileTA::GetSubNo(k, 1);
      // The walk has no count and relies on the lookup returning null past the last sub record.
      for (uint32_t i = 0; BTL::CKz5BtlFileTA::GetSubRecordByIndex(i); ++i)
        sink = sink + std::strlen(BTL::BtlText(BTL::CKz5BtlFileTA::GetSubRecordByIndex(i), 12));
      break;
    case 12:
      BTL::CKz5BtlFileBS::Load(m, n);
      sink = sink + Sets<BTL::CKz5BtlFileBS>("BOK");
      break;
    case 13: {
      BTL::CKz5BtlFileEF::Load(m, n);
      const BTL::CKz5BtlFileEF* ef = BTL::CKz5BtlFileEF::GetInstance();
      char buffer[64];
      // Starts at -1 and includes the count itself, so one index past each end is asked for: a
      // count of 3 gives -1 to 3. The cap of 512 bounds the time when the input claims a huge
      // count.
      for (int32_t e = -1; e <= ef->GetCount() && e < 512; ++e) {
        sink = sink + (ef->MakeFilePath(buffer, sizeof buffer, e) != nullptr) + ef->IsResident(e) + ef->GetMode(e);
        for (int32_t i = -1; i < 4; ++i) {
          // A null result is allowed; otherwise the third float is read, so the list must hold at
          // least three.
          const float* v = ef->GetVectorList(e, i);
          sink = sink + (v && v[2] > 0);
        }
        const float* v = ef->GetVector2(e);
        sink = sink + (v && v[0] > 0) + (ef->GetSpeedRate(e) > 0);
      }
      break;
    }
    case 14: {
      BTL::CKz5BtlFileBG::Load(m, n);
      const BTL::CKz5BtlFileBG* bg = BTL::CKz5BtlFileBG::GetInstance();
      char buffer[64];
      // Keys are fixed because this table is asked by key, with no walk over its records.
      for (int32_t key : {1000000, 1000001, 1000002, 0})
        sink = sink + (bg->MakeStagePath(buffer, sizeof buffer, key) != nullptr) +
               (bg->MakeEffectPath(buffer, sizeof buffer, key) != nullptr);
      break;
    }
    case 15:
      BTL::CKz5BtlFileLV::Load(m, n);
      sink = sink + (BTL::LevelRowValue(BTL::CKz5BtlFileLV::GetFirstRecord(), 9, 26) > 0) +
             BTL::LevelPoolValue(BTL::CKz5BtlFileLV::GetFirstRecord(), 9, 200);
      break;
    case 16:
      BTL::CKz5BtlFileGR::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileGR>();
      break;
    case 17:
      BTL::CKz5BtlFileBTGR::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileBTGR>();
      break;
    case 18:
      BTL::CKz5BtlFileEV::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileEV>();
      break;
    case 19:
      BTL::CKz5BtlFileVA::Load(m, n);
      sink = sink + Sets<BTL::CKz5BtlFileVA>("START") + Sets<BTL::CKz5BtlFileVA>("END");
      break;
    case 20:
      BTL::CKz5BtlFileATCH::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileATCH>();
      break;
    case 21:
      BTL::CKz5BtlFileXTMA::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileXTMA>();
      // The count comes from the input, so the cap of 64 bounds the work. A name may be null and
      // then adds nothing.
      for (int32_t j = 0; j < BTL::GetXtmMapCount(0) && j < 64; ++j) {
        const char* map = BTL::GetXtmMapName(0, j);
        sink = sink + (map ? std::strlen(map) : 0);
      }
      break;
    case 22:
      BTL::CKz5BtlFileXTMT::Load(m, n);
      sink = sink + Indexed<BTL::CKz5BtlFileXTMT>();
      for (int32_t t = 0; t < 40; ++t) sink = sink + uint32_t(BTL::GetXtmTreasureValue(1, t));
      break;
    case 23: {
      BTL::CKz5BtlFileXTMM::Load(m, n);
      // The sizes are used only when the lookup succeeds.
      int32_t w = 0, h = 0;
      if (BTL::GetXtmMapSize("XTM_MAP_1", &w, &h))
        for (int32_t r = -1; r <= h && r < 16; ++r)
          for (int32_t c = -1; c <= w && c < 16; ++c)
            for (int32_t t = 1; t <= 12; ++t) sink = sink + uint32_t(BTL::GetXtmMapValue("XTM_MAP_1", c, r, t));
      break;
    }
  }
  return 0;
}
