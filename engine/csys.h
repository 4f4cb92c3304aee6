// The system object: the start-up of the engine services that exist before
// the first frame (memory, the file system and the "sim:" device, timers,
// input, the main heap, the save-storage worker) and the memory-statistics
// refresh the renderer calls at its start.
#pragma once

namespace KW {
class CSys {
 public:
  // Defined by the program's start-up, which links every service it starts.
  static void Init();
  static void UpdateMemoryStats();
};
}  // namespace KW
