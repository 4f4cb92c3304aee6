// Arbitrary bytes as a text dictionary image: run it into a dictionary on the
// interpreter with a small step bound, then look texts up. Every text the
// script hands over must be read inside the image's data.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ui/text/string_dic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  std::vector<uint8_t> image(data, data + size);
  CStringDic dic;
  (void)dic.RunImage(image.data(), image.size(), 20000);
  for (uint32_t id : {0u, 1u, 2u, 100u, 0xFFFFFu})
    for (int selector : {-1, 0, 1}) (void)std::strlen(dic.GetText(id, selector));
  dic.Set(1, "replaced", nullptr);
  (void)std::strlen(dic.GetText(1, 0));
  return 0;
}
