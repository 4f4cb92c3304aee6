// Start-up of the file layer: the file-handle pool and its task, then the
// archives of the data folder mounted into the archive table.
#pragma once
#include <cstdint>

// The file-handle pool, its lock and "TaskWorkFile", then the fifteen
// archives "sim:/<name>.svo". An archive that is there but cannot be mounted
// is named in the debug output with the reason; a missing one is not (its
// paths are loose files). Returns the result of the last mount.
int64_t MountArchives();
