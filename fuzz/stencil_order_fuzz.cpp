// Arbitrary bytes as a run of stencil-order script commands: each step
// takes a command of the ten, a handle (1..64, every seventh invalid) and
// its arguments; the registry is ordered and its draw commands collected
// after every step.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/render/features/stencil_order.h"
#include "script/command_table.h"

// Each step eats eight bytes: byte 0 picks the command, bytes 1 to 6 give the arguments and byte 7
// the argument count, 0 to 6. A tail shorter than eight bytes is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gfx::render::features;
  static bool ready = [] {
    TaskSystemInit();
    StencilOrderHooks h;
    h.isValid = [](uint64_t handle, int32_t) { return handle % 7 != 0 && handle <= 64; };
    h.worldMatrix = [](uint64_t handle, int32_t kind, Matrix4* out) {
      // Handles 13 apart get equal depth, so ties reach the ordering: with kind 0, handles 2 and
      // 15 both land at z = -1.
      MtxTranslation(out, 0, 0, float(handle % 13) * (kind ? 1.5f : 1.0f) - 3.0f);
      return true;
    };
    h.groupPosition = [](uint64_t group, Vec3* out) {
      *out = Vec3{0, 0, float(group % 5)};
      return group % 3 != 0;
    };
    h.forEachChara = [](uint64_t filter, void (*fn)(uint64_t, void*), void* user) {
      for (uint64_t c = filter % 4; c < 64; c += 9) fn(c, user);
    };
    SetStencilOrderHooks(h);
    RegisterStencilOrderCommands();
    return true;
  }();
  (void)ready;
  static const int kIds[] = {492, 493, 494, 495, 496, 497, 498, 525, 731, 733};
  // The registry outlives a call, so it is set up again for each input, while the hooks and
  // commands above are installed once.
  InitStencilOrder();
  SetSystemFlag(2, 1);
  SetStencilOrderEnabled(true);
  StencilOrderDrawCommand commands[2 * kStencilOrderEntries + 2];
  for (size_t pos = 0; pos + 8 <= size; pos += 8) {
    uint64_t args[6];
    args[0] = data[pos + 1] % 70;
    // Sign-extended, so byte 0xFF arrives as -1 and commands also see negative values.
    for (int i = 1; i < 6; ++i) args[i] = uint64_t(int64_t(int8_t(data[pos + 1 + i])));
    ScriptCall call;
    call.id = kIds[data[pos] % 10];
    call.argc = data[pos + 7] % 7;
    call.args = args;
    script::CallCommand(&call);
    // The top bit adds a direct registration after the script call: byte 0x80 calls 731 (128 % 10
    // is 8) and then registers.
    if (data[pos] & 0x80) RegisterStencilOrderForObject(args[1] % 70, args[0], int32_t(args[2]));
    StencilOrder::Update(0);
    CollectStencilOrderDrawCommands(commands, 2 * kStencilOrderEntries + 2);
  }
  while (GetStencilOrderCount()) StencilOrderRemove(GetStencilOrderEntry(0)->handle, GetStencilOrderEntry(0)->kind);
  return 0;
}
