// Test aid for the general commands: a CScript and a DREMA instance with
// data areas to point commands at, and a call through the command table as
// either interpreter makes it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/task.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/commands/general_commands.h"
#include "script/cscript/cscript.h"
#include "script/drema/drema.h"
#include "tools/cscript_writer.h"
#include "tools/drema_writer.h"

namespace script::commands::test {

inline uint64_t Ptr(const void* p) { return reinterpret_cast<uint64_t>(p); }
inline uint64_t F(float f) { return FloatResult(f); }
inline float AsFloat(uint64_t r) {
  const uint32_t bits = uint32_t(r);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// A call of command `id` through the command table, from native code (no
// interpreter, trusted memory) or from a CScript.
inline uint64_t CallById(int32_t id, std::vector<uint64_t> args, CScript* script = nullptr) {
  ScriptCall c;
  c.id = id;
  c.argc = int32_t(args.size());
  c.args = args.data();
  c.script = script;
  return CallCommand(&c);
}

// A call from native code, with no interpreter (trusted memory).
inline uint64_t NativeCall(const char* name, std::initializer_list<uint64_t> args = {}) {
  return CallById(CommandId(name), args);
}

inline uint64_t NoHost(uint32_t, int32_t, const uint64_t*, CScript*) { return 0; }

// A CScript bound to an image whose data area holds `data` (assembler text).
class CScriptCaller {
 public:
  explicit CScriptCaller(const std::string& data) {
    base::Result<tools::CScriptImage> img = tools::AssembleCScript("end\n.data\n" + data);
    EXPECT_TRUE(img.ok()) << (img.ok() ? "" : img.error().ToString());
    image_ = *img;
    bytes_ = image_.bytes;
    EXPECT_TRUE(script_.Load(bytes_.data(), bytes_.size(), NoHost, "test", 1, false).ok());
  }
  uint8_t* At(const std::string& label) { return script_.data() + image_.Data(label); }
  CScript* script() { return &script_; }
  uint64_t Call(const char* name, std::initializer_list<uint64_t> args) {
    return CallById(CommandId(name), args, &script_);
  }

 private:
  tools::CScriptImage image_;
  std::vector<uint8_t> bytes_;
  CScript script_;
};

// A loaded DREMA program (big-endian data `data`, assembler text) and one
// instance of it.
class DremaCaller {
 public:
  explicit DremaCaller(const std::string& data) {
    TaskSystemInit();
    DremaInit();
    base::Result<tools::DremaImage> img = tools::AssembleDrema(".big\n.entry 0 main\nmain: ret\n.data\n" + data);
    EXPECT_TRUE(img.ok()) << (img.ok() ? "" : img.error().ToString());
    image_ = *img;
    EXPECT_TRUE(DremaLoadProgram(&program_, image_.bytes.data(), image_.bytes.size(), false));
    EXPECT_TRUE(DremaCreateInstance(&instance_, program_, 0, 0, nullptr));
  }
  ~DremaCaller() { script::drema::DremaShutdown(); }
  DremaInstance* instance() { return static_cast<DremaInstance*>(instance_.record); }
  uint8_t* At(const std::string& label) { return instance()->context.dataStart + image_.Data(label); }
  uint8_t* Stack() { return instance()->stack; }
  uint64_t Call(const char* name, std::initializer_list<uint64_t> args) {
    std::vector<uint64_t> slots(args);
    ScriptCall c;
    c.id = CommandId(name);
    c.argc = int32_t(slots.size());
    c.args = slots.data();
    c.hostKind = 1;
    c.drema = instance();
    return CallCommand(&c);
  }

 private:
  tools::DremaImage image_;
  DremaHandle program_;
  DremaHandle instance_;
};

// Registers the commands for one test and clears the table after.
class GeneralCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearCommands();
    RegisterGeneralCommands();
    ResetTempMatrices();
  }
  void TearDown() override {
    ClearCommands();
    SetGeneralCommandHooks({});
  }
};

}  // namespace script::commands::test
