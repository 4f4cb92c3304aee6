// The hand: deal, exchange, judging and the double-up over card objects.
#include "minigame/poker/poker_hand.h"

namespace MG2 {

using MGUtility::HeapTree;
using MGUtility::HeapTreeNode;

static_assert(sizeof(HandRecord) > 160 && sizeof(HandRecord) <= 320, "a hand fits a 320-byte element");

HandRecord* Hand::Create(HeapTreeNode* parent, int32_t value) {
  if (!tree_) return nullptr;
  auto* hand = reinterpret_cast<HandRecord*>(tree_->Alloc(sizeof(HandRecord), parent));
  if (!hand) return nullptr;
  hand->node.name = "hand";
  for (int32_t i = 0; i < kHandSize; ++i) {
    CardObject* card = cards_.Create(&hand->node, decks_ ? decks_->Draw(deck_) : -1);
    hand->cards[i] = card;
    cards_.SetPositionXYZ(card, 0.0f, homes_[i][1], 0.0f);
    cards_.MoveTo(card, homes_[i], kCardMoveSeconds);
  }
  for (CardObject*& card : hand->doubleUp) card = cards_.Create(&hand->node, -1);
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
  tree_->Free(&hand->node);
}

void Hand::SetHomePosition(int32_t slot, float x, float y, float z) {
  if (slot < 0 || slot >= kHandSize) return;
  homes_[slot][0] = x;
  homes_[slot][1] = y;
  homes_[slot][2] = z;
}

void Hand::UpdateObjects(HandRecord* hand) {
  if (!hand) return;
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
  HandSelection selection{};
  selection.cursor = hand->cursor;
  for (int32_t i = 0; i < kHandSize; ++i) selection.changeFlags[i] = hand->changeFlags[i];
  const HandSelectFrame frame = SelectCardsFrame(selection, ReadHandSelectInput());
  hand->cursor = selection.cursor;
  for (int32_t i = 0; i < kHandSize; ++i) {
    hand->changeFlags[i] = selection.changeFlags[i];
    holdVisible_[i] = frame.holdVisible[i];
  }
  for (int32_t k = 0; k < frame.soundCount; ++k) Play(frame.sounds[k]);
  return frame.result;
}

void Hand::DrawReplacements(HandRecord* hand, int32_t attempts) {
  if (!hand || !decks_ || !deck_) return;
  int32_t ids[kHandSize];
  for (int32_t i = 0; i < kHandSize; ++i) ids[i] = cards_.GetId(hand->cards[i]);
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
  if (!trial) hand->judged = category;
  return category;
}

void Hand::DealDoubleUpCard(HandRecord* hand, int32_t i) {
  if (!hand || i < 0 || i >= kDoubleUpCards) return;
  CardObject* card = hand->doubleUp[i];
  cards_.SetId(card, decks_ ? decks_->Draw(deck_) : -1);
  cards_.SetPositionXYZ(card, kDoubleUpEnterX, kDoubleUpY, 0.0f);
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
  if (!hand || i < 1 || i >= kDoubleUpCards) return false;
  return DoubleUpWins(cards_.GetId(hand->doubleUp[i]), cards_.GetId(hand->doubleUp[i - 1]), high);
}

int32_t Hand::GetChangeFlag(const HandRecord* hand, int32_t i) const {
  return hand && i >= 0 && i < kHandSize ? hand->changeFlags[i] : 0;
}

bool Hand::HasCard(const HandRecord* hand, int32_t id) const {
  if (!hand) return false;
  for (const CardObject* card : hand->cards)
    if (card && card->id == id) return true;
  return false;
}

}  // namespace MG2
