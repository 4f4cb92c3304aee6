// Vector and matrix commands: results against numpy, the byte order of data
// inside DREMA images, the temporary matrix ring, handles and plain
// addresses, and stores outside script memory.
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstring>

#include "base/bytes.h"
#include "engine/math.h"
#include "script/commands/anchors/anchors.h"
#include "script/commands/command_test_fixture.h"
#include "script/drema/drema_handles.h"
#include "script/script_hosts.h"

namespace script::commands::test {
namespace {

using VectorCommands = GeneralCommands;

void PutBE(uint8_t* at, const float* v, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t w;
    std::memcpy(&w, v + i, 4);
    base::StoreU32BE(at + i * 4, w);
  }
}

float GetBE(const uint8_t* at, int i) {
  const uint32_t w = base::LoadU32BE(at + i * 4);
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

void ExpectBE(const uint8_t* got, const uint8_t* expected, int n, const char* what) {
  for (int i = 0; i < n; ++i) {
    const float e = GetBE(expected, i);
    EXPECT_NEAR(GetBE(got, i), e, 1e-4f * std::max(1.0f, std::fabs(e))) << what << " word " << i;
  }
}

TEST_F(VectorCommands, VectorsInAnImageMatchNumpyBigEndian) {
  DremaCaller d("a: .space 12\nb: .space 12\nout: .space 12\n");
  uint8_t* a = d.At("a");
  uint8_t* b = d.At("b");
  uint8_t* out = d.At("out");
  for (const anchors::VectorCase& v : anchors::kVectors) {
    PutBE(a, v.a, 3);
    PutBE(b, v.b, 3);
    uint8_t before[24];
    std::memcpy(before, a, 12);
    std::memcpy(before + 12, b, 12);
    d.Call("vec_add", {Ptr(out), Ptr(a), Ptr(b)});
    ExpectBE(out, v.add, 3, "add");
    d.Call("vec_subtract", {Ptr(out), Ptr(a), Ptr(b)});
    ExpectBE(out, v.sub, 3, "sub");
    d.Call("vec_cross", {Ptr(out), Ptr(a), Ptr(b)});
    ExpectBE(out, v.cross, 3, "cross");
    d.Call("vec_scale", {Ptr(out), Ptr(a), F(v.s)});
    ExpectBE(out, v.scale, 3, "scale");
    d.Call("vec_lerp", {Ptr(out), Ptr(a), Ptr(b), F(v.s)});
    ExpectBE(out, v.lerp, 3, "lerp");
    EXPECT_NEAR(AsFloat(d.Call("vec_dot", {Ptr(a), Ptr(b)})), v.dot, 1e-3f);
    const float len = std::sqrt(v.a[0] * v.a[0] + v.a[1] * v.a[1] + v.a[2] * v.a[2]);
    EXPECT_NEAR(AsFloat(d.Call("vec_length", {Ptr(a)})), len, 1e-4f * len);
    EXPECT_NEAR(AsFloat(d.Call("vec_length_sq", {Ptr(a)})), len * len, 1e-3f * len * len);
    // The inputs are back in big-endian order, unchanged.
    EXPECT_EQ(std::memcmp(before, a, 12), 0);
    EXPECT_EQ(std::memcmp(before + 12, b, 12), 0);
  }
  // A vector used as input and output ends big-endian holding the sum; the
  // other input is unchanged.
  const anchors::VectorCase& v = anchors::kVectors[0];
  PutBE(a, v.a, 3);
  PutBE(b, v.b, 3);
  d.Call("vec_add", {Ptr(a), Ptr(a), Ptr(b)});
  ExpectBE(a, v.add, 3, "a = a + b");
  EXPECT_EQ(GetBE(b, 0), v.b[0]);
  // The same vector twice: a + a.
  PutBE(a, v.a, 3);
  d.Call("vec_add", {Ptr(out), Ptr(a), Ptr(a)});
  EXPECT_FLOAT_EQ(GetBE(out, 2), v.a[2] * 2.0f);
}

TEST_F(VectorCommands, MatricesInAnImageMatchNumpyBigEndian) {
  DremaCaller d("a: .space 64\nb: .space 64\np: .space 12\nout: .space 64\n");
  for (const anchors::MatrixCase& m : anchors::kMatrices) {
    PutBE(d.At("a"), m.a, 16);
    PutBE(d.At("b"), m.b, 16);
    PutBE(d.At("p"), m.p, 3);
    d.Call("mtx_multiply", {Ptr(d.At("out")), Ptr(d.At("a")), Ptr(d.At("b"))});
    ExpectBE(d.At("out"), m.product, 16, "B x A");
    d.Call("vec_transform_v3", {Ptr(d.At("out")), Ptr(d.At("p")), Ptr(d.At("a"))});
    ExpectBE(d.At("out"), m.point, 3, "(p, 1) x A");
    d.Call("mtx_transpose", {Ptr(d.At("out")), Ptr(d.At("a"))});
    ExpectBE(d.At("out"), m.transpose, 16, "transpose");
  }
  // mtx_inverse reads its input as stored (native order here, on the stack)
  // and stores the result big-endian into the image.
  const anchors::MatrixCase& m = anchors::kMatrices[0];
  uint8_t* stack = d.Stack();
  std::memcpy(stack, m.a, 64);
  d.Call("mtx_inverse", {Ptr(d.At("out")), Ptr(stack)});
  ExpectBE(d.At("out"), m.inverse, 16, "inverse");
  // A singular matrix leaves the destination as it was.
  const float zero[16] = {};
  std::memcpy(stack, zero, 64);
  d.Call("mtx_inverse", {Ptr(d.At("out")), Ptr(stack)});
  ExpectBE(d.At("out"), m.inverse, 16, "after a singular inverse");
}

TEST_F(VectorCommands, BuildersStoreBigEndianIntoImages) {
  DremaCaller d("m: .space 64\n");
  uint8_t* native = d.Stack();
  d.Call("mtx_translation", {Ptr(d.At("m")), F(1.0f), F(2.0f), F(3.0f)});
  d.Call("mtx_translation", {Ptr(native), F(1.0f), F(2.0f), F(3.0f)});
  Matrix4 stored;
  std::memcpy(&stored, native, 64);
  EXPECT_EQ(stored.m[3][1], 2.0f);
  EXPECT_EQ(GetBE(d.At("m"), 13), 2.0f);
  EXPECT_EQ(GetBE(d.At("m"), 0), 1.0f);
  d.Call("mtx_scaling", {Ptr(d.At("m")), F(4.0f), F(5.0f), F(6.0f)});
  EXPECT_EQ(GetBE(d.At("m"), 5), 5.0f);
  d.Call("mtx_rotation_z", {Ptr(d.At("m")), F(0.5f)});
  Matrix4 z;
  MtxRotationZ(&z, 0.5f);
  EXPECT_EQ(GetBE(d.At("m"), 1), z.m[0][1]);
  d.Call("mtx_identity", {Ptr(d.At("m"))});
  for (int i = 0; i < 16; ++i) EXPECT_EQ(GetBE(d.At("m"), i), i % 5 == 0 ? 1.0f : 0.0f);
  // mtx_blend reads as stored: column 3 becomes 0, 0, 0, 1.
  Matrix4 a, b;
  MtxTranslation(&a, 0.0f, 0.0f, 0.0f);
  MtxTranslation(&b, 10.0f, 20.0f, 30.0f);
  a.m[0][3] = 7.0f;
  std::memcpy(native, &a, 64);
  std::memcpy(native + 64, &b, 64);
  d.Call("mtx_blend", {Ptr(native + 128), Ptr(native), Ptr(native + 64), F(0.25f)});
  Matrix4 blend;
  std::memcpy(&blend, native + 128, 64);
  EXPECT_FLOAT_EQ(blend.m[3][0], 2.5f);
  EXPECT_FLOAT_EQ(blend.m[3][2], 7.5f);
  EXPECT_EQ(blend.m[0][3], 0.0f);
  EXPECT_EQ(blend.m[3][3], 1.0f);
}

TEST_F(VectorCommands, MultiplyGoesThroughTheRing) {
  CScriptCaller s("a: .space 64\nb: .space 64\nout: .space 64\n");
  Matrix4 a, b, expected;
  MtxTranslation(&a, 1.0f, 0.0f, 0.0f);
  MtxScaling(&b, 2.0f, 2.0f, 2.0f);
  std::memcpy(s.At("a"), &a, 64);
  std::memcpy(s.At("b"), &b, 64);
  EXPECT_EQ(TempMatrixIndex(), 0);
  EXPECT_EQ(s.Call("mtx_multiply", {Ptr(s.At("out")), Ptr(s.At("a")), Ptr(s.At("b"))}), Ptr(s.At("out")));
  EXPECT_EQ(TempMatrixIndex(), 2);
  // copy of B x copy of A: scale first, then translate.
  MtxMultiply(&expected, &b, &a);
  EXPECT_EQ(std::memcmp(s.At("out"), &expected, 64), 0);
  for (int i = 1; i < 16; ++i) s.Call("mtx_multiply", {Ptr(s.At("out")), Ptr(s.At("a")), Ptr(s.At("b"))});
  EXPECT_EQ(TempMatrixIndex(), 0);  // 16 calls: 32 slots, wrapped
  s.Call("vec_transform_v3", {Ptr(s.At("out")), Ptr(s.At("a")), Ptr(s.At("b"))});
  s.Call("mtx_transpose", {Ptr(s.At("out")), Ptr(s.At("a"))});
  s.Call("mtx_inverse", {Ptr(s.At("out")), Ptr(s.At("a"))});
  EXPECT_EQ(TempMatrixIndex(), 3);
  // ScriptTempMatrix hands out the slot it filled.
  Matrix4* slot = ScriptTempMatrix(&a);
  EXPECT_EQ(std::memcmp(slot, &a, 64), 0);
  EXPECT_EQ(TempMatrixIndex(), 4);
}

TEST_F(VectorCommands, HandlesAndPlainAddresses) {
  DremaCaller d("src: .space 12\ndst: .space 12\nthird: .space 12\n");
  const float v[3] = {1.0f, 2.0f, 3.0f};
  std::memcpy(d.At("src"), v, 12);
  const uint32_t src = DremaRegisterPtr(Ptr(d.At("src")));
  const uint32_t dst = DremaRegisterPtr(Ptr(d.At("dst")));
  // vec_copy resolves handles, copies the words as they are and returns the
  // resolved destination.
  EXPECT_EQ(d.Call("vec_copy", {dst, src}), Ptr(d.At("dst")));
  EXPECT_EQ(std::memcmp(d.At("dst"), v, 12), 0);
  EXPECT_EQ(d.Call("vec_copy", {dst, 0}), Ptr(d.At("dst")));
  // vec_set takes plain addresses: a handle is no address it may write.
  const uint32_t words[3] = {0x11111111, 0x22222222, 0x33333333};
  EXPECT_EQ(d.Call("vec_set", {dst, words[0], words[1], words[2]}), dst);
  EXPECT_EQ(std::memcmp(d.At("dst"), v, 12), 0);
  EXPECT_EQ(d.Call("vec_set", {Ptr(d.At("third")), words[0], words[1], words[2]}), Ptr(d.At("third")));
  EXPECT_EQ(std::memcmp(d.At("third"), words, 12), 0);
  // vec_add resolves handles and keeps a0 as passed for its result.
  PutBE(d.At("src"), v, 3);
  EXPECT_EQ(d.Call("vec_add", {dst, src, src}), dst);
  EXPECT_EQ(GetBE(d.At("dst"), 1), 4.0f);
  // intersect and vec_hermite take plain addresses too.
  uint8_t* stack = d.Stack();
  const Vec3 square[4] = {{0, 0, 0}, {0, 1, 10}, {10, 2, 10}, {10, 1, 0}};
  std::memcpy(stack, square, sizeof square);
  const Vec3 ref{2.0f, 50.0f, 5.0f};
  std::memcpy(stack + 48, &ref, 12);
  EXPECT_EQ(d.Call("intersect", {Ptr(stack + 64), Ptr(stack), 4, Ptr(stack + 48), 0}), 1u);
  Vec3 hit, expected;
  std::memcpy(&hit, stack + 64, 12);
  ASSERT_TRUE(ProjectOntoPolygon(&expected, square, 4, &ref, false));
  EXPECT_EQ(hit.y, expected.y);
  const uint32_t points = DremaRegisterPtr(Ptr(stack));
  EXPECT_EQ(d.Call("intersect", {0, points, 4, Ptr(stack + 48), 0}), 0u);
  const Vec3 outsideRef{20.0f, 0.0f, 20.0f};
  std::memcpy(stack + 48, &outsideRef, 12);
  EXPECT_EQ(d.Call("intersect", {0, Ptr(stack), 4, Ptr(stack + 48), 1}), 0u);
  d.Call("vec_hermite", {Ptr(stack + 64), Ptr(stack), Ptr(stack + 12), Ptr(stack + 24), Ptr(stack + 36), F(1.0f)});
  std::memcpy(&hit, stack + 64, 12);
  EXPECT_EQ(hit.x, square[2].x);  // at s = 1 the curve is at p1
  d.Call("vec_hermite", {Ptr(stack + 64), src, Ptr(stack + 12), Ptr(stack + 24), Ptr(stack + 36), F(0.0f)});
  std::memcpy(&hit, stack + 64, 12);
  EXPECT_EQ(hit.x, square[2].x);  // a handle is not resolved: nothing written
  // get_v2v_axis: right, up and forward of the look from a3 to a4.
  const Vec3 from{0, 0, 0}, to{0, 0, 5};
  std::memcpy(stack, &from, 12);
  std::memcpy(stack + 12, &to, 12);
  EXPECT_EQ(d.Call("get_v2v_axis", {Ptr(stack + 24), Ptr(stack + 36), Ptr(stack + 48), Ptr(stack), Ptr(stack + 12)}),
            0u);
  Vec3 basis[3];
  std::memcpy(basis, stack + 24, 36);
  EXPECT_FLOAT_EQ(basis[0].x, 1.0f);
  EXPECT_FLOAT_EQ(basis[1].y, 1.0f);
  EXPECT_FLOAT_EQ(basis[2].z, 1.0f);
}

TEST_F(VectorCommands, EffectPlayerBuildsFromTheGivenParts) {
  CScriptCaller s("out: .space 64\nrot: .float 0 0 0\nscale: .float 2 3 4\npos: .float 5 6 7\n");
  s.Call("mtx_effect_player", {Ptr(s.At("out")), Ptr(s.At("rot")), Ptr(s.At("scale")), Ptr(s.At("pos"))});
  float none[16] = {};
  EXPECT_EQ(std::memcmp(s.At("out"), none, 64), 0);  // no builder installed: nothing written
  SetGeneralCommandHooks({nullptr, [](Matrix4* out, const Vec3* p, const Vec3* r, const Vec3* sc) {
                            MtxIdentity(out);
                            out->m[0][0] = sc ? sc->x : -1.0f;
                            out->m[3][0] = p ? p->x : -1.0f;
                            out->m[1][1] = r ? r->y : -1.0f;
                            return out;
                          }});
  s.Call("mtx_effect_player", {Ptr(s.At("out")), 0, Ptr(s.At("scale")), Ptr(s.At("pos"))});
  Matrix4 m;
  std::memcpy(&m, s.At("out"), 64);
  EXPECT_EQ(m.m[0][0], 2.0f);
  EXPECT_EQ(m.m[3][0], 5.0f);
  EXPECT_EQ(m.m[1][1], -1.0f);
}

TEST_F(VectorCommands, StoresOutsideScriptMemoryAreRefused) {
  CScriptCaller s("a: .float 1 2 3\nm: .space 64\n");
  float native[16] = {9, 9, 9};
  const float before[16] = {9, 9, 9};
  s.Call("vec_add", {Ptr(native), Ptr(s.At("a")), Ptr(s.At("a"))});
  s.Call("mtx_identity", {Ptr(native)});
  s.Call("vec_copy", {Ptr(native), Ptr(s.At("a"))});
  s.Call("vec_set", {Ptr(native), 1, 2, 3});
  EXPECT_EQ(std::memcmp(native, before, sizeof native), 0);
  // An input the script does not know is not read: nothing is written.
  s.Call("vec_add", {Ptr(s.At("a")), Ptr(native), Ptr(s.At("a"))});
  EXPECT_EQ(reinterpret_cast<float*>(s.At("a"))[1], 2.0f);
  // A store that would run past the end of the data area.
  const float tail[3] = {1, 2, 3};
  s.Call("mtx_identity", {Ptr(s.At("m") + 8)});
  EXPECT_EQ(std::memcmp(s.At("a"), tail, 12), 0);
  float m[16];
  std::memcpy(m, s.At("m"), 64);
  EXPECT_EQ(m[2], 0.0f);
}

TEST_F(VectorCommands, MultiplyOperandsAtTheEdgeOfTheDataArea) {
  // Offsets from the end of the data area: an operand reaching past it is
  // refused (the inputs go through the ring only when both are readable).
  struct Case {
    int out, a, b;
    bool written;
    int ring;
  };
  const Case cases[] = {
      {64, 128, 192, true, 2}, {60, 128, 192, false, 2}, {64, 60, 192, false, 0},
      {64, 128, 60, false, 0}, {192, 64, 128, true, 2},  {64, 64, 128, true, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.out * 1000000 + k.a * 1000 + k.b);
    CScriptCaller s("m: .space 256\n");
    uint8_t* end = s.script()->data() + s.script()->dataAreaSize();
    Matrix4 a, b, expected;
    MtxRotationY(&a, 0.5f);
    MtxTranslation(&b, 1.0f, 2.0f, 3.0f);
    std::memcpy(end - k.a, &a, k.a < 64 ? k.a : 64);
    std::memcpy(end - k.b, &b, k.b < 64 ? k.b : 64);
    MtxMultiply(&expected, &b, &a);
    std::vector<uint8_t> before(end - 256, end);
    ResetTempMatrices();
    s.Call("mtx_multiply", {Ptr(end - k.out), Ptr(end - k.a), Ptr(end - k.b)});
    EXPECT_EQ(TempMatrixIndex(), k.ring);
    if (k.written) {
      EXPECT_EQ(std::memcmp(end - k.out, &expected, 64), 0);
    } else {
      EXPECT_TRUE(std::equal(before.begin(), before.end(), end - 256));
    }
  }
  // A DREMA caller: operands on its stack are read and stored as they are,
  // those in its image big-endian, whichever way they mix.
  DremaCaller d("a: .space 64\nb: .space 64\nout: .space 64\n");
  const anchors::MatrixCase& m = anchors::kMatrices[0];
  uint8_t* stack = d.Stack();
  std::memcpy(stack, m.a, 64);
  PutBE(d.At("b"), m.b, 16);
  d.Call("mtx_multiply", {Ptr(d.At("out")), Ptr(stack), Ptr(d.At("b"))});
  ExpectBE(d.At("out"), m.product, 16, "stack A, image B");
  PutBE(d.At("a"), m.a, 16);
  d.Call("mtx_multiply", {Ptr(stack + 64), Ptr(d.At("a")), Ptr(d.At("b"))});
  for (int i = 0; i < 16; ++i) {
    float got;
    std::memcpy(&got, stack + 64 + i * 4, 4);
    const float e = GetBE(m.product, i);
    EXPECT_NEAR(got, e, 1e-4f * std::max(1.0f, std::fabs(e))) << "stack out, word " << i;
  }
}

TEST_F(VectorCommands, NativeCallsFromBothInterpreters) {
  // A CScript passes native addresses of its globals through its host.
  base::Result<tools::CScriptImage> cs = tools::AssembleCScript(
      "const 0x82 out\ncalc pop\npush\nconst 0x82 a\ncalc pop\npush\nconst 0x82 b\ncalc pop\npush\n"
      "native 3 vec_add\ndrop 24\ncalc pop\nend\n"
      ".data\na: .float 1 2 3\nb: .float 10 20 30\nout: .space 12\n");
  ASSERT_TRUE(cs.ok());
  std::vector<uint8_t> bytes = cs->bytes;
  CScript script;
  ASSERT_TRUE(script.Load(bytes.data(), bytes.size(), AIScriptNativeHost, "t", 1, true).ok());
  const float sum[3] = {11, 22, 33};
  EXPECT_EQ(std::memcmp(script.data() + cs->Data("out"), sum, 12), 0);
  // A DREMA program passes addresses in its big-endian data.
  DremaCaller d("");
  base::Result<tools::DremaImage> dr = tools::AssembleDrema(
      ".big\n.entry 0 main\nmain:\npush 195\npushaddr 1 24\npushaddr 1 0\npushaddr 1 12\nnative 3\nadjust 32\nret\n"
      ".data\na: .float 1 2 3\nb: .float 10 20 30\nout: .space 12\n");
  ASSERT_TRUE(dr.ok());
  DremaHandle program, instance;
  ASSERT_TRUE(DremaLoadProgram(&program, dr->bytes.data(), dr->bytes.size(), false));
  DremaSetProgramFlags(program, 1, false);  // kept when the instance ends
  ASSERT_TRUE(DremaCreateInstance(&instance, program, 0, 0, nullptr));
  const uint8_t* data = static_cast<DremaInstance*>(instance.record)->context.dataStart;
  DremaUpdateInstance(instance, 1, 1, false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetBE(data + 24, i), sum[i]);
  EXPECT_EQ(GetBE(data, 0), 1.0f);
}

}  // namespace
}  // namespace script::commands::test
