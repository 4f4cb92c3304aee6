// Arbitrary bytes as a skit list: the checks and the index, then a full
// refresh and evaluation ticks over a world whose facts come from the input,
// and the queries by every indexed label.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "field/skit/skit_list.h"
#include "field/skit/skit_selection.h"
#include "field/skit/skit_world.h"

namespace {

class FuzzWorld final : public ChatWorld {
 public:
  uint32_t seed = 0;
  int64_t Get(ChatFact f, int32_t a, int32_t b) override {
    uint32_t h = seed ^ (uint32_t(f) * 2654435761u) ^ (uint32_t(a) * 40503u) ^ uint32_t(b);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    if (f == ChatFact::StoryProgress) return h % 200;
    return (h & 7) == 0 ? int32_t(h) : int32_t(h % 4);
  }
  void SetGameFlag(int32_t, bool) override {}
  bool PlayerPosition(float out[3]) override {
    out[0] = out[1] = out[2] = float(seed % 100);
    return true;
  }
  float VehicleParam(int32_t) override { return float(seed % 7); }
  const char* MapName() override { return "town01"; }
  const char* WeatherName() override { return "rain"; }
  float FadeAlpha() override { return 0; }
  void StopPlayer() override {}
};

FuzzWorld gWorld;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetChatWorld(&gWorld);
  gWorld.seed = size >= 4 ? uint32_t(data[0]) | uint32_t(data[size - 1]) << 8 | uint32_t(size) << 16 : 0;
  if (!ChatListSetup(std::vector<uint8_t>(data, data + size))) return 0;
  RefreshChatList(true, true, true);
  for (int i = 0; i < 64; ++i) {
    if (i == 32) gWorld.seed ^= 0x9E3779B9u;  // the progress moves
    ChatEvaluateTick(i == 48);
    if (IsChatOfferValid()) (void)GetChatOfferLabel(GetChatOfferCursor());
  }
  std::vector<std::string> labels;
  for (const auto& entry : GetChatFileMap().Index()) labels.push_back(entry.first);
  for (const std::string& l : labels) {
    (void)GetChatKind(l.c_str());
    (void)GetChatSeenNumber(l.c_str());
    (void)IsChatMarked(l.c_str());
  }
  (void)GetChatCompletionRate();
  ChatListClear();
  return 0;
}
