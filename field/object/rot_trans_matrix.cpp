// The placement matrix of effect players and gadgets.
#include "field/object/rot_trans_matrix.h"

#include "engine/math.h"

// Multiplies the given parts onto an identity in a fixed order, so a null argument simply leaves
// its factor out; out is written once, after all the inputs have been read.
Matrix4* BuildRotTransMatrix(Matrix4* out, const Vec3* position, const Vec3* rotation, const Vec3* scale) {
  Matrix4 m, part;
  MtxIdentity(&m);
  if (rotation != nullptr) {
    MtxMultiply(&m, &m, MtxRotationY(&part, rotation->y));
    MtxMultiply(&m, &m, MtxRotationX(&part, rotation->x));
    MtxMultiply(&m, &m, MtxRotationZ(&part, rotation->z));
  }
  if (scale != nullptr) MtxMultiply(&m, &m, MtxScaling(&part, scale->x, scale->y, scale->z));
  if (position != nullptr) MtxMultiply(&m, &m, MtxTranslation(&part, position->x, position->y, position->z));
  *out = m;
  return out;
}
