// What the guard and friendly-hit tests share: table records built word by
// word, scripted battle draws and the skill table loaded from rows.
#pragma once
#include <cstring>
#include <deque>
#include <vector>

#include "battle/action/damage.h"
#include "battle/action/hit_book.h"
#include "battle/unit/unit_test_support.h"
#include "tools/status_writer.h"

namespace hit_test {

// A record with its length at +0 and the given words.
struct Rec {
  std::vector<uint8_t> b;
  explicit Rec(uint32_t length = 400) : b(length, 0) { std::memcpy(b.data(), &length, 4); }
  Rec& I(uint32_t at, int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
    return *this;
  }
  Rec& F(uint32_t at, float v) {
    std::memcpy(b.data() + at, &v, 4);
    return *this;
  }
  const uint8_t* p() const { return b.data(); }
};

// Draws handed out in order (0 once they run out); counts the draws asked.
struct Draws : BTL::HitDraws {
  std::deque<float> values;
  int asked = 0;
  float Next() {
    ++asked;
    if (values.empty()) return 0.0f;
    const float v = values.front();
    values.pop_front();
    return v;
  }
  float Range(float, float) override { return Next(); }
  float Float(float) override { return Next(); }
  uint32_t Int(uint32_t) override { return uint32_t(Next()); }
};

struct Skill {
  int32_t id;
  float v1, v2, v3;
};
inline bool LoadSkills(const std::vector<Skill>& skills) {
  std::vector<tools::SkillRow> rows;
  for (const Skill& s : skills) {
    tools::SkillRow r;
    r.id = s.id;
    r.value1 = s.v1;
    r.value2 = s.v2;
    r.value3 = s.v3;
    rows.push_back(r);
  }
  return unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet(rows));
}

}  // namespace hit_test
