// Siren14 speech decoding: the 32 kHz mode of ITU-T G.722.1 Annex C, fixed
// point and bit-exact with the Recommendation's reference decoder. Each frame
// of 60, 80 or 120 bytes (24000, 32000 or 48000 bit/s) becomes 640 samples
// that lag the coded input by one frame.
//
// Frames are stored as 16-bit little-endian words; the bit stream runs from
// the most significant bit of word 0 onwards. A frame that fails the
// decoder's own checks is concealed from the last good frame.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform::siren14 {

constexpr int kFrameSamples = 640;
constexpr int kRegions = 28;
constexpr int kCodedCoefficients = kRegions * 20;  // 560; the band above is never coded

// The state one channel keeps from frame to frame.
struct ChannelState {
  int16_t prevCoef[kCodedCoefficients];  // coefficients of the last good frame
  int16_t prevShift;                     // their scale shift
  int16_t overlap[kFrameSamples / 2];    // second half of the last transform output
  int16_t noise[4];                      // noise generator registers
};

// One work area of the inverse transform; a decode takes two.
struct Scratch {
  int16_t v[kFrameSamples];
};

// What a frame decoded to before concealment: for tests and diagnostics.
struct FrameTrace {
  int power[kRegions];     // region power indices
  int shift;               // scale shift of the frame as decoded
  int control;             // categorization control (0..31)
  int budget;              // bit budget the categorization worked from
  int offset;              // categorization offset
  int order[31];           // regions in the order the control raises their category
  int category[kRegions];  // categories after the rate adjustment (before running out of bits)
  int bitsLeft;            // bits left when the frame checks began
  int errors;              // frame error flags: 1 fill bits, 2 out of bits, 4 power range
};

// Codec start-up. Nothing to prepare: the tables are constant. Returns 0.
int Siren14Init();

// Prepares a channel's state for a new stream.
void Siren14ResetChannel(ChannelState* state);

// Decodes one frame into 640 samples at `out` and updates `state`. The bit
// rate must be 24000, 32000 or 48000 and the frame hold at least rate / 400
// bytes; only those bytes are read. Returns 0, or -1 (and 640 zero samples,
// state unchanged) for a rate or length it cannot decode. `trace`, when
// given, receives the frame's intermediate values.
int Siren14DecodeFrame(int bitRate, const uint8_t* frame, size_t frameBytes, ChannelState* state, Scratch* a,
                       Scratch* b, int16_t* out, FrameTrace* trace = nullptr);

// Draws one value from the noise generator (exposed for its check values).
int16_t Siren14NoiseDraw(ChannelState* state);

}  // namespace platform::siren14
