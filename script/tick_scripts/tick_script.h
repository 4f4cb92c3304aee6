// A CScript image run a tick a frame: its native calls go through the
// command table on the field's main host, as a field script's do.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/result.h"
#include "script/cscript/cscript.h"

namespace script {

class TickScript {
 public:
  TickScript(const TickScript&) = delete;
  TickScript& operator=(const TickScript&) = delete;

  // Binds the image (the object keeps it) under NAME; the interpreter's
  // reason when it refuses the image.
  static base::Result<std::unique_ptr<TickScript>> Load(std::vector<uint8_t> image, const char* name);
  // One tick of the script's tasks; false once task 0 has ended (the
  // script ends with it).
  bool Step();
  // The 32-bit global at OFFSET of the data area, read through the
  // interpreter's bounds; nothing outside the image.
  std::optional<int32_t> DataWord(uint32_t offset);
  // Sets that global (as the script's owner may before the first tick);
  // false outside the image.
  bool SetDataWord(uint32_t offset, int32_t value);
  // Lets the script reach SIZE bytes at BLOCK through a pointer (an area a
  // command hands it by address); false when the interpreter refuses.
  bool RegisterBlock(void* block, size_t size) { return script_.RegisterBlock(block, size); }

 private:
  TickScript() = default;
  std::vector<uint8_t> image_;
  CScript script_;
  bool ended_ = false;
};

}  // namespace script
