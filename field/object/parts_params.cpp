// The parts parameters of kind-6 scene objects.
#include "field/object/parts_params.h"

#include <cstring>

#include "field/object/polygon_kinds.h"
#include "field/object/scene_objects.h"

namespace {

enum class Block { kParam, kParts };

// A group of float fields: the vector id, its size and where it lives.
struct FloatGroup {
  // The id first stands for the whole vector, and the size ids after it for its components. Group
  // 22 of size 4 thus takes ids 22 to 26.
  int32_t first;
  int32_t size;
  Block block;
  size_t offset;
};

#define PARAM_AT(field) Block::kParam, offsetof(EffectParam, field)
#define PARTS_AT(field) Block::kParts, offsetof(EffectPartsBlock, field)

// The ranges must not overlap, because GroupOf returns the first match. They run from 10 to 130
// without a gap except 27 and 33, which are integer fields.
const FloatGroup kGroups[] = {
    {10, 2, PARAM_AT(uv[0])},          {13, 2, PARAM_AT(uv[1])},         {16, 2, PARAM_AT(uv[2])},
    {19, 2, PARAM_AT(uv[3])},          {22, 4, PARAM_AT(colour)},        {28, 4, PARTS_AT(fadeInChange)},
    {34, 4, PARTS_AT(fadeOutChange)},  {39, 3, PARTS_AT(vectors[0])},    {43, 3, PARAM_AT(position)},
    {47, 3, PARTS_AT(vectors[1])},     {51, 3, PARTS_AT(vectors[2])},    {55, 3, PARAM_AT(rotation)},
    {59, 3, PARTS_AT(vectors[3])},     {63, 3, PARTS_AT(vectors[4])},    {67, 3, PARAM_AT(scale)},
    {71, 3, PARTS_AT(vectors[5])},     {75, 3, PARTS_AT(vectors[6])},    {79, 3, PARTS_AT(positions[0])},
    {83, 3, PARTS_AT(positions[1])},   {87, 3, PARTS_AT(positions[2])},  {91, 3, PARTS_AT(positions[3])},
    {95, 3, PARTS_AT(velocities[0])},  {99, 3, PARTS_AT(velocities[1])}, {103, 3, PARTS_AT(velocities[2])},
    {107, 3, PARTS_AT(velocities[3])}, {111, 4, PARTS_AT(colours[0])},   {116, 4, PARTS_AT(colours[1])},
    {121, 4, PARTS_AT(colours[2])},    {126, 4, PARTS_AT(colours[3])},
};

#undef PARAM_AT
#undef PARTS_AT

const FloatGroup* GroupOf(int32_t id) {
  for (const FloatGroup& g : kGroups)
    if (id >= g.first && id <= g.first + g.size) return &g;
  return nullptr;
}

struct Target {
  EffectParam* param = nullptr;
  EffectPartsBlock* parts = nullptr;
};

Target Find(uint64_t handle) {
  Target t;
  t.parts = SceneObjectGetPartsBlock(handle);
  // The parameters are fetched only when the object has a parts block. Callers test both pointers
  // before they use IntegerOf or FloatsOf, which do not check them.
  if (t.parts) t.param = SceneObjectGetParams(handle);
  return t;
}

float* FloatsOf(const Target& t, const FloatGroup& g) {
  uint8_t* base = g.block == Block::kParam ? reinterpret_cast<uint8_t*>(t.param) : reinterpret_cast<uint8_t*>(t.parts);
  return reinterpret_cast<float*>(base + g.offset);
}

// The integer fields.
int32_t* IntegerOf(const Target& t, int32_t id) {
  switch (id) {
    case 8: return &t.parts->blend;
    case 27: return &t.parts->fadeIn;
    case 33: return &t.parts->fadeOut;
    default: return nullptr;
  }
}

// Op 0 replaces, 1 sets and any other clears. With flags 6 and bits 3 the results are 3, 7 and 4.
uint32_t Apply(uint32_t flags, int32_t op, uint32_t bits) {
  return op == 0 ? bits : op == 1 ? flags | bits : flags & ~bits;
}

}  // namespace

// Component ids give 0 as unknown ids do: 22 returns 4, but 23 returns 0.
int32_t PartsParamVectorSize(int32_t id) {
  const FloatGroup* g = GroupOf(id);
  return g && g->first == id ? g->size : 0;
}

// The id decides which argument counts: integer for flags and integer fields, vector for a whole
// group, value for one component. Ids 3 and 7, which read the flags back, match no branch and
// change nothing.
void SetPartsParam(uint64_t handle, int32_t id, int32_t integer, const float* vector, float value) {
  const Target t = Find(handle);
  if (!t.parts || !t.param) return;
  const auto bits = uint32_t(integer);
  if (id >= 0 && id <= 2) {
    t.param->flags = Apply(t.param->flags, id, bits);
  } else if (id >= 4 && id <= 6) {
    t.parts->partsFlags = Apply(t.parts->partsFlags, id - 4, bits);
  } else if (id == 9) {
    // Kept apart from IntegerOf because the value is narrowed to 16 bits: 40000 is stored as
    // -25536.
    t.param->drawPriority = int16_t(integer);
  } else if (int32_t* field = IntegerOf(t, id)) {
    *field = integer;
  } else if (const FloatGroup* g = GroupOf(id)) {
    float* floats = FloatsOf(t, *g);
    if (id == g->first) {
      // A null vector leaves the field alone; otherwise it must hold at least size floats, 2 to 4
      // by group.
      if (vector) std::memcpy(floats, vector, sizeof(float) * size_t(g->size));
    } else {
      // The extra 1 skips the whole-vector id: 24 in group 22 writes floats[1].
      floats[id - g->first - 1] = value;
    }
  }
}

double GetPartsParam(uint64_t handle, int32_t id) {
  const Target t = Find(handle);
  if (!t.parts || !t.param) return 0.0;
  if (id == 3) return double(t.param->flags);
  if (id == 7) return double(t.parts->partsFlags);
  if (id == 9) return double(t.param->drawPriority);
  if (const int32_t* field = IntegerOf(t, id)) return double(*field);
  const FloatGroup* g = GroupOf(id);
  // A whole vector does not fit in one number, so its id reads as 0, just like an unknown id or a
  // missing object. Its components have to be read one by one.
  if (!g || id == g->first) return 0.0;
  return double(FloatsOf(t, *g)[id - g->first - 1]);
}
