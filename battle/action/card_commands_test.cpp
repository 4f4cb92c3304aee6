// The card commands through the command table: the card table, hands dealt
// from five-card decks (so every deal holds the same cards) against the
// generated reference ranks, the display order, the deck and list checks,
// and the byte order of what they write from native code, a CScript and a
// DREMA image.
#include "battle/action/card_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "battle/action/anchors/poker_anchors.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"

namespace {

using script::commands::test::CScriptCaller;
using script::commands::test::DremaCaller;
using script::commands::test::NativeCall;
using script::commands::test::Ptr;

// The tests call commands by name through the command table, so registration has to come before
// each test body.
struct CardCommands : ::testing::Test {
  void SetUp() override { BTL::RegisterCardCommands(); }
};

struct Dealt {
  uint64_t rank = 0;
  std::vector<uint16_t> shown;
};
// btl_exec_poker from native code on a deck of exactly `cards`.
Dealt Deal(std::vector<int32_t> cards) {
  // Five draws from five cards take them all, so chance affects just the order of the deal, and
  // the display sort removes that again. Two jokers may still change places, but both show as 0,
  // 0. The 0xEEEE fill makes an unwritten value stand out.
  uint16_t out[10];
  std::fill(out, out + 10, 0xEEEE);
  Dealt d;
  d.rank = NativeCall("btl_exec_poker", {Ptr(out), Ptr(cards.data()), cards.size()});
  d.shown.assign(out, out + 10);
  return d;
}
// Lays a ranked hand out as the command does, number then suit in display order, so a direct
// ranking can be compared with the command's output.
std::vector<uint16_t> Shown(const BTL::PokerHand& h) {
  std::vector<uint16_t> v;
  for (uint8_t p : h.order) {
    const BTL::CardInfo c = BTL::GetCardInfo(h.dealt[p]);
    v.push_back(c.number);
    v.push_back(c.suit);
  }
  return v;
}

// The ids sit on the edges of the table: the first and last card of a suit, the step from 12 to 13
// into the second suit, and both jokers. Id 38 is 2 * 13 + 12, so suit 3 and number 13.
TEST_F(CardCommands, TheCardTableBySuitNumberAndForce) {
  const struct {
    int32_t id;
    uint16_t suit, number;
    uint64_t force;
  } kCases[] = {
      {0, 1, 1, 13},   {1, 1, 2, 1},    {12, 1, 13, 12}, {13, 2, 1, 13},
      {38, 3, 13, 12}, {51, 4, 13, 12}, {52, 0, 0, 14},  {53, 0, 0, 14},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(NativeCall("btl_get_card_force_from_id", {uint64_t(c.id)}), c.force) << c.id;
    // The third value is a guard that must keep its fill, as the command writes two.
    uint16_t data[3] = {0xEEEE, 0xEEEE, 0xEEEE};
    EXPECT_EQ(NativeCall("btl_get_card_data_from_id", {Ptr(data), uint64_t(c.id)}), 0u);
    EXPECT_EQ(data[0], c.suit) << c.id;
    EXPECT_EQ(data[1], c.number) << c.id;
    EXPECT_EQ(data[2], 0xEEEE) << "nothing past the two values";
  }
  for (int64_t bad : {54, -1, 1000}) {
    uint16_t data[2] = {0xEEEE, 0xEEEE};
    EXPECT_EQ(NativeCall("btl_get_card_force_from_id", {uint64_t(bad)}), 0u) << bad;
    NativeCall("btl_get_card_data_from_id", {Ptr(data), uint64_t(bad)});
    EXPECT_EQ(data[0], 0xEEEE) << bad;
  }
}

// The two ace straights differ in key and display: A-2-3-4-5 has key 4 and shows the ace first,
// while A-10-J-Q-K has key 13 and shows it last. In the pair of threes, ids 2 and 28 are suits 1
// and 3, and the pair's key is the three's force 2.
TEST_F(CardCommands, HandsRankAndShowAsTheRulesSay) {
  const struct {
    const char* what;
    std::vector<int32_t> deck;
    uint64_t rank;
    int32_t key;
    std::vector<uint16_t> shown;
  } kCases[] = {
      {"10, J, Q, K of a suit and a joker", {52, 11, 9, 12, 10}, 9, 13, {10, 1, 11, 1, 12, 1, 13, 1, 0, 0}},
      {"two jokers and three aces", {0, 53, 26, 52, 13}, 10, 13, {1, 1, 1, 2, 1, 3, 0, 0, 0, 0}},
      {"A-2-3-4-5 in mixed suits", {43, 3, 0, 28, 14}, 4, 4, {1, 1, 2, 2, 3, 3, 4, 1, 5, 4}},
      {"A-10-J-Q-K in mixed suits", {12, 13, 50, 9, 36}, 4, 13, {10, 1, 11, 3, 12, 4, 13, 1, 1, 2}},
      {"a pair of threes, the lower suit first", {28, 2, 40, 5, 20}, 1, 2, {2, 4, 3, 1, 3, 3, 6, 1, 8, 2}},
  };
  for (const auto& c : kCases) {
    const Dealt d = Deal(c.deck);
    EXPECT_EQ(d.rank, c.rank) << c.what;
    EXPECT_EQ(d.shown, c.shown) << c.what;
    uint8_t cards[5];
    for (int i = 0; i < 5; ++i) cards[i] = uint8_t(c.deck[i]);
    // The command answers the rank alone, so the key is read by ranking the same cards directly.
    // The deal's order does not matter to the score.
    EXPECT_EQ(BTL::RankPokerHand(cards).best.keys[0], c.key) << c.what;
  }
}

TEST_F(CardCommands, AcesAndFivesBeatKingsAndQueens) {
  // The hands are aces and fives with a three, and kings and queens with a two. The second tests
  // the reordering of pairs, since the queens are found first; the first key then decides, 13
  // against 12.
  const uint8_t acesFives[5] = {0, 13, 4, 17, 2}, kingsQueens[5] = {12, 25, 11, 24, 1};
  const BTL::PokerScore a = BTL::ScorePokerCards(acesFives), k = BTL::ScorePokerCards(kingsQueens);
  EXPECT_EQ(a.rank, 2);
  EXPECT_EQ(k.rank, 2);
  EXPECT_EQ(a.keys[0], 13);
  EXPECT_EQ(a.keys[1], 4);
  EXPECT_TRUE(BTL::PokerBeats(a, k));
  EXPECT_FALSE(BTL::PokerBeats(k, a));
  // RankPokerHand depends on this: if equal scores beat each other, a later replacement would
  // displace the first best one.
  EXPECT_FALSE(BTL::PokerBeats(a, a)) << "equal hands beat neither way";
}

// Reference ranks from battle/action/anchors/make_poker_anchors.py, which
// tries every joker replacement itself.
TEST_F(CardCommands, RandomHandsMatchTheReferenceRanker) {
  for (const BTL::anchors::PokerAnchor& a : BTL::anchors::kPokerHands) {
    const BTL::PokerHand h = BTL::RankPokerHand(a.dealt);
    const std::vector<uint16_t> shown(a.shown, a.shown + 10);
    // The ids are widened to int so that a failure message prints them as numbers, not as
    // characters.
    const std::string what = ::testing::PrintToString(std::vector<int>(a.dealt, a.dealt + 5));
    EXPECT_EQ(h.best.rank, a.rank) << what;
    EXPECT_EQ(std::vector<int32_t>(h.best.keys, h.best.keys + 5), std::vector<int32_t>(a.keys, a.keys + 5)) << what;
    EXPECT_EQ(Shown(h), shown) << what;
    // The same hand goes through the command as a five-card deck, so drawing and output are
    // checked against the reference as well as the ranking.
    const Dealt d = Deal(std::vector<int32_t>(a.dealt, a.dealt + 5));
    EXPECT_EQ(d.rank, uint64_t(a.rank)) << what;
    EXPECT_EQ(d.shown, shown) << what;
  }
}

TEST_F(CardCommands, AFullDeckDealsFiveDifferentCards) {
  // No deck, or one of fewer than five cards: the 54 cards (the short
  // deck's bad ids are never read).
  std::vector<int32_t> shortDeck = {99, 99, 99, 99};
  for (uint64_t deck : {uint64_t(0), Ptr(shortDeck.data())}) {
    // Draws are random, so the checks are properties that hold for any deal, repeated over many
    // rounds.
    for (int round = 0; round < 50; ++round) {
      uint16_t out[10];
      const uint64_t rank = NativeCall("btl_exec_poker", {Ptr(out), deck, 4});
      EXPECT_LE(rank, 10u);
      std::vector<int> ids;
      for (int k = 0; k < 5; ++k) {
        ASSERT_LE(out[2 * k], 13);
        ASSERT_LE(out[2 * k + 1], 4);
        // A suit is at most 4, so number * 8 + suit is different for each card: the king of suit 4
        // gives 108. Jokers are left out because both show 0, 0 and would look like a repeat.
        if (out[2 * k] != 0) ids.push_back(out[2 * k] * 8 + out[2 * k + 1]);
      }
      // Sorting puts equal values side by side, which adjacent_find needs to see a repeat.
      std::sort(ids.begin(), ids.end());
      EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "a card dealt twice";
    }
  }
}

TEST_F(CardCommands, BadDecksAndOutputsAreRefused) {
  // Each deck breaks one rule: the long one holds valid ids throughout, and the one with three
  // jokers has a valid length and valid ids, repeating 52 to reach the count.
  std::vector<int32_t> tooLong(55, 1), badId = {1, 2, 3, 54, 5}, negative = {1, 2, -1, 4, 5},
                                       threeJokers = {52, 53, 52, 1, 2, 3};
  const struct {
    const char* what;
    std::vector<int32_t>* deck;
    uint64_t length;
  } kCases[] = {
      {"55 cards", &tooLong, 55},
      {"id 54", &badId, 5},
      {"id -1", &negative, 5},
      {"three jokers", &threeJokers, 6},
  };
  for (const auto& c : kCases) {
    uint16_t out[10];
    std::fill(out, out + 10, 0xEEEE);
    EXPECT_EQ(NativeCall("btl_exec_poker", {Ptr(out), Ptr(c.deck->data()), c.length}), 0u) << c.what;
    EXPECT_EQ(out[0], 0xEEEE) << c.what;
  }
  // From a CScript: an output or a deck outside its memory, or a deck
  // running past its data.
  CScriptCaller s("deck: .word 1 2 3 4 5\nout: .space 20\n");
  std::vector<int32_t> nativeDeck = {1, 2, 3, 4, 5};
  uint16_t nativeOut[10] = {};
  // The null deck selects the full 54 cards, so the output address is the one reason left for
  // refusal.
  EXPECT_EQ(s.Call("btl_exec_poker", {Ptr(nativeOut), 0, 0}), 0u);
  EXPECT_EQ(nativeOut[0], 0);
  EXPECT_EQ(s.Call("btl_exec_poker", {Ptr(s.At("out")), Ptr(nativeDeck.data()), 5}), 0u);
  // Eight bytes before the end of the data leave room for two of the five ids, so the block starts
  // inside the script's memory and runs out of it.
  const uint8_t* end = s.script()->data() + s.script()->dataAreaSize();
  EXPECT_EQ(s.Call("btl_exec_poker", {Ptr(s.At("out")), Ptr(end - 8), 5}), 0u);
  EXPECT_EQ(base::LoadU16LE(s.At("out")), 0);
  // Its own deck and output: a hand of 1, 2, 3, 4, 5 of the first suit.
  EXPECT_EQ(s.Call("btl_exec_poker", {Ptr(s.At("out")), Ptr(s.At("deck")), 5}), 8u);
  // Ids 1 to 5 are numbers 2 to 6 of suit 1, hence the straight flush of rank 8. Each card takes
  // four bytes, so offset 16 is the fifth card's number.
  EXPECT_EQ(base::LoadU16LE(s.At("out") + 16), 6);
}

TEST_F(CardCommands, APokerHandIsWrittenInNativeOrderInADremaImage) {
  DremaCaller d("out: .space 20\n");
  const uint64_t rank = d.Call("btl_exec_poker", {Ptr(d.At("out")), 0, 0});
  EXPECT_LE(rank, 10u);
  int cards = 0;
  for (int k = 0; k < 5; ++k) {
    uint16_t number, suit;
    // The copy reads in native order, and the bounds below would catch swapped bytes: a number 1
    // stored the other way round would read as 256.
    std::memcpy(&number, d.At("out") + 4 * k, 2);
    std::memcpy(&suit, d.At("out") + 4 * k + 2, 2);
    EXPECT_LE(number, 13);
    EXPECT_LE(suit, 4);
    cards += number != 0;
  }
  // The full deck has two jokers, so at least three of the five cards have a number.
  EXPECT_GE(cards, 3);
  // The card data, though, in the image's order.
  EXPECT_EQ(d.Call("btl_get_card_data_from_id", {Ptr(d.At("out")), 25}), 0u);
  // Id 25 is 13 + 12, so suit 2 and number 13, with the suit first.
  EXPECT_EQ(base::LoadU16BE(d.At("out")), 2);
  EXPECT_EQ(base::LoadU16BE(d.At("out") + 2), 13);
}

TEST_F(CardCommands, ACardDrawnFromAListLeavesTheRestInOrder) {
  // With one entry the draw is certain and nothing is left to move, so the neighbouring 99 must
  // stay.
  int32_t one[2] = {17, 99};
  EXPECT_EQ(NativeCall("btl_get_card_id_from_list", {Ptr(one), 1}), 17u);
  EXPECT_EQ(one[1], 99) << "nothing past the list";

  CScriptCaller s("list: .word 5 6 7 8 77\n");
  auto* list = reinterpret_cast<int32_t*>(s.At("list"));
  std::vector<int32_t> left = {5, 6, 7, 8};
  // The count passed shrinks with each draw while the address stays, as a script would use up a
  // list. The 77 behind the four entries guards against a move reaching too far.
  for (int n = 4; n > 0; --n) {
    const int32_t id = int32_t(s.Call("btl_get_card_id_from_list", {Ptr(list), uint64_t(n)}));
    const auto at = std::find(left.begin(), left.end(), id);
    ASSERT_NE(at, left.end()) << id;
    left.erase(at);
    EXPECT_EQ(std::vector<int32_t>(list, list + n - 1), left);
    EXPECT_EQ(list[4], 77);
  }

  DremaCaller d("list: .be32 40 41 42\n");
  const uint32_t id = uint32_t(d.Call("btl_get_card_id_from_list", {Ptr(d.At("list")), 3}));
  ASSERT_TRUE(id >= 40 && id <= 42) << id;
  std::vector<uint32_t> rest;
  // Two entries are read because the count is now two; the third place still holds its old value,
  // which no longer belongs to the list.
  for (int i = 0; i < 2; ++i) rest.push_back(base::LoadU32BE(d.At("list") + 4 * i));
  std::vector<uint32_t> expected;
  for (uint32_t v : {40u, 41u, 42u})
    if (v != id) expected.push_back(v);
  EXPECT_EQ(rest, expected) << "the entries move whole, still big-endian";
}

TEST_F(CardCommands, BadListsAreRefused) {
  // All entries are bad, so the result does not depend on which one is drawn.
  int32_t list[3] = {54, 54, 54};
  EXPECT_EQ(NativeCall("btl_get_card_id_from_list", {Ptr(list), 3}), 0u) << "an id outside 0-53";
  EXPECT_EQ(list[0], 54);
  EXPECT_EQ(list[1], 54);
  int32_t good[2] = {3, 4};
  EXPECT_EQ(NativeCall("btl_get_card_id_from_list", {Ptr(good), 0}), 0u) << "no card to draw";
  EXPECT_EQ(NativeCall("btl_get_card_id_from_list", {Ptr(good), uint64_t(-2)}), 0u);
  CScriptCaller s("list: .word 1 2\n");
  // Four bytes before the end hold one of the two ids asked for.
  const uint8_t* end = s.script()->data() + s.script()->dataAreaSize();
  EXPECT_EQ(s.Call("btl_get_card_id_from_list", {Ptr(end - 4), 2}), 0u) << "past the script's data";
  EXPECT_EQ(s.Call("btl_get_card_id_from_list", {Ptr(good), 2}), 0u) << "memory the script does not know";
  EXPECT_EQ(good[0], 3);
}

}  // namespace
