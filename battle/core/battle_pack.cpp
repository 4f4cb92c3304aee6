// Member copies and the table load of each member, in member order.
#include "battle/core/battle_pack.h"

#include <cstring>

#include "battle/core/fsm/heap.h"
#include "battle/core/tables/column_tables.h"
#include "battle/core/tables/tables.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"

namespace BTL {
namespace {

using LoadMember = BtlLoadReport (*)(uint8_t*, size_t);

// The name is used in log lines, and `load` receives the resident block and its size.
struct MemberTable {
  const char* name;
  LoadMember load;
};

// A row's position is the member's index in the pack, so moving a row would hand data to the wrong
// table: index 10 must stay SK. A row too few would leave a null `load`, which StoreBtlPackMember
// calls without a check.
const MemberTable kMembers[kBtlPackMembers] = {
    {"MO", CKz5BtlFileMO::Load},        {"AT", CKz5BtlFileAT::Load},     {"SL", CKz5BtlFileSL::Load},
    {"scripts", LoadBtlScriptArchive},  {"MA", CKz5BtlFileMA::Load},     {"EMST", CKz5BtlFileEMST::Load},
    {"EMGP", CKz5BtlFileEMGP::Load},    {"EMEG", CKz5BtlFileEMEG::Load}, {"AS", CKz5BtlFileAS::Load},
    {"definitions", LoadBtlDefEntries}, {"SK", CKz5BtlFileSK::Load},     {"TA", CKz5BtlFileTA::Load},
    {"BS", CKz5BtlFileBS::Load},        {"EF", CKz5BtlFileEF::Load},     {"BG", CKz5BtlFileBG::Load},
    {"LV", CKz5BtlFileLV::Load},        {"GR", CKz5BtlFileGR::Load},     {"BTGR", CKz5BtlFileBTGR::Load},
    {"EV", CKz5BtlFileEV::Load},        {"VA", CKz5BtlFileVA::Load},     {"ATCH", CKz5BtlFileATCH::Load},
    {"XTMA", CKz5BtlFileXTMA::Load},    {"XTMT", CKz5BtlFileXTMT::Load}, {"XTMM", CKz5BtlFileXTMM::Load},
};

struct Member {
  uint8_t* block = nullptr;
  size_t size = 0;
};
// Owns the member blocks. They are replaced and freed only in StoreBtlPackMember, which keeps
// block and size in step.
Member gMembers[kBtlPackMembers];

// The loaded effect file, owned here. The start and length below only describe a range and may be
// set by other callers to memory this code does not free.
void* gEffectData = nullptr;
const uint8_t* gEffectStart = nullptr;
size_t gEffectLength = 0;

}  // namespace

const char* BtlPackMemberName(int index) { return index >= 0 && index < kBtlPackMembers ? kMembers[index].name : ""; }

void StoreBtlPackMember(int index, const void* source, size_t length, std::vector<std::string>* log) {
  if (index < 0 || index >= kBtlPackMembers) return;
  // Stays null and 0 when there is no source or the allocation fails. The load below then runs on
  // nothing, so the old table contents do not linger.
  Member fresh;
  if (source && length) {
    fresh.block = static_cast<uint8_t*>(BtlHeapAlloc("BTL_ENV", length, "BtlPack", 16));
    if (fresh.block) {
      std::memcpy(fresh.block, source, length);
      fresh.size = length;
    } else if (log) {
      log->push_back(std::string(kBtlPackFile) + " member " + std::to_string(index) + " (" + kMembers[index].name +
                     "): no memory for its copy");
    }
  }
  // The table is loaded from the new copy before the old one goes.
  const BtlLoadReport report = kMembers[index].load(fresh.block, fresh.size);
  // Only now does nothing in the new table depend on the old block. Freeing it before the load
  // would leave the table reading freed memory for a time.
  BtlHeapFree(gMembers[index].block);
  gMembers[index] = fresh;
  if (!log) return;
  // The error's file field holds the set name at this point. It is folded into a longer place
  // name, such as: btl/BTL_PACK.dat member 10 (SK) set "ALL".
  for (const base::Error& e : report.refused) {
    const std::string where = std::string(kBtlPackFile) + " member " + std::to_string(index) + " (" +
                              kMembers[index].name + ")" + (e.file.empty() ? "" : " set \"" + e.file + "\"");
    base::Error named = e;
    named.file = where;
    log->push_back(named.ToString());
  }
}

std::vector<std::string> LoadBtlPackImage(void* image, size_t size) {
  std::vector<std::string> log;
  FPS4Reader reader;
  if (image && size) reader.Open(image, size, true);
  if (!reader.valid) {
    // The header check supplies the reason. If it finds nothing wrong although the reader refused
    // the image, the general message is used.
    base::Status why = image && size ? FPS4CheckHeader(image, size) : base::Status(base::Error::At("empty", 0));
    log.push_back((why ? base::Error::At("not an archive of members", 0) : why.error()).In(kBtlPackFile).ToString());
  }
  // Runs for a refused image too, so members from an earlier load are emptied and not left mixed
  // with a failed one.
  for (int i = 0; i < kBtlPackMembers; ++i) {
    const void* data = reader.valid ? reader.GetEntryData(uint32_t(i)) : nullptr;
    // Only a member that has an entry but no readable data is logged. One the pack simply lacks is
    // stored empty without a line.
    if (reader.valid && !data && reader.HasEntry(uint32_t(i)))
      log.push_back(base::Error::At("member " + std::to_string(i) + " outside the pack",
                                    reader.GetEntryOffsetRaw(uint32_t(i)), kBtlPackFile)
                        .ToString());
    StoreBtlPackMember(i, data, data ? reader.GetEntrySize(uint32_t(i)) : 0, &log);
  }
  return log;
}

void LoadBtlPack() {
  uint32_t size = 0;
  base::Result<void*> pack = LoadFileWithReason(kBtlPackFile, &size, false, false);
  std::vector<std::string> log;
  if (pack) {
    log = LoadBtlPackImage(*pack, size);
    // The image can go at once, because each member was copied into its own block.
    MemFree(*pack);
  } else {
    // Passing no log leaves a single line for the unreadable file.
    for (int i = 0; i < kBtlPackMembers; ++i) StoreBtlPackMember(i, nullptr, 0, nullptr);
    log.push_back(pack.error().In(kBtlPackFile).ToString());
  }
  for (const std::string& line : log) ::DebugPrintf("battle data refused: %s\n", line.c_str());

  if (gEffectData) MemFree(gEffectData);
  gEffectData = nullptr;
  // Clears the range together with the buffer, so IsInBtlEffectData cannot match addresses in
  // freed memory if the new load fails.
  SetBtlEffectDataRange(nullptr, 0);
  uint32_t effectSize = 0;
  base::Result<void*> effect = LoadFileWithReason(kBtlEffectFile, &effectSize, false, true);
  if (effect) {
    // Unlike the pack, this buffer is not copied. It stays in use until the next load or
    // ReleaseBtlPack.
    gEffectData = *effect;
    SetBtlEffectDataRange(gEffectData, effectSize);
  } else {
    ::DebugPrintf("battle data refused: %s\n", effect.error().In(kBtlEffectFile).ToString().c_str());
  }
}

void ReleaseBtlPack() {
  for (int i = 0; i < kBtlPackMembers; ++i) StoreBtlPackMember(i, nullptr, 0, nullptr);
  if (gEffectData) MemFree(gEffectData);
  gEffectData = nullptr;
  SetBtlEffectDataRange(nullptr, 0);
}

const uint8_t* GetBtlPackMember(int index, size_t* size) {
  // A bad index returns before `size` is written, so the caller's variable keeps its old value.
  if (index < 0 || index >= kBtlPackMembers) return nullptr;
  if (size) *size = gMembers[index].size;
  return gMembers[index].block;
}

bool IsInBtlEffectData(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  // The start is compared first so that the difference is not negative when cast to size_t. With a
  // length of 32, offset 31 is inside and 32 is not.
  return gEffectStart && b && b >= gEffectStart && size_t(b - gEffectStart) < gEffectLength;
}
void SetBtlEffectDataRange(const void* start, size_t length) {
  gEffectStart = static_cast<const uint8_t*>(start);
  // A null start forces the length to 0, whatever was passed.
  gEffectLength = start ? length : 0;
}
const void* GetBtlEffectData(size_t* size) {
  if (size) *size = gEffectLength;
  return gEffectStart;
}

}  // namespace BTL
