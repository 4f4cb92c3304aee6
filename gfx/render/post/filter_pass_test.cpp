/*
 * Checks the filter and bright passes on two levels. The plain tests call the Compute functions
 * and FilterTypePasses and compare weights, taps, programs and blend values with tables, with no
 * device involved. The fixture tests run ApplyFilter and BrightPass against a device whose context
 * records draws, then read back program tags, blend state, sampler and blend factor. The fixture
 * loads a small shader pack holding the program ids that the tests expect to see as tags.
 */
#include "gfx/render/post/filter_pass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/device/front/device.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/frame/feature_programs.h"
#include "platform/d3d11/standin.h"
#include "tools/shader_pack_writer.h"

namespace {

// Four different values, so that a mix-up between channels changes the expected numbers.
constexpr float kW[4] = {2.5f, 1.0f, 4.0f, 0.5f};

// Expected result of one horizontal pass: a row of weights per register, a column per channel,
// with unused rows left zero. The families are related: pass 16 holds the raw 0.4828738 =
// exp(-1.82 / 2.5), and pass 1 holds the same value divided by 2.63295, giving 0.1833965. Pass 10
// takes its first three channels from the normalised form and its alpha from the raw one.
struct Anchor {
  int32_t pass;
  float level[4];
  float weights[8][4];
};
// Weights and levels for kW, from filter_pass_anchors.py (numpy).
constexpr Anchor kAnchors[] = {
    {1,
     {0.7247416f, 0.6143385f, 0.7533214f, 0.4616574f},
     {{0.1833965f, 0.1017144f, 0.2077529f, 0.03061308f}, {0.3166035f, 0.3982856f, 0.2922471f, 0.4693869f}}},
    {3,
     {0.854481f, 0.8037831f, 0.8674824f, 0.7303646f},
     {{0.08223392f, 0.03955321f, 0.09691903f, 0.009691817f},
      {0.1130769f, 0.08769779f, 0.1182662f, 0.0476452f},
      {0.1419632f, 0.1548794f, 0.1363365f, 0.1486035f},
      {0.162726f, 0.2178696f, 0.1484782f, 0.2940594f}}},
    {5,
     {0.9248409f, 0.9006706f, 0.9310062f, 0.8649128f},
     {{0.03924175f, 0.01786882f, 0.04701685f, 0.004100246f},
      {0.04654251f, 0.02737471f, 0.05230786f, 0.009623152f},
      {0.0539599f, 0.03961893f, 0.0573727f, 0.0201569f},
      {0.06115222f, 0.05416958f, 0.06203952f, 0.0376816f},
      {0.06774435f, 0.06996933f, 0.06613883f, 0.0628686f},
      {0.07335907f, 0.08538065f, 0.06951355f, 0.09361324f},
      {0.0776523f, 0.0984262f, 0.07202898f, 0.1244056f},
      {0.08034791f, 0.1071918f, 0.07358172f, 0.1475507f}}},
    {10,
     {0.7247416f, 0.6143385f, 0.7533214f, 0.5f},
     {{0.1833965f, 0.1017144f, 0.2077529f, 0.02625234f}, {0.3166035f, 0.3982856f, 0.2922471f, 0.4025242f}}},
    {12,
     {0.854481f, 0.8037831f, 0.8674824f, 0.5f},
     {{0.08223392f, 0.03955321f, 0.09691903f, 0.02625234f},
      {0.1130769f, 0.08769779f, 0.1182662f, 0.1290571f},
      {0.1419632f, 0.1548794f, 0.1363365f, 0.4025242f},
      {0.162726f, 0.2178696f, 0.1484782f, 0.7965224f}}},
    {14,
     {0.9248409f, 0.9006706f, 0.9310062f, 0.5f},
     {{0.03924175f, 0.01786882f, 0.04701685f, 0.02625234f},
      {0.04654251f, 0.02737471f, 0.05230786f, 0.06161346f},
      {0.0539599f, 0.03961893f, 0.0573727f, 0.1290571f},
      {0.06115222f, 0.05416958f, 0.06203952f, 0.2412612f},
      {0.06774435f, 0.06996933f, 0.06613883f, 0.4025242f},
      {0.07335907f, 0.08538065f, 0.06951355f, 0.5993707f},
      {0.0776523f, 0.0984262f, 0.07202898f, 0.7965224f},
      {0.08034791f, 0.1071918f, 0.07358172f, 0.9447122f}}},
    {16,
     {0.5f, 0.5f, 0.5f, 0.5f},
     {{0.4828738f, 0.1620258f, 0.634448f, 0.02625234f}, {0.8336013f, 0.634448f, 0.892481f, 0.4025242f}}},
    {18,
     {0.5f, 0.5f, 0.5f, 0.5f},
     {{0.4828738f, 0.1620258f, 0.634448f, 0.02625234f},
      {0.6639822f, 0.3592452f, 0.7741904f, 0.1290571f},
      {0.8336013f, 0.634448f, 0.892481f, 0.4025242f},
      {0.9555196f, 0.892481f, 0.971963f, 0.7965224f}}},
    {20,
     {0.5f, 0.5f, 0.5f, 0.5f},
     {{0.4828738f, 0.1620258f, 0.634448f, 0.02625234f},
      {0.5727105f, 0.2482206f, 0.7058452f, 0.06161346f},
      {0.6639822f, 0.3592452f, 0.7741904f, 0.1290571f},
      {0.7524844f, 0.4911835f, 0.8371648f, 0.2412612f},
      {0.8336013f, 0.634448f, 0.892481f, 0.4025242f},
      {0.902691f, 0.7741904f, 0.9380197f, 0.5993707f},
      {0.9555196f, 0.892481f, 0.971963f, 0.7965224f},
      {0.9886895f, 0.971963f, 0.9929158f, 0.9447122f}}},
};

// Steps and texture size are arbitrary here, since weights and levels depend on the pass type and
// kW alone.
TEST(FilterPassTest, GaussianWeightsAndLevelsMatchTheAnchors) {
  for (const Anchor& a : kAnchors) {
    const FilterPassSetup s = ComputeFilterPass(1, 1, a.pass, kW, 64, 64);
    const int n = s.weightRegisters;
    // Folds the three families onto 0..5, the same numbering ComputeFilterPass uses. Pass 12 gives
    // 2, so 2 << 1 = 4 registers, which is 8 taps.
    const int family = a.pass <= 6 ? a.pass - 1 : (a.pass <= 15 ? a.pass - 10 : a.pass - 16);
    EXPECT_EQ(n, 2 << (family / 2)) << a.pass;
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(s.level[c], a.level[c], 1e-6f) << a.pass << " level " << c;
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(s.weights[i][c], a.weights[i][c], 1e-6f) << a.pass << " " << i << c;
    // The vertical partner has the same weights.
    const FilterPassSetup v = ComputeFilterPass(1, 1, a.pass + 1, kW, 64, 64);
    // The table lists horizontal passes only, so the pass after each must be its vertical partner.
    // Comparing the first register is enough to catch a different tap count or normalisation for
    // this kW.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(v.weights[0][c], s.weights[0][c]) << a.pass;
  }
}

// These passes take no weights from the caller, so kW must leave no trace in the results.
TEST(FilterPassTest, FixedWeightsOfPasses0_8And9) {
  const FilterPassSetup p9 = ComputeFilterPass(1, 1, 9, kW, 64, 64);
  ASSERT_EQ(p9.weightRegisters, 8);
  const float fixed[4] = {0.03472f, 0.08328f, 0.1556f, 0.2264f};
  // The four values repeat, once for the horizontal registers 0..3 and once for the vertical
  // registers 4..7, hence i % 4.
  for (int i = 0; i < 8; ++i)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(p9.weights[i][c], fixed[i % 4]);
  for (float l : p9.level) EXPECT_EQ(l, 0.88631f);
  // Both four-tap passes share weights and level and differ only in their tap positions, which the
  // next test covers.
  for (int32_t pass : {0, 8}) {
    const FilterPassSetup s = ComputeFilterPass(1, 1, pass, kW, 64, 64);
    EXPECT_EQ(s.weightRegisters, 2);
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(s.weights[0][c], 0.25f);
      EXPECT_EQ(s.weights[1][c], 0.25f);
      EXPECT_FLOAT_EQ(s.level[c], 0.8f);
    }
  }
}

// The steps and sizes are chosen unequal so that x and y offsets differ by a factor of four; a
// swapped axis or a wrong divisor then shows up.
TEST(FilterPassTest, TapOffsetsPerPassType) {
  // Steps 2 and 4 over a 64 x 32 texture: x = 1/32, y = 1/8.
  const float x = 1.0f / 32, y = 1.0f / 8;
  // One inner list per tap register, in the order x1, y1, x2, y2. The pairs run from the outermost
  // tap inwards, as AxisTaps writes them.
  struct Case {
    int32_t pass;
    int registers;
    std::vector<std::vector<float>> taps;
  } cases[] = {
      {0, 2, {{x, y, -x, -y}, {-x, y, x, -y}}},
      {1, 2, {{-x, 0, x, 0}, {-x / 2, 0, x / 2, 0}}},
      {17, 2, {{0, -y, 0, y}, {0, -y / 2, 0, y / 2}}},
      {12, 4, {{-x, 0, x, 0}, {-0.75f * x, 0, 0.75f * x, 0}, {-x / 2, 0, x / 2, 0}, {-x / 4, 0, x / 4, 0}}},
      {4, 4, {{0, -y, 0, y}, {0, -0.75f * y, 0, 0.75f * y}, {0, -y / 2, 0, y / 2}, {0, -y / 4, 0, y / 4}}},
      {20,
       8,
       {{-x, 0, x, 0},
        {-0.875f * x, 0, 0.875f * x, 0},
        {-0.75f * x, 0, 0.75f * x, 0},
        {-0.625f * x, 0, 0.625f * x, 0},
        {-x / 2, 0, x / 2, 0},
        {-0.375f * x, 0, 0.375f * x, 0},
        {-x / 4, 0, x / 4, 0},
        {-x / 8, 0, x / 8, 0}}},
      // The cross divides both steps by the height.
      {8, 2, {{-2.0f / 32, 0, 2.0f / 32, 0}, {0, -y, 0, y}}},
      {9,
       8,
       {{-x, 0, x, 0},
        {-0.75f * x, 0, 0.75f * x, 0},
        {-x / 2, 0, x / 2, 0},
        {-x / 4, 0, x / 4, 0},
        {0, -y, 0, y},
        {0, -0.75f * y, 0, 0.75f * y},
        {0, -y / 2, 0, y / 2},
        {0, -y / 4, 0, y / 4}}},
  };
  for (const Case& c : cases) {
    const FilterPassSetup s = ComputeFilterPass(2, 4, c.pass, kW, 64, 32);
    // Fatal on a mismatch, because the loop below uses the expected count to index both lists.
    ASSERT_EQ(s.tapRegisters, c.registers) << c.pass;
    for (int i = 0; i < c.registers; ++i)
      for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(s.taps[i][k], c.taps[i][k]) << c.pass << " c" << 128 + i << "." << k;
  }
  // Sixteen vertical taps mirror the horizontal ones.
  const FilterPassSetup v = ComputeFilterPass(2, 4, 6, kW, 64, 32);
  // Register 1 of 16 taps lies at (8 - 1) / 8 = 0.875 of the step, and component 1 is the y of the
  // first, negative tap.
  EXPECT_FLOAT_EQ(v.taps[1][1], -0.875f * y);
}

TEST(FilterPassTest, ProgramAndBlendByPassType) {
  // Direct3D 9: 1 ZERO, 2 ONE, 14 BLENDFACTOR, 15 INVBLENDFACTOR; ops 1 ADD, 5 MAX.
  struct Case {
    // Rows cover each of the nine programs, both ends of the range and the fallback. Types 22 and
    // -1 must give program 57000 with the plain blend, just like pass 0.
    int32_t pass;
    int32_t program;
    uint32_t blend[6];
  } cases[] = {
      {0, 57000, {14, 1, 15, 14, 1, 15}}, {2, 57000, {14, 1, 15, 14, 1, 15}},  {8, 57000, {14, 1, 15, 14, 1, 15}},
      {3, 57010, {14, 1, 15, 14, 1, 15}}, {7, 57010, {14, 1, 15, 14, 1, 15}},  {6, 57020, {14, 1, 15, 14, 1, 15}},
      {9, 57020, {14, 1, 15, 14, 1, 15}}, {10, 57100, {14, 1, 15, 2, 5, 2}},   {13, 57110, {14, 1, 15, 2, 5, 2}},
      {15, 57120, {14, 1, 15, 2, 5, 2}},  {16, 57200, {2, 5, 2, 2, 5, 2}},     {19, 57210, {2, 5, 2, 2, 5, 2}},
      {21, 57220, {2, 5, 2, 2, 5, 2}},    {22, 57000, {14, 1, 15, 14, 1, 15}}, {-1, 57000, {14, 1, 15, 14, 1, 15}},
  };
  for (const Case& c : cases) {
    const FilterPassSetup s = ComputeFilterPass(1, 1, c.pass, kW, 64, 64);
    EXPECT_EQ(s.programId, c.program) << c.pass;
    // The first three values are for colour and the last three for alpha, so passes 10..15 show
    // the factor blend followed by max.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s.blend[k], c.blend[k]) << c.pass << " " << k;
  }
  // Outside 0..21 nothing is written but the program and blend.
  for (int32_t pass : {-1, 22, 1000}) {
    // Zero register counts matter to the draw: FilterPassXY then skips both the tap and the weight
    // upload.
    const FilterPassSetup s = ComputeFilterPass(1, 1, pass, kW, 64, 64);
    EXPECT_EQ(s.tapRegisters, 0);
    EXPECT_EQ(s.weightRegisters, 0);
  }
}

// Kind 7 must behave like kind 0, and the kind must not matter for types 0, 4 and 5. Type -1 is
// rejected because the range check is unsigned.
TEST(FilterPassTest, FilterTypePassPairsByKind) {
  struct Case {
    int32_t type, kind;
    int count;
    int32_t first, second;
  } cases[] = {{0, 0, 1, 0, 0},   {0, 2, 1, 0, 0},   {1, 0, 2, 1, 2},   {2, 0, 2, 3, 4},
               {3, 0, 2, 5, 6},   {3, 7, 2, 5, 6},   {1, 1, 2, 10, 11}, {2, 1, 2, 12, 13},
               {3, 1, 2, 14, 15}, {1, 2, 2, 16, 17}, {2, 2, 2, 18, 19}, {3, 2, 2, 20, 21},
               {4, 0, 2, 8, 9},   {5, 1, 2, 8, 9},   {6, 0, 0, 0, 0},   {-1, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Zeroed here because FilterTypePasses writes only as many entries as it returns; the checks
    // below look no further than that count.
    int32_t passes[2] = {};
    ASSERT_EQ(FilterTypePasses(c.type, c.kind, passes), c.count) << c.type << "/" << c.kind;
    if (c.count > 0) EXPECT_EQ(passes[0], c.first) << c.type << "/" << c.kind;
    if (c.count > 1) EXPECT_EQ(passes[1], c.second) << c.type << "/" << c.kind;
  }
}

TEST(FilterPassTest, BrightPassConstants) {
  // With threshold 0.75 the scale is 1 / 0.25 = 4 and the bias -0.75 / 0.25 = -3, both exact in
  // floating point.
  const BrightPassSetup s = ComputeBrightPass(0.75f, 0.5f, 0.25f, 1.0f, true);
  EXPECT_FLOAT_EQ(s.c128[0], 4.0f);
  EXPECT_FLOAT_EQ(s.c128[1], -3.0f);
  EXPECT_EQ(s.c128[2], 0.0f);
  EXPECT_EQ(s.c129[0], 0.5f);
  EXPECT_EQ(s.c129[3], 1.0f);
  // In Direct3D 9 values 5 is SRCALPHA: colour is source times its alpha plus target, while alpha
  // is zero times source plus target.
  const uint32_t additive[6] = {5, 1, 2, 1, 1, 2};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(s.blend[k], additive[k]);
  // Without the flag the source factor becomes ONE. Threshold 0 is valid too and gives scale 1
  // with no bias.
  EXPECT_EQ(ComputeBrightPass(0.0f, 1, 1, 1, false).blend[0], 2u);
}

// Provides a device with draw recording, the shader programs and a 64 x 32 capture texture. The
// order in SetUp matters: the device comes first, and the pack is loaded before the feature
// programs are initialised.
class FilterPassDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reuses a device that already exists; TearDown does not destroy it, so later tests can find
    // it in place.
    if (!GfxGetDevice()) GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    ASSERT_NE(GfxGetDevice(), nullptr);
    const tools::Bytes pack =
        tools::WritePlainShaderPack({57000, 57010, 57020, 57100, 57110, 57120, 57200, 57210, 57220, 59000});
    ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
    InitFeaturePrograms();
    ASSERT_TRUE(capture_.Create(0, 64, 32, 21));  // A8R8G8B8
    // Borrowed from the device, so the fixture does not release it.
    ctx_ = GfxGetDevice()->context;
    platform::d3d11::SetDrawRecording(ctx_, true);
    // Drops draws already in the list, so that each test counts only its own.
    platform::d3d11::ClearDraws(ctx_);
  }
  void TearDown() override {
    // Recording is a setting of the shared context, so it is switched off again for whatever runs
    // next.
    platform::d3d11::SetDrawRecording(ctx_, false);
    capture_.Release();
  }
  KW::CCaptureTexture capture_;
  ID3D11DeviceContext* ctx_ = nullptr;
};

TEST_F(FilterPassDrawTest, TypeFourDrawsTheCrossThenPass9WithTheScaledStep) {
  // Type 4 becomes pass 8 and then pass 9, which map to the programs 57000 and 57020 expected
  // below.
  ApplyFilter(&capture_, 4, 10.0f, 0, 1, 1, 1, 1);
  const auto& draws = platform::d3d11::Draws(ctx_);
  // Fatal, because the lines below index both draws.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].tag[0], 57000u);
  EXPECT_EQ(draws[1].tag[0], 57020u);
  for (const auto& d : draws) {
    ASSERT_TRUE(d.hasBlend);
    const D3D11_RENDER_TARGET_BLEND_DESC& b = d.blend.RenderTarget[0];
    EXPECT_TRUE(b.BlendEnable);
    // Direct3D 11 counterparts of the Direct3D 9 values 14, 15 and 1 that the setup stores.
    EXPECT_EQ(b.SrcBlend, D3D11_BLEND_BLEND_FACTOR);
    EXPECT_EQ(b.DestBlend, D3D11_BLEND_INV_BLEND_FACTOR);
    EXPECT_EQ(b.BlendOp, D3D11_BLEND_OP_ADD);
    EXPECT_TRUE(d.psSamplerBound[0]);
    EXPECT_EQ(d.psSamplers[0].AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);
    // Depth testing is checked only where a depth-stencil state was recorded with the draw.
    if (d.hasDepthStencil) EXPECT_FALSE(d.depthStencil.DepthEnable);
  }
  // The blend factor is the pass level (kept in 8 bits by the device).
  EXPECT_NEAR(draws[0].blendFactor[0], 0.8f, 1.0f / 255);
  // Pass 9 uses its own fixed level in all four channels, so any component would do; this reads
  // alpha.
  EXPECT_NEAR(draws[1].blendFactor[3], 0.88631f, 1.0f / 255);
}

TEST_F(FilterPassDrawTest, AlphaMaxFamilyAndTypesOutsideTheRange) {
  // Type 1 of kind 2 gives passes 16 and 17. They differ only in axis, so both draws carry program
  // 57200.
  ApplyFilter(&capture_, 1, 4.0f, 2, 1, 1, 1, 1);
  const auto& draws = platform::d3d11::Draws(ctx_);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].tag[0], 57200u);
  EXPECT_EQ(draws[1].tag[0], 57200u);
  const D3D11_RENDER_TARGET_BLEND_DESC& b = draws[1].blend.RenderTarget[0];
  EXPECT_EQ(b.BlendOp, D3D11_BLEND_OP_MAX);
  EXPECT_EQ(b.BlendOpAlpha, D3D11_BLEND_OP_MAX);
  // Unnormalised channels have total 1, so the level is 1 - 1 / 2 = 0.5 whatever the weights are.
  EXPECT_NEAR(draws[1].blendFactor[0], 0.5f, 1.0f / 255);
  // Empties the list so that the final check sees only the calls below, none of which may draw.
  platform::d3d11::ClearDraws(ctx_);
  for (int32_t type : {6, -1, 1000}) ApplyFilter(&capture_, type, 4.0f, 0, 1, 1, 1, 1);
  // A valid type with a null texture must stop before the capture.
  ApplyFilter(nullptr, 1, 4.0f, 0, 1, 1, 1, 1);
  EXPECT_TRUE(platform::d3d11::Draws(ctx_).empty());
}

TEST_F(FilterPassDrawTest, BrightPassDrawsWithProgram59000) {
  // With the flag off the source colour is added unscaled, so both colour factors are ONE.
  BrightPass(&capture_, 0.5f, 1, 0.5f, 0.25f, false);
  const auto& draws = platform::d3d11::Draws(ctx_);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].tag[0], 59000u);
  const D3D11_RENDER_TARGET_BLEND_DESC& b = draws[0].blend.RenderTarget[0];
  EXPECT_EQ(b.SrcBlend, D3D11_BLEND_ONE);
  EXPECT_EQ(b.DestBlend, D3D11_BLEND_ONE);
  // A zero source factor keeps the pass's own alpha out of the target.
  EXPECT_EQ(b.SrcBlendAlpha, D3D11_BLEND_ZERO);
}

}  // namespace
