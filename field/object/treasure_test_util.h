// Test aid of the treasure tests: a file image handed to its file object,
// and a command called as native code calls it.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/memory.h"
#include "field/object/field_data_file.h"
#include "script/command_table.h"
#include "tools/writer_util.h"

namespace treasure_test {

inline bool Take(AIFileBase& file, const tools::Bytes& bytes) {
  void* p = MemAlloc(bytes.size() ? bytes.size() : 1, 16);
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return file.Create(p, bytes.size(), false);
}

inline int64_t Call(int id, std::initializer_list<int64_t> args) {
  uint64_t slots[8] = {};
  int n = 0;
  for (int64_t a : args) slots[n++] = uint64_t(a);
  ScriptCall c;
  c.id = id;
  c.argc = n;
  c.args = slots;
  return int64_t(script::CallCommand(&c));
}

}  // namespace treasure_test
