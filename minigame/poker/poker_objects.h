// The deck and the cards as mini-game work objects: each lives in the
// work-object pools under a parent and is reached through its manager.
// Every operation accepts a null object and then does nothing or answers
// -1, 0, false or null.
#pragma once
#include <cstdint>

#include "minigame/layout/heap_tree.h"
#include "minigame/poker/poker_rules.h"

class CSysTexObj;

namespace MG2 {

class LayoutSet;
class Sprite;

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

// "card": id, suit, rank and strength (all 0 until a valid id is set), its
// slide across the 1280 x 720 screen, the layout sprite it drives and the
// face texture of its id (a 160-byte element).
struct CardObject {
  MGUtility::HeapTreeNode node;
  int32_t id;
  int32_t suit;
  int32_t rank;
  int32_t strength;
  CardMotion motion;
  uint8_t shown;
  Sprite* sprite;
  CSysTexObj* face;
};

class CardManager {
 public:
  explicit CardManager(MGUtility::HeapTree* tree) : tree_(tree) {}
  // The layout whose texture entries name the face textures (null: cards
  // get no face texture).
  void SetLayout(const LayoutSet* layout) { layout_ = layout; }
  // A card under parent with the given id (an id outside 0-53 leaves the id
  // fields 0), at the origin, not moving, shown, without a sprite; null when
  // the pools have no room. Its update callback advances its motion one
  // 1/60 s step; its draw callback puts its sprite at the card's place with
  // the card's face and draws it.
  CardObject* Create(MGUtility::HeapTreeNode* parent, int32_t id);
  // Ignored unless 0 <= id <= 53. The face texture is the poker texture
  // named by the layout's texture entry of the id (FindPokerTexture).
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
  Sprite* GetSprite(const CardObject* card) const { return card ? card->sprite : nullptr; }
  void SetSprite(CardObject* card, Sprite* sprite) {
    if (card) card->sprite = sprite;
  }
  void SetFaceTexture(CardObject* card, CSysTexObj* face) {
    if (card) card->face = face;
  }
  void Release(CardObject* card);

 private:
  MGUtility::HeapTree* tree_;
  const LayoutSet* layout_ = nullptr;
};

}  // namespace MG2
