// Hand judging against outside references: a table of hands judged by the
// npm package pokersolver (tools/poker_solver_table.js), and a brute-force
// judge written here on its own (rank histogram and rank mask) for the
// two-joker hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/crt.h"
#include "minigame/poker/poker_rules.h"

namespace MG2 {
namespace {

// Category of five plain cards (ids 0-51), from the count of each rank and a
// mask of the ranks present.
int32_t ReferenceEvaluate(const int32_t ids[5]) {
  int counts[14] = {};
  unsigned mask = 0;
  bool flush = true;
  for (int i = 0; i < 5; ++i) {
    const int rank = ids[i] % 13 + 1;
    ++counts[rank];
    mask |= 1u << rank;
    flush = flush && ids[i] / 13 == ids[0] / 13;
  }
  int pairs = 0, most = 0;
  bool three = false;
  for (int r = 1; r <= 13; ++r) {
    pairs += counts[r] == 2;
    three = three || counts[r] == 3;
    if (counts[r] > most) most = counts[r];
  }
  const unsigned royal = (1u << 1) | (1u << 10) | (1u << 11) | (1u << 12) | (1u << 13);
  bool run = false;
  for (int low = 1; low <= 9; ++low) run = run || mask == (0x1Fu << low);
  if (most == 5) return 10;
  if (flush && mask == royal) return 9;
  if (flush && run) return 8;
  if (most == 4) return 7;
  if (three && pairs == 1) return 6;
  if (flush) return 5;
  if (run || mask == royal) return 4;
  if (three) return 3;
  return pairs;
}

// Each joker tried as each of the 52 plain cards.
int32_t ReferenceJudge(const int32_t ids[5]) {
  for (int i = 0; i < 5; ++i) {
    if (ids[i] < 52) continue;
    int32_t best = -1;
    int32_t h[5] = {ids[0], ids[1], ids[2], ids[3], ids[4]};
    for (int32_t c = 0; c < 52; ++c) {
      h[i] = c;
      best = std::max(best, ReferenceJudge(h));
    }
    return best;
  }
  return ReferenceEvaluate(ids);
}

TEST(PokerReference, SolverTableAgrees) {
  std::ifstream in(std::string(KW_TEST_DATA_DIR) + "/solver_hands.txt");
  ASSERT_TRUE(in) << "solver_hands.txt missing";
  std::string line;
  int rows[3] = {};
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int32_t ids[5], category = -1;
    for (int32_t& id : ids) fields >> id;
    fields >> category;
    ASSERT_TRUE(fields) << line;
    int jokers = 0;
    for (int32_t id : ids) jokers += IsJoker(id);
    ++rows[jokers];
    EXPECT_EQ(JudgeHand(ids), category) << line;
    if (jokers == 2) EXPECT_EQ(ReferenceJudge(ids), category) << line;
  }
  // The table covers all three kinds of hand.
  EXPECT_GE(rows[0], 1000);
  EXPECT_GE(rows[1], 1000);
  EXPECT_GE(rows[2], 500);
}

TEST(PokerReference, BruteForceAgreesOnRandomHands) {
  engine::srand(4242);
  for (int jokers = 0; jokers <= 2; ++jokers) {
    for (int k = 0; k < (jokers == 2 ? 300 : 3000); ++k) {
      int32_t ids[5];
      for (int i = 0; i < 5; ++i) {
        bool fresh;
        do {
          ids[i] = i < jokers ? kJokerFirst + i : engine::rand() % 52;
          fresh = true;
          for (int j = 0; j < i; ++j) fresh = fresh && ids[j] != ids[i];
        } while (!fresh);
      }
      // Jokers in random slots.
      for (int i = 4; i > 0; --i) std::swap(ids[i], ids[engine::rand() % (i + 1)]);
      ASSERT_EQ(JudgeHand(ids), ReferenceJudge(ids))
          << ids[0] << " " << ids[1] << " " << ids[2] << " " << ids[3] << " " << ids[4];
    }
  }
}

}  // namespace
}  // namespace MG2
