// Siren14 frame decoding: envelope, categorization, coefficient vectors with
// noise fill, frame checks and concealment, then the fixed-point inverse MLT.
// The arithmetic follows the reference's saturating operators exactly; where
// the values are known to stay small, plain integer arithmetic stands in.
#include "platform/siren14/siren14.h"

#include <cstring>

#include "platform/siren14/siren14_tables.inc"

namespace platform::siren14 {
namespace {

// ---- the reference's arithmetic ------------------------------------------

inline int32_t Sat16(int64_t x) { return x > 32767 ? 32767 : (x < -32768 ? -32768 : int32_t(x)); }
inline int32_t Sat32(int64_t x) { return x > INT32_MAX ? INT32_MAX : (x < INT32_MIN ? INT32_MIN : int32_t(x)); }
// 32768 does not fit in 16 bits, so negating -32768 gives 32767.
inline int32_t Neg16(int32_t a) { return a == -32768 ? 32767 : -a; }
// Keeps the low 16 bits and reads them as signed, so 40000 becomes -25536 where Sat16 would give
// 32767. The two are not interchangeable if the output is to stay bit-exact.
inline int32_t Wrap16(int32_t x) { return int16_t(uint16_t(uint32_t(x))); }
// a and b are 16-bit: the product fits in 32 bits and doubling it overflows
// only for -32768 x -32768.
inline int32_t Mul(int32_t a, int32_t b) {
  const int32_t p = a * b;
  return p == 0x40000000 ? INT32_MAX : p * 2;
}
inline int32_t Add32(int32_t acc, int32_t p) {
  int32_t sum;
  // A sum can overflow only when both terms have the same sign, so the sign of acc tells which
  // limit to return.
  if (__builtin_add_overflow(acc, p, &sum)) return acc < 0 ? INT32_MIN : INT32_MAX;
  return sum;
}
// Multiplying in 64 bits gives negative values a defined result and lets Sat32 see the overflow.
inline int32_t Shl32(int32_t x, int n) { return Sat32(int64_t(x) * (int64_t(1) << n)); }
// Rounds to the upper 16 bits: 0x00018000 is one and a half and gives 2. The saturating add keeps
// values near INT32_MAX from turning negative.
inline int32_t Rnd(int32_t x) { return Add32(x, 32768) >> 16; }
// Product of two Q15 fractions, rounded down: 16384 x 16384 gives 8192. Only -32768 x -32768
// reaches the saturation.
inline int32_t FMul(int32_t a, int32_t b) { return Sat16((int64_t(a) * b) >> 15); }
inline int Clamp(int x, int lo, int hi) { return x < lo ? lo : (x > hi ? hi : x); }

// ---- bits ------------------------------------------------------------------

// Reads the frame's bit stream, most significant bit of each little-endian
// word first, and counts the bits left (which may go below zero by the
// decoder's own rules). Never reads past the frame.
class BitReader {
 public:
  // The frame must hold at least `bits` bits; the reader checks its position against this count
  // alone.
  BitReader(const uint8_t* frame, int bits) : frame_(frame), bits_(bits), left(bits) {}
  int Bit() {
    int bit = 1;  // past the end the stream reads as fill
    if (pos_ < bits_) {
      // Position 0 gives word 0 and n = 15, the top bit of the frame's second byte, because the
      // words are little-endian.
      const int word = pos_ >> 4, n = 15 - (pos_ & 15);
      const unsigned w = frame_[2 * word] | (unsigned(frame_[2 * word + 1]) << 8);
      bit = (w >> n) & 1;
    }
    // Both counters move even past the end. A negative `left` is how an overrun reaches the frame
    // checks.
    ++pos_;
    --left;
    return bit;
  }
  // The first bit read becomes the highest. With n = 0 nothing is consumed and the result is 0, as
  // for a vector with no signs.
  unsigned Bits(int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | unsigned(Bit());
    return v;
  }

 private:
  const uint8_t* frame_;
  int bits_;
  int pos_ = 0;

 public:
  int left;  // "bits remaining"
};

// Indices come from stream data and can leave the table; those regions get a deviation of 0.
int16_t StdDev(int index) { return index >= 0 && index < 64 ? kStdDev[index] : 0; }
int ExpectedBits(int category) { return category >= 0 && category < 8 ? kExpectedBits[category] : 0; }

// ---- envelope and categorization ------------------------------------------

void DecodeEnvelope(BitReader& in, int* power) {
  // The first region is coded outright, giving -7..24; the others are differences from the region
  // before.
  power[0] = int(in.Bits(5)) - 7;
  for (int r = 1; r < kRegions; ++r) {
    // Each node has one entry per bit value. A positive entry is the next node; zero or less is a
    // leaf holding the negated code value.
    const int16_t(*tree)[2] = kRegionPowerTree[r - 1];
    int node = 0, value;
    for (;;) {
      value = tree[node][in.Bit()];
      if (value <= 0) break;
      node = value;
    }
    // The code value is biased by 12: a leaf of -10 lowers the power by 2, and a leaf of -12
    // repeats the previous region's power.
    power[r] = power[r - 1] + (-value) - 12;
  }
}

// Picks how far the frame can be scaled up before the fixed-point transform, and fills sd with
// deviations at that scale. InverseMlt later undoes the returned shift, which lies in -1..9.
int ScaleShift(const int* power, int16_t* sd) {
  int s = 0, m = 0;
  for (int r = 0; r < kRegions; ++r) {
    const int t = power[r] + 24;
    s = Sat16(s + StdDev(t));
    if (t > m) m = t;
  }
  int shift = 9;
  // One shift step halves the sum and is worth two power indices. With s = 20 and m = 26 the shift
  // goes 9, 8, 7 while s goes 20, 10, 5, and the loop stops at 7.
  while (shift >= 0 && (s >= 8 || m > 28)) {
    --shift;
    s >>= 1;
    m -= 2;
  }
  for (int r = 0; r < kRegions; ++r) sd[r] = StdDev(power[r] + 24 + 2 * shift);
  return shift;
}

int Categorize(int bitsLeft, int control, const int* power, int* category, FrameTrace* trace) {
  int budget = bitsLeft;
  // Above 640 bits only five eighths of the excess count: 840 bits left give 640 + 125 = 765.
  if (budget > 640) budget = (((budget - 640) * 5) >> 3) + 640;

  // Binary search for the offset. Starting at -32 with steps that add up to 63, it stays within
  // -32..31, and a step is kept when the expected bits still reach budget - 32.
  int offset = -32;
  for (int step = 32; step >= 1; step >>= 1) {
    const int t = offset + step;
    int bits = 0;
    for (int r = 0; r < kRegions; ++r) bits += ExpectedBits(Clamp((t - power[r]) >> 1, 0, 7));
    if (bits >= budget - 32) offset = t;
  }

  // Both sets start from the same categories. Over 31 steps hi moves down to dearer choices or lo
  // moves up to cheaper ones, and every step is noted in list.
  int hi[kRegions], lo[kRegions];
  int bitsHi = 0;
  for (int r = 0; r < kRegions; ++r) {
    hi[r] = lo[r] = Clamp((offset - power[r]) >> 1, 0, 7);
    bitsHi += ExpectedBits(hi[r]);
  }
  int bitsLo = bitsHi;
  int list[64] = {};
  // top and bottom start in the middle and part by one entry a step, so after 31 steps the entries
  // list[top] to list[top + 30] are filled and stay inside the 64.
  int top = 32, bottom = 32, upPick = 0, downPick = 0;
  for (int step = 0; step < 31; ++step) {
    // Compares the average of the two sets with the budget without dividing.
    if (bitsHi + bitsLo <= 2 * budget) {
      int best = 99;
      // Ties go to the lowest region here, and to the highest in the other branch, because of the
      // scan direction and the strict comparison. Changing either would change the categories and
      // lose step with the bit stream.
      for (int r = 0; r < kRegions; ++r) {
        const int e = offset - power[r] - 2 * hi[r];
        if (hi[r] > 0 && e < best) {
          best = e;
          upPick = r;
        }
      }
      list[--top] = upPick;
      bitsHi -= ExpectedBits(hi[upPick]);
      --hi[upPick];
      bitsHi += ExpectedBits(hi[upPick]);
    } else {
      int best = -99;
      for (int r = kRegions - 1; r >= 0; --r) {
        const int e = offset - power[r] - 2 * lo[r];
        if (lo[r] < 7 && e > best) {
          best = e;
          downPick = r;
        }
      }
      list[bottom++] = downPick;
      bitsLo -= ExpectedBits(lo[downPick]);
      ++lo[downPick];
      bitsLo += ExpectedBits(lo[downPick]);
    }
  }
  for (int r = 0; r < kRegions; ++r) category[r] = hi[r];
  // Control 0 keeps hi, and 31 replays every noted step and arrives at lo. A region listed twice
  // within the count is raised twice.
  for (int i = 0; i < control; ++i) ++category[list[top + i]];
  if (trace) {
    trace->budget = budget;
    trace->offset = offset;
    for (int i = 0; i < 31; ++i) trace->order[i] = list[top + i];
  }
  return offset;
}

// ---- coefficients ----------------------------------------------------------

int16_t NoiseDraw(int16_t* s) {
  // Adds the newest and the oldest register, wrapping at 16 bits, and moves negative sums up by
  // one. The registers then shift along, oldest first.
  int w = Wrap16(s[0] + s[3]);
  if (w < 0) ++w;
  s[3] = s[2];
  s[2] = s[1];
  s[1] = s[0];
  s[0] = int16_t(w);
  return int16_t(w);
}

// Decodes the vectors of every region and fills the noise. Returns whether
// the frame ran out of bits.
bool DecodeCoefficients(BitReader& in, int* category, const int16_t* sd, int16_t* noise, int16_t* coef) {
  bool outOfBits = false;
  for (int r = 0; r < kRegions; ++r) {
    int c = category[r];
    int16_t* region = coef + 20 * r;
    if (c <= 6) {
      const int16_t(*tree)[2] = kVqTrees[c];
      const int nodes = kVqTreeNodes[c];
      const int m = kVectorDimension[c], levels = kMaxBin[c] + 1;
      const int vectors = kNumberOfVectors[c];
      for (int v = 0; v < vectors && !outOfBits; ++v) {
        int node = 0, value = 0;
        for (;;) {
          // Checked before every code bit, so the fill value that Bit returns past the end is
          // never taken for a code.
          if (in.left <= 0) {
            outOfBits = true;
            break;
          }
          value = tree[node][in.Bit()];
          if (value <= 0) break;
          node = value < nodes ? value : 0;
        }
        if (outOfBits) break;
        int digits[5];
        // The leaf packs m digits in base `levels`, the last digit lowest: with m = 2 and levels =
        // 10, 47 would unpack to 4 and 7. Every nonzero digit has a sign bit after the code.
        int x = -value, signs = 0;
        for (int j = m - 1; j >= 0; --j) {
          digits[j] = x % levels;
          x /= levels;
          if (digits[j] != 0) ++signs;
        }
        // A vector whose signs do not fit is dropped without consuming them, so `left` may still
        // be positive when decoding stops.
        if (in.left < signs) {
          outOfBits = true;
          break;
        }
        const unsigned g = in.Bits(signs);
        // A set bit means positive, and the first sign read belongs to the first nonzero value.
        // The test avoids a shift by -1 when there are no signs.
        unsigned mask = signs > 0 ? 1u << (signs - 1) : 0;
        for (int j = 0; j < m; ++j) {
          const int k = digits[j] < 16 ? digits[j] : 0;
          int y = Wrap16((int32_t(sd[r]) * kCentroid[c][k]) >> 12);
          if (y != 0) {
            if ((g & mask) == 0) y = Wrap16(-y);
            mask >>= 1;
          }
          region[v * m + j] = int16_t(y);
        }
      }
      if (outOfBits) {
        // This region and all later ones become pure noise, including vectors already decoded
        // here. The loop still visits them, which keeps the noise generator moving.
        for (int later = r + 1; later < kRegions; ++later) category[later] = 7;
        c = 7;
      }
    }
    // Categories 5 and 6 fill only the coefficients left at zero; 7 fills all 20. One draw serves
    // ten coefficients, lowest bit first, and is made even if none of them needs filling.
    if (c >= 5 && c <= 7) {
      const int n = FMul(sd[r], kNoiseFillFactor[c - 5]);
      for (int h = 0; h < 2; ++h) {
        int w = NoiseDraw(noise);
        for (int j = 0; j < 10; ++j) {
          int16_t& v = region[10 * h + j];
          if (c == 7 || v == 0) {
            v = int16_t((w & 1) ? n : -n);
            w >>= 1;
          }
        }
      }
    }
  }
  // Separates running out from ending exactly: 0 bits left becomes -1, while 2 spare bits become 1
  // and go to the fill test instead.
  if (outOfBits) --in.left;
  return outOfBits;
}

// ---- inverse transform -----------------------------------------------------

const int16_t (*RotationTable(int half))[2] {
  switch (half) {
    case 10: return kDctRotation10;
    case 20: return kDctRotation20;
    case 40: return kDctRotation40;
    case 80: return kDctRotation80;
    case 160: return kDctRotation160;
    default: return kDctRotation320;
  }
}

// Rotation with factors where 16384 stands for one: Mul doubles, the shift doubles again and Rnd
// takes the upper half, so a = 16384 and x = 100 give 100 when b is 0.
inline int32_t Rot(int32_t a, int32_t x, int32_t b, int32_t y) { return Rnd(Shl32(Add32(Mul(a, x), Mul(b, y)), 1)); }

// Type-IV DCT of 640 values, fixed point; returns the buffer holding y.
int16_t* Dct4(const int16_t* coef, int16_t* p, int16_t* q) {
  // Every stage reads one buffer and writes the other, since outputs land at both ends of a block
  // whose inputs are still needed. p and q must therefore not overlap. After twelve swaps the
  // result is in p.
  const int16_t* in = coef;
  int16_t* out = p;
  for (int i = 0; i < 320; ++i) {
    const int32_t a = in[2 * i], c = in[2 * i + 1];
    // Halving the dithered sum keeps it within 16 bits.
    out[i] = int16_t((Sat16(a + kDctDither[2 * i]) + c) >> 1);
    out[639 - i] = int16_t((Sat16(a + kDctDither[2 * i + 1]) - c) >> 1);
  }
  // Splits blocks of 640 >> pass into sums at the front and differences from the back, down to 64
  // groups of ten.
  for (int pass = 1; pass <= 5; ++pass) {
    in = out;
    out = (out == p) ? q : p;
    const int k = 640 >> pass, h = k / 2;
    for (int b = 0; b < 640; b += k) {
      for (int i = 0; i < h; ++i) {
        const int32_t a = in[b + 2 * i], c = in[b + 2 * i + 1];
        out[b + i] = int16_t(Sat16(a + c));
        out[b + k - 1 - i] = int16_t(Sat16(a + Neg16(c)));
      }
    }
  }
  in = out;
  out = (out == p) ? q : p;
  for (int blk = 0; blk < 640; blk += 10) {
    for (int k = 0; k < 10; ++k) {
      int32_t acc = 0;
      // The terms must be added in this order, because saturating addition depends on it.
      for (int i = 0; i < 10; ++i) acc = Add32(acc, Mul(in[blk + i], kDctCore[i][k]));
      out[blk + k] = int16_t(Rnd(acc));
    }
  }
  // Joins the groups again in the reverse order, with halves growing from 10 to 320 to match the
  // rotation tables.
  for (int pass = 5; pass >= 0; --pass) {
    in = out;
    out = (out == p) ? q : p;
    const int k = 640 >> pass, h = k / 2;
    const int16_t(*t)[2] = RotationTable(h);
    for (int b = 0; b < 640; b += k) {
      for (int i = 0; i < h; i += 2) {
        const int32_t e0 = in[b + i], o0 = in[b + i + 1], e1 = in[b + h + i], o1 = in[b + h + i + 1];
        const int32_t c0 = t[i][0], s0 = t[i][1], c1 = t[i + 1][0], s1 = t[i + 1][1];
        out[b + i] = int16_t(Rot(c0, e0, -s0, e1));
        out[b + k - 1 - i] = int16_t(Rot(s0, e0, c0, e1));
        out[b + i + 1] = int16_t(Rot(c1, o0, s1, o1));
        out[b + k - 2 - i] = int16_t(Rot(s1, o0, -c1, o1));
      }
    }
  }
  return out;
}

void InverseMlt(const int16_t* coef, int shift, ChannelState* st, Scratch* a, Scratch* b, int16_t* out) {
  int16_t* y = Dct4(coef, a->v, b->v);
  // Takes back the scaling chosen by ScaleShift. The lowest shift is -1, so a single doubling is
  // enough.
  if (shift > 0) {
    for (int n = 0; n < 640; ++n) y[n] = int16_t(y[n] >> shift);
  } else if (shift < 0) {
    for (int n = 0; n < 640; ++n) y[n] = int16_t(Sat16(2 * int32_t(y[n])));
  }
  const int16_t* w = kImltWindow;
  for (int n = 0; n < 320; ++n) {
    // Overlap-add: the new output's first half, windowed, joins the half saved from the previous
    // frame. This is where the one-frame lag comes from.
    out[n] = int16_t(Rnd(Shl32(Add32(Mul(w[n], y[319 - n]), Mul(w[639 - n], st->overlap[n])), 2)));
    out[320 + n] =
        int16_t(Rnd(Shl32(Add32(Mul(w[320 + n], y[n]), Mul(-int32_t(w[319 - n]), st->overlap[319 - n])), 2)));
  }
  // Must follow the loop, which still reads the previous overlap.
  std::memcpy(st->overlap, y + 320, sizeof st->overlap);
}

}  // namespace

int Siren14Init() { return 0; }

void Siren14ResetChannel(ChannelState* state) {
  std::memset(state, 0, sizeof *state);
  // With all registers at zero the generator would return zero for ever, so they start at one.
  for (int16_t& s : state->noise) s = 1;
}

int16_t Siren14NoiseDraw(ChannelState* state) { return NoiseDraw(state->noise); }

int Siren14DecodeFrame(int bitRate, const uint8_t* frame, size_t frameBytes, ChannelState* state, Scratch* a,
                       Scratch* b, int16_t* out, FrameTrace* trace) {
  // All checks come before any change to state. A frame takes rate / 400 bytes, so 24000 bit/s
  // needs 60.
  if ((bitRate != 24000 && bitRate != 32000 && bitRate != 48000) || !frame || !state || !a || !b || !out ||
      frameBytes < size_t(bitRate / 400)) {
    if (out) std::memset(out, 0, kFrameSamples * sizeof *out);
    return -1;
  }
  BitReader in(frame, bitRate / 50);
  int power[kRegions], category[kRegions];
  int16_t sd[kRegions];
  int16_t coef[kFrameSamples] = {};

  DecodeEnvelope(in, power);
  int shift = ScaleShift(power, sd);
  const int control = int(in.Bits(5));
  Categorize(in.left, control, power, category, trace);
  // Copied now because DecodeCoefficients sets categories to 7 when the bits run out.
  if (trace) std::memcpy(trace->category, category, sizeof category);
  DecodeCoefficients(in, category, sd, state->noise, coef);

  int errors = 0;
  const int bitsLeft = in.left;
  // Leftover bits must all be ones. An overrun is an error unless control is 31, and ending on
  // exactly zero bits passes.
  if (in.left > 0) {
    for (int n = in.left; n > 0; --n)
      if (in.Bit() == 0) errors = 1;
  } else if (control < 31 && in.left < 0) {
    errors |= 2;
  }
  for (int r = 0; r < kRegions; ++r)
    if (power[r] < -15 || power[r] > 24) errors |= 4;

  if (trace) {
    std::memcpy(trace->power, power, sizeof power);
    trace->shift = shift;
    trace->control = control;
    trace->bitsLeft = bitsLeft;
    trace->errors = errors;
  }

  // The last good coefficients are used once and then cleared, so a second bad frame in a row is
  // decoded from zeros. The concealed frame still goes through the transform, which keeps the
  // overlap continuous, and the call still returns 0; only the trace shows the error.
  if (errors != 0) {
    std::memcpy(coef, state->prevCoef, sizeof state->prevCoef);
    std::memset(state->prevCoef, 0, sizeof state->prevCoef);
    shift = state->prevShift;
    state->prevShift = 0;
  } else {
    std::memcpy(state->prevCoef, coef, sizeof state->prevCoef);
    state->prevShift = int16_t(shift);
  }
  std::memset(coef + kCodedCoefficients, 0, (kFrameSamples - kCodedCoefficients) * sizeof *coef);
  InverseMlt(coef, shift, state, a, b, out);
  return 0;
}

}  // namespace platform::siren14
