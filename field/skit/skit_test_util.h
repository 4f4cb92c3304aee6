// What the skit tests share: a fake world whose facts a test sets, and a
// guard that installs it with a list and resets the skit system's state.
#pragma once
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/sysflag.h"
#include "field/skit/skit_list.h"
#include "field/skit/skit_selection.h"
#include "field/skit/skit_system.h"
#include "field/skit/skit_world.h"
#include "game/state/game_data.h"
#include "tools/skit_list_writer.h"

class FakeChatWorld : public ChatWorld {
 public:
  std::map<std::tuple<int, int, int>, int64_t> facts;
  float position[3] = {0, 0, 0};
  bool hasPlayer = true;
  float meter[2] = {0, 0};
  const char* map = "town01";
  const char* weather = "default";
  float fade = 0.0f;
  int stops = 0;

  void Set(ChatFact f, int64_t v, int a = 0, int b = 0) { facts[{int(f), a, b}] = v; }
  int64_t Get(ChatFact f, int32_t a, int32_t b) override {
    auto it = facts.find({int(f), a, b});
    return it == facts.end() ? 0 : it->second;
  }
  void SetGameFlag(int32_t bit, bool on) override { Set(ChatFact::GameFlag, on ? 1 : 0, bit); }
  bool PlayerPosition(float out[3]) override {
    for (int i = 0; i < 3; ++i) out[i] = position[i];
    return hasPlayer;
  }
  float VehicleParam(int32_t v) override { return v == 0 || v == 1 ? meter[v] : 0.0f; }
  const char* MapName() override { return map; }
  const char* WeatherName() override { return weather; }
  float FadeAlpha() override { return fade; }
  void StopPlayer() override { ++stops; }
};

// Installs the fake world, clears seen flags, system flags and the skit
// system's state; undoes it at the end.
struct SkitGuard {
  FakeChatWorld world;
  SkitGuard() {
    SetChatWorld(&world);
    ResetSystemFlags();
    GetGameData().SetChatSeen(-1, false);
    ChatListClear();
    ResetChatSystemState();
  }
  ~SkitGuard() {
    ChatListClear();
    ResetSystemFlags();
    GetGameData().SetChatSeen(-1, false);
    SetChatWorld(nullptr);
  }
  bool Load(const tools::SkitListDesc& desc) { return ChatListSetup(tools::WriteSkitList(desc)); }
};

inline tools::SkitRecordDesc SkitRecord(const std::string& label, int32_t seen, int32_t kind = 0, uint16_t order = 0) {
  tools::SkitRecordDesc r;
  r.label = label;
  r.seenNumber = seen;
  r.kind = kind;
  r.order = order;
  return r;
}
