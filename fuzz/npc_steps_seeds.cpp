// Seeds for npc_steps_fuzz: a parameter row (walk 150, run 550, sight 500
// at 60 degrees, hearing level 4), a reaction row, the switches, and two
// NPCs, a walking person and an enemy symbol with alias motions.
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void I16(std::vector<uint8_t>& b, int16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Text(std::vector<uint8_t>& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}

}  // namespace

static fuzz::Register r("npc_steps_fuzz", [](const fuzz::Emit& emit) {
  for (int variant = 0; variant < 2; ++variant) {
    std::vector<uint8_t> b;
    // Parameter row from +8: walk, run, chase, 2 spare, sight range, angle,
    // height, hearing level, range, height, territory radius, height, bits,
    // scope radius and height, then the rest.
    for (int16_t v : {150, 550, 550, 0, 500, 60, 20, 4, 350, 20, 750, 100}) I16(b, v);
    b.insert(b.end(), {uint8_t(variant ? 0x1F : 0), 0, 0, 0});
    for (int16_t v : {80, 60}) I16(b, v);
    b.insert(b.end(), {50, 100, 30, 0});
    for (int16_t v : {30, 100}) I16(b, v);
    b.resize(60, 0);
    // Reaction row from +8.
    b.insert(b.end(), {0, 30, 40, 50, 0, 0, 0, 0, uint8_t(variant ? 0x29 : 0x14), 0, 0, 0});
    b.insert(b.end(), {0, uint8_t(variant), 0, 0, 0});  // switches 1-5
    b.push_back(uint8_t(variant));                      // world map
    b.push_back(2);                                     // two NPCs
    for (int n = 0; n < 2; ++n) {
      b.insert(b.end(), {uint8_t(n * 10), 20});
      Text(b, n ? "DOG_A" : "MAN");
      b.push_back(uint8_t(variant));  // floor following
      b.push_back(uint8_t(n));        // kind
      for (const char* s : {"WALK", "PC", "STAY", "", "", "WALK", "RUN", "", "TALK"}) {
        b.push_back(s[0] ? 1 : 0);
        if (s[0]) Text(b, s);
      }
      b.insert(b.end(), {1, 1});  // parameter set "P", reaction set "R"
    }
    b.insert(b.end(), {0, 1, 2, 0});  // move modes of the second frame
    emit(variant ? "enemy_world_map" : "walking_person", b);
  }
});
