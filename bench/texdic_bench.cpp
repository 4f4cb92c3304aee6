// Texture dictionary lookups by name: the hash of the name, one bucket walk
// and the locked read of the entry's first object, as a texture reference
// and a bind command do them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gfx/device/texture/texture_dictionary.h"

namespace {

class NullTexture : public KW::CTextureBase {
 public:
  void Bind(int) override {}
  uint32_t GetWidth() override { return 1; }
  uint32_t GetHeight() override { return 1; }
};

// A dictionary holding `count` names like the ones of the game's blocks.
struct Filled {
  KW::UTIL::TexDic dic;
  NullTexture texture;
  std::vector<std::string> names;
  explicit Filled(int count) {
    dic.Init();
    for (int i = 0; i < count; ++i) {
      names.push_back("U_MENU_ICON_" + std::to_string(i) + "_TEX");
      dic.Register(names.back().c_str(), &texture);
    }
  }
};

void BM_TexDicFindByName(benchmark::State& state) {
  Filled f(int(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    KW::UTIL::TexDicEntry* e = f.dic.Find(f.names[i].c_str());
    benchmark::DoNotOptimize(f.dic.GetTexture(e));
    if (++i == f.names.size()) i = 0;
  }
}
BENCHMARK(BM_TexDicFindByName)->Arg(100)->Arg(2000)->Arg(8000);

void BM_TexDicFindMissing(benchmark::State& state) {
  Filled f(2000);
  for (auto _ : state) benchmark::DoNotOptimize(f.dic.Find("U_NOT_REGISTERED_ANYWHERE"));
}
BENCHMARK(BM_TexDicFindMissing);

}  // namespace
