// The three calc handlers and the calc block pool.
#include "field/object/effect_calc.h"

#include <cmath>
#include <cstring>

#include "base/bytes.h"
#include "script/drema/drema_handles.h"

namespace {

// `free` is a stack: the entries from index `used` up are the blocks still available, those below
// it are leftovers. Taking reads free[used++] and giving back writes free[--used], so blocks can
// return in any order.
struct CalcPool {
  EffectCalcBlock blocks[kEffectCalcPoolSize];
  EffectCalcBlock* free[kEffectCalcPoolSize];
  int used = 0;
};

CalcPool& P() {
  static CalcPool* p = [] {
    auto* pool = new CalcPool();
    for (int i = 0; i < kEffectCalcPoolSize; ++i) pool->free[i] = &pool->blocks[i];
    return pool;
  }();
  return *p;
}

// The whole float must fit: in 256 bytes offset 252 is the last one accepted. Testing a >= b first
// keeps the unsigned subtraction from wrapping.
bool Inside(const void* p, const void* begin, size_t size) {
  const auto a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(begin);
  return a >= b && a - b <= size - sizeof(float);
}

// How a float is reached: natively, stored big-endian in script data, or not
// at all.
enum class Where { kNone, kNative, kScript };

// Decides by address alone, before anything is read, so a pointer in none of the known ranges is
// not followed.
Where Locate(const void* p, const void* params) {
  if (p == nullptr) return Where::kNone;
  if (Inside(p, params, 256) || Inside(p, P().blocks, sizeof P().blocks)) return Where::kNative;
  if (EffectCalcIsScriptData(p)) return Where::kScript;
  return Where::kNone;
}

float Read(const float* p, Where w) {
  if (w == Where::kScript) return base::LoadF32BE(p);
  return *p;
}

void Write(float* p, Where w, float v) {
  if (w == Where::kScript) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    base::StoreU32BE(p, bits);
  } else {
    *p = v;
  }
}

}  // namespace

bool EffectCalcIsScriptData(const void* address) {
  const auto a = reinterpret_cast<uint64_t>(address);
  return DremaIsLoadedImageAddress(a) && DremaIsLoadedImageAddress(a + sizeof(float) - 1);
}

// The sine's source is params[3], zero after the memset, so the wave swings around 0 instead of
// adding to its own last result. A plain copy of the calc still points into the original.
void InitEffectCalc(EffectCalc* calc, int type, float* target) {
  std::memset(calc, 0, sizeof *calc);
  calc->type = uint8_t(type);
  calc->target = target;
  calc->multiplier = 1.0f;
  if (type == kCalcSine) {
    calc->params[0] = 1.0f;
    calc->params[1] = 1.0f;
    calc->source = &calc->params[3];
  } else if (type == kCalcFall) {
    // A negative params[3] turns the bounce off.
    calc->params[0] = 500.0f;
    calc->params[3] = -1.0f;
    calc->params[4] = 1.0f;
  }
}

// Blocks handed out earlier count as free again, so their holders must drop them.
void EffectCalcPoolReset() {
  CalcPool& p = P();
  for (int i = 0; i < kEffectCalcPoolSize; ++i) p.free[i] = &p.blocks[i];
  p.used = 0;
}

EffectCalcBlock* EffectCalcAlloc() {
  CalcPool& p = P();
  if (p.used >= kEffectCalcPoolSize) return nullptr;
  EffectCalcBlock* b = p.free[p.used++];
  std::memset(b, 0, sizeof *b);
  return b;
}

void EffectCalcFree(EffectCalcBlock* block) {
  CalcPool& p = P();
  if (block == nullptr || p.used == 0) return;
  p.free[--p.used] = block;
}

int EffectCalcUsedCount() { return P().used; }

// `time` only selects the window. Each call inside it advances the curve by one fixed step of
// 1/60, so the calc has to run once per frame.
void EvaluateEffectCalc(EffectCalc* c, float time, const void* params) {
  if (time < c->start || (c->end > 0.0f && time >= c->end)) return;
  const Where target = Locate(c->target, params);
  if (target == Where::kNone) return;
  // Without a source the last result is the next base: 2 with multiplier 3 gives 6, then 18.
  const float* sourcePtr = c->source ? c->source : c->target;
  const Where source = c->source ? Locate(c->source, params) : target;
  if (source == Where::kNone) return;
  const float base = Read(sourcePtr, source);
  float* p = c->params;
  switch (c->type) {
    case kCalcLinear:
      Write(c->target, target, base * c->multiplier + p[0]);
      p[0] += p[1];
      break;
    case kCalcSine:
      Write(c->target, target, std::sin(p[2]) * p[1] + base * c->multiplier);
      // With period 1 the phase grows by about 0.105 a call, a full turn in 60 calls.
      p[2] += kEffectCalcStep / p[0] * 6.2831855f;
      break;
    case kCalcFall: {
      const float t = p[4] * kEffectCalcStep;
      const float value = base * c->multiplier + t * p[0];
      Write(c->target, target, value);
      // Turns only a falling value: at bounce 0.5 a speed of -200 becomes 100. A value still below
      // the floor but already rising is left to rise.
      if (p[3] >= 0.0f && p[0] < 0.0f && p[2] > value)
        p[0] = -(p[3] * p[0]);
      else
        p[0] += (p[1] - 980.665f) * t;
      break;
    }
    default: break;
  }
}
