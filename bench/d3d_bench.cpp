// A typical draw through the Direct3D 9-style device (three render-state
// changes, two sampler-state changes, vertex and pixel constants, one indexed
// draw) against the same Direct3D 11 calls made directly on the stand-in, in
// ns per draw; BM_TranslationOverhead reports the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/d3d9on11/shaders.h"
#include "platform/d3d11/shader_blob.h"
#include "platform/d3d11/standin.h"

namespace {

namespace d11 = platform::d3d11;

// Measures what the Direct3D 9-style layer adds to a draw. Scene creates the device, shaders,
// buffers and fixed states, then offers the same draw twice: DrawTranslated goes through the
// layer, and DrawDirect issues the Direct3D 11 calls on the layer's own device and context. The
// constructor ends with a translated draw, which DrawDirect needs because it takes the input
// layout and the base state descriptions from the layer. Both advance one frame counter, whose
// lowest bit alternates the states.
const int32_t kVsFloats[] = {6, 0, 1, 2, 3, 8, 9};
// Both lists hold a count and then that many register numbers: here 2 registers, 0 and 1; above 6,
// namely 0 to 3, 8 and 9.
const int32_t kPsFloats[] = {2, 0, 1};

struct Scene {
  IDirect3D9Wrapper* factory = nullptr;
  IDirect3DDevice9Wrapper* dev = nullptr;
  IDirect3DVertexShader9Wrapper* vs = nullptr;
  IDirect3DPixelShader9Wrapper* ps = nullptr;
  IDirect3DVertexDeclaration9* decl = nullptr;
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  // Rows 0 to 3 go to vertex registers 0 to 3, rows 4 and 5 to vertex registers 8 and 9, and rows
  // 6 and 7 to pixel registers 0 and 1.
  float constants[8][4] = {};
  unsigned frame = 0;

  Scene() {
    factory = new IDirect3D9Wrapper;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 720;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.hDeviceWindow = reinterpret_cast<HWND>(uintptr_t(1));
    pp.Windowed = TRUE;
    IDirect3DDevice9* out = nullptr;
    factory->CreateDevice(0, D3DDEVTYPE_HAL, pp.hDeviceWindow, 0, &pp, &out);
    dev = static_cast<IDirect3DDevice9Wrapper*>(out);
    d11::SetDrawRecording(dev->context, false);
    std::vector<uint8_t> vsCode = d11::BuildShaderBlob(d11::ShaderStage::kVertex, {{"POSITION", 0}, {"TEXCOORD", 0}});
    std::vector<uint8_t> psCode = d11::BuildShaderBlob(d11::ShaderStage::kPixel, {});
    dev->CreateVertexShaderFromBytecode(vsCode.data(), UINT(vsCode.size()), &vs);
    dev->CreatePixelShaderFromBytecode(psCode.data(), UINT(psCode.size()), &ps);
    vs->SetConstantRegisterLists(nullptr, 0, kVsFloats, 161);
    ps->SetConstantRegisterLists(nullptr, 0, kPsFloats, 145);
    // A vertex takes 20 bytes, 12 of position and 8 of texture coordinates; the buffer size and
    // the stream stride below rely on that. The 0xFF entry ends the list.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    dev->CreateVertexDeclaration(elements, &decl);
    dev->CreateVertexBuffer(20 * 1024, 0, 0, D3DPOOL_DEFAULT, &vb, nullptr);
    // 300 indices of 2 bytes, exactly the 100 triangles each draw reads.
    dev->CreateIndexBuffer(2 * 300, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr);
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_ZENABLE, 1},           {D3DRS_ZWRITEENABLE, 1},    {D3DRS_ZFUNC, 4},
        {D3DRS_FILLMODE, 3},          {D3DRS_CULLMODE, 1},        {D3DRS_SRCBLEND, 5},
        {D3DRS_DESTBLEND, 6},         {D3DRS_BLENDOP, 1},         {D3DRS_STENCILFAIL, 1},
        {D3DRS_STENCILZFAIL, 1},      {D3DRS_STENCILPASS, 1},     {D3DRS_STENCILFUNC, 8},
        {D3DRS_COLORWRITEENABLE, 15}, {D3DRS_CCW_STENCILFAIL, 1}, {D3DRS_CCW_STENCILZFAIL, 1},
        {D3DRS_CCW_STENCILPASS, 1},   {D3DRS_CCW_STENCILFUNC, 8}};
    for (const auto& s : states) dev->SetRenderState(s.first, s.second);
    for (auto t : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW}) dev->SetSamplerState(0, t, 1);
    dev->SetVertexShader(vs);
    dev->SetPixelShader(ps);
    dev->SetVertexDeclaration(decl);
    dev->SetStreamSource(0, vb, 0, 20);
    dev->SetIndices(ib);
    DrawTranslated();  // builds the input layout and the first state objects
  }

  ~Scene() {
    // Resources are released before the device that made them, and the device before the factory.
    ib->Release();
    vb->Release();
    decl->Release();
    ps->Release();
    vs->Release();
    dev->Release();
    factory->Release();
  }

  // The typical draw of a model mesh through the translation layer.
  void DrawTranslated() {
    // Alternates 1 and 0, so the states below get a different value from one draw to the next and
    // none of the calls is redundant.
    const DWORD flip = ++frame & 1;
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, flip);
    dev->SetRenderState(D3DRS_ZFUNC, flip ? 4 : 2);
    dev->SetRenderState(D3DRS_CULLMODE, flip ? 1 : 3);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, flip ? 2 : 1);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, flip ? 2 : 1);
    constants[0][0] = float(frame);
    dev->SetVertexShaderConstantF(0, constants[0], 4);
    dev->SetVertexShaderConstantF(8, constants[4], 2);
    dev->SetPixelShaderConstantF(0, constants[6], 2);
    dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 200, 0, 100);
  }

  // The Direct3D 11 calls that the translated draw makes, made directly.
  void DrawDirect() {
    ID3D11Device* d = dev->d3dDevice;
    ID3D11DeviceContext* c = dev->context;
    const BOOL flip = ++frame & 1;
    DeviceStateShadow& s = dev->stateShadow;
    // The descriptions are copied out of the shadow and only the copies are changed, so the
    // layer's own state record stays as it was.
    D3D11_DEPTH_STENCIL_DESC ds = s.depthStencil;
    // Matches D3DRS_ZFUNC in DrawTranslated, where 4 is less-or-equal and 2 is less.
    ds.DepthFunc = flip ? D3D11_COMPARISON_LESS_EQUAL : D3D11_COMPARISON_LESS;
    ID3D11DepthStencilState* dss = nullptr;
    d->CreateDepthStencilState(&ds, &dss);
    c->OMSetDepthStencilState(dss, 0);
    // The context keeps its own reference to a bound state, so the local one can go at once;
    // without this each draw would leak a reference.
    dss->Release();
    D3D11_BLEND_DESC bd = s.blend;
    bd.RenderTarget[0].BlendEnable = flip;
    ID3D11BlendState* bs = nullptr;
    d->CreateBlendState(&bd, &bs);
    c->OMSetBlendState(bs, s.blendFactor, s.sampleMask);
    bs->Release();
    D3D11_RASTERIZER_DESC rd = s.rasterizer;
    rd.CullMode = flip ? D3D11_CULL_NONE : D3D11_CULL_BACK;
    ID3D11RasterizerState* rs = nullptr;
    d->CreateRasterizerState(&rd, &rs);
    c->RSSetState(rs);
    rs->Release();
    D3D11_SAMPLER_DESC sd = s.samplers[0].desc;
    // Both filters are linear between mips, so only min and mag alternate, as in DrawTranslated.
    sd.Filter = flip ? D3D11_FILTER_MIN_MAG_MIP_LINEAR : static_cast<D3D11_FILTER>(0x01);
    ID3D11SamplerState* ss = nullptr;
    d->CreateSamplerState(&sd, &ss);
    c->PSSetSamplers(0, 1, &ss);
    ss->Release();
    constants[0][0] = float(frame);
    D3D11_MAPPED_SUBRESOURCE m{};
    ID3D11Buffer* vcb = dev->constantBuffers[kConstVertexFloat].buffer;
    c->Map(vcb, 0, D3D11_MAP_WRITE_DISCARD, 0, &m);
    // A discarding map leaves the old contents undefined, so all six registers are written. They
    // are packed: registers 8 and 9 follow 3 directly, 6 * 16 = 96 bytes in all.
    std::memcpy(m.pData, constants, 6 * 16);
    c->Unmap(vcb, 0);
    c->VSSetConstantBuffers(0, 1, &vcb);
    ID3D11Buffer* pcb = dev->constantBuffers[kConstPixelFloat].buffer;
    c->Map(pcb, 0, D3D11_MAP_WRITE_DISCARD, 0, &m);
    std::memcpy(m.pData, constants[6], 2 * 16);
    c->Unmap(pcb, 0);
    c->PSSetConstantBuffers(0, 1, &pcb);
    c->IASetInputLayout(static_cast<IDirect3DVertexDeclaration9Wrapper*>(decl)->layouts.begin()->second);
    c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    c->DrawIndexed(300, 0, 0);
  }
};

void BM_TranslatedDraw(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.DrawTranslated();
  // Rate and invert together give seconds per draw: 1,000,000 draws in 0.5 s show as 500n.
  state.counters["ns_per_draw"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TranslatedDraw);

void BM_DirectD3D11Draw(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.DrawDirect();
  state.counters["ns_per_draw"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectD3D11Draw);

// Both loops timed back to back; "ratio" is translated / direct.
void BM_TranslationOverhead(benchmark::State& state) {
  Scene scene;
  // An even count starts both loops with the same flip value.
  const int n = 20000;
  double translated = 0, direct = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) scene.DrawTranslated();
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) scene.DrawDirect();
    auto t2 = std::chrono::steady_clock::now();
    translated += std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
    direct += std::chrono::duration<double, std::nano>(t2 - t1).count() / n;
  }
  const double runs = double(state.iterations());
  state.counters["translated_ns"] = translated / runs;
  state.counters["direct_ns"] = direct / runs;
  // The totals can be divided directly, as the run count would cancel out.
  state.counters["ratio"] = translated / direct;
}
BENCHMARK(BM_TranslationOverhead)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
