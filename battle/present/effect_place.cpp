/*
 * Builds the matrix that places an effect from a list of commands, and turns matrices toward the
 * camera. ApplyGenerateCommands folds the commands into one matrix, calling EffectAimAngles for
 * aiming and AlignToCamera for billboards, and EffectPlacementMatrix adds an optional outer matrix
 * and the height offset. Everything the commands need about units and camera comes in through the
 * context; a command whose unit or camera is absent is mostly skipped, but aiming takes the origin
 * instead.
 */
#include "battle/present/effect_place.h"

#include <cmath>

#include "battle/core/battle_math.h"

namespace BTL {

namespace {

Matrix4 Mul(const Matrix4& a, const Matrix4& b) {
  Matrix4 out;
  MtxMultiply(&out, &a, &b);
  return out;
}

Matrix4 EulerMatrix(float x, float y, float z) {
  Quat q;
  QuatFromEuler(&q, x, y, z);
  Matrix4 m;
  MtxRotationQuat(&m, &q);
  return m;
}

Matrix4 UpRotation(float angle) {
  const Vec3 up{0.0f, 1.0f, 0.0f};
  Quat q;
  QuatFromAxisAngle(&q, &up, angle);
  Matrix4 m;
  MtxRotationQuat(&m, &q);
  return m;
}

Matrix4 Translation(float x, float y, float z) {
  Matrix4 m;
  MtxTranslation(&m, x, y, z);
  return m;
}

Vec3 Normalised(Vec3 v) {
  const float l = Vec3Length(&v);
  if (l > 0.0f) v = {v.x / l, v.y / l, v.z / l};
  return v;
}

}  // namespace

// The direction an unrotated effect faces; aiming here and homing in the move task both measure
// from it.
const Vec3& GetEffectBaseDir() {
  static const Vec3 kBaseDir{1.0f, 0.0f, 0.0f};
  return kBaseDir;
}

void EffectAimAngles(const EffectPlaceContext& ctx, bool withPitch, float* yaw, float* pitch) {
  const Vec3 from = ctx.owner.present ? ctx.owner.position : Vec3{0.0f, 0.0f, 0.0f};
  const Vec3 to = ctx.target.present ? ctx.target.position : Vec3{0.0f, 0.0f, 0.0f};
  const Vec3& base = GetEffectBaseDir();
  const Vec3 full{to.x - from.x, to.y - from.y, to.z - from.z};
  const Vec3 d = Normalised({full.x, 0.0f, full.z});
  Vec3 cross;
  Vec3Cross(&cross, &base, &d);
  float y = Vec3AngleBetween(&base, &d);
  // The angle between two vectors has no sign, so the cross product picks the side. A target
  // straight along +z gives cross.y = -1 and a yaw of three quarters of a turn; along -z it is one
  // quarter.
  if (cross.y < 0.0f) y = kTwoPi - y;
  float p = 0.0f;
  if (withPitch) {
    const Vec3 e0 = Normalised(full);
    const Vec3 upAxis{0.0f, 1.0f, 0.0f};
    // Undoing the yaw brings the aim into the xy plane, where c2.z equals its height. A target
    // below the owner therefore gets a negative pitch.
    Quat q;
    QuatFromAxisAngle(&q, &upAxis, -y);
    Vec3 e;
    QuatRotateVec3(&e, &e0, &q);
    Vec3 c2;
    Vec3Cross(&c2, &base, &e);
    p = Vec3AngleBetween(&base, &e);
    if (c2.z < 0.0f) p = -p;
  }
  *yaw = y;
  *pitch = p;
}

void AlignToCamera(Matrix4* w, int32_t type, const EffectPlaceContext& ctx) {
  if (!ctx.hasView || type < 0 || type > 4) return;
  Matrix4& W = *w;
  if (type == 3) {
    Matrix4 vw = Mul(ctx.view, W);
    Matrix4 t;
    MtxTranspose(&t, &vw);
    const Vec3 z = Normalised({t.m[2][0], t.m[2][1], t.m[2][2]});
    const Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 x;
    Vec3Cross(&x, &up, &z);
    // When z points straight up or down the cross product is zero, so a fixed x axis is used.
    x = Vec3Length(&x) > 0.0f ? Normalised(x) : Vec3{1.0f, 0.0f, 0.0f};
    Vec3 y;
    Vec3Cross(&y, &z, &x);
    Matrix4 r;
    MtxIdentity(&r);
    const Vec3 rows[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
      r.m[i][0] = rows[i].x;
      r.m[i][1] = rows[i].y;
      r.m[i][2] = rows[i].z;
    }
    const Matrix4 wr = Mul(W, r);
    // Row 3 is left out because W times r would also swing the position around the origin.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) W.m[i][j] = wr.m[i][j];
    return;
  }
  float s[3];
  Matrix4 n;
  MtxIdentity(&n);
  for (int i = 0; i < 3; ++i) {
    s[i] = std::sqrt(W.m[i][0] * W.m[i][0] + W.m[i][1] * W.m[i][1] + W.m[i][2] * W.m[i][2]);
    // A zero scale gives a zero row here and a zero inverse below, which avoids dividing by zero.
    for (int j = 0; j < 3; ++j) n.m[i][j] = s[i] > 0.0f ? W.m[i][j] / s[i] : 0.0f;
  }
  // r is the transpose of the unscaled object rotation times the view, so multiplying it back onto
  // that rotation leaves just the inverse view rotation. That is the whole of type 4; the branches
  // below restrict r first.
  const Matrix4 nv = Mul(n, ctx.view);
  Matrix4 r;
  MtxTranspose(&r, &nv);
  // Clears what the view's translation put into column 3, so the object keeps its place.
  for (int j = 0; j < 3; ++j) r.m[3][j] = r.m[j][3] = 0.0f;
  r.m[3][3] = 1.0f;
  if (type == 0) {
    r.m[0][0] = 1.0f;
    r.m[0][1] = r.m[1][0] = r.m[2][0] = r.m[1][2] = 0.0f;
    const float l = std::sqrt(r.m[2][1] * r.m[2][1] + r.m[2][2] * r.m[2][2]);
    if (l != 0.0f) {
      r.m[1][1] = r.m[2][2] / l;
      r.m[2][1] = r.m[2][1] / l;
      r.m[1][2] = -r.m[2][1];
      r.m[2][2] = r.m[1][1];
    }
  } else if (type == 1) {
    r.m[0][1] = r.m[2][1] = r.m[1][0] = r.m[1][2] = 0.0f;
    r.m[1][1] = 1.0f;
    const float l = std::sqrt(r.m[2][0] * r.m[2][0] + r.m[2][2] * r.m[2][2]);
    if (l != 0.0f) {
      r.m[2][2] = r.m[2][2] / l;
      r.m[2][0] = r.m[2][0] / l;
      r.m[0][0] = r.m[2][2];
    }
  } else if (type == 2) {
    r.m[0][2] = r.m[1][2] = r.m[2][0] = r.m[2][1] = 0.0f;
    r.m[2][2] = 1.0f;
    const float l = std::sqrt(r.m[0][0] * r.m[0][0] + r.m[0][1] * r.m[0][1]);
    if (l != 0.0f) {
      // Row 1 is filled before row 0 is normalised, as it reads the old values. With 0.3 and 0.4,
      // l is 0.5 and the rows become (0.6, 0.8) and (-0.8, 0.6).
      r.m[1][1] = r.m[0][0] / l;
      r.m[1][0] = -r.m[0][1] / l;
      r.m[0][0] = r.m[0][0] / l;
      r.m[0][1] = r.m[0][1] / l;
    }
  }
  Matrix4 sc, inv;
  MtxScaling(&sc, s[0], s[1], s[2]);
  MtxScaling(&inv, s[0] > 0.0f ? 1.0f / s[0] : 0.0f, s[1] > 0.0f ? 1.0f / s[1] : 0.0f,
             s[2] > 0.0f ? 1.0f / s[2] : 0.0f);
  W = Mul(Mul(Mul(sc, r), inv), W);
}

// Each command multiplies on the right, so it also acts on the offsets before it: moving by 2 and
// then scaling by 3 ends at 6, the other order at 2. Cases that leave c unset must use continue to
// skip that product.
void ApplyGenerateCommands(Matrix4* w, const std::vector<EffectGenerateCommand>& commands,
                           const EffectPlaceContext& ctx, bool group, float* userFactor) {
  for (const EffectGenerateCommand& cmd : commands) {
    const EffectPlaceUnit& owner = ctx.owner;
    const EffectPlaceUnit& target = ctx.target;
    Matrix4 c;
    switch (cmd.op) {
      case 0:
        if (!group && userFactor) *userFactor = cmd.a;
        continue;
      case 1: MtxScaling(&c, cmd.a, cmd.b, cmd.c); break;
      case 2: c = EulerMatrix(cmd.a, cmd.b, cmd.c); break;
      case 3: c = Translation(cmd.a, cmd.b, cmd.c); break;
      case 4:
      case 6: {
        const EffectPlaceUnit& u = cmd.op == 4 ? owner : target;
        if (!u.present) continue;
        // Unit yaw is a quarter turn away from the effect's base direction, so a unit yaw of
        // kHalfPi adds no turn.
        c = EulerMatrix(u.rotation.x, u.rotation.y - kHalfPi, u.rotation.z);
        break;
      }
      case 5:
      case 7: {
        const EffectPlaceUnit& u = cmd.op == 5 ? owner : target;
        if (!u.present) continue;
        c = UpRotation(u.rotation.y - kHalfPi);
        break;
      }
      case 8:
        if (!ctx.hasCamera) continue;
        c = EulerMatrix(ctx.cameraRot.x, ctx.cameraRot.y, ctx.cameraRot.z);
        break;
      case 9:
        if (!ctx.hasCamera) continue;
        c = UpRotation(ctx.cameraRot.y);
        break;
      case 10:
      case 11: {
        float yaw = 0.0f, pitch = 0.0f;
        EffectAimAngles(ctx, cmd.op == 10, &yaw, &pitch);
        if (group) {
          c = EulerMatrix(0.0f, yaw, pitch);
        } else {
          const Vec3 zAxis{0.0f, 0.0f, 1.0f};
          const Vec3 up{0.0f, 1.0f, 0.0f};
          Quat qz, qy, q;
          QuatFromAxisAngle(&qz, &zAxis, pitch);
          QuatFromAxisAngle(&qy, &up, yaw);
          QuatMultiply(&q, &qz, &qy);
          MtxRotationQuat(&c, &q);
        }
        break;
      }
      case 12: AlignToCamera(w, 4, ctx); continue;
      case 13: AlignToCamera(w, 1, ctx); continue;
      case 14:
      case 15:
      case 16:
      case 17: {
        const EffectPlaceUnit& u = cmd.op <= 15 ? owner : target;
        if (!u.present) continue;
        const bool ground = cmd.op == 15 || cmd.op == 17;
        c = Translation(u.position.x, ground ? 0.0f : u.position.y, u.position.z);
        break;
      }
      default: continue;  // unknown ops are skipped
    }
    *w = Mul(*w, c);
  }
}

// The height offset comes last, so neither the commands nor m can scale or rotate it. A null m
// means the commands alone.
Matrix4 EffectPlacementMatrix(const Matrix4& commands, const Matrix4* m) {
  Matrix4 out = m ? Mul(commands, *m) : commands;
  return Mul(out, Translation(0.0f, kEffectHeightOffset, 0.0f));
}

}  // namespace BTL
