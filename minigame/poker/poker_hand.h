// The five-card hand and the eleven double-up cards as work objects: the
// deal, the exchange, the judging and the double-up over card objects drawn
// from the deck. With a layout (SetLayout) the cards drive the sprites
// "SPR_CARD01".."SPR_CARD05" and "SPR_DCARD01".."SPR_DCARD11", rest at the
// homes of the first five, and the HOLD marks "SPR_HOLD01".."SPR_HOLD05"
// follow the exchange choice; a card without a sprite is moved only where
// its moves do not depend on one, and drawn nowhere.
#pragma once
#include <cstdint>

#include "minigame/layout/heap_tree.h"
#include "minigame/poker/hand_select.h"
#include "minigame/poker/poker_objects.h"

namespace MG2 {

constexpr int32_t kDoubleUpCards = 11;

// "hand" (a 320-byte element).
struct HandRecord {
  MGUtility::HeapTreeNode node;
  CardObject* cards[kHandSize];
  CardObject* doubleUp[kDoubleUpCards];
  int32_t cursor;
  uint8_t changeFlags[kHandSize];
  int32_t judged;  // -1 until the final judge
  int32_t value;
};

// Where the double-up cards come in, wait and leave (1280 x 720 units).
constexpr float kDoubleUpY = 307.0f;
constexpr float kDoubleUpEnterX = 1500.0f;
constexpr float kDoubleUpShowX = 737.0f;
constexpr float kDoubleUpBaseX = 401.0f;
constexpr float kDoubleUpLeaveX = -220.0f;
constexpr float kCardMoveSeconds = 0.5f;
// Poker sound indices the hand plays.
constexpr int32_t kSoundDiscard = 3;
constexpr int32_t kSoundReplace = 4;

class Hand {
 public:
  Hand(MGUtility::HeapTree* tree, DeckManager* deck, DeckObject* deckObject)
      : tree_(tree), cards_(tree), decks_(deck), deck_(deckObject) {}
  void SetDeckManager(DeckManager* deck, DeckObject* deckObject) {
    decks_ = deck;
    deck_ = deckObject;
  }
  // Binds the hand to the layout's card and HOLD sprites (absent ones are
  // skipped) and takes the homes of the five hand cards from their sprites.
  void SetLayout(LayoutSet* layout);
  // Sounds are played by poker sound index through this function.
  void SetSoundPlayer(void (*play)(int32_t index)) { playSound_ = play; }
  CardManager& Cards() { return cards_; }

  // A hand record under parent: five cards with the next five ids of the
  // deck, eleven double-up cards without ids, cursor 0, no change flag,
  // judged -1. Null when the record cannot be had; a card that cannot be
  // had stays a null slot.
  HandRecord* Create(MGUtility::HeapTreeNode* parent, int32_t value);
  // Frees the sixteen cards, then the record.
  void Release(HandRecord* hand);
  // Draws the record and its cards (each card twice, as its tree and then
  // its slot), then the HOLD marks when asked (the exchange choice).
  void RenderObjects(HandRecord* hand, bool holdMarks);
  // Shows or hides the card sprites: which 0 the five hand cards, 1 the
  // eleven double-up cards, -1 both.
  void SetCardsVisible(HandRecord* hand, bool visible, int32_t which);
  // The five hand cards that have a sprite slide off to the right.
  void ClearForDoubleUp(HandRecord* hand);
  // The hand record and its cards take one motion step, then every card
  // takes another: a move of d seconds arrives after d / 2 seconds of play.
  void UpdateObjects(HandRecord* hand);
  // The place each of the five hand cards rests at (the home of its layout
  // sprite); the deal and the exchange slide the cards there.
  void SetHomePosition(int32_t slot, float x, float y, float z);
  // Flags every card (all) or only the flagged ones move: each slides off to
  // the right at its current height; sound index 3 once, at the first card.
  void Discard(HandRecord* hand, bool all);
  // One frame of the exchange choice from the UI input device: 0 still
  // choosing, 1 exchange, 2 stand pat (see SelectCardsFrame). The HOLD
  // marks of the frame are left in holdVisible.
  int32_t SelectCards(HandRecord* hand);
  bool HoldVisible(int32_t slot) const { return slot >= 0 && slot < kHandSize && holdVisible_[slot]; }
  // Replaces the flagged cards' ids (see DrawReplacementIds); each replaced
  // card comes in from the left edge to its home, its flag clears; sound
  // index 4 once, at the first card.
  void DrawReplacements(HandRecord* hand, int32_t attempts);
  // The category of the five cards; stored in the record unless trial.
  int32_t Judge(HandRecord* hand, bool trial);
  // Double-up card i (0-10) takes the next id and slides in from the right
  // to the show place (card 0 straight to the base, card i-1 then to the
  // base); its sprite shows.
  void DealDoubleUpCard(HandRecord* hand, int32_t i);
  void MoveToBase(HandRecord* hand, int32_t i);
  // Card i-1 (and card i when both) leaves to the left.
  void SweepDoubleUp(HandRecord* hand, int32_t i, bool both);
  // Card i against card i-1 (i 1-10); equal strengths win both ways.
  bool CompareDoubleUp(const HandRecord* hand, int32_t i, bool high) const;

  int32_t GetCursor(const HandRecord* hand) const { return hand ? hand->cursor : -1; }
  int32_t GetChangeFlag(const HandRecord* hand, int32_t i) const;
  int32_t GetJudged(const HandRecord* hand) const { return hand ? hand->judged : -1; }
  bool HasCard(const HandRecord* hand, int32_t id) const;

 private:
  void Play(int32_t index) {
    if (playSound_) playSound_(index);
  }
  MGUtility::HeapTree* tree_;
  CardManager cards_;
  DeckManager* decks_;
  DeckObject* deck_;
  void (*playSound_)(int32_t) = nullptr;
  Sprite* cardSprites_[kHandSize] = {};
  Sprite* doubleUpSprites_[kDoubleUpCards] = {};
  Sprite* holdSprites_[kHandSize] = {};
  float homes_[kHandSize][3] = {};
  bool holdVisible_[kHandSize] = {};
};

}  // namespace MG2
