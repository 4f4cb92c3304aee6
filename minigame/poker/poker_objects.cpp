// The deck and card work objects.
#include "minigame/poker/poker_objects.h"

#include "minigame/layout/layout_set.h"
#include "minigame/poker/poker_session.h"

namespace MG2 {

using MGUtility::HeapTreeNode;

// Decks and cards are built inside elements of a HeapTree, and each operation then goes on to the
// rule functions that act on plain DeckCards and CardMotion data. Both structs start with their
// HeapTreeNode, so one address serves as node and as object, and the casts here depend on that
// layout. The tree drives a card through the callbacks stored in its node: update moves it, draw
// copies position and face to its sprite. With a null tree Create gives null and Release does
// nothing.
static_assert(sizeof(DeckObject) > 160 && sizeof(DeckObject) <= 320, "a deck fits a 320-byte element");
static_assert(sizeof(CardObject) <= 160, "a card fits a 160-byte element");

DeckObject* DeckManager::Create(HeapTreeNode* parent) {
  if (!tree_) return nullptr;
  auto* deck = reinterpret_cast<DeckObject*>(tree_->Alloc(sizeof(DeckObject), parent));
  if (!deck) return nullptr;
  deck->node.name = "deck";
  DeckReset(deck->cards);
  return deck;
}

void DeckManager::Shuffle(DeckObject* deck) {
  if (deck) DeckShuffle(deck->cards);
}

int32_t DeckManager::Draw(DeckObject* deck) { return deck ? DeckDraw(deck->cards) : -1; }

bool DeckManager::HasRoom(const DeckObject* deck, int32_t n) const { return deck && DeckHasRoom(deck->cards, n); }

int32_t DeckManager::GetRemaining(const DeckObject* deck) const { return deck ? DeckRemaining(deck->cards) : 0; }

void DeckManager::Release(DeckObject* deck) {
  if (deck && tree_) tree_->Free(&deck->node);
}

namespace {

void CardUpdate(HeapTreeNode* node) { CardMotionStep(reinterpret_cast<CardObject*>(node)->motion); }

void CardDraw(HeapTreeNode* node) {
  auto* card = reinterpret_cast<CardObject*>(node);
  // A card without a sprite is skipped here, yet its motion still advances through CardUpdate.
  if (!card->sprite) return;
  card->sprite->SetPosition(card->motion.position);
  // Position and face are handed over at each draw, so a change to either shows at the next draw
  // without touching the sprite elsewhere.
  card->sprite->SetTexture(card->face);
  card->sprite->Draw();
}

// Cards hold nothing of their own to give back.
void CardRelease(HeapTreeNode*) {}

}  // namespace

CardObject* CardManager::Create(HeapTreeNode* parent, int32_t id) {
  if (!tree_) return nullptr;
  auto* card = reinterpret_cast<CardObject*>(tree_->Alloc(sizeof(CardObject), parent));
  if (!card) return nullptr;
  card->node.name = "card";
  card->node.update = CardUpdate;
  card->node.draw = CardDraw;
  card->node.release = CardRelease;
  // An id such as 54 is refused by SetId but the card is still created, so a non-null result does
  // not prove that the id was accepted.
  SetId(card, id);
  // Clearing moving makes CardUpdate do nothing until the first MoveTo.
  card->motion = CardMotion{};
  card->shown = 1;
  return card;
}

void CardManager::SetId(CardObject* card, int32_t id) {
  if (!card || !IsValidCardId(id)) return;
  card->id = id;
  card->suit = CardSuitOf(id);
  card->rank = CardRankOf(id);
  card->strength = CardStrengthOf(id);
  // The face is looked up only here, so SetLayout has to come before Create or SetId; a layout set
  // later leaves existing cards with the face they had.
  if (layout_) card->face = FindPokerTexture(layout_->FindTextureName(CardFaceTextureEntry(id)));
}

int32_t CardManager::GetId(const CardObject* card) const { return card ? card->id : -1; }
int32_t CardManager::GetSuit(const CardObject* card) const { return card ? card->suit : -1; }
int32_t CardManager::GetRank(const CardObject* card) const { return card ? card->rank : -1; }
int32_t CardManager::GetStrength(const CardObject* card) const { return card ? card->strength : -1; }

void CardManager::SetPosition(CardObject* card, const float position[3]) {
  if (card && position) SetPositionXYZ(card, position[0], position[1], position[2]);
}

// Only the position changes. A slide in progress keeps its target and remaining time and goes on
// from the new place.
void CardManager::SetPositionXYZ(CardObject* card, float x, float y, float z) {
  if (!card) return;
  card->motion.position[0] = x;
  card->motion.position[1] = y;
  card->motion.position[2] = z;
}

void CardManager::MoveTo(CardObject* card, const float target[3], float duration) {
  if (card && target) CardMotionMoveTo(card->motion, target, duration);
}

void CardManager::MoveToXYZ(CardObject* card, float x, float y, float z, float duration) {
  const float target[3] = {x, y, z};
  MoveTo(card, target, duration);
}

uint8_t CardManager::GetShownFlag(const CardObject* card) const { return card ? card->shown : 0; }

void CardManager::SetShownFlag(CardObject* card, uint8_t shown) {
  if (card) card->shown = shown;
}

void CardManager::Release(CardObject* card) {
  if (card && tree_) tree_->Free(&card->node);
}

}  // namespace MG2
