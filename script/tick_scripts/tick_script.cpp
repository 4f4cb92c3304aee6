/*
 * Loads a CScript image, runs its tasks one tick at a time until task 0 ends, and reads or writes
 * its little-endian globals between ticks; native calls go to the field's main host.
 */
#include "script/tick_scripts/tick_script.h"

#include <cstring>
#include <utility>

#include "base/bytes.h"
#include "script/script_hosts.h"

namespace script {

namespace {

constexpr int kTaskCount = 4;

uint64_t FieldHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* script) {
  return CallFromScript(kHostFieldMain, id, argc, args, script);
}

}  // namespace

base::Result<std::unique_ptr<TickScript>> TickScript::Load(std::vector<uint8_t> image, const char* name) {
  std::unique_ptr<TickScript> s(new TickScript());
  // The bytes move into the object first, so the pointer the interpreter receives stays valid as
  // long as the script does.
  s->image_ = std::move(image);
  base::Status loaded = s->script_.Load(s->image_.data(), s->image_.size(), FieldHost, name, kTaskCount, false);
  if (!loaded.ok()) return loaded.error();
  return base::Result<std::unique_ptr<TickScript>>(std::move(s));
}

bool TickScript::Step() {
  if (ended_) return false;
  // Run answers non-zero once task 0 has ended.
  if (script_.Run() == 0 && (script_.task(0).flags & cscript::kTaskActive) != 0) return true;
  // Remembered, so later calls answer false without running the interpreter again.
  ended_ = true;
  return false;
}

std::optional<int32_t> TickScript::DataWord(uint32_t offset) {
  const uint8_t* p = script_.Access(script_.VarAddress(0x200, offset), 4);
  if (p == nullptr) return std::nullopt;
  return int32_t(base::LoadU32LE(p));
}

bool TickScript::SetDataWord(uint32_t offset, int32_t value) {
  uint8_t* p = script_.Access(script_.VarAddress(0x200, offset), 4);
  if (p == nullptr) return false;
  base::StoreU32LE(p, uint32_t(value));
  return true;
}

}  // namespace script
