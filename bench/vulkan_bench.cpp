// The Direct3D 11 layer on its Vulkan back end: CPU time per draw of 10,000
// textured quads (each written into a dynamic vertex buffer with a
// no-overwrite map, then drawn), against recording the same draws straight
// into the back end's Vulkan command buffer (the recording thread's CPU time,
// ns_per_draw; the goal is the layer at most 1.5 times the direct one); and
// frames per second of that scene, rendering included (lavapipe renders on
// the CPU).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/d3d11/standin.h"
#include "platform/d3d11/vk_gpu.h"
#include "tools/dxbc_writer.h"

using namespace platform::d3d11;

namespace {

// The quads fill a grid of 100 columns by 100 rows in Scene::Quad, so a different count changes
// how much of the target is covered.
constexpr int kQuads = 10000;
constexpr UINT kSize = 1280, kHeight = 720;

// 24 bytes without padding: position at byte 0, texture coordinates at byte 16. The input layout
// in Scene::Make names these offsets, so the two must change together.
struct Vertex {
  float x, y, z, w, u, v;
};

const tools::DxbcProgram kVs = tools::PassThroughVertexProgram();
const tools::DxbcProgram kPs = tools::TextureSamplePixelProgram();

// The scene: target, texture, programs and a dynamic vertex buffer.
struct Scene {
  ID3D11Device* dev = nullptr;
  ID3D11DeviceContext* ctx = nullptr;
  ID3D11Texture2D* target = nullptr;
  ID3D11RenderTargetView* rtv = nullptr;
  ID3D11Buffer* vb = nullptr;
  std::vector<IUnknown*> owned;

  // Builds everything and leaves it bound on the context, because the draw loops set no state of
  // their own. Returns false when no device could be created; the pointers are then still null and
  // the destructor copes with that.
  bool Make() {
    GetConfig().backEnd = BackEnd::kVulkan;
    D3D_FEATURE_LEVEL fl = D3D_FEATURE_LEVEL_11_0;
    if (D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &fl, 1, D3D11_SDK_VERSION, &dev, nullptr,
                          &ctx) != S_OK)
      return false;
    SetDrawRecording(ctx, false);
    auto vsb = tools::AssembleDxbc(kVs);
    auto psb = tools::AssembleDxbc(kPs);
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    dev->CreateVertexShader(vsb->data(), vsb->size(), nullptr, &vs);
    dev->CreatePixelShader(psb->data(), psb->size(), nullptr, &ps);
    D3D11_INPUT_ELEMENT_DESC el[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    ID3D11InputLayout* layout = nullptr;
    dev->CreateInputLayout(el, 2, vsb->data(), vsb->size(), &layout);
    D3D11_TEXTURE2D_DESC td{
        kSize, kHeight, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0, 0};
    dev->CreateTexture2D(&td, nullptr, &target);
    dev->CreateRenderTargetView(target, nullptr, &rtv);
    std::vector<uint32_t> texels(64 * 64);
    // Gives each texel a scattered colour with full alpha. Texel 1 is 2654435761 (0x9E3779B1)
    // shifted right by 8, 0x9E3779, which becomes 0xFF9E3779.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    D3D11_TEXTURE2D_DESC xd{
        64, 64, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    // The row pitch of 256 is 64 texels of 4 bytes.
    D3D11_SUBRESOURCE_DATA init{texels.data(), 256, 0};
    ID3D11Texture2D* tex = nullptr;
    dev->CreateTexture2D(&xd, &init, &tex);
    ID3D11ShaderResourceView* srv = nullptr;
    dev->CreateShaderResourceView(tex, nullptr, &srv);
    D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_LINEAR,
                          D3D11_TEXTURE_ADDRESS_WRAP,
                          D3D11_TEXTURE_ADDRESS_WRAP,
                          D3D11_TEXTURE_ADDRESS_WRAP,
                          0,
                          1,
                          D3D11_COMPARISON_NEVER,
                          {0, 0, 0, 0},
                          0,
                          1000};
    ID3D11SamplerState* sampler = nullptr;
    dev->CreateSamplerState(&sd, &sampler);
    // Room for a whole frame, 24 x 4 x 10000 = 960000 bytes, so no quad reuses another's vertices
    // within the frame. That is what allows the no-overwrite maps in DrawQuads.
    D3D11_BUFFER_DESC bd{
        UINT(sizeof(Vertex) * 4 * kQuads), D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    dev->CreateBuffer(&bd, nullptr, &vb);
    D3D11_RASTERIZER_DESC rs{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    ID3D11RasterizerState* raster = nullptr;
    dev->CreateRasterizerState(&rs, &raster);
    // Make's local references are handed over here for the destructor to release; the members used
    // later are released by name.
    owned = {vs, ps, layout, tex, srv, sampler, raster};
    UINT stride = sizeof(Vertex), offset = 0;
    ctx->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    ctx->IASetInputLayout(layout);
    ctx->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    ctx->VSSetShader(vs, nullptr, 0);
    ctx->PSSetShader(ps, nullptr, 0);
    ctx->PSSetShaderResources(0, 1, &srv);
    ctx->PSSetSamplers(0, 1, &sampler);
    ctx->RSSetState(raster);
    ctx->OMSetRenderTargets(1, &rtv, nullptr);
    D3D11_VIEWPORT vp{0, 0, float(kSize), float(kHeight), 0, 1};
    ctx->RSSetViewports(1, &vp);
    return true;
  }
  // The device goes after the objects made from it, and ResetAll runs once they have all been
  // released.
  ~Scene() {
    for (IUnknown* u : owned) u->Release();
    for (IUnknown* u : std::initializer_list<IUnknown*>{vb, rtv, target, ctx})
      if (u) u->Release();
    if (dev) dev->Release();
    ResetAll();
  }
  // Writes four strip vertices in clip space. Quad 0 starts at (-1, -1) and quad 101, column 1 of
  // row 1, at (-0.98, -0.98). The side of 0.03 exceeds the step of 0.02, so neighbours overlap.
  static void Quad(int i, Vertex* out) {
    float x = -1.0f + float(i % 100) * 0.02f, y = -1.0f + float(i / 100) * 0.02f;
    const float c[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k) out[k] = {x + c[k][0] * 0.03f, y + c[k][1] * 0.03f, 0.5f, 1, c[k][0], c[k][1]};
  }
  // The draws of one frame through the layer.
  void DrawQuads() {
    for (int i = 0; i < kQuads; ++i) {
      D3D11_MAPPED_SUBRESOURCE m;
      // The discard on the first quad gives the frame fresh contents; the later maps promise to
      // leave alone vertices already handed to draws. Map returns the start of the buffer, hence
      // the offset: quad 2 fills vertices 8 to 11 and its draw starts at 8.
      ctx->Map(vb, 0, i == 0 ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE_NO_OVERWRITE, 0, &m);
      Quad(i, static_cast<Vertex*>(m.pData) + 4 * i);
      ctx->Unmap(vb, 0);
      ctx->Draw(4, UINT(4 * i));
    }
  }
  // The casts are unchecked and hold only because Make selects the Vulkan back end.
  VulkanGpu* gpu() { return static_cast<VulkanGpu*>(static_cast<Device*>(dev)->gpu()); }
};

double Seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// CPU time of the calling thread (the one that records), so that time spent
// descheduled on a busy machine does not count.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_LayerQuads(benchmark::State& state) {
  Scene s;
  if (!s.Make()) return state.SkipWithError("no Vulkan device");
  const float clear[4] = {0, 0, 0, 1};
  double issue = 0;
  int frames = 0;
  // Spans the whole loop, clears and submits included, and feeds only the fps counter.
  auto wall = std::chrono::steady_clock::now();
  for (auto _ : state) {
    s.ctx->ClearRenderTargetView(s.rtv, clear);
    const double t0 = ThreadSeconds();
    s.DrawQuads();
    s.gpu()->Cmd();  // draws the layer holds back to record as one are recorded
    issue += ThreadSeconds() - t0;
    s.gpu()->Submit(true);
    ++frames;
  }
  // Thread seconds per frame, per quad, in nanoseconds: 0.5 s over 100 frames gives 500 ns.
  state.counters["ns_per_draw"] = issue / frames / kQuads * 1e9;
  state.counters["fps"] = frames / Seconds(wall);
}
BENCHMARK(BM_LayerQuads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_RawVulkanQuads(benchmark::State& state) {
  Scene s;
  if (!s.Make()) return state.SkipWithError("no Vulkan device");
  const float clear[4] = {0, 0, 0, 1};
  GpuResource* m = static_cast<Buffer*>(s.vb)->mirror;
  double issue = 0;
  int frames = 0;
  for (auto _ : state) {
    s.ctx->ClearRenderTargetView(s.rtv, clear);
    // Goes through the layer so that its state reaches the command buffer, and stays outside the
    // timed part. The raw draws below rely on those bindings.
    s.ctx->Draw(4, 0);  // rendering begun, pipeline and descriptors bound
    VkCommandBuffer cmd = s.gpu()->Cmd();
    const double t0 = ThreadSeconds();
    // Writes go directly to the mapped memory of the buffer's current slice, with no Map call per
    // quad.
    uint8_t* map = m->slices[m->current].block.map;
    for (int i = 0; i < kQuads; ++i) {
      Scene::Quad(i, reinterpret_cast<Vertex*>(map) + 4 * i);
      vkCmdDraw(cmd, 4, 1, uint32_t(4 * i), 0);
    }
    issue += ThreadSeconds() - t0;
    s.gpu()->Submit(true);
    ++frames;
  }
  // Divides by the raw draws alone, since the layer's one setup draw was not timed.
  state.counters["ns_per_draw"] = issue / frames / kQuads * 1e9;
}
BENCHMARK(BM_RawVulkanQuads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
