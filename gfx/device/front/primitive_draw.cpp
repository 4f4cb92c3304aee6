// The draw-thread end of the primitive draw commands: the pass test, the
// primitive program table and the draws from copied memory.
#include <atomic>

#include "gfx/device/front/device.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/shader/shader_pack.h"

namespace {

// With both masks at their initial 0, PassFilterAccepts takes whatever flags it is given, so draws
// pass until a filter is set.
std::atomic<uint32_t> gIncludeMask{0};
std::atomic<uint32_t> gExcludeMask{0};
std::atomic<uint32_t> gColorSlot{0};
std::atomic<int32_t> gCaptureSet{0};
// -1 marks an empty slot. GetPrimitiveProgram gives the same value for a slot out of range, so
// callers need one test for both.
std::atomic<int> gPrograms[kPrimitiveProgramSlots] = {{-1}, {-1}, {-1}, {-1}, {-1}, {-1}, {-1}, {-1}};

bool PassAccepts(uint32_t passFlags) { return PassFilterAccepts(passFlags); }

// Program of the slot, vertex format and the constants for a primitive draw.
void PrepareDraw(int slot, uint32_t vertexFormat) {
  int program = GetPrimitiveProgram(slot);
  // An empty slot leaves the shader program set earlier in place; the draw still goes ahead with
  // it.
  if (program >= 0) SetShaderProgram(static_cast<uint32_t>(program));
  SetVertexFormat(vertexFormat);
  // The flags are a global that must hold the draw's selection while ApplyShaderConstants runs.
  // Setting all bits again afterwards keeps this narrow selection from reaching later users of the
  // global.
  gShaderConstantFlags = slot == 6 ? 0x21u : 0x01u;
  ApplyShaderConstants();
  gShaderConstantFlags = 0xFFFFFFFFu;
}

}  // namespace

void SetPassFilter(const PassFilter& filter) {
  gIncludeMask.store(filter.include);
  gExcludeMask.store(filter.exclude);
  gColorSlot.store(filter.colorSlot);
  gCaptureSet.store(filter.captureSet);
}

PassFilter GetPassFilter() {
  return PassFilter{gIncludeMask.load(), gExcludeMask.load(), gColorSlot.load(), gCaptureSet.load()};
}

bool PassFilterAccepts(uint32_t mask) {
  const uint32_t include = gIncludeMask.load(std::memory_order_relaxed);
  const uint32_t exclude = gExcludeMask.load(std::memory_order_relaxed);
  // The draw needs all include bits and none of the exclude bits. With include 0x3 and exclude
  // 0x4, flags 0x3 pass, 0x1 fails for the missing 0x2, and 0x7 fails because of 0x4.
  return (mask & include) == include && (mask & exclude) == 0;
}

// Replaces the two masks alone; the color slot and capture set from SetPassFilter stay.
void SetPrimitivePassMasks(uint32_t include, uint32_t exclude) {
  gIncludeMask.store(include);
  gExcludeMask.store(exclude);
}

void SetPrimitiveProgram(int slot, int program) {
  if (slot >= 0 && slot < kPrimitiveProgramSlots) gPrograms[slot].store(program);
}

int GetPrimitiveProgram(int slot) { return slot >= 0 && slot < kPrimitiveProgramSlots ? gPrograms[slot].load() : -1; }

void DrawWithProgram(const void* vertices, int slot, int vertexCount, uint32_t vertexFormat, int stride,
                     int primitiveType) {
  // Bad input returns before PrepareDraw, so a skipped draw changes no program, vertex format or
  // constants.
  if (!vertices || vertexCount <= 0 || stride <= 0) return;
  PrepareDraw(slot, vertexFormat);
  GfxDrawPrimitiveUP(vertices, static_cast<uint32_t>(primitiveType), static_cast<uint32_t>(vertexCount),
                     static_cast<uint32_t>(stride));
}

void DrawIndexedWithProgram(const void* vertices, const uint16_t* indices, int vertexCount, int primitiveType,
                            int indexCount, uint32_t vertexFormat, int stride, int slot) {
  if (!vertices || !indices || vertexCount <= 0 || indexCount <= 0 || stride <= 0) return;
  PrepareDraw(slot, vertexFormat);
  GfxDrawIndexedPrimitiveUP(vertices, indices, static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(primitiveType),
                            static_cast<uint32_t>(indexCount), static_cast<uint32_t>(stride));
}

void PrimitiveDrawCallback(const void* vertices, int primitiveType, int vertexCount, uint32_t vertexFormat, int stride,
                           int programSlot, uint32_t passFlags) {
  if (!PassAccepts(passFlags)) return;
  // The type and the count change places between the two parameter lists. Both are int, so the
  // compiler would not notice a swap.
  DrawWithProgram(vertices, programSlot, vertexCount, vertexFormat, stride, primitiveType);
}

void PrimitiveDrawIndexedCallback(const void* vertices, const uint16_t* indices, int vertexCount, int primitiveType,
                                  int indexCount, uint32_t vertexFormat, int stride, int programSlot,
                                  uint32_t passFlags) {
  if (!PassAccepts(passFlags)) return;
  DrawIndexedWithProgram(vertices, indices, vertexCount, primitiveType, indexCount, vertexFormat, stride, programSlot);
}
