// The configuration table of the encounter transition, built into the
// program.
#include "battle/present/encount/encount_config.h"

namespace BTL {
namespace {

// The phase records, named by the colour of their glow (a configuration
// that keeps one record for every encounter lists it three times).
// A line each: the glow, wait and light; the cracks; the tilt; the glow
// filter.
// clang-format off
constexpr EncountPhase kBlueA = {
    200.0f, 5u, 30u, {0.27451f, 0.392157f, 0.607843f, 6.0f},
    10.0f, 300.0f, 1.047198f, 190u, 30.0f, 300.0f, 6.0f, 40u,
    5u, 2.0f, 0.069813f, 0.069813f,
    3u, 8.0f, {1.0f, 1.0f, 2.568627f}, {0.5f, 0.5f, 1.0f}, 0};
// Together with kBlueA and kBlueC this makes the graded set of configuration 1. Listed as A, B, C
// they are records 0, 1 and 2, so of three encounters the first to break takes C, the second B and
// the last A. From C to A the wait grows 5, 15, 30 frames, the crack count 80, 100, 190 and the
// extra cuts 10, 25, 40.
constexpr EncountPhase kBlueB = {
    200.0f, 5u, 15u, {0.235294f, 0.352941f, 0.568627f, 6.0f},
    10.0f, 300.0f, 1.047198f, 100u, 30.0f, 300.0f, 7.0f, 25u,
    5u, 2.0f, 0.069813f, 0.069813f,
    3u, 8.0f, {0.607843f, 0.607843f, 1.392157f}, {0.5f, 0.5f, 1.0f}, 0};
// Red and green blend factors below 1 weaken those parts of the added glow, while blue keeps its
// full 1.0.
constexpr EncountPhase kBlueC = {
    200.0f, 5u, 5u, {0.196078f, 0.313726f, 0.529412f, 6.0f},
    10.0f, 300.0f, 1.047198f, 80u, 30.0f, 300.0f, 8.0f, 10u,
    5u, 2.0f, 0.069813f, 0.069813f,
    3u, 8.0f, {0.294118f, 0.294118f, 1.0f}, {0.5f, 0.5f, 1.0f}, 0};
// Fills all three records of configuration 2. It differs from kRedA only in the tilt and wobble
// angles (8 degrees against 4), the glow filter value and the red blend factor.
constexpr EncountPhase kRedAll = {
    200.0f, 5u, 30u, {1.0f, 0.392157f, 0.392157f, 5.0f},
    10.0f, 300.0f, 1.047198f, 190u, 30.0f, 300.0f, 8.0f, 100u,
    5u, 2.0f, 0.139626f, 0.139626f,
    3u, 10.0f, {2.960784f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.5f}, 0};
constexpr EncountPhase kRedA = {
    200.0f, 5u, 30u, {1.0f, 0.392157f, 0.392157f, 5.0f},
    10.0f, 300.0f, 1.047198f, 190u, 30.0f, 300.0f, 8.0f, 100u,
    5u, 2.0f, 0.069813f, 0.069813f,
    3u, 8.0f, {1.784314f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.5f}, 0};
// The red set is not graded in every field: this record has 50 cracks against 60 in kRedC, though
// its extra cuts (30 against 20) and its angles (3 degrees against 2) are larger.
constexpr EncountPhase kRedB = {
    200.0f, 5u, 15u, {0.568627f, 0.196078f, 0.196078f, 5.0f},
    10.0f, 300.0f, 1.047198f, 50u, 30.0f, 300.0f, 8.0f, 30u,
    5u, 2.0f, 0.05236f, 0.05236f,
    3u, 9.0f, {1.176471f, 0.705882f, 0.705882f}, {1.0f, 0.5f, 0.5f}, 0};
constexpr EncountPhase kRedC = {
    200.0f, 5u, 5u, {0.490196f, 0.156863f, 0.156863f, 5.0f},
    10.0f, 300.0f, 1.047198f, 60u, 30.0f, 300.0f, 8.0f, 20u,
    5u, 2.0f, 0.034907f, 0.034907f,
    3u, 8.0f, {0.647059f, 0.137255f, 0.137255f}, {1.0f, 0.5f, 0.5f}, 0};
// The turn range is 110 degrees here, against 60 in the blue and red records, and the wobble angle
// is twice the tilt angle.
constexpr EncountPhase kGoldAll = {
    200.0f, 5u, 30u, {1.0f, 1.0f, 0.607843f, 6.0f},
    100.0f, 300.0f, 1.919862f, 400u, 30.0f, 300.0f, 7.0f, 120u,
    5u, 3.0f, 0.087266f, 0.174533f,
    3u, 10.0f, {1.941176f, 1.941176f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0};
constexpr EncountPhase kGoldA = {
    200.0f, 5u, 30u, {1.0f, 1.0f, 0.607843f, 6.0f},
    150.0f, 300.0f, 1.919862f, 250u, 30.0f, 300.0f, 7.0f, 70u,
    5u, 3.0f, 0.087266f, 0.05236f,
    3u, 10.0f, {2.372549f, 2.372549f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0};
// Crack count, extra cuts and wobble are all zero. Configuration 5 uses this for records 1 and 2,
// so only its last encounter, on kGoldA, has crack counts above zero.
constexpr EncountPhase kGoldB = {
    200.0f, 1u, 10u, {1.0f, 1.0f, 0.607843f, 10.0f},
    150.0f, 300.0f, 1.047198f, 0u, 10.0f, 640.0f, 2.1f, 0u,
    5u, 3.0f, 0.139626f, 0.0f,
    3u, 10.0f, {1.941176f, 1.941176f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0};

// A configuration: the cut line and flash; the launch; the final filter
// and the post values; the three phase records.
const EncountConfig kConfigs[kEncountConfigCount] = {
    {1, 0, 30u, 60u, {0.980392f, 0.980392f, 1.0f}, 4.0f, 30u, 2.0f,
     15.0f, 15.0f, 0.6f, 0.087266f, 0.034907f, 250.0f, 10u,
     0, 2u, 5.0f, 0u, 0.921569f, 0.921569f, 1.0f, 0.607843f,
     {kBlueA, kBlueA, kBlueA}},
    {1, 0, 30u, 60u, {0.980392f, 0.980392f, 1.0f}, 4.0f, 30u, 2.0f,
     15.0f, 15.0f, 0.6f, 0.087266f, 0.034907f, 250.0f, 10u,
     0, 2u, 5.0f, 0u, 0.921569f, 0.921569f, 1.0f, 0.490196f,
     {kBlueA, kBlueB, kBlueC}},
    {1, 0, 30u, 60u, {0.980392f, 0.980392f, 1.0f}, 4.0f, 30u, 2.0f,
     20.0f, 20.0f, 0.6f, 0.139626f, 0.069813f, 250.0f, 10u,
     0, 2u, 5.0f, 0u, 1.0f, 0.882353f, 0.882353f, 0.607843f,
     {kRedAll, kRedAll, kRedAll}},
    {1, 0, 30u, 60u, {0.980392f, 0.980392f, 1.0f}, 4.0f, 30u, 2.0f,
     20.0f, 20.0f, 0.6f, 0.139626f, 0.069813f, 250.0f, 10u,
     0, 2u, 5.0f, 0u, 1.0f, 0.882353f, 0.882353f, 0.490196f,
     {kRedA, kRedB, kRedC}},
    {1, 0, 30u, 60u, {0.980392f, 0.980392f, 1.0f}, 4.0f, 30u, 2.0f,
     35.0f, 30.0f, 0.0f, 0.174533f, 0.034907f, 150.0f, 10u,
     0, 2u, 5.0f, 0u, 1.0f, 1.0f, 0.882353f, 0.607843f,
     {kGoldAll, kGoldAll, kGoldAll}},
    {1, 1, 59u, 120u, {1.0f, 1.0f, 1.0f}, 4.0f, 30u, 2.0f,
     50.0f, 6.0f, 0.72f, 0.15708f, 0.017453f, 270.0f, 10u,
     0, 1u, 5.0f, 0u, 1.0f, 1.0f, 1.0f, 0.25098f,
     {kGoldA, kGoldB, kGoldB}},
};
// clang-format on

}  // namespace

// An index outside 0 to 5 falls back to configuration 0, so the result is always a valid reference
// into the constant table and callers need no check.
const EncountConfig& GetEncountConfig(int n) { return kConfigs[n >= 0 && n < kEncountConfigCount ? n : 0]; }

int EncountConfigForSurround(uint32_t surround) {
  // The mode is unsigned, so this one comparison covers the whole range 0 to 4; a negative number
  // converted to it becomes huge and ends at configuration 0 below.
  if (surround <= 4) return int(surround);
  return surround <= 6 ? 5 : 0;
}

}  // namespace BTL
