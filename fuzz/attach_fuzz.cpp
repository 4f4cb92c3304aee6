// Arbitrary bytes as an ATCH table: loaded, then the leaves of the first
// records resolved and counted for fixed names and a name from the input's
// last bytes, and the sets loaded without a data bank.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/model/chara_attach.h"

namespace {
const AttachTable* gTable = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto table = AttachTable::Load(base::ByteView(data, size));
  if (!table.ok()) return 0;
  gTable = &table.value();
  CharaAttachHooks hooks;
  hooks.getRecord = [](int32_t id) { return gTable->GetRecordById(id); };
  SetCharaAttachHooks(hooks);
  const std::string tail(reinterpret_cast<const char*>(data) + (size > 8 ? size - 8 : 0), size > 8 ? 8 : size);
  CCharaAttachment attachment;
  attachment.Init();
  const int32_t records = table->RecordCount() < 8 ? table->RecordCount() : 8;
  for (const char* name : {"HERO", "", "H*RO", tail.c_str()}) {
    for (int32_t record = 0; record < records; ++record) {
      const int32_t leaves = attachment.CountAttachLeaves(record, name);
      for (int32_t n = 0; n < leaves && n < 16; ++n) attachment.FindAttachLeaf(record, name, n);
      attachment.LoadAttachment(record, name, true);
      CountMatchingAttachEntries(record, name);
      GetAttachEntryCount(record, name, true);
    }
  }
  attachment.Term();
  SetCharaAttachHooks({});
  gTable = nullptr;
  return 0;
}
