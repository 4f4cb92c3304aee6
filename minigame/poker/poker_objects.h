// The deck and the cards as mini-game work objects: each lives in the
// work-object pools under a parent and is reached through its manager.
// Every operation accepts a null object and then does nothing or answers
// -1, 0, false or null.
#pragma once
#include <cstdint>

#include "minigame/layout/heap_tree.h"
#include "minigame/poker/poker_rules.h"

namespace MG2 {

// "deck": the 54 ids and the draw position (a 320-byte element).
struct DeckObject {
  MGUtility::HeapTreeNode node;
  DeckCards cards;
};

class DeckManager {
 public:
  explicit DeckManager(MGUtility::HeapTree* tree) : tree_(tree) {}
  // Ids 0..53 in order, nothing drawn; null when the pools have no room.
  DeckObject* Create(MGUtility::HeapTreeNode* parent);
  void Shuffle(DeckObject* deck);
  int32_t Draw(DeckObject* deck);
  bool HasRoom(const DeckObject* deck, int32_t n) const;
  int32_t GetRemaining(const DeckObject* deck) const;
  void Release(DeckObject* deck);

 private:
  MGUtility::HeapTree* tree_;
};

// "card": id, suit, rank and strength (all 0 until a valid id is set), and
// its slide across the 1280 x 720 screen (a 160-byte element).
struct CardObject {
  MGUtility::HeapTreeNode node;
  int32_t id;
  int32_t suit;
  int32_t rank;
  int32_t strength;
  CardMotion motion;
  uint8_t shown;
};

class CardManager {
 public:
  explicit CardManager(MGUtility::HeapTree* tree) : tree_(tree) {}
  // A card under parent with the given id (an id outside 0-53 leaves the id
  // fields 0), at the origin, not moving, shown; null when the pools have no
  // room. Its update callback advances its motion one 1/60 s step.
  CardObject* Create(MGUtility::HeapTreeNode* parent, int32_t id);
  // Ignored unless 0 <= id <= 53.
  void SetId(CardObject* card, int32_t id);
  int32_t GetId(const CardObject* card) const;
  int32_t GetSuit(const CardObject* card) const;
  int32_t GetRank(const CardObject* card) const;
  int32_t GetStrength(const CardObject* card) const;
  void SetPosition(CardObject* card, const float position[3]);
  void SetPositionXYZ(CardObject* card, float x, float y, float z);
  // Slides to target over duration seconds (exactly 0 becomes 0.1 s).
  void MoveTo(CardObject* card, const float target[3], float duration);
  void MoveToXYZ(CardObject* card, float x, float y, float z, float duration);
  uint8_t GetShownFlag(const CardObject* card) const;
  void SetShownFlag(CardObject* card, uint8_t shown);
  void Release(CardObject* card);

 private:
  MGUtility::HeapTree* tree_;
};

}  // namespace MG2
