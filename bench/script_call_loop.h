// Loops of native calls for the script-command benchmarks: a CScript script
// (through its host) and a DREMA program (through the DREMA host) each make
// eight calls a round of one command, with either the loop counter or a
// constant as the argument, and sum the results; Lua 5.4 calls a C function
// as many times in the same loop. Callers register the commands first.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "base/bytes.h"
#include "engine/task.h"
#include "script/cscript/cscript.h"
#include "script/drema/drema.h"
#include "script/script_hosts.h"
#include "tools/cscript_writer.h"
#include "tools/drema_writer.h"

namespace bench {

constexpr int kCalls = 50000;
constexpr int kRounds = kCalls / 8;  // eight calls a round

// The argument of every call: the loop counter, or this constant when it
// is 0 or more; a leading constant of 0 or more is passed before it (a
// call of two arguments).
struct CallArgument {
  int32_t constant = -1;
  int32_t leading = -1;
  int Count() const { return leading >= 0 ? 2 : 1; }
};

inline std::string RepeatText(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// sum += command(argument), eight times a round, `kRounds` rounds.
inline std::string CScriptCallLoop(const char* command, CallArgument arg = {}) {
  const std::string lead =
      arg.leading >= 0 ? "    const 7 " + std::to_string(arg.leading) + "\n    calc pop\n    push\n" : "";
  const std::string push =
      arg.constant >= 0 ? "    const 7 " + std::to_string(arg.constant) + "\n" : "    local 7 0 8\n";
  const std::string call = "    global 7 0 sum\n" + lead + push + "    calc pop\n    push\n    native " +
                           std::to_string(arg.Count()) + " " + std::string(command) + "\n    drop " +
                           std::to_string(8 * arg.Count()) + "\n    calc +=\n    calc pop\n";
  return R"(
    reserve 8
    local 7 0 8          ; i = 0
    const 7 0
    calc =
    calc pop
  top:
    local 7 0 8          ; while i < n
    global 7 0 n
    calc <
    calc pop
    brz done
)" + RepeatText(call, 8) +
         R"(
    local 7 0 8          ; ++i
    calc pre++
    calc pop
    br top
  done:
    end
  .data
  n: .word )" +
         std::to_string(kRounds) +
         R"(
  sum: .word 0
)";
}

inline std::string DremaCallLoop(int commandId, CallArgument arg = {}) {
  const std::string lead = arg.leading >= 0 ? "  push " + std::to_string(arg.leading) + "\n" : "";
  const std::string push = arg.constant >= 0 ? "  push " + std::to_string(arg.constant) + "\n" : "  pushreg 1\n";
  const std::string call = "  push " + std::to_string(commandId) + "\n" + lead + push + "  native " +
                           std::to_string(arg.Count()) + "\n  adjust " + std::to_string(8 * (arg.Count() + 1)) +
                           "\n  pushreg 2\n  pushreg 0\n  op 0 0 0\n  pop 2\n";
  return R"(
.big
.entry 0 main
main:
  push 0
  pop 1               ; i = 0
  push 0
  pop 2               ; sum = 0
top:
  pushreg 1           ; while i < n
  pushaddr 1 0
  load 12
  op 22 0 0
  bz done
)" + RepeatText(call, 8) +
         R"(
  pushreg 1           ; ++i
  push 1
  op 0 0 0
  pop 1
  jmp top
done:
  pushaddr 1 4        ; the sum into memory
  pushreg 2
  op 15 12 0
  adjust 8
  ret
.data
n: .be32 )" +
         std::to_string(kRounds) +
         R"(
sum: .be32 0
)";
}

class LuaCallLoop {
 public:
  explicit LuaCallLoop(lua_CFunction native, CallArgument arg = {}) {
    luaL_openlibs(L_);
    lua_register(L_, "native", native);
    const std::string a = (arg.leading >= 0 ? std::to_string(arg.leading) + ", " : std::string()) +
                          (arg.constant >= 0 ? std::to_string(arg.constant) : "i");
    std::string loop = "local n = ...\nlocal sum = 0\nlocal i = 0\nwhile i < n do\n";
    for (int k = 0; k < 8; ++k) loop += "  sum = sum + native(" + a + ")\n";
    loop += "  i = i + 1\nend\nreturn sum\n";
    luaL_loadstring(L_, loop.c_str());
    chunk_ = luaL_ref(L_, LUA_REGISTRYINDEX);
  }
  ~LuaCallLoop() { lua_close(L_); }
  LuaCallLoop(const LuaCallLoop&) = delete;
  LuaCallLoop& operator=(const LuaCallLoop&) = delete;
  int64_t Run() {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, chunk_);
    lua_pushinteger(L_, kRounds);
    lua_call(L_, 1, 1);
    const int64_t r = lua_tointeger(L_, -1);
    lua_pop(L_, 1);
    return r;
  }

 private:
  lua_State* L_ = luaL_newstate();
  int chunk_ = LUA_NOREF;
};

class CScriptLoop {
 public:
  explicit CScriptLoop(const std::string& source) : image_(*tools::AssembleCScript(source)) {}
  int64_t Run() {
    bytes_ = image_.bytes;
    script_.SetStepLimit(0);
    (void)script_.Load(bytes_.data(), bytes_.size(), AIScriptNativeHost, "bench", 1, true);
    int32_t sum;
    std::memcpy(&sum, script_.data() + image_.Data("sum"), 4);
    return sum;
  }

 private:
  tools::CScriptImage image_;
  std::vector<uint8_t> bytes_;
  CScript script_;
};

class DremaLoop {
 public:
  explicit DremaLoop(const std::string& source) {
    TaskSystemInit();
    DremaInit();
    const std::vector<uint8_t> image = tools::AssembleDrema(source)->bytes;
    DremaLoadProgram(&program_, image.data(), image.size(), false);
    DremaSetProgramFlags(program_, 1, false);  // kept when its instances end
  }
  ~DremaLoop() { script::drema::DremaShutdown(); }
  DremaLoop(const DremaLoop&) = delete;
  DremaLoop& operator=(const DremaLoop&) = delete;
  // The sum, or -1 when no instance could be made.
  int64_t Run() {
    DremaHandle instance;
    if (!DremaCreateInstance(&instance, program_, 0, 0, nullptr)) return -1;
    uint8_t* data = static_cast<DremaInstance*>(instance.record)->context.dataStart;
    base::StoreU32BE(data + 4, 0);
    DremaUpdateInstance(instance, 1, 1, true);
    const int64_t sum = int32_t(base::LoadU32BE(data + 4));
    if (DremaInstanceIsValid(instance)) DremaReleaseInstance(&instance);
    return sum;
  }

 private:
  DremaHandle program_;
};

}  // namespace bench
