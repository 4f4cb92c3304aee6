// The hand: deal, exchange, judging and the double-up over card objects.
#include "minigame/poker/poker_hand.h"

#include <string>

#include "minigame/layout/layout_set.h"
#include "minigame/poker/poker_session.h"

namespace MG2 {

using MGUtility::HeapTree;
using MGUtility::HeapTreeNode;

// Runs one five-card hand and its double-up row as a tree: a HandRecord node with the cards as its
// children, each tied to a layout sprite where one was found. Homes and sprites have to be set
// before Create, because the deal reads them. SelectCards then sets the change flags, Discard
// slides the flagged cards out, DrawReplacements gives them new ids and clears the flags, and
// Judge rates the result. The double-up calls work on card i and its predecessor i - 1. Moves are
// only started here, so UpdateObjects has to run every frame to carry them out.
static_assert(sizeof(HandRecord) > 160 && sizeof(HandRecord) <= 320, "a hand fits a 320-byte element");

namespace {

// "PREFIX01", "PREFIX02", ...
std::string SpriteName(const char* prefix, int32_t i) {
  // Slots count from 0 but sprite names from 1: i = 0 gives "01" and i = 10 gives "11". The
  // two-digit form holds up to n = 99.
  const int32_t n = i + 1;
  return std::string(prefix) + char('0' + n / 10) + char('0' + n % 10);
}

}  // namespace

void Hand::SetLayout(LayoutSet* layout) {
  cards_.SetLayout(layout);
  for (int32_t i = 0; i < kHandSize; ++i) {
    cardSprites_[i] = layout ? layout->FindSprite(SpriteName("SPR_CARD", i).c_str()) : nullptr;
    holdSprites_[i] = layout ? layout->FindSprite(SpriteName("SPR_HOLD", i).c_str()) : nullptr;
    // A slot without a sprite keeps the home it had, so one given through SetHomePosition
    // survives.
    if (cardSprites_[i]) cardSprites_[i]->GetHomePosition(homes_[i]);
  }
  for (int32_t i = 0; i < kDoubleUpCards; ++i)
    doubleUpSprites_[i] = layout ? layout->FindSprite(SpriteName("SPR_DCARD", i).c_str()) : nullptr;
}

HandRecord* Hand::Create(HeapTreeNode* parent, int32_t value) {
  if (!tree_) return nullptr;
  auto* hand = reinterpret_cast<HandRecord*>(tree_->Alloc(sizeof(HandRecord), parent));
  if (!hand) return nullptr;
  hand->node.name = "hand";
  for (int32_t i = 0; i < kHandSize; ++i) {
    // Draws run in slot order, so the deck's next card lands in slot 0. The draw comes before the
    // card is made, so a slot that ends up null has still used its turn.
    CardObject* card = cards_.Create(&hand->node, decks_ ? decks_->Draw(deck_) : -1);
    hand->cards[i] = card;
    cards_.SetSprite(card, cardSprites_[i]);
    if (card && cardSprites_[i]) cardSprites_[i]->SetVisible(1);
    // Starting at x = 0 on the home's height makes the deal a level slide from the left.
    cards_.SetPositionXYZ(card, 0.0f, homes_[i][1], 0.0f);
    cards_.MoveTo(card, homes_[i], kCardMoveSeconds);
  }
  for (int32_t i = 0; i < kDoubleUpCards; ++i) {
    CardObject* card = cards_.Create(&hand->node, -1);
    hand->doubleUp[i] = card;
    Sprite* sprite = doubleUpSprites_[i];
    // A card skipped here gets its position from DealDoubleUpCard instead.
    if (!card || !sprite) continue;
    cards_.SetSprite(card, sprite);
    float home[3];
    sprite->GetHomePosition(home);
    cards_.SetPosition(card, home);
    sprite->SetVisible(0);
  }
  for (Sprite* hold : holdSprites_)
    if (hold) hold->SetTexture(FindPokerTexture(hold->GetTextureName().c_str()));
  hand->cursor = 0;
  for (uint8_t& f : hand->changeFlags) f = 0;
  hand->judged = -1;
  hand->value = value;
  return hand;
}

void Hand::Release(HandRecord* hand) {
  if (!hand || !tree_) return;
  for (CardObject*& card : hand->cards) {
    cards_.Release(card);
    card = nullptr;
  }
  for (CardObject*& card : hand->doubleUp) {
    cards_.Release(card);
    card = nullptr;
  }
  // The cards are children of this node and so go first; the caller's pointer is stale from here
  // on.
  tree_->Free(&hand->node);
}

void Hand::RenderObjects(HandRecord* hand, bool holdMarks) {
  if (!hand) return;
  HeapTree::DrawTree(&hand->node, -1);
  for (CardObject* card : hand->cards)
    if (card) HeapTree::DrawOne(&card->node);
  for (CardObject* card : hand->doubleUp)
    if (card) HeapTree::DrawOne(&card->node);
  if (!holdMarks) return;
  // The HOLD marks are layout sprites and not nodes of the hand, so the tree walk above doesn't
  // reach them.
  for (Sprite* hold : holdSprites_)
    if (hold) hold->Draw();
}

void Hand::SetCardsVisible(HandRecord* hand, bool visible, int32_t which) {
  if (!hand) return;
  auto show = [&](CardObject* card) {
    if (Sprite* sprite = cards_.GetSprite(card)) sprite->SetVisible(visible ? 1 : 0);
  };
  // A value other than -1, 0 or 1 matches neither test and changes nothing.
  if (which == 0 || which == -1)
    for (CardObject* card : hand->cards) show(card);
  if (which == 1 || which == -1)
    for (CardObject* card : hand->doubleUp) show(card);
}

void Hand::ClearForDoubleUp(HandRecord* hand) {
  if (!hand) return;
  // The height comes from the sprite here, while Discard takes it from the card's motion and so
  // also moves cards without one.
  for (CardObject* card : hand->cards)
    if (Sprite* sprite = cards_.GetSprite(card))
      cards_.MoveToXYZ(card, kDoubleUpEnterX, sprite->GetPosition()[1], 0.0f, kCardMoveSeconds);
}

void Hand::SetHomePosition(int32_t slot, float x, float y, float z) {
  if (slot < 0 || slot >= kHandSize) return;
  homes_[slot][0] = x;
  homes_[slot][1] = y;
  homes_[slot][2] = z;
}

void Hand::UpdateObjects(HandRecord* hand) {
  if (!hand) return;
  // This walk already steps the cards as children; the loops below step them again. Dropping
  // either pass would double the length of every slide.
  HeapTree::UpdateTree(&hand->node, -1);
  for (CardObject* card : hand->cards)
    if (card) HeapTree::UpdateOne(&card->node);
  for (CardObject* card : hand->doubleUp)
    if (card) HeapTree::UpdateOne(&card->node);
}

void Hand::Discard(HandRecord* hand, bool all) {
  if (!hand) return;
  bool played = false;
  for (int32_t i = 0; i < kHandSize; ++i) {
    if (!all && !hand->changeFlags[i]) continue;
    // Set before the null check, so after a full discard DrawReplacements treats all five slots as
    // flagged.
    hand->changeFlags[i] = 1;
    CardObject* card = hand->cards[i];
    if (!card) continue;
    cards_.MoveToXYZ(card, kDoubleUpEnterX, card->motion.position[1], 0.0f, kCardMoveSeconds);
    if (!played) Play(kSoundDiscard);
    played = true;
  }
}

int32_t Hand::SelectCards(HandRecord* hand) {
  if (!hand) return 0;
  // The choice is worked out on a copy, then cursor and flags are written back to the record.
  HandSelection selection{};
  selection.cursor = hand->cursor;
  for (int32_t i = 0; i < kHandSize; ++i) selection.changeFlags[i] = hand->changeFlags[i];
  const HandSelectFrame frame = SelectCardsFrame(selection, ReadHandSelectInput());
  hand->cursor = selection.cursor;
  for (int32_t i = 0; i < kHandSize; ++i) {
    hand->changeFlags[i] = selection.changeFlags[i];
    holdVisible_[i] = frame.holdVisible[i];
    if (holdSprites_[i]) holdSprites_[i]->SetVisible(frame.holdVisible[i] ? 1 : 0);
  }
  for (int32_t k = 0; k < frame.soundCount; ++k) Play(frame.sounds[k]);
  return frame.result;
}

void Hand::DrawReplacements(HandRecord* hand, int32_t attempts) {
  // Without a deck this leaves before the flags are touched, so they stay set.
  if (!hand || !decks_ || !deck_) return;
  int32_t ids[kHandSize];
  for (int32_t i = 0; i < kHandSize; ++i) ids[i] = cards_.GetId(hand->cards[i]);
  // All five ids go in, and the flagged entries are read back as the new ones. This has to run
  // before the loop clears the flags.
  DrawReplacementIds(ids, hand->changeFlags, attempts, deck_->cards);
  bool played = false;
  for (int32_t i = 0; i < kHandSize; ++i) {
    if (!hand->changeFlags[i]) continue;
    hand->changeFlags[i] = 0;
    CardObject* card = hand->cards[i];
    if (!card) continue;
    cards_.SetId(card, ids[i]);
    cards_.SetPositionXYZ(card, 0.0f, card->motion.position[1], 0.0f);
    cards_.MoveTo(card, homes_[i], kCardMoveSeconds);
    if (!played) Play(kSoundReplace);
    played = true;
  }
}

int32_t Hand::Judge(HandRecord* hand, bool trial) {
  if (!hand) return -1;
  int32_t ids[kHandSize];
  for (int32_t i = 0; i < kHandSize; ++i) ids[i] = cards_.GetId(hand->cards[i]);
  const int32_t category = JudgeHand(ids);
  // A trial leaves the stored category as it was, so GetJudged doesn't change.
  if (!trial) hand->judged = category;
  return category;
}

void Hand::DealDoubleUpCard(HandRecord* hand, int32_t i) {
  if (!hand || i < 0 || i >= kDoubleUpCards) return;
  CardObject* card = hand->doubleUp[i];
  cards_.SetId(card, decks_ ? decks_->Draw(deck_) : -1);
  if (Sprite* sprite = cards_.GetSprite(card)) sprite->SetVisible(1);
  cards_.SetPositionXYZ(card, kDoubleUpEnterX, kDoubleUpY, 0.0f);
  // Card 0 has no predecessor to be compared with and goes straight to the base. For i = 3, card 3
  // stops at x = 737 while card 2 is sent to 401.
  cards_.MoveToXYZ(card, i == 0 ? kDoubleUpBaseX : kDoubleUpShowX, kDoubleUpY, 0.0f, kCardMoveSeconds);
  if (i >= 1) cards_.MoveToXYZ(hand->doubleUp[i - 1], kDoubleUpBaseX, kDoubleUpY, 0.0f, kCardMoveSeconds);
}

void Hand::MoveToBase(HandRecord* hand, int32_t i) {
  if (!hand || i < 0 || i >= kDoubleUpCards) return;
  cards_.MoveToXYZ(hand->doubleUp[i], kDoubleUpBaseX, kDoubleUpY, 0.0f, kCardMoveSeconds);
}

void Hand::SweepDoubleUp(HandRecord* hand, int32_t i, bool both) {
  if (!hand || i < 0 || i >= kDoubleUpCards) return;
  if (both) cards_.MoveToXYZ(hand->doubleUp[i], kDoubleUpLeaveX, kDoubleUpY, 0.0f, kCardMoveSeconds);
  if (i >= 1) cards_.MoveToXYZ(hand->doubleUp[i - 1], kDoubleUpLeaveX, kDoubleUpY, 0.0f, kCardMoveSeconds);
}

bool Hand::CompareDoubleUp(const HandRecord* hand, int32_t i, bool high) const {
  // False also covers a null hand and an index outside 1 to 10, so it doesn't by itself mean a
  // lost guess.
  if (!hand || i < 1 || i >= kDoubleUpCards) return false;
  return DoubleUpWins(cards_.GetId(hand->doubleUp[i]), cards_.GetId(hand->doubleUp[i - 1]), high);
}

int32_t Hand::GetChangeFlag(const HandRecord* hand, int32_t i) const {
  return hand && i >= 0 && i < kHandSize ? hand->changeFlags[i] : 0;
}

bool Hand::HasCard(const HandRecord* hand, int32_t id) const {
  if (!hand) return false;
  // Only the five hand cards are searched, not the double-up row.
  for (const CardObject* card : hand->cards)
    if (card && card->id == id) return true;
  return false;
}

}  // namespace MG2
