/*
 * Builds the demo's figures (people, monsters and props) as small indexed meshes whose colours
 * come from a palette of sixteen slots. The shape methods of FigureBuilder append to one mesh
 * through Vertex and end each strip with Cut, so shapes can follow one another in any order. Each
 * look function writes its palette, then builds a root, an arm and a glow mesh with a separate
 * builder for each, and lets CommonParts fill in the quad and the face. The arm mesh is modelled
 * around its own origin, one unit up, so its heights read one less than the root's. DemoBodyLook
 * chooses among some of these looks by a model's name.
 */
#include "tools/demo_figures.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace tools {
namespace {

// The index that ends a strip. Indices are 16 bits wide, so a mesh may hold at most 65535 vertices
// (0 to 65534); one more would get this value and read as a cut.
constexpr uint16_t kCut = 0xFFFF;
constexpr float kPi = 3.14159265f;

FigureVec Add(FigureVec a, FigureVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
FigureVec Sub(FigureVec a, FigureVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
FigureVec Mul(FigureVec a, float k) { return {a.x * k, a.y * k, a.z * k}; }
FigureVec Cross(FigureVec a, FigureVec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero-length vector gives straight up instead of a division by zero, so callers get a unit
// vector even from two equal points.
FigureVec Unit(FigureVec a) {
  const float n = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return n > 0 ? Mul(a, 1.0f / n) : FigureVec{0, 1, 0};
}

}  // namespace

// The palette is read as a grid of 4 x 4 cells, and the result is the centre of the slot's cell,
// away from its neighbours' edges. Slot 6 is column 2, row 1, so (0.625, 0.375). Slots outside 0
// to 15 are clamped to the nearest end.
std::array<float, 2> PaletteUv(int slot) {
  const int s = slot < 0 ? 0 : slot > 15 ? 15 : slot;
  return {(float(s % 4) + 0.5f) / 4.0f, (float(s / 4) + 0.5f) / 4.0f};
}

// Appends one vertex and returns its index. With slotB at 0 or more the texture position slides
// from slot's cell to slotB's by `along`; a negative slotB means one flat colour. The slide
// crosses whatever cells lie between: halfway from slot 0 to slot 2 is the centre of slot 1, so
// blends belong between neighbours, such as 0 and 1 or, one row down, 0 and 4.
uint16_t FigureBuilder::Vertex(FigureVec p, FigureVec n, int slot, float along, int slotB) {
  std::array<float, 2> uv = PaletteUv(slot);
  if (slotB >= 0) {
    const std::array<float, 2> b = PaletteUv(slotB);
    uv[0] += (b[0] - uv[0]) * along;
    uv[1] += (b[1] - uv[1]) * along;
  }
  // Taken before the floats are appended, so the count so far is the new vertex's own index.
  const uint16_t index = uint16_t(mesh_.VertexCount());
  // Eight floats to a vertex: position, normal, texture position. Only the position is scaled; a
  // uniform scale leaves the normal's direction as it was.
  for (float f : {p.x * s_, p.y * s_, p.z * s_, n.x, n.y, n.z, uv[0], uv[1]}) mesh_.vertices.push_back(f);
  return index;
}

void FigureBuilder::Cut() { mesh_.indices.push_back(kCut); }

// `c` is the centre and `h` the half sizes, so a box reaches from c - h to c + h. The faces share
// no vertices, because each needs its own normal for a hard edge: 24 vertices and 30 indices, cuts
// included.
void FigureBuilder::Box(FigureVec c, FigureVec h, int slot) {
  // Each face a strip of four: its corners (-,-), (+,-), (-,+), (+,+) in
  // the face's two axes.
  const FigureVec axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float half[3] = {h.x, h.y, h.z};
  for (int a = 0; a < 3; ++a)
    for (float side : {-1.0f, 1.0f}) {
      // The two axes that span the face, taken in cyclic order: for the y face (a = 1), u is z and
      // v is x.
      const int u = (a + 1) % 3, v = (a + 2) % 3;
      const FigureVec n = Mul(axes[a], side);
      const FigureVec mid = Add(c, Mul(axes[a], side * half[a]));
      for (int k = 0; k < 4; ++k) {
        // Bit 0 of k picks the side along u and bit 1 the side along v, so k = 2 is the corner
        // (-,+).
        const float du = (k % 2 ? 1.0f : -1.0f) * half[u], dv = (k / 2 ? 1.0f : -1.0f) * half[v];
        mesh_.indices.push_back(Vertex(Add(mid, Add(Mul(axes[u], du), Mul(axes[v], dv))), n, slot));
      }
      Cut();
    }
}

// A cylinder or cone from `a` (radius ra) to `b` (radius rb). The side's colour runs from slotA at
// `a` to slotB at `b` when slotB is 0 or more.
void FigureBuilder::Tube(FigureVec a, FigureVec b, float ra, float rb, int sides, int slotA, int slotB) {
  const FigureVec axis = Unit(Sub(b, a));
  // The helper must not be parallel to the axis, or the cross product below would vanish. An
  // upright tube has axis.y = 1, so it takes x as its helper; a tube lying along x takes y.
  const FigureVec other = std::fabs(axis.y) < 0.9f ? FigureVec{0, 1, 0} : FigureVec{1, 0, 0};
  // e2 needs no Unit: the axis and e1 are already unit length and at right angles.
  const FigureVec e1 = Unit(Cross(axis, other)), e2 = Cross(axis, e1);
  const auto around = [&](int i) {
    // The remainder sends i = sides back to angle 0 exactly, so the strip's last pair lands on its
    // first without a rounding gap. Eight sides therefore give nine pairs.
    const float t = 2.0f * kPi * float(i % sides) / float(sides);
    return Add(Mul(e1, std::cos(t)), Mul(e2, std::sin(t)));
  };
  // The side: one strip around, each ring vertex on its radial normal.
  for (int i = 0; i <= sides; ++i) {
    const FigureVec r = around(i);
    mesh_.indices.push_back(Vertex(Add(a, Mul(r, ra)), r, slotA, 0.0f, slotB));
    mesh_.indices.push_back(Vertex(Add(b, Mul(r, rb)), r, slotA, 1.0f, slotB));
  }
  Cut();
  // The ends, each a fan of triangles.
  for (int end = 0; end < 2; ++end) {
    const float r = end ? rb : ra;
    // An end of radius 0 is a point and gets no cap; the wolf's ears and the lamp's cap are cones
    // made this way.
    if (r <= 0.0f) continue;
    const FigureVec centre = end ? b : a;
    // The axis runs from a to b, so the cap at `a` faces against it and the cap at `b` along it;
    // both point outwards.
    const FigureVec n = end ? axis : Mul(axis, -1.0f);
    const int slot = end ? slotB : slotA;
    const uint16_t mid = Vertex(centre, n, slot);
    std::vector<uint16_t> rim;
    // The cap has rim vertices of its own, since the side's vertices at the same places carry
    // radial normals.
    for (int i = 0; i < sides; ++i) rim.push_back(Vertex(Add(centre, Mul(around(i), r)), n, slot));
    for (int i = 0; i < sides; ++i) {
      // Each triangle is a strip of three. The remainder closes the fan: with 8 sides the last one
      // is mid, rim 7, rim 0.
      mesh_.indices.insert(mesh_.indices.end(), {mid, rim[size_t(i)], rim[size_t((i + 1) % sides)]});
      Cut();
    }
  }
}

// An ellipsoid built as `rings` bands from the bottom pole to the top, each band one strip of
// sides + 1 pairs. The bands repeat their shared vertices, so 8 rings of 12 sides make 8 x 13 x 2
// = 208. The radii must not be 0, as the normal divides by them.
void FigureBuilder::Ball(FigureVec c, FigureVec radii, int rings, int sides, int slot) {
  const auto point = [&](int ring, int i, FigureVec* n) {
    // Ring 0 is the bottom pole (-90 degrees) and ring `rings` the top; with 8 rings, ring 4 is
    // the equator. At the poles the circle shrinks to a point and the triangles there lose one
    // side.
    const float lat = kPi * float(ring) / float(rings) - 0.5f * kPi;
    const float lon = 2.0f * kPi * float(i % sides) / float(sides);
    // The direction on a unit sphere. The position multiplies it by the radii but the normal
    // divides by them, which is what keeps the normal square to a flattened surface: a low, wide
    // ball's normals lean more towards up.
    const FigureVec dir{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
    *n = Unit({dir.x / radii.x, dir.y / radii.y, dir.z / radii.z});
    return Add(c, FigureVec{dir.x * radii.x, dir.y * radii.y, dir.z * radii.z});
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int i = 0; i <= sides; ++i)
      for (int k = 0; k < 2; ++k) {
        FigureVec n;
        const FigureVec p = point(ring + k, i, &n);
        mesh_.indices.push_back(Vertex(p, n, slot));
      }
    Cut();
  }
}

// A flat fan in the horizontal plane at c.y, with every normal pointing up.
void FigureBuilder::Disc(FigureVec c, float radius, int sides, int slot) {
  const FigureVec up{0, 1, 0};
  const uint16_t mid = Vertex(c, up, slot);
  std::vector<uint16_t> rim;
  for (int i = 0; i < sides; ++i) {
    const float t = 2.0f * kPi * float(i) / float(sides);
    rim.push_back(Vertex(Add(c, FigureVec{radius * std::cos(t), 0, radius * std::sin(t)}), up, slot));
  }
  for (int i = 0; i < sides; ++i) {
    mesh_.indices.insert(mesh_.indices.end(), {mid, rim[size_t(i)], rim[size_t((i + 1) % sides)]});
    Cut();
  }
}

namespace {

using Rgb = std::array<uint8_t, 3>;

// The palette from red, green, blue colours, stored blue first.
std::array<Rgb, 16> Palette(const std::array<Rgb, 16>& rgb) {
  std::array<Rgb, 16> out{};
  // The leader's tunic {40, 80, 170} becomes {170, 80, 40}. Shades must be worked out before this
  // swap, as the callers do.
  for (size_t i = 0; i < 16; ++i) out[i] = {rgb[i][2], rgb[i][1], rgb[i][0]};
  return out;
}

// A person's palette slots: 0-1 tunic (lit, shaded), 2-3 trousers, 4-5
// skin, 6-7 hair, 8 boots, 9 belt, 10 trim, 11 steel, 12 eyes, 13
// shadow, 14 wood, 15 gem.
enum Slot {
  // The values are positions in PersonPalette's list, so the two must keep the same order. The
  // other figures number their slots by their own palettes.
  kTunic,
  kTunic2,
  kLegs,
  kLegs2,
  kSkin,
  kSkin2,
  kHair,
  kHair2,
  kBoot,
  kBelt,
  kTrim,
  kSteel,
  kEye,
  // Shadow draws with this slot for figures other than people too, so their palettes also keep the
  // shadow colour at index 13.
  kShade,
  kWood,
  kGem
};

struct Clothes {
  // The role table in DemoPersonLook fills these by position; changing their order would swap the
  // colours.
  Rgb tunic, legs, hair, trim;
};

// Whole-number arithmetic that rounds down: 65 percent of 170 is 110. A percent up to 100 keeps
// the result within a byte.
Rgb Darker(Rgb c, int percent) {
  return {uint8_t(c[0] * percent / 100), uint8_t(c[1] * percent / 100), uint8_t(c[2] * percent / 100)};
}

std::array<Rgb, 16> PersonPalette(const Clothes& c) {
  const Rgb skin{232, 190, 150};
  return Palette({c.tunic, Darker(c.tunic, 65), c.legs, Darker(c.legs, 65), skin, Darker(skin, 80), c.hair,
                  Darker(c.hair, 70), Rgb{50, 50, 60}, Rgb{110, 80, 40}, c.trim, Rgb{200, 205, 215}, Rgb{30, 25, 25},
                  Rgb{20, 20, 24}, Rgb{120, 80, 45}, Rgb{90, 200, 240}});
}

// The quad and the face kept small inside a body: the quad as a cloth
// panel `z` in front of the hips (its top shared with the arm), the face
// at the arm.
void CommonParts(DemoModelLook* look, float width, float bottom, float top, float z, int slot) {
  // The corners run bottom left, bottom right, top left, top right, the same strip order as a
  // box's face.
  look->quad = {{{-width, bottom, z}, {width, bottom, z}, {-width, top, z}, {width, top, z}}};
  look->quadSlot = slot;
  look->faceSlot = slot;
  look->faceScale = 0.2f;
}

// A soft round shadow on the ground (the blended part).
FigureMesh Shadow(float scale, float radius) {
  // The disc lies at 0.02 rather than 0, so it does not share a plane with a floor at height 0 and
  // flicker against it.
  FigureBuilder g(scale);
  g.Disc({0, 0.02f, 0}, radius, 16, kShade);
  return g.Take();
}

}  // namespace

// The figure faces -z, stands on y = 0 and is mirrored about x = 0.
DemoModelLook DemoPersonLook(DemoRole role, float scale) {
  Clothes c;
  // A new role needs a case here and a name at the matching place in kNames, which is indexed by
  // the role's number.
  switch (role) {
    case DemoRole::kLeader: c = {{40, 80, 170}, {110, 75, 35}, {120, 70, 30}, {220, 180, 60}}; break;
    case DemoRole::kFollower1: c = {{170, 40, 50}, {80, 70, 60}, {30, 25, 25}, {230, 230, 220}}; break;
    case DemoRole::kFollower2: c = {{50, 130, 70}, {110, 90, 60}, {220, 190, 110}, {200, 160, 60}}; break;
    case DemoRole::kPerson1: c = {{150, 110, 70}, {90, 75, 55}, {80, 55, 35}, {190, 170, 130}}; break;
    case DemoRole::kPerson2: c = {{120, 60, 130}, {70, 60, 70}, {160, 160, 165}, {210, 190, 220}}; break;
    case DemoRole::kPerson3: c = {{200, 170, 60}, {60, 90, 120}, {150, 60, 30}, {240, 230, 200}}; break;
    case DemoRole::kShopkeeper: c = {{90, 110, 120}, {70, 60, 50}, {60, 40, 30}, {245, 240, 225}}; break;
  }
  static const char* const kNames[7] = {"DEMO_TEX_LEADER",  "DEMO_TEX_FOLLOW1", "DEMO_TEX_FOLLOW2", "DEMO_TEX_PERSON1",
                                        "DEMO_TEX_PERSON2", "DEMO_TEX_PERSON3", "DEMO_TEX_SHOP"};
  DemoModelLook look;
  look.texture = kNames[int(role)];
  look.palette = PersonPalette(c);
  FigureBuilder r(scale);
  for (float x : {-0.13f, 0.13f}) {
    r.Tube({x, 0.1f, 0}, {x, 0.98f, 0}, 0.09f, 0.11f, 8, kLegs2, kLegs);                 // legs
    r.Box({x, 0.08f, -0.03f}, {0.09f, 0.08f, 0.15f}, kBoot);                             // boots
    r.Ball({1.85f * x, 1.55f, 0}, {0.1f, 0.1f, 0.1f}, 5, 8, kTunic);                     // shoulders
    r.Tube({1.85f * x, 1.55f, 0}, {2.1f * x, 1.22f, -0.04f}, 0.075f, 0.07f, 8, kTunic);  // upper arms
    // The forearm starts where the upper arm ends, and its colour passes from sleeve to skin;
    // those two slots are neighbours in the palette grid.
    r.Tube({2.1f * x, 1.22f, -0.04f}, {x, 1.04f, -0.28f}, 0.068f, 0.06f, 8, kTunic, kSkin);
  }
  r.Box({0, 1.0f, 0}, {0.25f, 0.1f, 0.15f}, kLegs);                        // hips
  r.Tube({0, 0.95f, 0}, {0, 1.6f, 0}, 0.23f, 0.28f, 10, kTunic2, kTunic);  // body
  // The radius only just clears the body, which widens from about 0.236 to 0.242 over the belt's
  // height; a smaller belt would sink into it.
  r.Tube({0, 1.03f, 0}, {0, 1.11f, 0}, 0.245f, 0.245f, 10, kBelt);         // belt
  r.Tube({0, 1.6f, 0}, {0, 1.7f, 0}, 0.08f, 0.08f, 8, kSkin2);             // neck
  r.Tube({0, 1.58f, 0}, {0, 1.62f, 0}, 0.27f, 0.2f, 10, kTrim);            // collar
  r.Ball({0, 1.83f, 0}, {0.16f, 0.19f, 0.17f}, 8, 12, kSkin);              // head
  // Wider than the head but set up and back: its front reaches z = -0.14 and the head's -0.17,
  // which leaves the face free.
  r.Ball({0, 1.89f, 0.04f}, {0.175f, 0.16f, 0.18f}, 6, 12, kHair);         // hair
  for (float x : {-0.06f, 0.06f}) r.Box({x, 1.84f, -0.16f}, {0.022f, 0.026f, 0.012f}, kEye);
  if (role == DemoRole::kShopkeeper) r.Box({0, 1.2f, -0.24f}, {0.2f, 0.3f, 0.02f}, kTrim);  // apron
  look.root = r.Take();

  FigureBuilder a(scale);  // on the arm, one unit up: the hands and what they hold
  // Height 0.03 on the arm is 1.03 on the body, where the forearms end at 1.04.
  for (float x : {-0.12f, 0.12f}) a.Ball({x, 0.03f, -0.3f}, {0.06f, 0.06f, 0.06f}, 5, 8, kSkin);
  if (role == DemoRole::kLeader) {  // a sword standing up from the hands
    a.Box({0, 0.12f, -0.3f}, {0.14f, 0.025f, 0.035f}, kTrim);
    // The blade spans 0.14 to 1.5 on the arm, starting just inside the guard, whose top is at
    // 0.145.
    a.Box({0, 0.82f, -0.3f}, {0.035f, 0.68f, 0.01f}, kSteel);
  } else if (role == DemoRole::kFollower1 || role == DemoRole::kFollower2) {  // a staff with a gem
    a.Tube({0, -0.7f, -0.3f}, {0, 0.95f, -0.3f}, 0.03f, 0.03f, 6, kWood);
    a.Ball({0, 1.0f, -0.3f}, {0.08f, 0.08f, 0.08f}, 5, 8, kGem);
  }
  look.arm = a.Take();
  look.glow = Shadow(scale, 0.45f);
  // The panel's top at 1.0 is the arm's height, and z = -0.16 puts it just in front of the hips,
  // whose front is at -0.15.
  CommonParts(&look, 0.12f, 0.8f, 1.0f, -0.16f, kTunic2);
  return look;
}

DemoModelLook DemoWolfLook(float scale) {
  DemoModelLook look;
  look.texture = "DEMO_TEX_WOLF";
  const Rgb fur{120, 120, 125};
  look.palette = Palette({fur, Darker(fur, 60), Rgb{200, 195, 185}, Darker(fur, 80), Rgb{40, 35, 35}, Rgb{230, 200, 60},
                          Rgb{170, 90, 90}, fur, fur, fur, fur, fur, fur, Rgb{20, 20, 24}, fur, fur});
  FigureBuilder r(scale);
  r.Ball({0, 0.75f, 0.1f}, {0.28f, 0.27f, 0.62f}, 8, 12, 0);  // body
  r.Ball({0, 0.8f, -0.35f}, {0.27f, 0.3f, 0.3f}, 8, 12, 2);   // chest
  for (float x : {-0.15f, 0.15f})
    for (float z : {-0.4f, 0.5f}) {
      r.Tube({x, 0.72f, z}, {x, 0.06f, z - 0.02f}, 0.075f, 0.05f, 8, 0, 1);  // legs
      r.Ball({x, 0.05f, z - 0.05f}, {0.065f, 0.05f, 0.09f}, 4, 8, 1);        // paws
    }
  r.Tube({0, 0.85f, 0.65f}, {0, 0.5f, 1.05f}, 0.08f, 0.02f, 8, 0, 1);  // tail
  look.root = r.Take();
  FigureBuilder a(scale);                                              // the head, at the arm one unit up
  a.Tube({0, -0.1f, -0.45f}, {0, 0.02f, -0.68f}, 0.15f, 0.14f, 8, 0);  // neck
  a.Ball({0, 0.05f, -0.75f}, {0.17f, 0.16f, 0.19f}, 6, 10, 0);         // head
  a.Tube({0, 0.0f, -0.85f}, {0, -0.04f, -1.12f}, 0.09f, 0.05f, 8, 3);  // snout
  a.Ball({0, -0.02f, -1.13f}, {0.035f, 0.03f, 0.03f}, 4, 6, 4);        // nose
  for (float x : {-0.08f, 0.08f}) {
    // Multiplying x by 1.3 spreads the tips outwards on both sides, from 0.08 to 0.104.
    a.Tube({x, 0.15f, -0.72f}, {1.3f * x, 0.32f, -0.7f}, 0.055f, 0.0f, 6, 0, 1);  // ears
    a.Ball({x, 0.09f, -0.9f}, {0.025f, 0.02f, 0.02f}, 4, 6, 5);                   // eyes
  }
  look.arm = a.Take();
  look.glow = Shadow(scale, 0.6f);
  CommonParts(&look, 0.1f, 0.7f, 0.95f, 0.1f, 0);
  return look;
}

DemoModelLook DemoSlimeLook(float scale) {
  DemoModelLook look;
  look.texture = "DEMO_TEX_SLIME";
  const Rgb jelly{70, 180, 90};
  look.palette = Palette({jelly, Darker(jelly, 60), Rgb{200, 250, 210}, Rgb{20, 30, 25}, jelly, jelly, jelly, jelly,
                          jelly, jelly, jelly, jelly, jelly, Rgb{20, 20, 24}, jelly, jelly});
  FigureBuilder r(scale);
  r.Ball({0, 0.5f, 0}, {0.75f, 0.5f, 0.7f}, 10, 16, 0);          // the blob
  r.Ball({0, 0.95f, 0}, {0.3f, 0.22f, 0.3f}, 6, 12, 0);          // its top
  r.Ball({-0.3f, 0.8f, -0.35f}, {0.1f, 0.06f, 0.05f}, 4, 8, 2);  // shine
  look.root = r.Take();
  FigureBuilder a(scale);  // the eyes, at the arm one unit up
  // On the body these centres are at height 0.75, almost exactly on the blob's surface, so about
  // half of each eye stands out.
  for (float x : {-0.2f, 0.2f}) a.Ball({x, -0.25f, -0.58f}, {0.08f, 0.11f, 0.05f}, 5, 8, 3);
  look.arm = a.Take();
  look.glow = Shadow(scale, 0.8f);
  CommonParts(&look, 0.2f, 0.3f, 0.9f, 0.0f, 0);
  return look;
}

DemoModelLook DemoGolemLook(float scale) {
  DemoModelLook look;
  look.texture = "DEMO_TEX_GOLEM";
  const Rgb stone{140, 130, 115};
  look.palette = Palette({stone, Darker(stone, 60), Rgb{90, 140, 70}, Rgb{255, 150, 40}, stone, stone, stone, stone,
                          stone, stone, stone, stone, stone, Rgb{20, 20, 24}, stone, stone});
  FigureBuilder r(scale);
  for (float x : {-0.25f, 0.25f}) {
    r.Box({x, 0.35f, 0}, {0.15f, 0.35f, 0.17f}, 1);             // legs
    r.Box({1.9f * x, 1.3f, -0.05f}, {0.15f, 0.3f, 0.16f}, 0);   // upper arms
    r.Box({2.0f * x, 0.8f, -0.12f}, {0.17f, 0.22f, 0.18f}, 1);  // fists
  }
  r.Box({0, 1.15f, 0}, {0.42f, 0.45f, 0.3f}, 0);          // body
  // Only 0.01 thick either way, the slab starts at the body's front face (z = -0.3) and stands
  // 0.02 out from it.
  r.Box({0.1f, 1.45f, -0.31f}, {0.2f, 0.12f, 0.01f}, 2);  // moss
  look.root = r.Take();
  FigureBuilder a(scale);  // the head on the arm, one unit up
  // The head's underside is at 0.6 on the arm, 1.6 on the body, which is exactly the body's top;
  // changing either size opens a gap or an overlap.
  a.Box({0, 0.78f, -0.05f}, {0.2f, 0.18f, 0.2f}, 0);
  for (float x : {-0.08f, 0.08f}) a.Box({x, 0.8f, -0.26f}, {0.04f, 0.03f, 0.01f}, 3);
  look.arm = a.Take();
  look.glow = Shadow(scale, 0.7f);
  CommonParts(&look, 0.2f, 0.75f, 1.0f, 0.0f, 1);
  return look;
}

DemoModelLook DemoChestLook(float scale) {
  DemoModelLook look;
  look.texture = "DEMO_TEX_CHEST";
  const Rgb wood{135, 85, 45};
  look.palette = Palette({wood, Darker(wood, 65), Rgb{70, 70, 75}, Rgb{230, 190, 70}, wood, wood, wood, wood, wood,
                          wood, wood, wood, wood, Rgb{20, 20, 24}, wood, wood});
  FigureBuilder r(scale);
  r.Box({0, 0.45f, 0}, {0.6f, 0.45f, 0.4f}, 0);                                    // the chest
  // The bands are 0.01 larger than the chest in height and depth, or their faces would coincide
  // with the wood's.
  for (float x : {-0.42f, 0.42f}) r.Box({x, 0.45f, 0}, {0.05f, 0.46f, 0.41f}, 2);  // iron bands
  r.Box({0, 0.02f, 0}, {0.62f, 0.03f, 0.42f}, 1);                                  // foot
  look.root = r.Take();
  FigureBuilder a(scale);  // the lid, on the arm at the chest's top
  a.Box({0, -0.03f, 0}, {0.62f, 0.08f, 0.42f}, 1);
  a.Tube({-0.62f, 0.02f, 0}, {0.62f, 0.02f, 0}, 0.38f, 0.38f, 12, 0);
  // The lid's bands keep the same x as the chest's, so they line up, and their radius is 0.01
  // above the lid's.
  for (float x : {-0.42f, 0.42f}) a.Tube({x - 0.05f, 0.02f, 0}, {x + 0.05f, 0.02f, 0}, 0.39f, 0.39f, 12, 2);
  a.Box({0, -0.1f, -0.42f}, {0.07f, 0.09f, 0.02f}, 3);  // the lock
  look.arm = a.Take();
  look.glow = Shadow(scale, 0.75f);
  CommonParts(&look, 0.3f, 0.2f, 0.8f, 0.0f, 0);
  return look;
}

DemoModelLook DemoLampLook(float scale) {
  DemoModelLook look;
  look.texture = "DEMO_TEX_LAMP";
  const Rgb iron{45, 45, 50};
  look.palette = Palette({iron, Darker(iron, 60), Rgb{255, 220, 120}, Rgb{255, 245, 200}, iron, iron, iron, iron, iron,
                          iron, iron, iron, iron, Rgb{20, 20, 24}, iron, iron});
  FigureBuilder r(scale);
  r.Tube({0, 0, 0}, {0, 0.18f, 0}, 0.16f, 0.12f, 8, 1, 0);  // foot
  r.Tube({0, 0.18f, 0}, {0, 1.6f, 0}, 0.05f, 0.04f, 8, 0);  // post
  r.Box({0, 1.78f, 0}, {0.14f, 0.17f, 0.14f}, 2);           // lantern glass
  for (float x : {-0.14f, 0.14f})
    for (float z : {-0.14f, 0.14f}) r.Box({x, 1.78f, z}, {0.018f, 0.18f, 0.018f}, 0);
  r.Tube({0, 1.95f, 0}, {0, 2.1f, 0}, 0.2f, 0.0f, 8, 0);  // cap
  r.Box({0, 1.6f, 0}, {0.17f, 0.02f, 0.17f}, 0);
  look.root = r.Take();
  FigureBuilder a(scale);  // the flame, at the arm one unit up
  // Height 0.78 on the arm is 1.78, the centre of the lantern.
  a.Ball({0, 0.78f, 0}, {0.05f, 0.09f, 0.05f}, 4, 6, 3);
  look.arm = a.Take();
  look.glow = Shadow(scale, 0.3f);
  CommonParts(&look, 0.02f, 0.5f, 1.0f, 0.0f, 0);
  return look;
}

DemoModelLook DemoWindmillLook(float scale) {
  DemoModelLook look;
  look.texture = kDemoWindmillTexture;
  const Rgb wall{225, 215, 190};
  look.palette = Palette({wall, Darker(wall, 70), Rgb{150, 60, 45}, Rgb{120, 80, 45}, Rgb{240, 235, 225}, wall, wall,
                          wall, wall, wall, wall, wall, wall, Rgb{20, 20, 24}, wall, wall});
  FigureBuilder r(scale);
  r.Tube({0, 0, 0.2f}, {0, 0.85f, 0.2f}, 0.3f, 0.22f, 10, 1, 0);  // tower
  r.Tube({0, 0.85f, 0.2f}, {0, 1.2f, 0.2f}, 0.27f, 0.0f, 10, 2);  // roof
  r.Box({0, 0.15f, -0.08f}, {0.08f, 0.15f, 0.02f}, 3);            // door
  look.root = r.Take();
  FigureBuilder a(scale);  // the sails, turning about the hub one unit up
  // The hub and sails are laid out around the arm's origin, so a turn about z spins them in place.
  a.Tube({0, 0, 0.0f}, {0, 0, -0.12f}, 0.06f, 0.06f, 8, 3);
  for (int i = 0; i < 4; ++i) {
    const float t = 0.5f * kPi * float(i);
    const float cx = 0.45f * std::cos(t), cy = 0.45f * std::sin(t);
    // Even sails lie along x and odd ones along y, so the long half size changes axis with them.
    // Sail 1 is centred at (0, 0.45) and spans 0.05 to 0.85, its inner end hidden under the hub's
    // radius of 0.06.
    a.Box({cx, cy, -0.1f}, {i % 2 ? 0.07f : 0.4f, i % 2 ? 0.4f : 0.07f, 0.01f}, 4);
  }
  look.arm = a.Take();
  look.glow = Shadow(scale, 0.4f);
  CommonParts(&look, 0.1f, 0.2f, 0.8f, 0.2f, 0);
  return look;
}

DemoModelLook DemoGateLook(float scale) {
  DemoModelLook look;
  look.texture = "DEMO_TEX_GATE";
  const Rgb stone{165, 155, 140};
  look.palette = Palette({stone, Darker(stone, 65), Rgb{120, 80, 45}, Rgb{150, 60, 45}, Rgb{210, 170, 60}, stone, stone,
                          stone, stone, stone, stone, stone, stone, Rgb{20, 20, 24}, stone, stone});
  FigureBuilder r(scale);
  for (float x : {-1.3f, 1.3f}) {
    r.Box({x, 0.08f, 0}, {0.2f, 0.08f, 0.2f}, 1);                 // plinths
    r.Tube({x, 0.16f, 0}, {x, 1.95f, 0}, 0.12f, 0.1f, 10, 1, 0);  // pillars
    r.Box({x, 1.98f, 0}, {0.17f, 0.04f, 0.17f}, 1);               // capitals
  }
  r.Box({0, 2.08f, 0}, {1.55f, 0.07f, 0.2f}, 0);  // lintel
  r.Box({0, 2.2f, 0}, {1.35f, 0.05f, 0.16f}, 3);  // its red cap
  look.root = r.Take();
  FigureBuilder a(scale);  // a bell hanging from the lintel, on the arm one unit up
  a.Tube({0, 1.0f, 0}, {0, 0.85f, 0}, 0.01f, 0.01f, 4, 2);
  // The radius grows from 0.05 at the top to 0.14 at the mouth, giving the bell its flare.
  a.Tube({0, 0.85f, 0}, {0, 0.65f, 0}, 0.05f, 0.14f, 10, 4);
  look.arm = a.Take();
  FigureBuilder g(scale);  // the pillars' shadows
  // Two discs, one under each pillar, instead of Shadow's single one at the centre, which would
  // fall in the open gateway.
  for (float x : {-1.3f, 1.3f}) g.Disc({x, 0.02f, 0}, 0.3f, 12, 13);
  look.glow = g.Take();
  CommonParts(&look, 0.05f, 0.3f, 1.0f, 0.0f, 0);
  return look;
}

// The tests run in order and the first match wins. The monster words count anywhere in the name,
// the party prefixes only at its start, so "MIV_C01" is the first follower and not a townsperson.
// Names that match nothing, the empty one included, get the slime.
DemoModelLook DemoBodyLook(const std::string& name, float scale) {
  if (name.find("WOLF") != std::string::npos) return DemoWolfLook(scale);
  if (name.find("GOLEM") != std::string::npos) return DemoGolemLook(scale);
  if (name.find("SLIME") != std::string::npos) return DemoSlimeLook(scale);
  // Paired by position with kRoles below; an added prefix needs its role there and a larger loop
  // bound.
  static const char* const kParty[3] = {"BOK_", "MIV_", "DUL_"};
  static const DemoRole kRoles[3] = {DemoRole::kLeader, DemoRole::kFollower1, DemoRole::kFollower2};
  for (size_t i = 0; i < 3; ++i)
    if (name.rfind(kParty[i], 0) == 0) return DemoPersonLook(kRoles[i], scale);
  if (name.find("_C0") != std::string::npos) return DemoPersonLook(DemoRole::kPerson1, scale);
  return DemoSlimeLook(scale);
}

}  // namespace tools
