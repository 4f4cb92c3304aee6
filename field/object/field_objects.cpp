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

void EffectIteratorBegin(EffectIterator* it, int32_t group) { *it = EffectIterator{group, 0}; }
bool EffectIteratorAtEnd(const EffectIterator*) { return true; }
uint64_t EffectIteratorHandle(const EffectIterator*) { return 0; }
void EffectIteratorNext(EffectIterator* it) { ++it->index; }
uint32_t EffectObjectGetState(uint64_t) { return 0; }
