// The save-storage worker as the engine sees it.
#pragma once

// Reaps the save-storage worker thread when it has finished; called every
// frame.
void PollSaveStorage();
