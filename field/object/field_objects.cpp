#include "field/object/field_objects.h"

namespace {
int gActiveUser = -1;
}

void EffectSystemStart() {}
void EffectSystemInit() {}
void FieldNpcInit() {}
bool IsSystemBusyFlagSet() { return false; }
void SetActiveUser(int index) { gActiveUser = (index >= 0 && index <= 3) ? index : -1; }
int GetActiveUser() { return gActiveUser; }
bool GetDrawEnvValueA() { return false; }
bool GetDrawEnvValueB() { return false; }
