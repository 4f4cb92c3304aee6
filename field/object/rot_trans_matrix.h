// The placement matrix of effect players and gadgets.
#pragma once

struct Matrix4;
struct Vec3;

// out = rotation about y, then x, then z (the angles of `rotation`, radians)
// x scale x translation (`position`), each part only when given; the
// identity when none is. Returns out.
Matrix4* BuildRotTransMatrix(Matrix4* out, const Vec3* position, const Vec3* rotation, const Vec3* scale);
