// The poker game flow: states, input, payouts and the screen set-up.
#include "minigame/poker/poker_game.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "input/bindings/action_table.h"
#include "minigame/layout/layout_set.h"
#include "minigame/layout/layout_system.h"
#include "minigame/poker/mini_game_values.h"
#include "minigame/poker/poker_session.h"
#include "ui/window/window_services.h"

namespace MG2 {

const char* const kPokerUiSpriteNames[kPokerUiSpriteCount] = {
    "SPR_HAND01",      "SPR_TIPBET",      "SPR_MSGWIN01",    "SPR_MSGWIN02",    "SPR_MSGWIN03",     "SPR_YESNO",
    "SPR_RESULT",      "SPR_TILE",        "SPR_HELP",        "SPR_HELPFILTER",  "SPR_SELECTCURSOR", "SPR_CARDCURSOR",
    "SPR_BETCURSOR",   "SPR_TIPNUMBER01", "SPR_TIPNUMBER02", "SPR_TIPNUMBER03", "SPR_TIPNUMBER04",  "SPR_TIPNUMBER05",
    "SPR_TIPNUMBER06", "SPR_TIPNUMBER07", "SPR_TIPNUMBER08", "SPR_BETNUMBER01", "SPR_BETNUMBER02",  "SPR_BETNUMBER03",
    "SPR_BETNUMBER04", "SPR_BETNUMBER05", "SPR_BETNUMBER06", "SPR_BETNUMBER07", "SPR_BETNUMBER08",  "SPR_BETNUMBER09",
    "SPR_BETNUMBER10"};

const char* const kPokerUiStringNames[kPokerUiStringCount] = {
    "STR_YESNO",         "STR_NOTIPMSG",           "STR_ISEXP",
    "STR_BETINPUT",      "STR_CHANGECARD",         "STR_MOVECURSOR",
    "STR_CARDSELECT",    "STR_MOVECURSORALL",      "STR_CARDCHANGE",
    "STR_ISDOUBLEUP",    "STR_ISDOUBLEUPCONTINUE", "STR_SELECTDOUBLEUP",
    "STR_ENDDOUBLEUP",   "STR_DOUBLEUP",           "STR_NOTDOUBLEUP",
    "STR_SELECTHIGHLOW", "STR_ISCONTINUE",         "STR_WIN",
    "STR_LOSE"};

namespace {

// Indices into the UI sprite table.
enum UiSprite : int32_t {
  kSprYesNo = 5,
  kSprResult = 6,
  kSprTile = 7,
  kSprHelp = 8,
  kSprHelpFilter = 9,
  kSprSelectCursor = 10,
  kSprCardCursor = 11,
  kSprBetCursor = 12,
  kSprTipNumber = 13,  // 8 digits, ones first
  kSprBetNumber = 21,  // 10 digits, ones first
};
constexpr int32_t kCoinDigits = 8;
constexpr int32_t kBetDigits = 10;
constexpr int32_t kBetDigitsAlwaysShown = 3;
constexpr uint8_t kUiSpriteDefaults[kPokerUiSpriteCount] = {1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1,
                                                            1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};

// Indices into the UI text table.
enum UiString : int32_t {
  kStrYesNo,
  kStrNoTipMsg,
  kStrIsExp,
  kStrBetInput,
  kStrChangeCard,
  kStrMoveCursor,
  kStrCardSelect,
  kStrMoveCursorAll,
  kStrCardChange,
  kStrIsDoubleUp,
  kStrIsDoubleUpContinue,
  kStrSelectDoubleUp,
  kStrEndDoubleUp,
  kStrDoubleUp,
  kStrNotDoubleUp,
  kStrSelectHighLow,
  kStrIsContinue,
  kStrWin,
  kStrLose,
};

// Sound indices.
enum PokerSound : int32_t {
  kSeCursor = 0,
  kSeDecide = 1,
  kSeDeal = 4,
  kSeSlide = 3,
  kSeNoHand = 5,
  kSeOnePair = 6,
  kSeGoodHand = 7,
  kSeDoubleUpWon = 8,
  kSeDoubleUpLost = 9,
  kSePayout = 10,
};

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kFadeSeconds = 0.5f;
constexpr uint32_t kFadeBlack = 0xFF000000u;
constexpr float kDealWait = 0.5f;
constexpr float kDoubleUpDealWait = 0.3f;
constexpr float kMatchEndWait = 3.0f;
constexpr int32_t kMaxBet = 100;
constexpr int32_t kDoubleUpWinsToEnd = 10;
// Where the cursors move from their homes, per step.
constexpr float kSelectCursorStep = 44.0f;
constexpr float kBetCursorStep = 20.0f;
constexpr float kCardCursorStep = 168.0f;
// A digit's cell in the digit sheet (256 wide, cells 24 apart, 17 wide).
constexpr float kDigitSheetWidth = 256.0f;
constexpr float kDigitPitch = 24.0f;
constexpr float kDigitWidth = 17.0f;
constexpr float kDigitV1 = 0.359375f;

struct Flow {
  std::unique_ptr<MGUtility::LayoutSystem> layout;
  std::unique_ptr<LayoutSet> set;
  Sprite* sprites[kPokerUiSpriteCount] = {};
  String* strings[kPokerUiStringCount] = {};
};
Flow gFlow;

// ---- input ------------------------------------------------------------------------------

bool Pressed(int32_t action) { return ui::window::ActionPressed(action); }
bool Repeat(int32_t action) { return ui::window::ActionRepeat(action); }
// A cancel that is not the pause key pressed together with it.
bool CancelPressed() { return Pressed(ACTION_Cancel) && !Pressed(ACTION_Pause_Game); }

void ToggleYesNo(PokerGame* g) {
  if (Repeat(ACTION_Select_Menu_Item_Up) || Repeat(ACTION_Select_Menu_Item_Down) || Pressed(ACTION_Zoom_In) ||
      Pressed(ACTION_Zoom_Out)) {
    g->yesNoCursor = g->yesNoCursor ? 0 : 1;
    PlayPokerSe(kSeCursor);
  }
}

// ---- helpers ----------------------------------------------------------------------------

void Request(PokerGame* g, int32_t state) { g->requestedState = state; }
bool After(const PokerGame* g, float seconds) { return g->stateTimer >= seconds; }
int32_t Coins() { return GetMiniGameValue(kMiniGameCoins); }
int32_t BetOrNoCoins() { return Coins() < 1 ? kPokerNoCoins : kPokerBet; }
bool MatchMode() { return GetPokerMatch().flag != 0; }
Hand* TheHand() { return GetPokerHand(); }

CSysTexObj* TextureOfEntry(const char* entry) {
  return gFlow.set ? FindPokerTexture(gFlow.set->FindTextureName(entry)) : nullptr;
}

int32_t PowerOfTen(int32_t digit) { return digit == 0 ? 1 : digit == 1 ? 10 : 100; }

// ---- state handlers ---------------------------------------------------------------------

void BetInput(PokerGame* g) {
  if (Repeat(ACTION_Select_Menu_Item_Left)) {
    g->betDigitCursor = (g->betDigitCursor + 1) % 3;
    PlayPokerSe(kSeCursor);
  } else if (Repeat(ACTION_Select_Menu_Item_Right)) {
    g->betDigitCursor = (g->betDigitCursor + 2) % 3;
    PlayPokerSe(kSeCursor);
  }
  const int32_t step = PowerOfTen(g->betDigitCursor);
  if (Repeat(ACTION_Select_Menu_Item_Up) || Pressed(ACTION_Zoom_In)) {
    g->bet += step;
    PlayPokerSe(kSeCursor);
  } else if (Repeat(ACTION_Select_Menu_Item_Down) || Pressed(ACTION_Zoom_Out)) {
    g->bet -= step;
    PlayPokerSe(kSeCursor);
  }
  if (Pressed(ACTION_Artres_Use)) {
    g->bet = std::min(kMaxBet, Coins());
    PlayPokerSe(kSeCursor);
  }
  g->bet = std::clamp(g->bet, 0, std::max(0, std::min(kMaxBet, Coins())));
  if (Pressed(ACTION_Confirm)) {
    if (g->bet <= 0) return;
    PlayPokerSe(kSeDecide);
    g->lastBet = g->bet;
    AddMiniGameValue(kMiniGameCoins, -g->bet);
    Request(g, kPokerDeal);
    g->betDigitCursor = 0;
  } else if (!MatchMode() && CancelPressed()) {
    Request(g, kPokerLeave);
    PlayPokerSe(kSeDecide);
  }
}

void Settle(PokerGame* g) {
  if (g->bet > 0) PlayPokerSe(kSePayout);
  AddMiniGameValue(kMiniGameCoins, g->bet);
  g->bet = 0;
  if (!MatchMode()) {
    Request(g, kPokerPlayAgain);
    return;
  }
  const PokerMatch& match = GetPokerMatch();
  const int32_t coins = Coins();
  if (coins >= match.coinTarget) {
    Request(g, kPokerMatchWon);
  } else if (coins <= 0) {
    Request(g, kPokerMatchLost);
  } else if (match.handLimit == -1 || match.handsPlayed < match.handLimit) {
    const int32_t p = g->previousState;
    const bool doubleUpCards = p == kPokerDoubleUpResult || p == kPokerDoubleUpContinue || p == kPokerDoubleUpLimit;
    Request(g, doubleUpCards ? kPokerDoubleUpClear : kPokerDiscard);
  } else {
    Request(g, kPokerMatchLost);
  }
}

void RunHandler(PokerGame* g) {
  Hand* hand = TheHand();
  switch (g->state) {
    case kPokerFadeIn:
      if (!GetPokerServices().isFading || !GetPokerServices().isFading()) Request(g, kPokerRulesQuestion);
      break;
    case kPokerRulesQuestion:
      ToggleYesNo(g);
      if (Pressed(ACTION_Confirm)) {
        Request(g, g->yesNoCursor ? kPokerHelp : BetOrNoCoins());
        PlayPokerSe(kSeDecide);
      } else if (CancelPressed()) {
        Request(g, BetOrNoCoins());
        PlayPokerSe(kSeDecide);
      }
      break;
    case kPokerHelp:
      if (Pressed(ACTION_Confirm) || Pressed(ACTION_Select_Menu_Item_Left) || Pressed(ACTION_Select_Menu_Item_Right)) {
        g->helpPage = g->helpPage ? 0 : 1;
        PlayPokerSe(kSeCursor);
      } else if (CancelPressed()) {
        Request(g, BetOrNoCoins());
        PlayPokerSe(kSeDecide);
      }
      break;
    case kPokerNoCoins:
      if (Pressed(ACTION_Confirm) || Pressed(ACTION_Cancel)) Request(g, kPokerLeave);
      break;
    case kPokerBet: BetInput(g); break;
    case kPokerDeal:
      if (After(g, kDealWait)) Request(g, kPokerExchange);
      break;
    case kPokerExchange: {
      const int32_t result = hand ? hand->SelectCards(g->hand) : 0;
      g->cardCursor = hand ? hand->GetCursor(g->hand) : 0;
      if (result == 1) Request(g, kPokerDiscard);
      if (result == 2) Request(g, kPokerJudge);
      break;
    }
    case kPokerDiscard:
      if (After(g, kDealWait)) {
        const bool again = g->previousState == kPokerSettle || g->previousState == kPokerPlayAgain;
        Request(g, again ? kPokerBet : kPokerDraw);
      }
      break;
    case kPokerDraw:
      if (After(g, kDealWait)) {
        ++g->drawCount;
        Request(g, g->drawCount < g->drawLimit ? kPokerExchange : kPokerJudge);
      }
      break;
    case kPokerJudge:
      if (Pressed(ACTION_Confirm)) {
        if (MatchMode()) ++GetPokerMatch().handsPlayed;
        Request(g, g->category < kTwoPair ? kPokerSettle : kPokerDoubleUpQuestion);
      }
      break;
    case kPokerDoubleUpQuestion:
    case kPokerDoubleUpContinue:
      ToggleYesNo(g);
      if (Pressed(ACTION_Confirm)) {
        const int32_t yes = g->state == kPokerDoubleUpQuestion ? kPokerDoubleUpStart : kPokerDoubleUpShift;
        Request(g, g->yesNoCursor ? yes : kPokerSettle);
        PlayPokerSe(kSeDecide);
      } else if (CancelPressed()) {
        Request(g, kPokerSettle);
        PlayPokerSe(kSeDecide);
      }
      break;
    case kPokerDoubleUpStart:
      if (After(g, kDealWait)) Request(g, kPokerDoubleUpDeal);
      break;
    case kPokerHighLow:
      ToggleYesNo(g);
      if (Pressed(ACTION_Confirm)) {
        Request(g, kPokerDoubleUpDeal);
        PlayPokerSe(kSeDecide);
      }
      break;
    case kPokerDoubleUpDeal:
      if (After(g, kDoubleUpDealWait)) {
        Request(g, g->doubleUpCount == 0 ? kPokerHighLow : kPokerDoubleUpResult);
        ++g->doubleUpCount;
      }
      break;
    case kPokerDoubleUpResult:
      if (Pressed(ACTION_Confirm)) {
        if (!g->doubleUpWon)
          Request(g, kPokerSettle);
        else
          Request(g, g->doubleUpCount > kDoubleUpWinsToEnd ? kPokerDoubleUpLimit : kPokerDoubleUpContinue);
      }
      break;
    case kPokerDoubleUpLimit:
      if (Pressed(ACTION_Confirm)) {
        Request(g, kPokerSettle);
        PlayPokerSe(kSeDecide);
      }
      break;
    case kPokerDoubleUpShift:
    case kPokerDoubleUpClear:
      if (After(g, kDealWait)) Request(g, g->state == kPokerDoubleUpShift ? kPokerHighLow : kPokerBet);
      break;
    case kPokerSettle: Settle(g); break;
    case kPokerPlayAgain:
      ToggleYesNo(g);
      if (Pressed(ACTION_Confirm) && g->yesNoCursor) {
        Request(g, Coins() < 1 ? kPokerNoCoins : g->doubleUpCount > 0 ? kPokerDoubleUpClear : kPokerDiscard);
        PlayPokerSe(kSeDecide);
      } else if (Pressed(ACTION_Confirm) || CancelPressed()) {
        Request(g, kPokerLeave);
        PlayPokerSe(kSeDecide);
      }
      break;
    case kPokerLeave:
      if (GetPokerServices().getFadeAlpha() >= 1.0f) PokerClearLoaded();
      break;
    case kPokerMatchWon:
    case kPokerMatchLost:
      if (After(g, kMatchEndWait)) {
        SetMiniGameResult(g->state == kPokerMatchWon ? 1 : 0);
        Request(g, kPokerLeave);
      }
      break;
    default: break;
  }
}

// ---- the screen -------------------------------------------------------------------------

void SetDigit(Sprite* sprite, int32_t digit) {
  if (!sprite) return;
  const float u0 = float(digit) * kDigitPitch / kDigitSheetWidth;
  const float u1 = (float(digit) * kDigitPitch + kDigitWidth) / kDigitSheetWidth;
  sprite->SetTexRect(u0, 0.0f, u1, kDigitV1);
}

void SetVisible(int32_t i, bool on) {
  if (gFlow.sprites[i]) gFlow.sprites[i]->SetVisible(on ? 1 : 0);
}
void ShowString(int32_t i) {
  if (gFlow.strings[i]) gFlow.strings[i]->SetVisible(1);
}

// A sprite shown at its home moved by (dx, dy).
void ShowAtHome(int32_t i, float dx, float dy) {
  Sprite* sprite = gFlow.sprites[i];
  if (!sprite) return;
  float home[3];
  sprite->GetHomePosition(home);
  sprite->SetPosition(home[0] + dx, home[1] + dy, home[2]);
  sprite->SetVisible(1);
}

void ShowYesNo(const PokerGame* g) {
  SetVisible(kSprYesNo, true);
  ShowAtHome(kSprSelectCursor, 0.0f, -kSelectCursorStep * float(g->yesNoCursor));
}

}  // namespace

void PlayPokerSe(int32_t index) {
  if (index < 0 || index > kSePayout) return;
  char label[32];
  std::snprintf(label, sizeof label, "SEL_KZ5_MINI_M07_POKER%02d", int(index + 1));
  if (GetPokerServices().playSe) GetPokerServices().playSe(label);
}

void PokerEnterState(PokerGame* g) {
  Hand* hand = TheHand();
  DebugPrintf("poker: state %d\n", int(g->state));
  switch (g->state) {
    case kPokerFadeIn: GetPokerServices().startFadeIn(kFadeSeconds); break;
    case kPokerRulesQuestion:
    case kPokerDoubleUpContinue:
    case kPokerPlayAgain: g->yesNoCursor = 1; break;
    case kPokerHelp: g->helpPage = 0; break;
    case kPokerBet:
      g->bet = g->lastBet;
      if (g->hand) {
        if (hand) hand->Release(g->hand);
        g->hand = nullptr;
        g->doubleUpCount = 0;
      }
      break;
    case kPokerDeal:
      if (DeckManager* decks = GetPokerDeckManager()) decks->Shuffle(g->deck);
      g->hand = hand ? hand->Create(&g->node, 0) : nullptr;
      PlayPokerSe(kSeDeal);
      break;
    case kPokerDiscard:
      if (hand) hand->Discard(g->hand, g->previousState == kPokerSettle || g->previousState == kPokerPlayAgain);
      break;
    case kPokerDraw:
      if (hand) hand->DrawReplacements(g->hand, DrawAttemptCount(g->luck));
      break;
    case kPokerJudge:
      g->drawCount = 0;
      g->category = hand ? hand->Judge(g->hand, false) : -1;
      g->bet *= HandMultiplier(g->category);
      PlayPokerSe(g->category <= kNoHand ? kSeNoHand : g->category == kOnePair ? kSeOnePair : kSeGoodHand);
      DebugPrintf("poker: judged category %d, payout %d\n", int(g->category), int(g->bet));
      break;
    case kPokerDoubleUpQuestion:
      g->doubleUpCount = 0;
      g->doubleUpWon = 0;
      g->yesNoCursor = 1;
      break;
    case kPokerDoubleUpStart:
      if (DeckManager* decks = GetPokerDeckManager()) decks->Shuffle(g->deck);
      if (hand) hand->ClearForDoubleUp(g->hand);
      g->doubleUpWon = 0;
      PlayPokerSe(kSeDeal);
      break;
    case kPokerHighLow:
      g->yesNoCursor = 1;
      if (hand) hand->SetCardsVisible(g->hand, false, 0);
      break;
    case kPokerDoubleUpDeal:
      if (hand) hand->DealDoubleUpCard(g->hand, g->doubleUpCount);
      PlayPokerSe(kSeDeal);
      break;
    case kPokerDoubleUpResult:
      g->doubleUpWon = hand && hand->CompareDoubleUp(g->hand, g->doubleUpCount - 1, g->yesNoCursor != 0) ? 1 : 0;
      g->bet = g->bet * g->doubleUpWon * 2;
      PlayPokerSe(g->doubleUpWon ? kSeDoubleUpWon : kSeDoubleUpLost);
      break;
    case kPokerDoubleUpShift: {
      const int32_t i = std::max(g->doubleUpCount - 1, 0);
      if (hand) {
        hand->MoveToBase(g->hand, i);
        hand->SweepDoubleUp(g->hand, i, false);
      }
      PlayPokerSe(kSeDeal);
      PlayPokerSe(kSeSlide);
      break;
    }
    case kPokerDoubleUpClear:
      if (hand) hand->SweepDoubleUp(g->hand, std::max(g->doubleUpCount - 1, 0), true);
      PlayPokerSe(kSeSlide);
      break;
    case kPokerLeave: GetPokerServices().startFadeOut(kFadeSeconds, kFadeBlack); break;
    default: break;
  }
}

void PokerUpdateUi(PokerGame* g) {
  for (int32_t i = 0; i < kPokerUiSpriteCount; ++i) SetVisible(i, kUiSpriteDefaults[i] != 0);
  for (String* text : gFlow.strings)
    if (text) text->SetVisible(0);
  // The coins, ones first; digits past the number show 0.
  int32_t coins = Coins();
  for (int32_t k = 0; k < kCoinDigits; ++k, coins /= 10) SetDigit(gFlow.sprites[kSprTipNumber + k], coins % 10);
  // The bet or payout: three digits always, the others while the value
  // reaches them.
  int32_t value = std::max(g->bet, 0);
  int64_t reach = 1;
  for (int32_t k = 0; k < kBetDigits; ++k, value /= 10, reach *= 10) {
    SetDigit(gFlow.sprites[kSprBetNumber + k], value % 10);
    if (k >= kBetDigitsAlwaysShown) SetVisible(kSprBetNumber + k, int64_t(std::max(g->bet, 0)) > reach - 1);
  }
  switch (g->state) {
    case kPokerRulesQuestion:
      ShowYesNo(g);
      ShowString(kStrYesNo);
      ShowString(kStrIsExp);
      break;
    case kPokerHelp:
      for (int32_t i = 0; i < kPokerUiSpriteCount; ++i) SetVisible(i, false);
      SetVisible(kSprHelp, true);
      if (gFlow.sprites[kSprHelp])
        gFlow.sprites[kSprHelp]->SetTexture(TextureOfEntry(g->helpPage == 1 ? "TEX_HELP2" : "TEX_HELP1"));
      SetVisible(kSprHelpFilter, true);
      SetVisible(kSprTile, true);
      break;
    case kPokerNoCoins: ShowString(kStrNoTipMsg); break;
    case kPokerBet:
      ShowAtHome(kSprBetCursor, -kBetCursorStep * float(g->betDigitCursor), 0.0f);
      ShowString(kStrBetInput);
      break;
    case kPokerExchange:
      ShowAtHome(kSprCardCursor, kCardCursorStep * float(g->cardCursor), 0.0f);
      for (int32_t s : {kStrChangeCard, kStrMoveCursor, kStrCardSelect, kStrMoveCursorAll, kStrCardChange})
        ShowString(s);
      break;
    case kPokerJudge:
      if (g->category >= 0 && gFlow.sprites[kSprResult]) {
        SetVisible(kSprResult, true);
        gFlow.sprites[kSprResult]->SetTexture(TextureOfEntry(HandResultTextureEntry(g->category)));
      }
      break;
    case kPokerDoubleUpQuestion:
      ShowYesNo(g);
      ShowString(kStrYesNo);
      ShowString(kStrIsDoubleUp);
      break;
    case kPokerHighLow:
      ShowYesNo(g);
      ShowString(kStrSelectHighLow);
      ShowString(kStrSelectDoubleUp);
      break;
    case kPokerDoubleUpResult: ShowString(g->doubleUpWon ? kStrDoubleUp : kStrNotDoubleUp); break;
    case kPokerDoubleUpContinue:
      ShowYesNo(g);
      ShowString(kStrYesNo);
      ShowString(kStrIsDoubleUpContinue);
      break;
    case kPokerDoubleUpLimit: ShowString(kStrEndDoubleUp); break;
    case kPokerPlayAgain:
      ShowYesNo(g);
      ShowString(kStrYesNo);
      ShowString(kStrIsContinue);
      break;
    case kPokerMatchWon: ShowString(kStrWin); break;
    case kPokerMatchLost: ShowString(kStrLose); break;
    default: break;
  }
}

void PokerDrawUi() {
  for (Sprite* sprite : gFlow.sprites)
    if (sprite) sprite->Draw();
  for (String* text : gFlow.strings)
    if (text) text->Draw();
}

void PokerGameUpdate(MGUtility::HeapTreeNode* object) {
  auto* g = reinterpret_cast<PokerGame*>(object);
  if (!IsPokerRunning()) return;
  if (g->requestedState != -1) {
    g->previousState = g->state;
    g->state = g->requestedState;
    g->requestedState = -1;
    g->stateTimer = 0.0f;
    PokerEnterState(g);
  }
  if (g->state >= 0 && g->state < kPokerStateCount && !GetSystemFlag(kFlagPaused)) RunHandler(g);
  if (g->hand && TheHand()) TheHand()->UpdateObjects(g->hand);
  PokerUpdateUi(g);
  g->stateTimer += kFrameSeconds;
}

void PokerGameDraw(MGUtility::HeapTreeNode* object) {
  auto* g = reinterpret_cast<PokerGame*>(object);
  if (!IsPokerRunning() || g->state < 0) return;
  if (g->hand && TheHand()) TheHand()->RenderObjects(g->hand, g->state == kPokerExchange);
  PokerDrawUi();
}

// The game object holds nothing outside the pools.
void PokerGameRelease(MGUtility::HeapTreeNode*) {}

base::Status PokerBuildLayout(const void* data, uint32_t size) {
  PokerReleaseLayout();
  auto layout = std::make_unique<MGUtility::LayoutSystem>();
  if (base::Status created = layout->CreateChecked(data, size); !created) return created;
  auto set = std::make_unique<LayoutSet>(layout.get());
  if (!set->Build()) return base::Error::At("layout: no memory for its sprites and texts", 0);
  for (int32_t i = 0; i < kPokerUiSpriteCount; ++i) gFlow.sprites[i] = set->FindSprite(kPokerUiSpriteNames[i]);
  for (int32_t i = 0; i < kPokerUiStringCount; ++i) gFlow.strings[i] = set->FindString(kPokerUiStringNames[i]);
  gFlow.layout = std::move(layout);
  gFlow.set = std::move(set);
  return {};
}

void PokerBindUiTextures() {
  for (Sprite* sprite : gFlow.sprites)
    if (sprite) sprite->SetTexture(FindPokerTexture(sprite->GetTextureName().c_str()));
  if (Hand* hand = GetPokerHand()) {
    hand->SetLayout(gFlow.set.get());
    hand->SetSoundPlayer(PlayPokerSe);
  }
}

void PokerReleaseLayout() {
  for (Sprite*& sprite : gFlow.sprites) sprite = nullptr;
  for (String*& text : gFlow.strings) text = nullptr;
  if (Hand* hand = GetPokerHand()) hand->SetLayout(nullptr);
  gFlow.set.reset();
  gFlow.layout.reset();
}

LayoutSet* GetPokerLayoutSet() { return gFlow.set.get(); }

}  // namespace MG2
