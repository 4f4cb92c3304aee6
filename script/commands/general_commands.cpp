// Registration of the general commands, their hooks and the temporary
// matrix ring.
#include "script/commands/general_commands.h"

#include "engine/math.h"

namespace script::commands {
namespace {

GeneralCommandHooks gHooks;
Matrix4 gRing[kTempMatrixSlots];
int gRingIndex = 0;

}  // namespace

void SetGeneralCommandHooks(const GeneralCommandHooks& hooks) { gHooks = hooks; }
const GeneralCommandHooks& GetGeneralCommandHooks() { return gHooks; }

void RegisterGeneralCommands() {
  RegisterMathCommands();
  RegisterStringCommands();
  RegisterMemoryCommands();
  RegisterVectorCommands();
}

Matrix4* TakeTempMatrix() {
  Matrix4* slot = &gRing[gRingIndex];
  gRingIndex = gRingIndex + 1 == kTempMatrixSlots ? 0 : gRingIndex + 1;
  return slot;
}

int TempMatrixIndex() { return gRingIndex; }

void ResetTempMatrices() {
  gRingIndex = 0;
  for (Matrix4& m : gRing) m = Matrix4{};
}

}  // namespace script::commands

Matrix4* ScriptTempMatrix(const Matrix4* m) {
  Matrix4* slot = script::commands::TakeTempMatrix();
  *slot = *m;
  return slot;
}
