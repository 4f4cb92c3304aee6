// Aids of the event tests: calling a command of the table as a native
// caller would, the address and float slots of its arguments, and a
// fixture that starts the heap and the task system once per suite.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/memory.h"
#include "engine/task.h"
#include "script/command_table.h"

namespace field_event_test {

inline uint64_t Call(int id, std::initializer_list<uint64_t> args) {
  ScriptCall call{id, int32_t(args.size()), args.begin()};
  return script::CallCommand(&call);
}
inline uint64_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
inline uint64_t FloatSlot(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

class TaskFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
  }
};

}  // namespace field_event_test
