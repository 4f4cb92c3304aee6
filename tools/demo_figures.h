// The demo's figures and props: small solids (boxes, tubes and cones,
// balls) with normals and texture coordinates, put together into a model's
// parts on the demo skeleton's two bones (root and arm), coloured from a
// 4 x 4 painted palette texture: a person in the clothes of a role, a wolf,
// a slime and a golem, a treasure chest, a lamp post, a windmill and a
// village gate.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tools {

// A plain mesh's vertices (position, normal, texture coordinates: eight
// floats each) and its triangle strip, the solids parted by 0xFFFF.
struct FigureMesh {
  std::vector<float> vertices;
  std::vector<uint16_t> indices;
  size_t VertexCount() const { return vertices.size() / 8; }
};

struct FigureVec {
  float x = 0, y = 0, z = 0;
};

// Builds a mesh from solids given in units of `scale`; each solid takes
// the colour of palette texel `slot` (0-15, row by row), sampled at the
// texel's centre, and a tube may run from one texel to the next along its
// length (a painted shade).
class FigureBuilder {
 public:
  explicit FigureBuilder(float scale) : s_(scale) {}
  // A box about `centre` with half extents `half`.
  void Box(FigureVec centre, FigureVec half, int slot);
  // A tube from `a` (radius ra) to `b` (radius rb) with `sides` sides and
  // both ends closed; rb 0 makes a cone. Shaded from slot `slotA` at a to
  // `slotB` at b.
  void Tube(FigureVec a, FigureVec b, float ra, float rb, int sides, int slotA, int slotB);
  void Tube(FigureVec a, FigureVec b, float ra, float rb, int sides, int slot) {
    Tube(a, b, ra, rb, sides, slot, slot);
  }
  // An ellipsoid about `centre` with radii `radii`.
  void Ball(FigureVec centre, FigureVec radii, int rings, int sides, int slot);
  // A flat disc lying `y` above the ground, facing up.
  void Disc(FigureVec centre, float radius, int sides, int slot);
  FigureMesh Take() { return std::move(mesh_); }

 private:
  uint16_t Vertex(FigureVec p, FigureVec n, int slot, float along = 0.0f, int slotB = -1);
  void Cut();
  float s_;
  FigureMesh mesh_;
};

// The texture coordinates of a palette texel's centre.
std::array<float, 2> PaletteUv(int slot);

// What a demo model looks like: its painted 4 x 4 palette (blue, green,
// red bytes, row by row), its opaque parts on the root and on the arm, the
// blended part in place of the glow (a soft shadow or a halo), where the
// skinned quad's four corners stand (bottom two on the root, top two
// shared with the arm, in units) and its texel, and how large the morphed
// face is against the plain model (it sits inside the figure).
struct DemoModelLook {
  std::string texture;  // the palette's name, one per look
  std::array<std::array<uint8_t, 3>, 16> palette{};
  FigureMesh root, arm, glow;
  std::array<std::array<float, 3>, 4> quad{};
  int quadSlot = 0;
  int faceSlot = 0;
  float faceScale = 0.2f;
};

// The roles a person of the demo dresses for.
enum class DemoRole { kLeader, kFollower1, kFollower2, kPerson1, kPerson2, kPerson3, kShopkeeper };
constexpr const char* kDemoWindmillTexture = "DEMO_TEX_MILL";
// A person two units tall (shoulders, hands and held thing at the arm,
// one unit up), facing -z; the leader carries a sword along the arm.
DemoModelLook DemoPersonLook(DemoRole role, float scale);
// The enemies: a wolf on four legs, its head on the arm; a green slime;
// a stone golem, its head on the arm.
DemoModelLook DemoWolfLook(float scale);
DemoModelLook DemoSlimeLook(float scale);
DemoModelLook DemoGolemLook(float scale);
// A wooden treasure chest, its lid on the arm.
DemoModelLook DemoChestLook(float scale);
// An iron lamp post with a glowing lantern.
DemoModelLook DemoLampLook(float scale);
// A small windmill, its sails on the arm.
DemoModelLook DemoWindmillLook(float scale);
// A stone gate two units high and wide enough to walk under, a bell
// hanging from it on the arm.
DemoModelLook DemoGateLook(float scale);
// The look of a battle body by its model name: the enemies by kind
// ("WOLF", "GOLEM", else a slime), the party members by their place in
// the party.
DemoModelLook DemoBodyLook(const std::string& name, float scale);

}  // namespace tools
