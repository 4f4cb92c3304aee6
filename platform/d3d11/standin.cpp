// Process-wide bookkeeping of the stand-in and its control calls.
#include <cstring>

#include "platform/d3d11/objects.h"

namespace platform::d3d11 {
namespace {

// kCount is the last enumerator, so its value is the number of calls and sizes the counter array.
// A call added behind it would index past the end.
constexpr size_t kCalls = static_cast<size_t>(Call::kCount);

struct Failure {
  Call call;
  HRESULT result;
  // Matching calls still to let through. CallResult lowers it in place.
  unsigned skip;
};

struct Globals {
  std::atomic<uint64_t> calls[kCalls] = {};
  std::atomic<uint64_t> statesBuilt{0};
  // ResetCounters and ResetAll leave this alone, since the objects it counts are still alive after
  // a reset. Callers compare it with an earlier reading.
  std::atomic<int64_t> live{0};
  // Mirrors !failures.empty() and is stored under the mutex, so that CallResult can skip the lock
  // while no failure is pending.
  std::atomic<bool> haveFailures{false};
  std::mutex mutex;  // guards failures, errors and the configuration
  std::vector<Failure> failures;
  std::vector<std::string> errors;
  Config config;
};

Config DefaultConfig() {
  Config c;
  c.modes = {
      {1280,
       720,
       {60, 1},
       DXGI_FORMAT_B8G8R8A8_UNORM,
       DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE,
       DXGI_MODE_SCALING_UNSPECIFIED},
      {1920,
       1080,
       {60, 1},
       DXGI_FORMAT_B8G8R8A8_UNORM,
       DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE,
       DXGI_MODE_SCALING_UNSPECIFIED},
  };
  return c;
}

// Built on first use and never deleted, so objects released during static destruction can still
// count themselves out.
Globals& G() {
  static Globals* g = [] {
    Globals* n = new Globals;
    n->config = DefaultConfig();
    return n;
  }();
  return *g;
}

}  // namespace

void CountCall(Call call) { G().calls[static_cast<size_t>(call)].fetch_add(1, std::memory_order_relaxed); }

// Counts the call before looking for a failure, so failed calls count too. After FailCall(kMap,
// E_OUTOFMEMORY, 1) the first kMap lowers skip to 0 and succeeds, the second fails and erases the
// entry, and the third succeeds.
HRESULT CallResult(Call call) {
  Globals& g = G();
  g.calls[static_cast<size_t>(call)].fetch_add(1, std::memory_order_relaxed);
  if (!g.haveFailures.load(std::memory_order_acquire)) return S_OK;
  std::lock_guard<std::mutex> lock(g.mutex);
  for (size_t i = 0; i < g.failures.size(); ++i) {
    Failure& f = g.failures[i];
    // The search ends at the first entry for this call, so entries for one call are used up in the
    // order they were added: a later one starts counting its skip once the earlier one has fired.
    if (f.call != call) continue;
    if (f.skip > 0) {
      --f.skip;
      return S_OK;
    }
    HRESULT r = f.result;
    g.failures.erase(g.failures.begin() + static_cast<std::ptrdiff_t>(i));
    g.haveFailures.store(!g.failures.empty(), std::memory_order_release);
    return r;
  }
  return S_OK;
}

void ReportError(const std::string& what) {
  Globals& g = G();
  std::lock_guard<std::mutex> lock(g.mutex);
  // Errors past the first 1000 are dropped, so a mistake repeated in every draw cannot grow the
  // list without end.
  if (g.errors.size() < 1000) g.errors.push_back(what);
}

void NoteStateBuilt() { G().statesBuilt.fetch_add(1, std::memory_order_relaxed); }
void ObjectCreated() { G().live.fetch_add(1, std::memory_order_relaxed); }
void ObjectDestroyed() { G().live.fetch_sub(1, std::memory_order_relaxed); }

uint64_t CallCount(Call call) { return G().calls[static_cast<size_t>(call)].load(); }
uint64_t StateObjectsBuilt() { return G().statesBuilt.load(); }
void ResetCounters() {
  for (auto& c : G().calls) c.store(0);
  G().statesBuilt.store(0);
}

void FailCall(Call call, HRESULT result, unsigned skip) {
  Globals& g = G();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.failures.push_back({call, result, skip});
  g.haveFailures.store(true, std::memory_order_release);
}

void ClearFailures() {
  Globals& g = G();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.failures.clear();
  g.haveFailures.store(false, std::memory_order_release);
}

// Returns a copy made under the lock, so the caller can walk it while other threads report.
std::vector<std::string> ValidationErrors() {
  Globals& g = G();
  std::lock_guard<std::mutex> lock(g.mutex);
  return g.errors;
}

void ClearValidationErrors() {
  Globals& g = G();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.errors.clear();
}

int64_t LiveObjects() { return G().live.load(); }

Config& GetConfig() { return G().config; }
void ResetConfig() { G().config = DefaultConfig(); }

// Each helper takes the mutex for itself. It is not recursive, so it must not be held here.
void ResetAll() {
  ResetCounters();
  ClearFailures();
  ClearValidationErrors();
  ResetConfig();
}

// ---- draw records and object contents ------------------------------------

const std::vector<DrawRecord>& Draws(ID3D11DeviceContext* context) { return static_cast<Context*>(context)->draws; }
// Empties the same vector that Draws returns by reference, so records held through that reference
// are gone.
void ClearDraws(ID3D11DeviceContext* context) { static_cast<Context*>(context)->draws.clear(); }
void SetDrawRecording(ID3D11DeviceContext* context, bool on) { static_cast<Context*>(context)->recording = on; }
void SetDrawTag(ID3D11DeviceContext* context, uint32_t a, uint32_t b) {
  static_cast<Context*>(context)->drawTag[0] = a;
  static_cast<Context*>(context)->drawTag[1] = b;
}

bool ReadSubresource(ID3D11Resource* resource, UINT sub, UINT sample, std::vector<uint8_t>* out, UINT* rowPitch,
                     UINT* depthPitch) {
  ResourceData* d = DataOf(resource);
  if (!d || sub >= d->SubCount() || sample >= d->samples) return false;
  // A clear may still be waiting as a pending fill. Without this the copy would show the contents
  // from before it.
  d->Settle(sub);
  CpuReads(d);
  const SubresourceLayout& s = d->subs[sub];
  const uint8_t* p = d->SamplePtr(sub, sample);
  // Row padding is copied too, so a caller must step by *rowPitch and not by the row's own bytes.
  out->assign(p, p + s.sampleBytes());
  if (rowPitch) *rowPitch = s.rowPitch;
  if (depthPitch) *depthPitch = s.depthPitch;
  return true;
}

bool WriteSubresource(ID3D11Resource* resource, UINT sub, UINT sample, const void* data, UINT rowPitch,
                      UINT depthPitch) {
  ResourceData* d = DataOf(resource);
  if (!d || !data || sub >= d->SubCount() || sample >= d->samples) return false;
  const SubresourceLayout& s = d->subs[sub];
  // Wider source rows are fine, as the loop skips their padding. depthPitch is multiplied by z, so
  // 0 will do for a single slice.
  if (rowPitch < s.rowBytes) return false;
  // Settled before the copy, or an earlier clear could land on top of the new bytes.
  d->Settle(sub);
  CpuWrites(d);
  uint8_t* dst = d->SamplePtr(sub, sample);
  const uint8_t* src = static_cast<const uint8_t*>(data);
  for (UINT z = 0; z < s.depth; ++z)
    for (UINT r = 0; r < s.rows; ++r)
      std::memcpy(dst + size_t(z) * s.depthPitch + size_t(r) * s.rowPitch,
                  src + size_t(z) * depthPitch + size_t(r) * rowPitch, s.rowBytes);
  CpuWrote(d);
  return true;
}

const std::vector<uint8_t>* ShaderBytecode(ID3D11DeviceChild* shader) {
  // The cast yields null for a null pointer as well as for an object that is no ShaderCode. The
  // result points into the shader and lives only as long as it does.
  const ShaderCode* code = dynamic_cast<const ShaderCode*>(shader);
  return code ? &code->bytecode : nullptr;
}

const std::vector<LayoutElement>* InputLayoutElements(ID3D11InputLayout* layout) {
  return layout ? &static_cast<InputLayout*>(layout)->elements : nullptr;
}

}  // namespace platform::d3d11
