// The parameter channels of a battle effect.
#include "battle/present/effect_task.h"

#include <cstring>

#include "engine/math.h"
#include "base/bytes.h"

namespace BTL {

namespace {

// Reads n 32-bit words (big-endian ones swapped) or one 64-bit handle.
bool ReadWords(const EffectChannelMemory& mem, uint64_t address, uint32_t* out, size_t n) {
  uint8_t buf[64];
  bool big = false;
  // The bound comes first because sixteen words fill the buffer exactly. A refused or failed read
  // returns before the loop, so the caller's words stay untouched.
  if (n * 4 > sizeof buf || !mem.Read(address, buf, n * 4, &big)) return false;
  // Each word is swapped by itself: bytes 3F 80 00 00 from big-endian memory give 0x3F800000, the
  // bits of 1.0f.
  for (size_t i = 0; i < n; ++i) out[i] = big ? base::LoadU32BE(buf + i * 4) : base::LoadU32LE(buf + i * 4);
  return true;
}

// Swaps all eight bytes as one value. Two separate word swaps would exchange the halves of a
// big-endian handle.
bool ReadHandle(const EffectChannelMemory& mem, uint64_t address, uint64_t* out) {
  uint8_t buf[8];
  bool big = false;
  if (!mem.Read(address, buf, 8, &big)) return false;
  *out = big ? base::LoadU64BE(buf) : base::LoadU64LE(buf);
  return true;
}

Vec3 WordsVec3(const uint32_t* w) {
  float f[3];
  // Copies bits instead of converting numbers: 0x3F800000 must become 1.0, not 1065353216.0.
  std::memcpy(f, w, sizeof f);
  return {f[0], f[1], f[2]};
}

// The integer output of a float channel: truncated, held to the int range
// (a script may have set any float), NaN giving 0.
int32_t Truncated(float f) { return SaturateToInt(f); }

}  // namespace

// Lists the same channels that SetPointerChannel handles, and the two must stay in step:
// SetChannel asks here first, so a channel added only there would be ignored when set by integer.
bool CBtlEffectTask::IsPointerChannel(uint32_t channel) {
  switch (channel) {
    case 13:
    case 14:
    case 33:
    case 42:
    case 45:
    case 51:
    case 55:
    case 64:
    case 65:
    case 66:
    case 73: return true;
    default: return false;
  }
}

// Every setter runs only after its whole read succeeded, so an address outside the memory, or a
// range too short, leaves the effect as it was. Channel 73 goes the other way and writes to the
// address.
void CBtlEffectTask::SetPointerChannel(uint32_t channel, uint64_t address, const EffectChannelMemory& memory) {
  uint32_t w[16];
  uint64_t h = 0;
  switch (channel) {
    case 13:
      if (ReadWords(memory, address, w, 16)) {
        Matrix4 m;
        std::memcpy(&m, w, sizeof m);
        GetMoveTask()->SetBaseMatrix(m);
      }
      break;
    case 14:
      if (ReadWords(memory, address, w, 3)) GetMoveTask()->SetDirection(WordsVec3(w));
      break;
    case 33:
      if (ReadHandle(memory, address, &h)) SetLandingLink(h);
      break;
    case 42:
      if (ReadHandle(memory, address, &h)) SetBlowLinkEffect(h);
      break;
    case 45:
      if (ReadHandle(memory, address, &h)) GetMoveTask()->SetFollowEffect(h);
      break;
    case 51:
      if (ReadHandle(memory, address, &h)) groundMarker_ = h;
      break;
    case 55:
      if (ReadHandle(memory, address, &h)) SetBlowLinkGroup(h);
      break;
    case 64:
      if (ReadWords(memory, address, w, 3)) GetMoveTask()->SetTurn(WordsVec3(w));
      break;
    case 65:
      if (ReadHandle(memory, address, &h)) GetMoveTask()->SetGroundSource(h);
      break;
    case 66:
      if (ReadWords(memory, address, w, 3)) GetMoveTask()->SetGroundAxis(WordsVec3(w));
      break;
    case 73: {
      // The move direction out, in the byte order of the memory it lands in.
      const Vec3 d = GetMoveTask()->GetDirection();
      // Both byte orders are prepared because the memory's order is known only once the read below
      // reports it.
      uint8_t le[12], be[12];
      const float f[3] = {d.x, d.y, d.z};
      for (int i = 0; i < 3; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &f[i], 4);
        base::StoreU32LE(le + i * 4, bits);
        base::StoreU32BE(be + i * 4, bits);
      }
      bool big = false;
      uint8_t probe[12];
      // The bytes read are thrown away. The read serves to learn the byte order and to skip the
      // write when the twelve bytes cannot be reached.
      if (memory.Read(address, probe, 12, &big)) memory.Write(address, big ? be : le, 12, &big);
      break;
    }
    default: break;
  }
}

// The caller passes one argument in several forms, and each case picks the form it needs. Numbers
// that are neither a case here nor a pointer channel do nothing.
void CBtlEffectTask::SetChannel(uint32_t channel, int32_t raw, uint32_t value, float fvalue) {
  const bool on = value != 0;
  // The comparison is false for NaN too, so both NaN and -5 become 0.
  auto nonNegative = [](float f) { return f > 0.0f ? f : 0.0f; };
  switch (channel) {
    case 0: colourPattern_ = int32_t(value); break;
    // A unit that cannot be found gives 0, so a bad argument clears the target instead of keeping
    // the old one.
    case 1: target_ = Unit(raw); break;
    case 2: attackStatus_ = int32_t(value); break;
    case 3:
      // Once the effect is ending, its end mode and fade length hold still, so a late command
      // cannot change an end already under way.
      if (!IsEnding()) endMode_ = int32_t(value);
      break;
    case 4:
      if (!IsEnding()) endFadeLength_ = int32_t(value);
      break;
    case 5: endFrame_ = int32_t(value); break;
    case 6: onHitBehaviour_ = int32_t(value); break;
    case 7: SetEffectFlags(kNoAttack, on); break;
    case 8: SetEffectFlags(kProtected, on); break;
    case 9: SetPauseBit(on); break;
    case 10: SetFadeOut(on); break;
    case 11: fadeLength_ = value; break;
    case 12: GetMoveTask()->SetMode(value); break;
    case 15: GetMoveTask()->SetSpeed(fvalue); break;
    case 16: GetMoveTask()->SetAcceleration(fvalue); break;
    case 17: GetMoveTask()->SetVerticalAcceleration(fvalue); break;
    case 18: GetMoveTask()->SetSpeedLimit(nonNegative(fvalue)); break;
    case 19: GetMoveTask()->SetFollowFlags(value); break;
    case 21: GetMoveTask()->SetFollowEnd(int32_t(value)); break;
    case 22: GetMoveTask()->AddHomingFlags(value); break;
    case 23: GetMoveTask()->SetHomingAngleLimit(fvalue); break;
    case 24: GetMoveTask()->SetHomingTurnStep(fvalue); break;
    case 25: GetMoveTask()->SetHomingDuration(int32_t(value)); break;
    case 26: remainingHits_ = raw; break;
    case 27: hitRecordLifetime_ = int32_t(value); break;
    case 28: SetEffectFlags(kStencilRegister, on); break;
    case 20: GetMoveTask()->SetFollowBone(int32_t(value)); break;
    case 29: stencilUnit_ = Unit(raw); break;
    case 30: stencilValue_ = raw; break;
    case 32: landingFlags_ = value; break;
    case 34: SetEffectFlags(kStencilLookup, on); break;
    case 35: SetEffectFlags(kStencilOption, on); break;
    case 36:
    case 37:
    case 38:
    // Scales by about 1/255 without clamping: 255 is stored as about 1.0 and 128 as about 0.502.
    // GetChannel returns this scaled value, so 128 reads back as integer 0.
    case 39: scriptColour_[channel - 36] = fvalue * 0.003921569f; break;
    case 40: onHitRow_ = int32_t(value); break;
    case 41: onHitStatus_ = int32_t(value); break;
    case 43: SetEffectFlags(kHitRecordedOnly, on); break;
    case 44: arteId_ = int32_t(value); break;
    case 46: SetEffectFlags(kNoBaseColour, on); break;
    case 47: GetMoveTask()->SetFollowPartBone(int32_t(value)); break;
    case 48: GetMoveTask()->SetFollowUnit(Unit(raw)); break;
    case 49: GetMoveTask()->SetHomingUnit(Unit(raw)); break;
    case 50: sound_.SetFadeOutLength(int32_t(value)); break;
    case 52: SetEffectFlags(kFollowTargetColour, on); break;
    case 54: sound_.SetFlatMode(on); break;
    case 56:
    case 57:
    case 58:
      // Channels 56 to 58 write x, y and z in the matrix's translation row; 57 sets m[3][1].
      // Without an object matrix the value is dropped.
      if (Matrix4* w = GetObjectMatrix()) w->m[3][channel - 56] = fvalue;
      break;
    case 59: SetEffectFlags(kNoDegenerate, on); break;
    case 60: SetEffectFlags(kHitOption, on); break;
    case 61: SetEffectFlags(kMysticSurvivor, on); break;
    case 62: SetEffectFlags(kHitOncePerAttack, on); break;
    case 63: GetMoveTask()->SetLinearEnd(int32_t(value)); break;
    // Adds bits to the current mode, where channel 12 replaces it: mode 8 with value 1 becomes 9.
    case 67: GetMoveTask()->SetMode(GetMoveTask()->GetMode() | value); break;
    case 68: sound_.SetLoopMode(on); break;
    case 69: GetMoveTask()->SetKeepRunning(on); break;
    case 70: SetHideBit(0, on); break;
    case 72: hitStyle_ = on ? 1 : 0; break;
    default:
      // The integer is looked up through the image memory, never used as a raw address. A number
      // that names nothing there fails the read and changes nothing.
      if (IsPointerChannel(channel)) SetPointerChannel(channel, value, EffectImageMemory());
      break;
  }
}

// Without a manager or unit port the result is 0, the same as for a unit that does not exist.
int32_t CBtlEffectTask::Unit(int32_t raw) const {
  EffectUnitPort* units = manager_ ? manager_->GetUnitPort() : nullptr;
  return units ? units->FindUnit(raw) : 0;
}

// Either output may be null. A channel that cannot be read leaves both untouched, so callers
// should preset them.
void CBtlEffectTask::GetChannel(uint32_t channel, int32_t* out, float* fout) const {
  bool have = true;
  float f = 0.0f;
  int32_t i = 0;
  switch (channel) {
    case 0: i = colourPattern_; break;
    case 1: i = target_; break;
    case 2: i = attackStatus_; break;
    // True for any of the three causes, so this can read 1 although channel 9 was never set.
    // Channel 10 likewise counts a fade that belongs to the ending.
    case 9: i = (effectFlags_ & (kPauseAll | kPauseBattle | kFrozenEnding)) != 0; break;
    case 10: i = (effectFlags_ & (kFadeOut | kFadeEnding)) != 0; break;
    case 31: i = owner_; break;
    case 36:
    case 37:
    case 38:
    case 39:
      f = scriptColour_[channel - 36];
      // Float channels fill both outputs themselves and return, because the shared tail would lose
      // the fraction: -7.9 gives integer -7 but float -7.9.
      if (out) *out = Truncated(f);
      if (fout) *fout = f;
      return;
    case 44: i = arteId_; break;
    case 53: i = side_; break;
    case 56:
    case 57:
    case 58: {
      const Matrix4* w = GetObjectMatrix();
      f = w ? w->m[3][channel - 56] : 0.0f;
      if (out) *out = Truncated(f);
      if (fout) *fout = f;
      return;
    }
    case 71: i = int32_t(frame_); break;
    case 72: i = hitStyle_; break;
    default: have = false; break;
  }
  if (!have) return;
  if (out) *out = i;
  // Integers beyond 2^24 may round here: 16777217 becomes 16777216.0, so large values are exact
  // only in the integer output.
  if (fout) *fout = float(i);
}

}  // namespace BTL
