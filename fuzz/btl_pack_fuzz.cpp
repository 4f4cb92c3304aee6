// Arbitrary bytes as the whole battle data pack: every member copied and
// loaded, then a few lookups across the tables; the log lines are built.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/core/battle_pack.h"
#include "battle/core/tables/column_tables.h"
#include "battle/core/tables/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  const std::vector<std::string> log = BTL::LoadBtlPackImage(image.data(), image.size());
  // The members are copies: the image may go.
  image.assign(image.size(), 0xAA);
  volatile size_t sink = log.size();
  sink = sink + BTL::CKz5BtlFileSK::GetCount() + BTL::CKz5BtlFileMA::GetCount() + BTL::CKz5BtlFileEMST::GetCount();
  if (const uint8_t* r = BTL::CKz5BtlFileEMST::GetRecordByIndex(0)) sink = sink + BTL::BtlText(r, 12)[0];
  sink = sink + (BTL::CKz5BtlFileLV::GetFirstRecord() != nullptr) + BTL::FindBtlScript("AI_COMMON").size();
  char buffer[64];
  sink = sink + (BTL::CKz5BtlFileBG::GetInstance()->MakeStagePath(buffer, sizeof buffer, 1000000) != nullptr);
  sink = sink + BTL::CKz5BtlFileEF::GetInstance()->GetCount();
  BTL::CKz5BtlFileMO mo;
  mo.Bind(BTL::CKz5BtlFileMO::FindSet("BOK"));
  sink = sink + mo.Count() + mo.SubCount();
  BTL::ReleaseBtlPack();
  return 0;
}
