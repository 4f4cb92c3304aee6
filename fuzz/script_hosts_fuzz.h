// Shared set-up of the command fuzz targets: a CScript and a DREMA instance,
// each with a data area of kArea bytes (the CScript's followed by a guard of
// kGuard bytes), and one run of calls on the host an input picks. The first
// input byte picks the host (bit 0: DREMA), the next kArea bytes fill its
// data area, and each following record of `recordSize` bytes becomes one
// call. Nothing outside the memory the calling script knows may change: the
// bytes before the area, the guard and a block of native memory nobody
// opened are checked after every run.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/task.h"
#include "fuzz/fuzz_check.h"
#include "script/command_table.h"
#include "script/cscript/cscript.h"
#include "script/drema/drema.h"
#include "script/drema/drema_handles.h"
#include "tools/cscript_writer.h"
#include "tools/drema_writer.h"

namespace fuzz {

constexpr size_t kArea = 128;  // bytes of data area each script has
constexpr size_t kGuard = 64;  // bytes past the end that must not change

inline uint64_t NoHost(uint32_t, int32_t, const uint64_t*, CScript*) { return 0; }

// The two hosts, made once per fuzz target (stdout goes to /dev/null). The
// command table is cleared: the target registers its commands after.
struct ScriptHosts {
  tools::CScriptImage cimage = *tools::AssembleCScript("end\n.data\n.space " + std::to_string(kArea) + "\n");
  std::vector<uint8_t> cbytes;
  CScript script;
  DremaHandle program, instance;
  uint8_t* dremaData = nullptr;
  ScriptHosts() {
    std::freopen("/dev/null", "w", stdout);
    cbytes = cimage.bytes;
    cbytes.resize(cbytes.size() + kGuard, 0xA5);
    CHECK(script.Load(cbytes.data(), cimage.bytes.size(), NoHost, "fuzz", 1, false).ok());
    TaskSystemInit();
    DremaInit();
    script::ClearCommands();
    const std::vector<uint8_t> d =
        tools::AssembleDrema(".big\n.entry 0 main\nmain: ret\n.data\n.space " + std::to_string(kArea) + "\n")->bytes;
    CHECK(DremaLoadProgram(&program, d.data(), d.size(), false));
    CHECK(DremaCreateInstance(&instance, program, 0, 0, nullptr));
    dremaData = static_cast<DremaInstance*>(instance.record)->context.dataStart;
  }
};

// What a record's call may point at: the calling host's data area and a
// block of native memory nobody opened.
struct CallMemory {
  uint8_t* area;
  uint8_t* native;  // 32 bytes
};

// The ids of every command registered so far.
inline std::vector<int> RegisteredCommands() {
  std::vector<int> ids;
  for (int id = 0; id < script::kCommandCount; ++id)
    if (ScriptCommandTable[id] != nullptr) ids.push_back(id);
  return ids;
}

// The slots of a call record of 1 + 5 x `slots` bytes: byte 0 picks the
// command, then each slot takes a kind byte and a 32-bit value. The kinds, in
// order: any 32-bit value; a small id, selector or count (below `small`); the
// target's own kind, when it gives one (`own(value)`); a pointer from 32
// bytes before the area to 32 past it; a handle of the area, or a stale one;
// native memory nobody opened.
template <typename Own = std::nullptr_t>
inline void FillSlots(const uint8_t* r, const CallMemory& m, uint64_t* args, int slots, uint32_t small,
                      Own own = nullptr) {
  constexpr bool kOwn = !std::is_same_v<Own, std::nullptr_t>;
  const uint64_t area = reinterpret_cast<uint64_t>(m.area);
  for (int k = 0; k < slots; ++k) {
    const uint8_t kind = r[1 + 5 * k];
    uint32_t v;
    std::memcpy(&v, r + 2 + 5 * k, 4);
    int pick = kind % (kOwn ? 6 : 5);
    if constexpr (kOwn) {
      if (pick == 2) {
        args[k] = own(v);
        continue;
      }
      if (pick > 2) --pick;
    }
    switch (pick) {
      case 0: args[k] = v; break;
      case 1: args[k] = v % small; break;
      case 2: args[k] = area + (v % (kArea + 64)) - 32; break;
      case 3: args[k] = (v & 1) ? DremaRegisterHandle(area + (v % kArea), 0) : (v | script::drema::kHandleBits); break;
      default: args[k] = reinterpret_cast<uint64_t>(m.native) + (v & 15); break;
    }
  }
}

// One fuzz input on `hosts`: each record is a call of `argc` (at most 8)
// slots; `makeCall(record, memory, args)` fills the slots and answers the
// command id.
template <typename MakeCall>
void RunCalls(ScriptHosts& hosts, const uint8_t* data, size_t size, size_t recordSize, int argc, MakeCall makeCall) {
  if (size < 1) return;
  const bool drema = data[0] & 1;
  DremaInstance* inst = static_cast<DremaInstance*>(hosts.instance.record);
  uint8_t* area = drema ? hosts.dremaData : hosts.script.data();
  // What lies around the area: the code before it and the guard (CScript) or
  // the image's own code (DREMA) must stay as they are.
  uint8_t* before = drema ? inst->context.image : hosts.cbytes.data();
  const size_t beforeSize = size_t(area - before);
  const std::vector<uint8_t> head(before, area);
  const std::vector<uint8_t> guard(hosts.cbytes.end() - kGuard, hosts.cbytes.end());
  size_t pos = 1;
  const size_t fill = std::min(kArea, size - pos);
  std::memset(area, 0, kArea);
  std::memcpy(area, data + pos, fill);
  pos += fill;
  uint8_t nativeMemory[32] = {};
  while (size - pos >= recordSize) {
    const uint8_t* r = data + pos;
    pos += recordSize;
    uint64_t args[8] = {};
    ScriptCall call;
    call.id = makeCall(r, CallMemory{area, nativeMemory}, args);
    call.argc = std::min(argc, 8);
    call.args = args;
    if (drema)
      call.drema = inst;
    else
      call.script = &hosts.script;
    script::CallCommand(&call);
    for (uint8_t b : nativeMemory) CHECK(b == 0);
  }
  CHECK(std::memcmp(head.data(), before, beforeSize) == 0);
  CHECK(std::memcmp(guard.data(), hosts.cbytes.data() + hosts.cbytes.size() - kGuard, kGuard) == 0);
}

}  // namespace fuzz
