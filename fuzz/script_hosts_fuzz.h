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
#include <vector>

#include "engine/task.h"
#include "fuzz/fuzz_check.h"
#include "script/command_table.h"
#include "script/cscript/cscript.h"
#include "script/drema/drema.h"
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
