// Link entries: the typed 32-byte records that tie an effect object to its
// child scene objects, its script references and the shared gadget
// resources it uses.
#pragma once
#include <cstdint>

enum EffectLinkType : uint8_t {
  kLinkNone = 0,
  kLinkTexture = 1,
  kLinkModel = 2,
  kLinkChild = 3,
  kLinkReference = 4,
  kLinkMotion = 5,
};

struct EffectLink {
  EffectLink* next;
  EffectLink* prev;
  uint8_t type;
  void* target;
};
static_assert(sizeof(EffectLink) == 32);

// Ends what the link ties (by its type) and clears it to type 0; `wait`
// is handed on to a release the link causes.
void EffectLinkRelease(EffectLink* link, bool wait);
