// The expression evaluator: typed loads and stores through a variable entry,
// conversion between type codes, and the 45 operator codes of the calculate
// instruction, all on the current task's calculate buffer.
#include "script/cscript/cscript_ops.h"

using namespace script::cscript;

uint64_t ScriptConvertValue(uint8_t t, uint8_t s, uint64_t v) { return Convert(t, s, v); }
uint64_t ScriptCompareMask(uint8_t a, uint8_t b) { return CompareMask(a, b); }

// An index equal to kCalcEntries passes the check, because the slot just above a full buffer can
// be read too; calc therefore needs kCalcEntries + 1 slots.
uint64_t CScript::LoadValue(int index) {
  if (!tasks_ || index < 0 || index > kCalcEntries) return 0;
  return LoadEntry(tasks_[current_].calc[index]);
}

void CScript::SetAccVar() {
  if (!tasks_) return;
  StoreTop(tasks_[current_]);
}

// The offset is sign-extended, then added in the data area but subtracted from the frame for kind
// 3: with fp 0x100, offset 8 gives frameBase + 0xF8 and offset 0xFFFFFFF8 gives frameBase + 0x108.
uint64_t CScript::VarAddress(uint16_t kind, uint32_t offset) {
  const uint64_t off = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(offset)));
  switch (kind >> 8) {
    case 2:
    case 4: return reinterpret_cast<uintptr_t>(data_) + off;
    case 3: {
      const ScriptTask& t = tasks_[current_];
      return reinterpret_cast<uintptr_t>(t.frameBase) + t.fp - off;
    }
    default: return 0xFFFFFFFF;
  }
}

uint16_t CScript::ElementSize(int index) {
  if (!tasks_ || index < 0 || index > kCalcEntries) return 1;
  return ElementSizeOf(tasks_[current_].calc[index]);
}

// A negative taskIndex means the current task. The top entry is replaced whole, so its old address
// is cleared along with its kind; an empty buffer stays empty.
void CScript::ReplaceTopInt(uint64_t value, int taskIndex) {
  if (!tasks_) return;
  if (taskIndex < 0) taskIndex = current_;
  if (taskIndex >= taskCount_) return;
  ScriptTask& t = tasks_[taskIndex];
  if (t.calcCount < 1) return;
  t.calc[t.calcCount - 1] = ScriptCalcEntry{value, 0, 0x207, 4};
}

// ---- operators --------------------------------------------------------------

void CScript::Calculate(uint32_t instruction) {
  if (tasks_) CalculateOn(tasks_[current_], instruction);
}
