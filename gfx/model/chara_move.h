// Character movement: turning toward the yaw and tilt targets, velocity and
// acceleration, ground following and the cylinder sweep against the map's
// shape world, pushing between characters, and the world map's wrap-around
// of the player. Runs in the "Translation" task without locks.
#pragma once
#include "gfx/model/chara_object.h"

// Contact bits of CharaObject::contactFlags.
namespace CharaContact {
constexpr uint32_t kBlocked = 0x1;
constexpr uint32_t kOnGround = 0x2;
constexpr uint32_t kResting = 0x4;
}  // namespace CharaContact

// wrap(a) into [-pi, pi).
float WrapCharaAngle(float a);
void TurnChara(CharaHandle h, CharaObject* o, float dt);
void MoveChara(CharaHandle h, CharaObject* o, float dt);
// Sums the push-outs of every remaining object of the walk that overlaps
// this one moved by `step`; true when any does.
bool PushCharaOut(Vec3* out, CharaIterator* it, const Vec3& step, CharaHandle h);
