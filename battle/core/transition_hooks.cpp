/*
 * Holds one program-wide table of transition hooks; setting it replaces every entry, null ones
 * included.
 */
#include "battle/core/transition_hooks.h"

namespace BTL {
namespace {
BtlTransitionHooks gHooks;
}  // namespace

void SetBtlTransitionHooks(const BtlTransitionHooks& hooks) { gHooks = hooks; }
const BtlTransitionHooks& GetBtlTransitionHooks() { return gHooks; }

}  // namespace BTL
