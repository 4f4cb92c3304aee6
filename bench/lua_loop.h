// The loop the script benchmarks measure, in Lua 5.4 for comparison: n
// rounds of sum = (sum + i * 3) & 0xFFFFFF, adding native(i) = (i >> 4) & 3
// every 16th round; Run returns the sum.
#pragma once
#include <cstdint>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace bench {

inline const char* const kLuaLoop = R"(
  local n = ...
  sum = 0
  local i = 0
  while i < n do
    sum = (sum + i * 3) & 0xFFFFFF
    if i & 15 == 0 then sum = sum + native(i) end
    i = i + 1
  end
  return sum
)";

inline int LuaNative(lua_State* L) {
  lua_pushinteger(L, (luaL_checkinteger(L, 1) >> 4) & 3);
  return 1;
}

class LuaLoop {
 public:
  explicit LuaLoop(int iterations) : iterations_(iterations) {
    luaL_openlibs(L_);
    lua_register(L_, "native", LuaNative);
    luaL_loadstring(L_, kLuaLoop);
    chunk_ = luaL_ref(L_, LUA_REGISTRYINDEX);
  }
  ~LuaLoop() { lua_close(L_); }
  LuaLoop(const LuaLoop&) = delete;
  LuaLoop& operator=(const LuaLoop&) = delete;

  int64_t Run() {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, chunk_);
    lua_pushinteger(L_, iterations_);
    lua_call(L_, 1, 1);
    int64_t r = lua_tointeger(L_, -1);
    lua_pop(L_, 1);
    return r;
  }

 private:
  lua_State* L_ = luaL_newstate();
  int chunk_ = LUA_NOREF;
  int iterations_;
};

}  // namespace bench
