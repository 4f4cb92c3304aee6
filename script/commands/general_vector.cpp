// 3-vector and 4x4-matrix commands. Vectors are 3 floats, matrices 16 floats
// row-major with the translation in row 3.
//
// Data inside a DREMA program image is big-endian: where a command says so,
// an input lying in an image is read word-swapped, and a result whose
// destination lies in an image is stored big-endian. Inputs are never
// changed (an input that is also the destination ends holding the result).
// Every input must be readable and the destination writable in memory the
// caller knows; otherwise the command writes nothing.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "engine/math.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/commands/general_commands.h"

namespace script::commands {
namespace {

// How an address is read and written.
enum class Order { Stored, ImageSwap };

void SwapWords(float* v, int words) {
  for (int i = 0; i < words; ++i) {
    uint32_t w;
    std::memcpy(&w, v + i, 4);
    w = base::LoadU32BE(&w);
    std::memcpy(v + i, &w, 4);
  }
}

template <int kWords>
bool Load(const ScriptCall* c, uint64_t address, float* out, Order order) {
  return LoadWords<kWords>(c, address, out, order == Order::ImageSwap);
}

template <int kWords>
bool Store(const ScriptCall* c, uint64_t address, const float* in) {
  return StoreWords<kWords>(c, address, in);
}

bool LoadVec(const ScriptCall* c, uint64_t a, Vec3* v, Order order = Order::ImageSwap) {
  return Load<3>(c, a, &v->x, order);
}
bool LoadMtx(const ScriptCall* c, uint64_t a, Matrix4* m, Order order = Order::ImageSwap) {
  return Load<16>(c, a, &m->m[0][0], order);
}
void StoreVec(const ScriptCall* c, uint64_t a, const Vec3& v) { Store<3>(c, a, &v.x); }
void StoreMtx(const ScriptCall* c, uint64_t a, const Matrix4& m) { Store<16>(c, a, &m.m[0][0]); }

// The destination of a result, when the result may be written in its place:
// own data stored as it is (a CScript's), aligned for T. The store is noted
// first. Null otherwise: the result goes through StoreOwnWords.
template <typename T>
T* InPlace(const ScriptCall* c, OwnData own, uint64_t address) {
  if (own != OwnData::kScript || address % alignof(T) != 0) return nullptr;
  c->script->NoteStore(reinterpret_cast<const uint8_t*>(address), sizeof(T));
  return reinterpret_cast<T*>(address);
}

// Matrix builders: a0 the destination; the result is a0 as passed.
template <typename Build>
uint64_t BuildInto(ScriptCall* c, Build build) {
  Matrix4 m;
  build(&m);
  StoreMtx(c, PointerArg(c, 0), m);
  return Arg(c, 0);
}

uint64_t RotationX(ScriptCall* c) {
  return BuildInto(c, [&](Matrix4* m) { MtxRotationX(m, FloatArg(c, 1)); });
}
uint64_t RotationY(ScriptCall* c) {
  return BuildInto(c, [&](Matrix4* m) { MtxRotationY(m, FloatArg(c, 1)); });
}
uint64_t RotationZ(ScriptCall* c) {
  return BuildInto(c, [&](Matrix4* m) { MtxRotationZ(m, FloatArg(c, 1)); });
}
uint64_t Scaling(ScriptCall* c) {
  return BuildInto(c, [&](Matrix4* m) { MtxScaling(m, FloatArg(c, 1), FloatArg(c, 2), FloatArg(c, 3)); });
}
uint64_t Translation(ScriptCall* c) {
  return BuildInto(c, [&](Matrix4* m) { MtxTranslation(m, FloatArg(c, 1), FloatArg(c, 2), FloatArg(c, 3)); });
}
uint64_t Identity(ScriptCall* c) {
  return BuildInto(c, [](Matrix4* m) { MtxIdentity(m); });
}

// Both operands go through the ring (A first); the product is copy of B x
// copy of A. Operands not all in own data: a test each.
[[gnu::noinline]] uint64_t MultiplyElsewhere(ScriptCall* c, uint64_t pd, uint64_t pa, uint64_t pb) {
  const uint8_t* ra = Readable(c, pa, 64);
  const uint8_t* rb = ra != nullptr ? Readable(c, pb, 64) : nullptr;
  if (rb != nullptr) {
    Matrix4* ca = TakeTempMatrix();
    CopyWords<16>(c, pa, ra, &ca->m[0][0]);
    Matrix4* cb = TakeTempMatrix();
    CopyWords<16>(c, pb, rb, &cb->m[0][0]);
    Matrix4 out;
    MtxMultiply(&out, cb, ca);
    StoreMtx(c, pd, out);
  }
  return Arg(c, 0);
}

// The result of a command whose pointers all lie in own data: a0 as passed
// (a CScript's pointer arguments are its slots as they are).
uint64_t OwnResult(const ScriptCall* c, OwnData own, uint64_t pd) { return own == OwnData::kScript ? pd : Arg(c, 0); }

uint64_t Multiply(ScriptCall* c) {
  uint64_t p[3];
  PointerArgs(c, p);
  const uint64_t pd = p[0], pa = p[1], pb = p[2];
  const OwnData own = FindOwnData(c, {{pd, 64}, {pa, 64}, {pb, 64}});
  if (own == OwnData::kElsewhere) return MultiplyElsewhere(c, pd, pa, pb);
  Matrix4* ca = TakeTempMatrix();
  ReadOwnWords<16>(own, pa, &ca->m[0][0]);
  Matrix4* cb = TakeTempMatrix();
  ReadOwnWords<16>(own, pb, &cb->m[0][0]);
  if (Matrix4* to = InPlace<Matrix4>(c, own, pd)) {
    MtxMultiply(to, cb, ca);  // the operands are the ring's copies
  } else {
    Matrix4 out;
    MtxMultiply(&out, cb, ca);
    StoreOwnWords<16>(c, own, pd, &out.m[0][0]);
  }
  return OwnResult(c, own, pd);
}

uint64_t Transpose(ScriptCall* c) {
  const uint64_t pm = PointerArg(c, 1);
  if (Readable(c, pm, 64) != nullptr) {
    Matrix4* m = TakeTempMatrix();
    LoadMtx(c, pm, m);
    Matrix4 out;
    MtxTranspose(&out, m);
    StoreMtx(c, PointerArg(c, 0), out);
  }
  return Arg(c, 0);
}

// The input is read as stored; a singular matrix leaves dst as it was.
uint64_t Inverse(ScriptCall* c) {
  Matrix4 m;
  if (LoadMtx(c, PointerArg(c, 1), &m, Order::Stored)) {
    Matrix4 out;
    if (MtxInverse(&out, ScriptTempMatrix(&m)) != nullptr) StoreMtx(c, PointerArg(c, 0), out);
  }
  return Arg(c, 0);
}

// Rows 0-3, columns 0-2: A (1 - t) + B t; column 3 = 0, 0, 0, 1.
uint64_t Blend(ScriptCall* c) {
  Matrix4 a, b;
  if (LoadMtx(c, PointerArg(c, 1), &a, Order::Stored) && LoadMtx(c, PointerArg(c, 2), &b, Order::Stored)) {
    const float t = FloatArg(c, 3);
    Matrix4 out;
    for (int r = 0; r < 4; ++r) {
      for (int k = 0; k < 3; ++k) out.m[r][k] = a.m[r][k] * (1.0f - t) + b.m[r][k] * t;
      out.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    StoreMtx(c, PointerArg(c, 0), out);
  }
  return Arg(c, 0);
}

// From the given parts (each may be null), read as stored.
uint64_t EffectPlayer(ScriptCall* c) {
  const auto build = GetGeneralCommandHooks().buildRotTransMatrix;
  if (build == nullptr) return Arg(c, 0);
  Vec3 parts[3];
  const Vec3* given[3] = {};
  for (int k = 0; k < 3; ++k) {
    const uint64_t a = PointerArg(c, k + 1);
    if (a == 0) continue;
    if (!LoadVec(c, a, &parts[k], Order::Stored)) return Arg(c, 0);
    given[k] = &parts[k];
  }
  Matrix4 out;
  build(&out, given[2], given[0], given[1]);
  StoreMtx(c, PointerArg(c, 0), out);
  return Arg(c, 0);
}

// dst = op(a, b) for two vector inputs.
template <typename Op>
uint64_t Binary(ScriptCall* c, Op op) {
  Vec3 a, b;
  if (LoadVec(c, PointerArg(c, 1), &a) && LoadVec(c, PointerArg(c, 2), &b)) {
    Vec3 out;
    op(&out, &a, &b);
    StoreVec(c, PointerArg(c, 0), out);
  }
  return Arg(c, 0);
}

uint64_t Add(ScriptCall* c) { return Binary(c, Vec3Add); }
uint64_t Subtract(ScriptCall* c) { return Binary(c, Vec3Sub); }
uint64_t Cross(ScriptCall* c) { return Binary(c, Vec3Cross); }

uint64_t Scale(ScriptCall* c) {
  Vec3 v;
  if (LoadVec(c, PointerArg(c, 1), &v)) {
    Vec3 out;
    StoreVec(c, PointerArg(c, 0), *Vec3Scale(&out, &v, FloatArg(c, 2)));
  }
  return Arg(c, 0);
}

uint64_t Lerp(ScriptCall* c) {
  Vec3 a, b;
  if (LoadVec(c, PointerArg(c, 1), &a) && LoadVec(c, PointerArg(c, 2), &b)) {
    Vec3 out;
    StoreVec(c, PointerArg(c, 0), *Vec3Lerp(&out, &a, &b, FloatArg(c, 3)));
  }
  return Arg(c, 0);
}

uint64_t Dot(ScriptCall* c) {
  Vec3 a, b;
  if (!LoadVec(c, PointerArg(c, 0), &a) || !LoadVec(c, PointerArg(c, 1), &b)) return 0;
  return FloatResult(Vec3Dot(&a, &b));
}

// v is big-endian inside an image or inside the caller's big-endian ranges.
uint64_t Length(ScriptCall* c) {
  const uint64_t a = PointerArg(c, 0);
  Vec3 v;
  if (!LoadVec(c, a, &v, Order::Stored)) return 0;
  if (InImage(c, a) || InRangeSet(c, a, 12)) SwapWords(&v.x, 3);
  return FloatResult(Vec3Length(&v));
}

uint64_t LengthSq(ScriptCall* c) {
  Vec3 v;
  if (!LoadVec(c, PointerArg(c, 0), &v)) return 0;
  return FloatResult(Vec3LengthSq(&v));
}

// The matrix goes through the ring; point and matrix swap as inputs.
// Operands not all in own data: a test each.
[[gnu::noinline]] uint64_t TransformV3Elsewhere(ScriptCall* c, uint64_t pd, uint64_t pv, uint64_t pm) {
  Vec3 v;
  if (LoadVec(c, pv, &v)) {
    if (const uint8_t* rm = Readable(c, pm, 64)) {
      Matrix4* m = TakeTempMatrix();
      CopyWords<16>(c, pm, rm, &m->m[0][0]);
      Vec3 out;
      Vec3TransformPoint(&out, &v, m);
      StoreVec(c, pd, out);
    }
  }
  return Arg(c, 0);
}

uint64_t TransformV3(ScriptCall* c) {
  uint64_t p[3];
  PointerArgs(c, p);
  const uint64_t pd = p[0], pv = p[1], pm = p[2];
  const OwnData own = FindOwnData(c, {{pd, 12}, {pv, 12}, {pm, 64}});
  if (own == OwnData::kElsewhere) return TransformV3Elsewhere(c, pd, pv, pm);
  Vec3 v;
  ReadOwnWords<3>(own, pv, &v.x);
  Matrix4* m = TakeTempMatrix();
  ReadOwnWords<16>(own, pm, &m->m[0][0]);
  Vec3 out;
  Vec3TransformPoint(&out, &v, m);
  StoreOwnWords<3>(c, own, pd, &out.x);
  return OwnResult(c, own, pd);
}

// Plain addresses, no byte-order treatment.
uint64_t Hermite(ScriptCall* c) {
  Vec3 p[4];
  for (int k = 0; k < 4; ++k)
    if (!LoadVec(c, PointerArg(c, k + 1, false), &p[k], Order::Stored)) return Arg(c, 0);
  Vec3 out;
  Vec3Hermite(&out, &p[0], &p[1], &p[2], &p[3], FloatArg(c, 5));
  if (uint8_t* d = Writable(c, Arg(c, 0), 12)) std::memcpy(d, &out, 12);
  return Arg(c, 0);
}

// The right, up and forward vectors of the look from a3 to a4 into a0-a2.
uint64_t V2VAxis(ScriptCall* c) {
  Vec3 from, to;
  if (!LoadVec(c, Arg(c, 3), &from, Order::Stored) || !LoadVec(c, Arg(c, 4), &to, Order::Stored)) return 0;
  const Vec3 up{0.0f, 1.0f, 0.0f};
  Vec3 basis[3];
  MakeLookBasis(&from, &to, &up, &basis[0], &basis[1], &basis[2]);
  for (int k = 0; k < 3; ++k)
    if (Arg(c, k) != 0)
      if (uint8_t* d = Writable(c, Arg(c, k), 12)) std::memcpy(d, &basis[k], 12);
  return 0;
}

// Projects the reference point onto the polygon; the point goes to a0 when
// given; the result says whether a triangle holds it.
uint64_t Intersect(ScriptCall* c) {
  const int32_t count = IntArg(c, 2);
  Vec3 ref;
  if (count <= 0 || !LoadVec(c, Arg(c, 3), &ref, Order::Stored)) return 0;
  const uint8_t* stored = Readable(c, Arg(c, 1), uint64_t(count) * 12);
  if (stored == nullptr) return 0;
  std::vector<Vec3> points(static_cast<size_t>(count));
  std::memcpy(points.data(), stored, points.size() * 12);
  Vec3 out = ref;
  const bool hit = ProjectOntoPolygon(&out, points.data(), count, &ref, IntArg(c, 4) != 0);
  if (Arg(c, 0) != 0)
    if (uint8_t* d = Writable(c, Arg(c, 0), 12)) std::memcpy(d, &out, 12);
  return hit ? 1 : 0;
}

// Three words as they are; handles resolved. Result: the resolved dst.
uint64_t Copy(ScriptCall* c) {
  const uint64_t dst = PointerArg(c, 0), src = PointerArg(c, 1);
  if (dst == 0 || src == 0) return dst;
  const uint8_t* s = Readable(c, src, 12);
  uint8_t* d = s != nullptr ? Writable(c, dst, 12) : nullptr;
  if (d != nullptr) std::memmove(d, s, 12);
  return dst;
}

uint64_t Set(ScriptCall* c) {
  const uint64_t dst = Arg(c, 0);
  if (dst == 0) return 0;
  const uint32_t words[3] = {uint32_t(Arg(c, 1)), uint32_t(Arg(c, 2)), uint32_t(Arg(c, 3))};
  if (uint8_t* d = Writable(c, dst, 12)) std::memcpy(d, words, 12);
  return dst;
}

}  // namespace

void RegisterVectorCommands() {
  RegisterCommand(188, RotationX);
  RegisterCommand(189, RotationY);
  RegisterCommand(190, RotationZ);
  RegisterCommand(191, Scaling);
  RegisterCommand(192, Translation);
  RegisterCommand(193, Multiply);
  RegisterCommand(194, Identity);
  RegisterCommand(195, Add);
  RegisterCommand(196, Cross);
  RegisterCommand(197, Dot);
  RegisterCommand(198, Length);
  RegisterCommand(199, TransformV3);
  RegisterCommand(342, EffectPlayer);
  RegisterCommand(343, Blend);
  RegisterCommand(490, Scale);
  RegisterCommand(491, Subtract);
  RegisterCommand(506, Transpose);
  RegisterCommand(507, Inverse);
  RegisterCommand(516, Lerp);
  RegisterCommand(517, Hermite);
  RegisterCommand(576, V2VAxis);
  RegisterCommand(674, Intersect);
  RegisterCommand(822, Copy);
  RegisterCommand(823, Set);
  RegisterCommand(961, LengthSq);
}

}  // namespace script::commands
