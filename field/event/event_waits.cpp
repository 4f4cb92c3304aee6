#include "field/event/event_waits.h"

#include "engine/sysflag.h"
#include "field/event/movie_event.h"
#include "field/event/screen_fade.h"

bool WaitFade(uint64_t*, uint64_t*) { return IsFadeInMotion(); }
bool WaitMovie(uint64_t*, uint64_t*) { return IsMoviePlaying(); }
bool IsSetModelPCIdle(uint64_t*, uint64_t*) { return false; }
bool WaitEventTask(uint64_t*, uint64_t*) { return false; }
