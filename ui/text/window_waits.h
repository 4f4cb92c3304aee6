// The window system's busy test that DREMA scripts suspend on (kinds 5, 13,
// 16, 31 and 32, dispatched on the kind). Message windows come with the
// text-window issue; until then no window is busy.
#pragma once
#include <cstdint>

bool WindowWaitBusy(uint64_t* kind, uint64_t* param);
