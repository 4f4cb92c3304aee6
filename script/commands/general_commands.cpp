// Registration of the general commands, their hooks and the temporary
// matrix ring.
#include "script/commands/general_commands.h"

#include "engine/math.h"

namespace script::commands {
namespace {

GeneralCommandHooks gHooks;

}  // namespace

Matrix4 gTempMatrices[kTempMatrixSlots];
int gTempMatrixIndex = 0;

// Replaces the whole set, so passing {} puts every hook back to its default.
void SetGeneralCommandHooks(const GeneralCommandHooks& hooks) { gHooks = hooks; }
const GeneralCommandHooks& GetGeneralCommandHooks() { return gHooks; }

// Fills entries in the global command table, so a later ClearCommands removes them and this must
// be called again.
void RegisterGeneralCommands() {
  RegisterMathCommands();
  RegisterStringCommands();
  RegisterMemoryCommands();
  RegisterVectorCommands();
}

int TempMatrixIndex() { return gTempMatrixIndex; }

void ResetTempMatrices() {
  gTempMatrixIndex = 0;
  for (Matrix4& m : gTempMatrices) m = Matrix4{};
}

}  // namespace script::commands

// Copies *m into a ring slot, so m must not be null, and the result holds only until that slot is
// taken again.
Matrix4* ScriptTempMatrix(const Matrix4* m) {
  Matrix4* slot = script::commands::TakeTempMatrix();
  *slot = *m;
  return slot;
}
