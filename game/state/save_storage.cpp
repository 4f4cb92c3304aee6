#include "game/state/save_storage.h"

// No save-storage worker is started yet, so there is nothing to reap.
void PollSaveStorage() {}
