// The fixed records of the menu layout: an object's placement and timing
// (MenuObjLayout, 152 bytes), a sprite key (MenuSprKey, 80 bytes, the
// batcher's coloured-quad record) and a sprite definition (MenuSprDef, 304
// bytes). They are stored byte for byte in "sim:/UI/MenuPos.bin" and copied
// whole; the reserved fields are carried unchanged.
#pragma once
#include <cstddef>
#include <cstdint>

struct MenuObjLayout {
  uint32_t size;  // 152
  float restX, restY, restZ;
  int32_t drawPriority;  // lower draws first
  uint8_t flags[16];     // [1] hidden, [2] transition enabled
  char name[64];         // class name without "class "
  float restAlpha;
  int32_t delay;
  int32_t length;  // 0: the object itself does not move
  float startAlpha;
  float startX, startY, startZ;
  int32_t easing;    // 0 linear, 1 ease-out, 2 ease-in, other: rest at once
  int32_t exponent;  // the curve's power minus one
  float rotation;    // degrees about the screen axis
  uint8_t reserved[12];
};
static_assert(sizeof(MenuObjLayout) == 152);
static_assert(offsetof(MenuObjLayout, name) == 36 && offsetof(MenuObjLayout, restAlpha) == 100);
static_assert(offsetof(MenuObjLayout, easing) == 128 && offsetof(MenuObjLayout, rotation) == 136);

constexpr int kObjFlagHidden = 1, kObjFlagTransition = 2;

// All zero but rest alpha 1.0 and the exponent field 1.
MenuObjLayout DefaultMenuObjLayout();

struct MenuSprKey {
  float x, y, z;  // top-left corner, layout units
  float width, height;
  float reserved20;  // tweened, not drawn
  float u, v;
  float extra;  // handed to every vertex
  float uvWidth, uvHeight;
  float reserved44;
  float rotation;      // degrees about the quad's centre
  uint32_t colors[4];  // ARGB: top-left, bottom-left, top-right, bottom-right
  uint8_t reserved[12];
};
static_assert(sizeof(MenuSprKey) == 80);
static_assert(offsetof(MenuSprKey, rotation) == 48 && offsetof(MenuSprKey, colors) == 52);

struct MenuSprDef {
  uint32_t size;  // 304
  char texture[64];
  MenuSprKey rest;
  uint32_t reserved148;
  uint8_t flags[16];  // [3] hidden, [5] transition, [6] additive, [7] alternate texture mode
  float reserved168[3];
  uint8_t reserved180[2];
  uint8_t padding[2];
  int32_t id;  // ids <= 0 cannot be found
  int32_t delay;
  int32_t length;
  int32_t step;  // updated on counters that are multiples of it; 0: no transition
  MenuSprKey start;
  int32_t easing;
  int32_t exponent;
  uint8_t reserved288[16];
};
static_assert(sizeof(MenuSprDef) == 304);
static_assert(offsetof(MenuSprDef, rest) == 68 && offsetof(MenuSprDef, flags) == 152);
static_assert(offsetof(MenuSprDef, id) == 184 && offsetof(MenuSprDef, start) == 200);
static_assert(offsetof(MenuSprDef, easing) == 280);

constexpr int kSprFlagHidden = 3, kSprFlagTransition = 5, kSprFlagAdditive = 6, kSprFlagTextureMode = 7;

// All zero but both keys' UV size and float 44 at 1.0 and white corners,
// the three floats at 168 at 1.0, step 1 and exponent field 1.
MenuSprDef DefaultMenuSprDef();

// The eased fraction of an open transition: kind 0 t, 1 1 - (1 - t)^p,
// 2 t^p with p = exponent field + 1, any other kind 1.
float MenuEase(int32_t kind, int32_t exponent, float t);

// Record sizes of the layout file.
constexpr uint32_t kMenuPosHeaderSize = 32;
constexpr uint32_t kMenuClassHeaderSize = 96;
constexpr uint32_t kMenuObjRecordSize = 152;
constexpr uint32_t kMenuSprRecordSize = 304;
constexpr uint32_t kMenuSprRecordOldSize = 272;  // versions below 200
constexpr uint32_t kMenuPosVersion = 200;
