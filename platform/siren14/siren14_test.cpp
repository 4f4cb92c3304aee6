/*
 * Runs whole reference streams through the decoder and compares the samples, and for chosen frames
 * the traced intermediate values, with recorded ones. Reference fetches a hash-checked file,
 * SwapWords puts coded frames into the decoder's word order, and Decoder feeds them through one
 * channel state in sequence. Expected samples are read as little-endian and are not swapped. The
 * remaining tests cover concealment, the noise generator and refused input.
 */
#include "platform/siren14/siren14.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/siren14/reference_vectors.h"

namespace platform::siren14 {
namespace {

namespace ref = reference;

// The folder comes from a macro that the build has to define.
std::vector<uint8_t> Reference(const std::string& name) {
  std::string error;
  std::vector<uint8_t> bytes = ref::Load(KW_IS14_REFERENCE_DIR, name, &error);
  // A missing or altered reference file stops the whole test run.
  if (!error.empty()) {
    ADD_FAILURE() << error;
    // ADD_FAILURE alone would carry on, and GoogleTest's fatal assertions cannot be used in a
    // function that returns a value.
    std::abort();
  }
  return bytes;
}

// One channel with its work areas. Overlap, noise and concealment history carry over between
// frames and between calls to Run, so each stream needs a new Decoder.
struct Decoder {
  ChannelState state;
  Scratch a, b;
  Decoder() { Siren14ResetChannel(&state); }
  std::vector<int16_t> Run(int rate, const std::vector<uint8_t>& frames, std::vector<FrameTrace>* traces = nullptr) {
    const size_t bytes = size_t(rate / 400);
    std::vector<int16_t> out;
    // Bytes after the last whole frame are ignored.
    for (size_t off = 0; off + bytes <= frames.size(); off += bytes) {
      int16_t pcm[kFrameSamples];
      FrameTrace t;
      EXPECT_EQ(Siren14DecodeFrame(rate, frames.data() + off, bytes, &state, &a, &b, pcm, &t), 0);
      if (traces) traces->push_back(t);
      out.insert(out.end(), pcm, pcm + kFrameSamples);
    }
    return out;
  }
};

// Says where two decodes part: the first differing frame and the
// signal-to-difference ratio over the whole stream.
std::string Difference(const std::vector<int16_t>& got, const std::vector<int16_t>& want) {
  if (got.size() != want.size()) return "lengths differ";
  double signal = 0, diff = 0;
  long first = -1;
  for (size_t i = 0; i < got.size(); ++i) {
    signal += double(want[i]) * want[i];
    diff += double(got[i] - want[i]) * (got[i] - want[i]);
    // Keeps a sample index, which the message divides by 640: sample 1300 lies in frame 2.
    if (first < 0 && got[i] != want[i]) first = long(i);
  }
  // Equal streams must leave here, as diff is zero for them and is the divisor below. The 1 added
  // to the signal keeps the logarithm finite when the wanted stream is silent.
  if (first < 0) return "";
  return "first differing frame " + std::to_string(first / kFrameSamples) + ", signal to difference " +
         std::to_string(10 * std::log10((signal + 1) / diff)) + " dB";
}

TEST(Siren14, EveryReferenceStreamDecodesBitExactlyWithItsOneFrameLag) {
  for (const char* signal : {"sine1k", "sweep", "noise", "twotone", "silence", "clicks", "speech"}) {
    for (int rate : {24000, 32000, 48000}) {
      const std::string name = std::string(signal) + "_" + std::to_string(rate);
      std::vector<uint8_t> frames = Reference(name + ".bit");
      ref::SwapWords(frames);
      Decoder d;
      const std::vector<int16_t> got = d.Run(rate, frames);
      const std::vector<int16_t> want = ref::Samples(Reference(name + ".pcm"));
      // 75 frames of 640 samples at every rate. The length is asserted first, so a cut-short
      // stream ends the test.
      ASSERT_EQ(got.size(), 48000u) << name;
      EXPECT_EQ(Difference(got, want), "") << name;
    }
  }
}

TEST(Siren14, FramesThatRunOutOfSignBitsAreConcealed) {
  // Three frames of the clicks stream at 24000 bit/s run out of bits inside a
  // vector with bits to spare; the spare bits fail the fill test and the
  // frames repeat the previous ones, unlike a decoder that just stops.
  std::vector<uint8_t> frames = Reference("clicks_24000.bit");
  ref::SwapWords(frames);
  Decoder d;
  std::vector<FrameTrace> traces;
  const std::vector<int16_t> got = d.Run(24000, frames, &traces);
  const std::vector<int16_t> other = ref::Samples(Reference("clicks_24000_libg7221.pcm"));
  for (int frame : {18, 43, 68}) {
    EXPECT_EQ(traces[frame].errors, 1) << frame;
    // Two frames are compared because a frame's transform output also reaches the next frame
    // through the overlap.
    const auto at = got.begin() + frame * kFrameSamples;
    EXPECT_FALSE(std::equal(at, at + 2 * kFrameSamples, other.begin() + frame * kFrameSamples)) << frame;
  }
}

TEST(Siren14, CheckValuesOfTheReferenceFrames) {
  struct Row {
    const char* file;
    int rate, frame, p0, shift, control, budget, offset, bitsLeft, errors;
    const char* categories;
  };
  // The values follow the field order of Row, and categories has one digit per region. A budget of
  // 769 is already reduced: it comes from 847 bits left, 640 + (207 * 5 >> 3). The last row's
  // categories were traced before the run-out turned regions into noise.
  const Row rows[] = {
      {"sine1k_24000", 24000, 0, 11, 1, 22, 384, 14, 12, 0, "2003445566777777777777777777"},
      {"sine1k_24000", 24000, 1, 7, 1, 0, 366, 10, 198, 0, "0000665656776666666667666665"},
      {"speech_48000", 48000, 20, 17, 2, 0, 769, 6, 197, 0, "0024000015532555445555555655"},
      {"speech_48000", 48000, 21, 16, 3, 0, 772, 6, 177, 0, "0024000014543555455556555555"},
      {"clicks_24000", 24000, 18, 8, 3, 31, 407, 21, 1, 1, "6666666666666666777777777777"},
  };
  for (const Row& row : rows) {
    std::vector<uint8_t> frames = Reference(std::string(row.file) + ".bit");
    ref::SwapWords(frames);
    Decoder d;
    std::vector<FrameTrace> traces;
    // The stream is decoded from its start, and the frame's trace is picked out afterwards.
    d.Run(row.rate, frames, &traces);
    const FrameTrace& t = traces.at(size_t(row.frame));
    std::string cats;
    for (int c : t.category) cats += char('0' + c);
    EXPECT_EQ(t.power[0], row.p0) << row.file << " " << row.frame;
    EXPECT_EQ(t.shift, row.shift) << row.file << " " << row.frame;
    EXPECT_EQ(t.control, row.control) << row.file << " " << row.frame;
    EXPECT_EQ(t.budget, row.budget) << row.file << " " << row.frame;
    EXPECT_EQ(t.offset, row.offset) << row.file << " " << row.frame;
    EXPECT_EQ(t.bitsLeft, row.bitsLeft) << row.file << " " << row.frame;
    EXPECT_EQ(t.errors, row.errors) << row.file << " " << row.frame;
    EXPECT_EQ(cats, row.categories) << row.file << " " << row.frame;
  }
}

TEST(Siren14, TheFillerFrameDecodesCleanlyOnlyInTheGamesWordOrder) {
  const std::vector<uint8_t> filler = Reference("filler_frame.bit");
  ASSERT_EQ(filler.size(), 60u);
  std::vector<uint8_t> ten;
  // Ten copies of one frame still test the carried state, since the noise registers and the
  // overlap move on with each.
  for (int i = 0; i < 10; ++i) ten.insert(ten.end(), filler.begin(), filler.end());

  Decoder d;
  std::vector<FrameTrace> traces;
  EXPECT_EQ(Difference(d.Run(24000, ten, &traces), ref::Samples(Reference("filler_swapped.pcm"))), "");
  const FrameTrace& t = traces[0];
  const int power[kRegions] = {-6,  -13, -13, -14, -12, -12, -12, -13, -12, -12, -12, -12, -11, -12,
                               -12, -11, -11, -11, -11, -11, -11, -10, -10, -10, -11, -11, -10, -11};
  // With control 13 only the first 13 entries raise a category. Regions 0, 27 and 25 come up a
  // second time at the end, beyond that count.
  const int order[31] = {3,  0,  27, 25, 24, 20, 19, 18, 17, 16, 15, 12, 7, 2,  1, 26,
                         23, 22, 21, 14, 13, 11, 10, 9,  8,  6,  5,  4,  0, 27, 25};
  std::string cats;
  for (int c : t.category) cats += char('0' + c);
  EXPECT_TRUE(std::equal(power, power + kRegions, t.power));
  EXPECT_TRUE(std::equal(order, order + 31, t.order));
  EXPECT_EQ(cats, "3667666766666666666665556656");
  EXPECT_EQ(t.shift, 9);
  EXPECT_EQ(t.control, 13);
  EXPECT_EQ(t.budget, 396);
  EXPECT_EQ(t.offset, 1);
  EXPECT_EQ(t.bitsLeft, 19);
  EXPECT_EQ(t.errors, 0);

  // The same bytes read as big-endian words fail the checks and conceal
  // into silence.
  std::vector<uint8_t> swapped = ten;
  ref::SwapWords(swapped);
  // A new decoder has no good frame to repeat, so its concealment starts from zero coefficients.
  Decoder e;
  traces.clear();
  EXPECT_EQ(Difference(e.Run(24000, swapped, &traces), ref::Samples(Reference("filler_asis.pcm"))), "");
  EXPECT_EQ(traces[0].control, 10);
  EXPECT_EQ(traces[0].bitsLeft, -1);
  // 6 is flag 2, out of bits, together with flag 4, power out of range.
  EXPECT_EQ(traces[0].errors, 6);
}

TEST(Siren14, NoiseGeneratorAfterReset) {
  ChannelState s;
  Siren14ResetChannel(&s);
  // Each value is the previous one plus the one four places back, counting the ones set by the
  // reset: 7 is 5 + 2 and 10 is 7 + 3.
  const int16_t want[] = {2, 3, 4, 5, 7, 10, 14, 19, 26, 36, 50, 69};
  for (int16_t w : want) EXPECT_EQ(Siren14NoiseDraw(&s), w);
}

TEST(Siren14, RefusesRatesAndLengthsItCannotDecode) {
  struct Case {
    int rate;
    size_t bytes;
  };
  // Rates that are not supported, even with enough bytes for them, and supported rates with too
  // few: 59 is one short of 60, and 80 would do for 32000 but not for 48000.
  const Case cases[] = {{0, 60}, {16000, 40}, {24000, 59}, {48000, 80}, {32000, 0}};
  std::vector<uint8_t> frame(120, 0xFF);
  for (const Case& c : cases) {
    ChannelState s;
    Siren14ResetChannel(&s);
    // The 77 here and the 9s in out are markers: the first must survive the refused call and the
    // others must be cleared.
    s.overlap[5] = 77;
    Scratch a, b;
    int16_t out[kFrameSamples];
    std::fill(out, out + kFrameSamples, int16_t(9));
    EXPECT_EQ(Siren14DecodeFrame(c.rate, frame.data(), c.bytes, &s, &a, &b, out), -1) << c.rate;
    EXPECT_TRUE(std::all_of(out, out + kFrameSamples, [](int16_t v) { return v == 0; }));
    EXPECT_EQ(s.overlap[5], 77);
  }
}

}  // namespace
}  // namespace platform::siren14
