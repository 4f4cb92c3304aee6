// The field flow's hook table.
#include "field/map/field_flow_hooks.h"

namespace {
FieldFlowHooks gHooks;
}  // namespace

void SetFieldFlowHooks(const FieldFlowHooks& hooks) { gHooks = hooks; }
const FieldFlowHooks& GetFieldFlowHooks() { return gHooks; }
