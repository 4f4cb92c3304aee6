// Arbitrary bytes as "common/effectlist.dat" and "common/gdt.dat": the first
// byte says where the second file starts. Both are parsed, every name
// looked up, and the gadget list's order checked.
#include <cstddef>
#include <cstdint>
#include <strings.h>

#include "field/object/effect_list.h"
#include "field/object/gadget_list.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t split = data[0] < size - 1 ? data[0] : size - 1;
  const uint8_t* first = data + 1;
  base::Result<EffectList> list = EffectList::Parse(first, split);
  if (list) {
    for (int i = 0; i < list->Count(); ++i) CHECK(list->Find(list->Name(i)) <= i);
    CHECK(list->Name(list->Count()) == nullptr);
  }
  base::Result<GadgetList> gadgets = GadgetList::Parse(first + split, size - 1 - split);
  if (gadgets) {
    GadgetListEntry e;
    for (int i = 0; i < gadgets->Count(); ++i) {
      if (i > 0) CHECK(strcasecmp(gadgets->At(i - 1).name, gadgets->At(i).name) <= 0);
      CHECK(gadgets->Find(gadgets->At(i).name, &e));
      CHECK(strcasecmp(e.name, gadgets->At(i).name) == 0);
    }
  }
  return 0;
}
