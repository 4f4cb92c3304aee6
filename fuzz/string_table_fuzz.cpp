// Arbitrary bytes as a "KZRSTRD" string table, bound as it is and as a packed
// image, then looked up by id, row and name and switched between columns.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/text/string_table.h"

namespace {
void Touch(const char* text) {
  if (text) (void)std::strlen(text);
}

void Exercise(KzrStrdTable& t) {
  for (int32_t id : {-5, 0, 1, 7, 40, 100, 105, 110, 0x7FFFFFFF}) Touch(t.Lookup(id));
  for (uint32_t row = 0; row < 64 && row < t.GetRowCount(); ++row) Touch(t.GetRowText(int32_t(row)));
  for (uint64_t key = 0; key < 256; key += 8) Touch(t.LookupByName(key));
  for (const char* code : {"jp", "us", "FR", "", "zz"}) {
    t.SelectColumn(code, false);
    Touch(t.Lookup(7));
    Touch(t.GetColumnCode());
  }
  t.SelectColumn("zz", true);
  Touch(t.Lookup(7));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  KzrStrdTable t;
  if (t.Load(image.data(), image.size(), false)) Exercise(t);
  KzrStrdTable packed;
  if (packed.Load(image.data(), image.size(), true)) Exercise(packed);
  return 0;
}
