// Seeds for string_dic_fuzz: dictionaries from the writer.
#include "fuzz/fuzz_seeds.h"
#include "tools/text_writer.h"

static fuzz::Register r("string_dic_fuzz", [](const fuzz::Emit& emit) {
  // These ids are among those string_dic_fuzz looks up, 0xFFFFF being its largest.
  auto small = tools::WriteStringDictionary({{1, "ichi", "one"}, {2, "", "two"}, {0xFFFFF, "max", ""}});
  // Writing can fail, so the result is dereferenced only after ok().
  if (small.ok()) emit("small", *small);
  auto control = tools::WriteStringDictionary({{100, "\x01(3)a\x0A", "\x0B(0)\xE3\x81\x82"}});
  if (control.ok()) emit("control", *control);
});
