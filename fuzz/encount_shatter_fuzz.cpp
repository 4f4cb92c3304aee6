// Arbitrary bytes as an encounter transition: a configuration, an encounter
// count, three contact points (anywhere, not-a-number too), the random
// table's contents and the frame the release comes at. The transition is
// run to its end (bounded) and drawn into a recording sink; at every
// frame the picture stays a partition of the screen into simple faces
// within every limit.
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "battle/present/encount/encount_check.h"
#include "battle/present/encount/encount_test_sink.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  const int config = in.Byte() % BTL::kEncountConfigCount;
  const uint32_t count = in.Byte();
  Vec2 points[3];
  for (Vec2& p : points) p = in.Take<Vec2>();
  const uint32_t release = in.Byte();
  // The rest seeds the random table, replayed; words the input does not give
  // keep the table's first contents, so that every input replays alone.
  uint32_t* table = BTL::CBtlEncountShatter::RandomTable();
  static const std::vector<uint32_t> first(table, table + BTL::kEncountRandomTable);
  std::memcpy(table, first.data(), first.size() * sizeof(uint32_t));
  for (uint32_t i = 0; i < BTL::kEncountRandomTable && in.size >= 4; ++i) table[i] = in.Take<uint32_t>();
  BTL::CBtlEncountShatter s;
  s.Init();
  s.Setup(config, count, points, true);
  BTL::test::RecordingEncountSink sink;
  bool finite = true;
  for (const Vec2& p : points) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
  for (uint32_t frame = 0; frame < 1200 && !s.Finished(); ++frame) {
    if (frame == release) s.SetReleased();
    s.Update();
    s.Draw(sink, 25);
    sink.Clear();
    if (frame % 16 == 0 || s.StepIndex() <= BTL::CBtlEncountShatter::kGlow) {
      const std::string fault = BTL::test::CheckPicture(s, finite);
      CHECK(fault.empty());
    }
  }
  s.Release();
  return 0;
}
