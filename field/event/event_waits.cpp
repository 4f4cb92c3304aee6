/*
 * Answers script waits by polling the owning module, where true means the wait still holds, and
 * leaves both pointer arguments unread.
 */
#include "field/event/event_waits.h"

#include "engine/sysflag.h"
#include "field/event/item_info.h"
#include "field/event/movie_event.h"
#include "field/event/party_models.h"
#include "field/event/screen_fade.h"

bool WaitFade(uint64_t*, uint64_t*) { return IsFadeInMotion(); }
bool WaitMovie(uint64_t*, uint64_t*) { return IsMoviePlaying(); }
bool WaitSetModelPC(uint64_t*, uint64_t*) { return IsSetModelPCBusy(); }
bool WaitEventTask(uint64_t*, uint64_t*) { return IsItemInfoOpen(); }
