// The poker game flow driven through whole hands: the demo layout in the
// pack, the real tasks, the UI input faked frame by frame, the deal fixed
// by setting the cards' ids where a test needs a given hand or double-up
// card, and the sounds and screen read back.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/crt.h"
#include "minigame/layout/layout_set.h"
#include "minigame/poker/poker_game.h"
#include "minigame/poker/poker_test_fixture.h"

namespace {

using MG2::PokerGame;

class PokerGameTest : public PokerFixture {
 public:
  static PokerGame* G() { return GetPokerGame(); }
  static MG2::Sprite* Spr(const char* name) { return MG2::GetPokerLayoutSet()->FindSprite(name); }
  static MG2::String* Str(const char* name) { return MG2::GetPokerLayoutSet()->FindString(name); }

  // Starts poker with the coins and runs it to the rules question.
  void Open(int32_t coins) {
    SetMiniGameValue(kMiniGameCoins, coins);
    engine::srand(7);
    StartPoker();
    for (int n = 0; n < kLoadFrames && GetPokerState() != MG2::kPokerRulesQuestion; ++n) Frames(1);
    ASSERT_EQ(MG2::kPokerRulesQuestion, GetPokerState());
  }
  // One frame with the action pressed (and on repeat), then one frame
  // without: a change of state it asks for has been entered.
  static void Press(int32_t action) {
    window_test::Input().pressed = {action};
    window_test::Input().repeat_actions = {action};
    Frames(1);
    window_test::Input().pressed.clear();
    window_test::Input().repeat_actions.clear();
    Frames(1);
  }
  // Frames until the state is entered (the timed states move on their own).
  static void WaitFor(int32_t state) {
    for (int n = 0; n < 2000 && GetPokerState() != state; ++n) Frames(1);
    ASSERT_EQ(state, GetPokerState());
  }
  // From the rules question to a confirmed bet of `bet` (at most 99, typed
  // digit by digit) and the exchange choice.
  static void BetAndDeal(int32_t bet) {
    Press(ACTION_Cancel);
    ASSERT_EQ(MG2::kPokerBet, GetPokerState());
    for (int i = 0; i < bet % 10; ++i) Press(ACTION_Select_Menu_Item_Up);
    Press(ACTION_Select_Menu_Item_Left);
    for (int i = 0; i < bet / 10; ++i) Press(ACTION_Select_Menu_Item_Up);
    ASSERT_EQ(bet, G()->bet);
    Press(ACTION_Confirm);
    WaitFor(MG2::kPokerExchange);
  }
  static void SetHand(const std::array<int32_t, 5>& ids) {
    for (int i = 0; i < 5; ++i) GetPokerHand()->Cards().SetId(G()->hand->cards[i], ids[size_t(i)]);
  }
  static void SetDoubleUpCard(int32_t i, int32_t id) { GetPokerHand()->Cards().SetId(G()->hand->doubleUp[i], id); }
  // The states entered, in order, from the log.
  static std::vector<int> States() {
    std::vector<int> states;
    for (const std::string& line : gLog)
      if (line.rfind("poker: state ", 0) == 0) states.push_back(std::atoi(line.c_str() + 13));
    return states;
  }
  static bool Entered(int state) {
    for (int s : States())
      if (s == state) return true;
    return false;
  }
  static int SoundCount(int index) {
    const std::string label = "SEL_KZ5_MINI_M07_POKER" + std::string(index < 9 ? "0" : "") + std::to_string(index + 1);
    int n = 0;
    for (const std::string& s : gSounds) n += s == label;
    return n;
  }
  static bool StringShown(const char* name) { return Str(name)->GetVisible() != 0; }
};

// Cards by id: spades 0-12, hearts 13-25, diamonds 26-38, clovers 39-51.
constexpr std::array<int32_t, 5> kNoHand = {0, 15, 30, 45, 9};   // A 3 5 7 10, mixed suits
constexpr std::array<int32_t, 5> kOnePair = {0, 13, 2, 17, 33};  // A A 3 5 8
constexpr std::array<int32_t, 5> kTwoPair = {0, 13, 1, 14, 33};  // A A 2 2 8
constexpr int32_t kSpadeAce = 0, kSpadeTwo = 1;

TEST_F(PokerGameTest, TheBetStaysWithinTheCoinsAndAHundred) {
  struct Case {
    const char* name;
    int32_t coins;
    std::vector<int32_t> actions;
    int32_t bet, digit;
  };
  const int32_t kLeft = ACTION_Select_Menu_Item_Left, kRight = ACTION_Select_Menu_Item_Right;
  const int32_t kUp = ACTION_Select_Menu_Item_Up, kDown = ACTION_Select_Menu_Item_Down;
  const Case cases[] = {
      {"all the coins", 37, {ACTION_Artres_Use}, 37, 0},
      {"hundreds raised past the coins", 37, {ACTION_Artres_Use, kLeft, kLeft, kUp}, 37, 2},
      {"all, capped at a hundred", 500, {ACTION_Artres_Use}, 100, 0},
      {"ones then tens", 500, {kUp, kLeft, kUp, kUp}, 21, 1},
      {"hundreds past a hundred", 500, {kLeft, kLeft, kUp, kUp}, 100, 2},
      {"right goes to the hundreds", 500, {kRight, kUp, ACTION_Zoom_Out}, 0, 2},
      {"below nothing", 5, {kDown}, 0, 0},
      {"zoom in raises", 500, {ACTION_Zoom_In, ACTION_Zoom_In}, 2, 0},
  };
  for (const Case& c : cases) {
    Open(c.coins);
    Press(ACTION_Cancel);
    ASSERT_EQ(MG2::kPokerBet, GetPokerState()) << c.name;
    for (int32_t a : c.actions) Press(a);
    EXPECT_EQ(c.bet, G()->bet) << c.name;
    EXPECT_EQ(c.digit, G()->betDigitCursor) << c.name;
    float home[3];
    Spr("SPR_BETCURSOR")->GetHomePosition(home);
    EXPECT_EQ(home[0] - 20.0f * float(c.digit), Spr("SPR_BETCURSOR")->GetPosition()[0]) << c.name;
    EXPECT_TRUE(Spr("SPR_BETCURSOR")->GetVisible()) << c.name;
    Press(ACTION_Confirm);
    // A bet of nothing cannot be confirmed; a bet is taken from the coins.
    EXPECT_EQ(c.bet > 0 ? MG2::kPokerDeal : MG2::kPokerBet, GetPokerState()) << c.name;
    EXPECT_EQ(c.coins - c.bet, GetMiniGameValue(kMiniGameCoins)) << c.name;
    EndPoker();
    Frames(2);
  }
}

TEST_F(PokerGameTest, StandingPatOnOnePairPaysTheBetBackWithoutADoubleUp) {
  Open(250);
  BetAndDeal(40);
  EXPECT_EQ(210, GetMiniGameValue(kMiniGameCoins));
  EXPECT_EQ(1, SoundCount(4)) << "the deal";
  SetHand(kOnePair);
  Press(ACTION_Change_Leader);
  EXPECT_EQ(MG2::kPokerJudge, GetPokerState());
  EXPECT_EQ(MG2::kOnePair, G()->category);
  EXPECT_EQ(40, G()->bet) << "the payout";
  EXPECT_EQ(1, SoundCount(6));
  EXPECT_TRUE(Spr("SPR_RESULT")->GetVisible());
  EXPECT_EQ(FindPokerTexture("MG2_RESULT"), Spr("SPR_RESULT")->GetTexture());
  Press(ACTION_Confirm);
  WaitFor(MG2::kPokerPlayAgain);
  EXPECT_EQ((std::vector<int>{0, 1, 4, 5, 6, 9, 19, 20}), States()) << "no discard, draw or double-up";
  EXPECT_EQ(250, GetMiniGameValue(kMiniGameCoins));
  EXPECT_EQ(1, SoundCount(10)) << "the payout into the coins";
  EXPECT_EQ(0, G()->bet);
  EXPECT_TRUE(StringShown("STR_ISCONTINUE"));
  // Playing again discards the whole hand and asks for the bet again,
  // offering the last one.
  Press(ACTION_Confirm);
  EXPECT_EQ(MG2::kPokerDiscard, GetPokerState());
  WaitFor(MG2::kPokerBet);
  EXPECT_EQ(nullptr, G()->hand);
  EXPECT_EQ(40, G()->bet);
}

TEST_F(PokerGameTest, AnExchangeDiscardsDrawsAndJudges) {
  Open(100);
  BetAndDeal(10);
  G()->luck = 0;  // a plain exchange
  const uint32_t drawnBefore = G()->deck->cards.drawn;
  Press(ACTION_Confirm);  // the first card flagged
  EXPECT_EQ(1, G()->hand->changeFlags[0]);
  EXPECT_FALSE(Spr("SPR_HOLD01")->GetVisible()) << "the HOLD mark shows the cards that stay";
  EXPECT_TRUE(Spr("SPR_HOLD02")->GetVisible());
  EXPECT_EQ(1, SoundCount(2));
  Press(ACTION_Select_Menu_Item_Right);
  EXPECT_EQ(1, G()->cardCursor);
  float home[3];
  Spr("SPR_CARDCURSOR")->GetHomePosition(home);
  EXPECT_EQ(home[0] + 168.0f, Spr("SPR_CARDCURSOR")->GetPosition()[0]);
  Press(ACTION_Change_Leader);
  EXPECT_EQ(MG2::kPokerDiscard, GetPokerState());
  EXPECT_EQ(1, SoundCount(3));
  WaitFor(MG2::kPokerDraw);
  EXPECT_EQ(drawnBefore + 1, G()->deck->cards.drawn) << "one card replaced";
  WaitFor(MG2::kPokerJudge);
  EXPECT_EQ(0, G()->drawCount);
  EXPECT_EQ(G()->category, GetPokerHand()->GetJudged(G()->hand));
  EXPECT_EQ(10 * MG2::HandMultiplier(G()->category), G()->bet);
}

TEST_F(PokerGameTest, TheTenthDoubleUpWinEndsTheDoubleUpAtTheLimit) {
  Open(100);
  BetAndDeal(10);
  SetHand(kTwoPair);
  Press(ACTION_Change_Leader);
  ASSERT_EQ(20, G()->bet);
  Press(ACTION_Confirm);
  ASSERT_EQ(MG2::kPokerDoubleUpQuestion, GetPokerState());
  EXPECT_TRUE(StringShown("STR_ISDOUBLEUP"));
  Press(ACTION_Confirm);  // yes
  WaitFor(MG2::kPokerHighLow);
  EXPECT_FALSE(Spr("SPR_CARD01")->GetVisible()) << "the hand's cards hidden";
  EXPECT_TRUE(Spr("SPR_DCARD01")->GetVisible());
  for (int win = 1; win <= 10; ++win) {
    // Low this time, high the next: a tie wins both ways.
    if (win % 2) Press(ACTION_Select_Menu_Item_Down);
    Press(ACTION_Confirm);
    WaitFor(MG2::kPokerDoubleUpDeal);
    SetDoubleUpCard(win, kSpadeAce);
    SetDoubleUpCard(win - 1, kSpadeAce + 13);
    WaitFor(MG2::kPokerDoubleUpResult);
    ASSERT_EQ(1, G()->doubleUpWon) << win;
    EXPECT_EQ(20 << win, G()->bet) << win;
    EXPECT_TRUE(StringShown("STR_DOUBLEUP")) << win;
    Press(ACTION_Confirm);
    if (win < 10) {
      ASSERT_EQ(MG2::kPokerDoubleUpContinue, GetPokerState()) << win;
      Press(ACTION_Confirm);
      WaitFor(MG2::kPokerHighLow);
    }
  }
  ASSERT_EQ(MG2::kPokerDoubleUpLimit, GetPokerState());
  EXPECT_TRUE(StringShown("STR_ENDDOUBLEUP"));
  EXPECT_EQ(10, SoundCount(8));
  // 20480 shows five bet digits: 0 8 4 0 2 from the ones up.
  const char* digits[] = {"SPR_BETNUMBER01", "SPR_BETNUMBER02", "SPR_BETNUMBER03", "SPR_BETNUMBER04",
                          "SPR_BETNUMBER05", "SPR_BETNUMBER06", "SPR_BETNUMBER10"};
  const int shown[] = {0, 8, 4, 0, 2};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(k < 5, Spr(digits[k])->GetVisible() != 0) << digits[k];
    if (k >= 5) continue;
    const MG2::Sprite::TexCorner* a = Spr(digits[k])->GetTexCorner(0);
    const MG2::Sprite::TexCorner* b = Spr(digits[k])->GetTexCorner(1);
    EXPECT_FLOAT_EQ(float(shown[k] * 24) / 256.0f, a->u) << digits[k];
    EXPECT_FLOAT_EQ(float(shown[k] * 24 + 17) / 256.0f, b->u) << digits[k];
    EXPECT_EQ(0.0f, a->v);
    EXPECT_EQ(0.359375f, b->v);
  }
  Press(ACTION_Confirm);
  WaitFor(MG2::kPokerPlayAgain);
  EXPECT_EQ(100 - 10 + 20480, GetMiniGameValue(kMiniGameCoins));
  // Playing again sweeps the double-up cards away before the next bet.
  gLog.clear();
  Press(ACTION_Confirm);
  WaitFor(MG2::kPokerBet);
  EXPECT_EQ((std::vector<int>{18, 4}), States());
  EXPECT_EQ(nullptr, G()->hand);
  EXPECT_EQ(0, G()->doubleUpCount);
}

TEST_F(PokerGameTest, ALostDoubleUpPaysNothing) {
  Open(100);
  BetAndDeal(10);
  SetHand(kTwoPair);
  Press(ACTION_Change_Leader);
  Press(ACTION_Confirm);
  Press(ACTION_Confirm);
  WaitFor(MG2::kPokerHighLow);
  Press(ACTION_Confirm);  // high
  WaitFor(MG2::kPokerDoubleUpDeal);
  SetDoubleUpCard(0, kSpadeAce);  // 14
  SetDoubleUpCard(1, kSpadeTwo);  // 2
  WaitFor(MG2::kPokerDoubleUpResult);
  EXPECT_EQ(0, G()->doubleUpWon);
  EXPECT_EQ(0, G()->bet);
  EXPECT_EQ(1, SoundCount(9));
  EXPECT_TRUE(StringShown("STR_NOTDOUBLEUP"));
  Press(ACTION_Confirm);
  WaitFor(MG2::kPokerPlayAgain);
  EXPECT_EQ(90, GetMiniGameValue(kMiniGameCoins));
  EXPECT_EQ(0, SoundCount(10)) << "no payout sound for nothing";
}

TEST_F(PokerGameTest, AMatchEndsAtItsCoinTargetOrWithoutCoins) {
  struct Case {
    const char* name;
    int32_t coins, bet;
    std::array<int32_t, 5> hand;
    int32_t endState, result, coinsInMatch;
  };
  const Case cases[] = {
      {"target reached", 60, 30, kTwoPair, MG2::kPokerMatchWon, 1, 90},
      {"coins gone", 30, 30, kNoHand, MG2::kPokerMatchLost, 0, 0},
  };
  for (const Case& c : cases) {
    gLog.clear();
    Open(c.coins);
    PokerSetParam(7, 1);
    PokerSetParam(8, 3);
    PokerSetParam(9, 80);
    BetAndDeal(c.bet);
    SetHand(c.hand);
    Press(ACTION_Change_Leader);
    Press(ACTION_Confirm);
    if (GetPokerState() == MG2::kPokerDoubleUpQuestion) Press(ACTION_Cancel);
    WaitFor(c.endState);
    EXPECT_EQ(1, GetPokerMatch().handsPlayed) << c.name;
    EXPECT_EQ(c.coinsInMatch, GetMiniGameValue(kMiniGameCoins)) << c.name;
    EXPECT_TRUE(StringShown(c.result ? "STR_WIN" : "STR_LOSE")) << c.name;
    // The result word is written after three seconds of the notice.
    SetMiniGameResult(7);
    Frames(170);
    EXPECT_EQ(7, GetMiniGameResult()) << c.name;
    for (int n = 0; n < 100 && GetMiniGameResult() == 7; ++n) Frames(1);
    EXPECT_EQ(c.result, GetMiniGameResult()) << c.name;
    RunToEnd();
    EXPECT_EQ(c.coins, GetMiniGameValue(kMiniGameCoins)) << c.name << ": the player's own coins back";
  }
}

TEST_F(PokerGameTest, AMatchGoesOnToTheNextBetAndCannotBeLeftThere) {
  Open(100);
  PokerSetParam(7, 1);
  BetAndDeal(10);
  SetHand(kNoHand);
  Press(ACTION_Change_Leader);
  gLog.clear();
  Press(ACTION_Confirm);
  WaitFor(MG2::kPokerBet);
  EXPECT_EQ((std::vector<int>{19, 7, 4}), States()) << "the hand discarded, then the next bet";
  Press(ACTION_Cancel);
  EXPECT_EQ(MG2::kPokerBet, GetPokerState());
}

TEST_F(PokerGameTest, WhilePausedHandlersWaitButCardsAndTheTimerRunOn) {
  Open(100);
  Press(ACTION_Cancel);
  Press(ACTION_Select_Menu_Item_Up);
  Press(ACTION_Confirm);
  ASSERT_EQ(MG2::kPokerDeal, GetPokerState());
  SetSystemFlag(kFlagPaused, 1);
  Frames(60);
  EXPECT_EQ(MG2::kPokerDeal, GetPokerState());
  EXPECT_GT(G()->stateTimer, 0.5f);
  float home[3];
  Spr("SPR_CARD03")->GetHomePosition(home);
  EXPECT_EQ(home[0], G()->hand->cards[2]->motion.position[0]) << "the deal's slide arrived";
  // Input is not taken while paused either.
  Press(ACTION_Cancel);
  EXPECT_EQ(MG2::kPokerDeal, GetPokerState());
  SetSystemFlag(kFlagPaused, 0);
  Frames(2);
  EXPECT_EQ(MG2::kPokerExchange, GetPokerState());
}

TEST_F(PokerGameTest, TheScreenFollowsTheState) {
  Open(37);
  // The rules question: yes/no with its cursor, the question's texts.
  float home[3];
  Spr("SPR_SELECTCURSOR")->GetHomePosition(home);
  EXPECT_TRUE(Spr("SPR_YESNO")->GetVisible());
  EXPECT_EQ(home[1] - 44.0f, Spr("SPR_SELECTCURSOR")->GetPosition()[1]);
  EXPECT_TRUE(StringShown("STR_YESNO"));
  EXPECT_TRUE(StringShown("STR_ISEXP"));
  EXPECT_FALSE(StringShown("STR_BETINPUT"));
  EXPECT_FALSE(Spr("SPR_HELP")->GetVisible());
  // The coins: 37 as 7, 3, then zeros.
  const float u[] = {7 * 24 / 256.0f, 3 * 24 / 256.0f, 0.0f, 0.0f};
  const char* tips[] = {"SPR_TIPNUMBER01", "SPR_TIPNUMBER02", "SPR_TIPNUMBER03", "SPR_TIPNUMBER08"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(Spr(tips[k])->GetVisible()) << tips[k];
    EXPECT_FLOAT_EQ(u[k], Spr(tips[k])->GetTexCorner(0)->u) << tips[k];
  }
  Press(ACTION_Select_Menu_Item_Down);
  EXPECT_EQ(0, G()->yesNoCursor);
  EXPECT_EQ(home[1], Spr("SPR_SELECTCURSOR")->GetPosition()[1]);
  Press(ACTION_Zoom_In);
  EXPECT_EQ(1, G()->yesNoCursor);
  // Yes: the help pages, alone on the table.
  Press(ACTION_Confirm);
  ASSERT_EQ(MG2::kPokerHelp, GetPokerState());
  for (int32_t i = 0; i < MG2::kPokerUiSpriteCount; ++i) {
    const std::string name = MG2::kPokerUiSpriteNames[i];
    const bool help = name == "SPR_HELP" || name == "SPR_HELPFILTER" || name == "SPR_TILE";
    EXPECT_EQ(help, Spr(name.c_str())->GetVisible() != 0) << name;
  }
  EXPECT_EQ(FindPokerTexture("MG2_HELP1"), Spr("SPR_HELP")->GetTexture());
  Press(ACTION_Select_Menu_Item_Right);
  EXPECT_EQ(FindPokerTexture("MG2_HELP2"), Spr("SPR_HELP")->GetTexture());
  Press(ACTION_Confirm);
  EXPECT_EQ(FindPokerTexture("MG2_HELP1"), Spr("SPR_HELP")->GetTexture());
  // A cancel together with the pause key does not count.
  window_test::Input().pressed = {ACTION_Cancel, ACTION_Pause_Game};
  Frames(2);
  window_test::Input().pressed.clear();
  EXPECT_EQ(MG2::kPokerHelp, GetPokerState());
  Press(ACTION_Cancel);
  EXPECT_EQ(MG2::kPokerBet, GetPokerState());
  EXPECT_TRUE(StringShown("STR_BETINPUT"));
  EXPECT_FALSE(StringShown("STR_ISEXP"));
  // Leaving from the bet fades out and ends the game.
  gCalls.clear();
  Press(ACTION_Cancel);
  EXPECT_EQ(MG2::kPokerLeave, States().back());
  EXPECT_EQ("fade out 0.500000 4278190080", gCalls.front());
  EXPECT_FALSE(IsPokerRunning());
  EXPECT_EQ(37, GetMiniGameValue(kMiniGameCoins));
}

TEST_F(PokerGameTest, WithoutCoinsTheGameOnlySaysSoAndEnds) {
  Open(0);
  Press(ACTION_Confirm);  // yes, help
  Press(ACTION_Cancel);
  ASSERT_EQ(MG2::kPokerNoCoins, GetPokerState());
  EXPECT_TRUE(StringShown("STR_NOTIPMSG"));
  const size_t sounds = gSounds.size();
  Press(ACTION_Cancel);
  EXPECT_EQ(sounds, gSounds.size()) << "no sound";
  EXPECT_FALSE(IsPokerRunning());
}

}  // namespace
