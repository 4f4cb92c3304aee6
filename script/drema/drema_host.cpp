// The native host of DREMA instances: suspension (15), sub-instances
// (0xFFFF), the command table for every other id, handles for pointer
// results; and the runtime's own two commands.
#include <algorithm>
#include <array>
#include <cstring>

#include "script/command_table.h"
#include "script/drema/drema_commands.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_runtime.h"
#include "script/script_hosts.h"

namespace script::drema {
namespace {

void (*gSetSituation)(int32_t index, uint8_t value) = nullptr;

// The commands whose result is a pointer, by id (294 only for two of its
// selectors).
constexpr auto kPointerResults = [] {
  std::array<bool, script::kCommandCount> table{};
  for (int id : {8, 17, 26, 47, 49, 81, 131, 294, 366, 539, 553, 843, 873, 882, 910}) table[id] = true;
  return table;
}();

bool IsPointerResult(uint32_t id, const uint64_t* args, int32_t argc) {
  if (id >= kPointerResults.size() || !kPointerResults[id]) return false;
  return id != 294 || (argc >= 2 && (args[1] == 181 || args[1] == 204));
}

uint64_t GenUidFromPtr(ScriptCall* call) { return call->argc >= 1 ? DremaRegisterHandle(call->args[0], 0) : 0; }

uint64_t SetSituation(ScriptCall* call) {
  if (call->argc >= 2 && gSetSituation) gSetSituation(int32_t(uint32_t(call->args[0])), call->args[1] != 0);
  return 0;
}

}  // namespace

void SetSituationHook(void (*set)(int32_t index, uint8_t value)) { gSetSituation = set; }

void RegisterDremaCommands() {
  RegisterCommand(968, GenUidFromPtr);
  RegisterCommand(480, SetSituation);
}

}  // namespace script::drema

using namespace script::drema;

uint64_t DremaNativeHost(uint32_t id, int32_t count, uint64_t* cells, int32_t* status, DremaContext* context) {
  // The cells lie in the stack memory: no more are copied than it holds.
  // Only what a callee can read is set: the copied cells, then zeros up to
  // the call's count (at least kArgFloor slots), so a read past the stack or
  // past argc still sees 0.
  constexpr int32_t kArgSlots = 32, kArgFloor = 8;
  uint64_t args[kArgSlots];
  const int32_t count32 = std::min(count, kArgSlots);
  int32_t copy = count32;
  const int64_t available = context ? (context->stackEnd - reinterpret_cast<uint8_t*>(cells)) / 8 : 0;
  copy = int32_t(std::max<int64_t>(0, std::min<int64_t>(copy, available)));
  if (available >= kArgFloor && count32 <= kArgFloor) {
    // The usual few arguments: one fixed-size copy (the cells past the
    // count still lie in the stack), then zeros past the count.
    std::memcpy(args, cells, kArgFloor * 8);
    for (int32_t j = 0; j < kArgFloor; ++j)
      if (j >= copy) args[j] = 0;
  } else if (count32 <= kArgFloor) {
    // Few arguments near the stack's end: each slot the cell or 0, written
    // out so that no library call or block move is made of it.
    const auto cell = [&](int32_t j) {
      uint64_t v = 0;
      if (j < copy) std::memcpy(&v, cells + j, 8);
      return v;
    };
    args[0] = cell(0), args[1] = cell(1), args[2] = cell(2), args[3] = cell(3);
    args[4] = cell(4), args[5] = cell(5), args[6] = cell(6), args[7] = cell(7);
  } else {
    if (copy > 0) std::memcpy(args, cells, size_t(copy) * 8);
    for (int32_t j = copy, end = std::max(count32, kArgFloor); j < end; ++j) args[j] = 0;
  }
  DremaInstance* inst = DremaCurrentInstance();
  ScriptCall call;
  call.id = int32_t(id);
  call.argc = count;
  call.args = args;
  call.hostKind = inst ? inst->hostKind : 0;
  call.drema = context ? context->owner : nullptr;
  script::ScriptErrorWord() = 0;
  if (id == 15) {
    if (!inst) return 0;
    if (!DremaBeginWait(args[0], args[1])) return 0;
    *status = 1;
    return 0;
  }
  if (id == 0xFFFF) {
    if (!inst) return 0;
    DremaHandle created;
    const DremaHandle program{inst->program->key, inst->program};
    if (!DremaCreateInstance(&created, program, args[0], std::max(count - 1, 0) > 31 ? 31 : std::max(count - 1, 0),
                             args + 1))
      return 0;
    return reinterpret_cast<uint64_t>(created.record);
  }
  const uint64_t key = inst ? inst->key : 0;
  const uint64_t result = script::CallCommand(&call);
  // A command that released the running instance (or its program) ends the
  // run: its record (which stays in the pool) no longer holds its key and
  // its own address.
  if (inst && (inst->key != key || inst->self != inst)) *status = 3;
  return IsPointerResult(id, args, count) ? DremaRegisterHandle(result, 0) : result;
}
