// Running the tasks: the tick, the instruction loop with its twenty opcodes,
// script and native calls, threads, interrupts, waits and the task stacks.
#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "script/cscript/cscript_ops.h"

using namespace script::cscript;

namespace {
inline uint64_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
}  // namespace

// The search starts at 1, so task 0 is never handed out to a thread or an interrupt.
int CScript::FreeTask() const {
  for (int i = 1; i < taskCount_; ++i)
    if ((tasks_[i].flags & kTaskActive) == 0) return i;
  return -1;
}

bool CScript::HasInterrupt() const {
  for (int i = 1; i < taskCount_; ++i)
    if ((tasks_[i].flags & (kTaskActive | kTaskInterrupt)) == (kTaskActive | kTaskInterrupt)) return true;
  return false;
}

int CScript::Run() {
  if (!tasks_) return 0;
  // While an interrupt task is active, task 0 is held back for the whole pass; the other tasks
  // still run. This is decided once, before any task runs.
  const int start = HasInterrupt() ? 1 : 0;
  int result = 0;
  for (int i = start; i < taskCount_; ++i) {
    if ((tasks_[i].flags & kTaskActive) == 0) continue;
    current_ = i;
    result = Execute();
    // Execute returns nonzero only when task 0 ends, and the tasks after it then get no turn in
    // this pass.
    if (result != 0) break;
  }
  // A stop stays set until the pass is over, so the tasks that come after the one that raised it
  // end as soon as they are entered.
  stop_ = false;
  return result;
}

// Clearing the flags is what makes the slot free for FreeTask. Task 0 keeps its flags and answers
// 1, which Run passes on to its caller.
int CScript::EndTask() {
  if (current_ == 0) return 1;
  tasks_[current_].flags = 0;
  current_ = 0;
  return 0;
}

uint32_t CScript::FetchWord() {
  uint32_t w = 0;
  if (tasks_ && current_ < taskCount_) Fetch(tasks_[current_], &w);
  return w;
}

// Carries out one instruction whose word is already fetched, so pc points past it. The opcode is
// the top byte, b the next and imm the low half: 0x02070005 is opcode 2, b 7, imm 5. The result is
// true only for opcode 7, which ends the task.
bool CScript::Step(ScriptTask& t, uint32_t word) {
  const uint32_t op = word >> 24;
  const uint32_t b = (word >> 16) & 0xFF;
  const uint32_t imm = word & 0xFFFF;
  // This is the entry just above the top, where a popped value still lies; branches and stack
  // pushes read it from there. With a full buffer it is slot kCalcEntries, so calc needs one slot
  // more than that.
  ScriptCalcEntry& acc = t.calc[t.calcCount];
  uint32_t operand = 0;
  switch (op) {
    case 1: CalculateOn(t, word); break;
    case 2: PushConstant(t, word); break;
    case 3:
    case 4: PushVariable(t, word, op == 3); break;
    case 5:
      if (!Fetch(t, &operand)) break;
      // This target marks a native call, with the argument count in b and the function's id in
      // imm.
      if (operand == 0xFFFFFFFF) {
        NativeCall(t, static_cast<int>(b), imm);
      } else {
        // pc is already past the target word, so it is the return address. The return below pops
        // in the opposite order, fp first and then pc; the two orders must match.
        PushOn(t, t.pc);
        PushOn(t, t.fp);
        t.fp = t.sp;
        t.pc = operand;
      }
      break;
    case 6:
      // Resetting sp to fp drops whatever the callee left below its frame. The returned value is
      // the one already lying above the top: only its kind and size are set here, and raising the
      // count makes it an entry.
      t.sp = t.fp;
      t.fp = PopFrom(t);
      t.pc = PopFrom(t);
      acc.kind = static_cast<uint16_t>(0x200 + b);
      acc.size = static_cast<uint16_t>(imm);
      if (t.calcCount < kCalcEntries)
        ++t.calcCount;
      else
        Report("(CScript)Error : Calculate buffer overflow.");
      break;
    case 7: return true;
    case 8:
      if (Fetch(t, &operand)) t.pc = operand;
      break;
    case 9:
    case 10:
      // The target word is fetched whether or not the branch is taken, so that pc moves past it.
      // Opcode 9 jumps on zero, 10 on nonzero.
      if (Fetch(t, &operand) && ((acc.value == 0) == (op == 9))) t.pc = operand;
      break;
    case 11:
    case 12:
    case 13:
      // Opcode 11 always jumps, 12 on zero and 13 on nonzero. The signed distance counts from the
      // next instruction, so 0xFFFC (-4) leads back to this one.
      if (op == 11 || ((acc.value == 0) == (op == 12)))
        t.pc += static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(imm)));
      break;
    case 14: {
      uint64_t v = acc.value;
      if (imm != 0) v = ScriptConvertValue(static_cast<uint8_t>(imm), static_cast<uint8_t>(acc.kind), v);
      // Conversion sign-extends to 64 bits, and the mask cuts that back: an s8 of -1 is pushed as
      // 0xFF.
      if (imm == 2 || imm == 3) v &= 0xFF;
      if (imm == 4 || imm == 5) v &= 0xFFFF;
      PushOn(t, v);
      break;
    }
    case 15: acc.value = PopFrom(t); break;
    case 16:
      if (!Fetch(t, &operand)) break;
      // The room left is found by subtraction, so a huge operand cannot wrap around; that needs sp
      // to be checked against kStackTop first.
      if (t.sp > kStackTop || operand > kStackTop - t.sp)
        Report("(CScript)Error : Stack underflow.");
      else
        t.sp += operand;
      break;
    case 17:
      if (!Fetch(t, &operand)) break;
      if (t.sp < operand)
        Report("(CScript)Error : Stack overflow.");
      else
        t.sp -= operand;
      break;
    case 18: Report("(CScript)Debug Code"); break;
    case 19:
      if (Fetch(t, &operand)) StartThread(t, static_cast<int>(b), operand);
      break;
    case 20:
      if (t.calcCount < 1) {
        Report("(CScript)Error : Calculate Pointer(%llu)", static_cast<unsigned long long>(t.pc));
        break;
      }
      t.calc[t.calcCount - 1].kind = static_cast<uint16_t>(0x200 + b);
      t.calc[t.calcCount - 1].size = static_cast<uint16_t>(imm);
      break;
    default: break;  // opcode 0 and codes above 20 do nothing
  }
  return false;
}

// ---- stack ------------------------------------------------------------------

void CScript::PushOn(ScriptTask& t, uint64_t value) {
  // The stack grows down, so it is full when fewer than 8 bytes lie below sp. A refused push
  // leaves sp alone.
  if (t.sp < 8) {
    Report("(CScript)Error : Stack overflow.");
    return;
  }
  if (t.sp > kStackTop) {
    Report("(CScript)Error : Stack underflow.");
    return;
  }
  t.sp -= 8;
  base::StoreU64LE(t.stack.get() + t.sp, value);
}

uint64_t CScript::PopFrom(ScriptTask& t) {
  // A refused pop gives 0 and does not move sp.
  if (t.sp > kStackTop - 8) {
    Report("(CScript)Error : Stack underflow.");
    return 0;
  }
  uint64_t v = base::LoadU64LE(t.stack.get() + t.sp);
  t.sp += 8;
  return v;
}

bool CScript::ReadStackSlot(ScriptTask& t, uint64_t offset, uint64_t* out) {
  if (offset > kStackTop - 8) {
    *out = 0;
    return false;
  }
  *out = base::LoadU64LE(t.stack.get() + offset);
  return true;
}

void CScript::Push(uint64_t value) {
  if (tasks_ && current_ < taskCount_) PushOn(tasks_[current_], value);
}
uint64_t CScript::Pop() { return (tasks_ && current_ < taskCount_) ? PopFrom(tasks_[current_]) : 0; }
void CScript::PushTo(int taskIndex, uint64_t value) {
  if (tasks_ && taskIndex >= 0 && taskIndex < taskCount_) PushOn(tasks_[taskIndex], value);
}

bool CScript::AddEntry(ScriptTask& t, const ScriptCalcEntry& e) {
  if (t.calcCount >= kCalcEntries) {
    Report("(CScript)Error : Calculate buffer overflow.");
    return false;
  }
  ScriptCalcEntry& top = t.calc[t.calcCount++];
  top.value = e.value;
  top.address = e.address;
  top.kind = e.kind;
  top.size = e.size;
  return true;
}

// ---- operand pushes ---------------------------------------------------------

void CScript::PushConstant(ScriptTask& t, uint32_t word) {
  const uint32_t b = (word >> 16) & 0xFF;
  const uint32_t imm = word & 0xFFFF;
  const bool hasOperand = (b & 0x80) || b == 1 || b == 6 || b == 7 || b == 8;
  uint32_t operand = 0;
  // The operand is fetched before the check for a full buffer, so a refused push still leaves pc
  // at the next instruction and not on the operand word.
  if (hasOperand && !Fetch(t, &operand)) return;
  if (t.calcCount >= kCalcEntries) {
    Report("(CScript)Error : Calculate buffer overflow.");
    return;
  }
  const uint64_t value = PushedConstant(b, operand, imm, Addr(data_));
  ScriptCalcEntry& e = t.calc[t.calcCount++];
  e.value = value;
  e.address = 0;
  e.kind = static_cast<uint16_t>(0x200 | b);
  e.size = 0;
}

void CScript::PushVariable(ScriptTask& t, uint32_t word, bool local) {
  const uint32_t b = (word >> 16) & 0xFF;
  uint32_t offset = 0;
  if (!Fetch(t, &offset)) return;
  if (t.calcCount >= kCalcEntries) {
    Report("(CScript)Error : Calculate buffer overflow.");
    return;
  }
  // Frame offsets count downward and data offsets upward, both as signed 32-bit numbers.
  const uint64_t address = local ? Addr(t.frameBase) + t.fp - Sext32(offset) : Addr(data_) + Sext32(offset);
  // Built in place: a copy of a freshly written entry would stall on its
  // half-word fields.
  ScriptCalcEntry& e = t.calc[t.calcCount];
  e.size = static_cast<uint16_t>(word & 0xFFFF);
  // This bit asks for the variable's address as a value. The entry then has no address of its own,
  // and its kind gains a pointer level: b 0x27 gives 0x287, b 0xA7 gives 0x247.
  if (b & 0x20) {
    const uint32_t a = b & ~0x20u;
    e.kind = static_cast<uint16_t>((a & 0x80) ? (0x240 | (a & 0x0F)) : (0x280 | (a & 0x7F)));
    e.value = address;
    e.address = 0;
  } else {
    e.address = address;
    e.kind = static_cast<uint16_t>(b);
    if (b & 0x80) {
      Read(address, &e.value, 8);
      // A global pointer may hold an offset into the data area, which becomes an address in the
      // entry while memory keeps the offset: 0x10 with 0x100 bytes of data gives data_ + 0x10.
      // Zero stays null.
      const uint32_t low = static_cast<uint32_t>(e.value);
      if (!local && e.value != 0 && low < dataSize_) e.value = Addr(data_) + low;
    } else {
      // LoadEntry works from the entry itself, so address and kind must be set before this.
      e.value = LoadEntry(e);
    }
  }
  ++t.calcCount;
}

// ---- calls, threads, interrupts, waits ----------------------------------------

void CScript::NativeCall(ScriptTask& t, int argc, uint32_t id) {
  // Only the slots a callee can read are set: the n arguments, and zeros up
  // to kNativeArgFloor, so a callee reading a first slot past argc (the
  // built-in waits, hosts indexing without argc) still sees 0.
  uint64_t slots[kMaxNativeArgs];
  // argc can be larger than the array. Only the first kMaxNativeArgs arguments are then taken, but
  // their places are still counted from argc, because the first argument lies deepest.
  const int n = std::min(argc, kMaxNativeArgs);
  // With three arguments the deepest is at sp + 16, so sp may be at most kStackTop - 24, where the
  // division gives exactly 2.
  if (n > 0 && t.sp <= kStackTop - 8 && static_cast<uint64_t>(argc - 1) <= (kStackTop - 8 - t.sp) / 8) {
    // Every slot lies on the stack: argument j is at sp + (argc - 1 - j) * 8.
    const uint8_t* top = t.stack.get() + t.sp + static_cast<uint64_t>(argc - 1) * 8;
    for (int j = 0; j < n; ++j) slots[j] = base::LoadU64LE(top - static_cast<ptrdiff_t>(j) * 8);
  } else {
    bool short_ = false;
    // Some slots lie past the stack's end: those read as 0, and one message covers them all.
    for (int j = 0; j < n; ++j)
      if (!ReadStackSlot(t, t.sp + static_cast<uint64_t>(argc - 1 - j) * 8, &slots[j])) short_ = true;
    if (short_) Report("(CScript)Error : Stack underflow.");
  }
  for (int j = 0; j < kNativeArgFloor; ++j)  // a fixed count: no block fill to start
    if (j >= n) slots[j] = 0;
  uint64_t result = 0;
  switch (id) {
    case 0xFFFF: Printf(slots, n); break;
    case 0xFFFE: Sprintf(slots, n); break;
    case 0xFFFD:
      // This only marks the task. Execute leaves its inner loop after a call and finds the flag
      // before the next instruction.
      t.flags |= kTaskWaitTicks;
      t.waitTicks = static_cast<int32_t>(static_cast<uint32_t>(slots[0]));
      break;
    case 0xFFFC:
      if (uint8_t* p = Access(slots[0], 8)) {
        t.flags |= kTaskWaitObject;
        t.waitObject = reinterpret_cast<const uint64_t*>(p);
        t.waitObjectFromScript = true;
      } else {
        Report("(CScript)Error : Bad address (%016llx).", static_cast<unsigned long long>(slots[0]));
      }
      break;
    default:
      if (host_ != nullptr) result = host_(id, n, slots, this);
      break;
  }
  // Each call leaves one entry, 0 when there is no host or the built-in has no result. sp does not
  // move, so the arguments stay on the stack for the script to drop.
  AddEntry(t, ScriptCalcEntry{result, 0, 0x207, 8});
}

// The caller gets the new task's index, or 0xFFFFFFFF if none was started; its own stack is only
// read.
void CScript::StartThread(ScriptTask& t, int argc, uint32_t target) {
  uint64_t result = 0xFFFFFFFF;
  const int index = target == 0xFFFFFFFF ? -1 : FreeTask();
  if (target == 0xFFFFFFFF) {
    Report("(CScript)Error : System procedure call thread.");
  } else if (index < 0) {
    Report("(CScript)Error : Task Over. (Procedure call thread)");
  } else {
    ScriptTask& nt = tasks_[index];
    ResetTask(nt);
    nt.flags = kTaskActive;
    // The arguments are pushed in the caller's order, and the two markers take the places of the
    // return address and saved fp. The procedure thus finds its arguments at the same frame
    // offsets as in a plain call.
    for (int j = 0; j < argc; ++j) {
      uint64_t v = 0;
      ReadStackSlot(t, t.sp + static_cast<uint64_t>(argc - 1 - j) * 8, &v);
      PushOn(nt, v);
    }
    PushOn(nt, kThreadReturnMarker);
    PushOn(nt, kThreadFrameMarker);
    nt.fp = nt.sp;
    nt.pc = target;
    result = static_cast<uint64_t>(index);
  }
  AddEntry(t, ScriptCalcEntry{result & 0xFFFFFFFF, 0, 0x206, 4});
}

// Only prepares a task. When raised from a running task, it gets its turn in the same pass if its
// index is higher than that task's, otherwise in a later one.
int CScript::Interrupt(int argc, const uint64_t* args) {
  if (interruptEntry_ == kNoInterrupt || !tasks_) return 0;
  const int index = FreeTask();
  if (index < 0) {
    Report("(CScript)Error : Task Overflow(Interrupt()).");
    return 0;
  }
  // The task is prepared without becoming current, so that a command raising
  // an interrupt from inside a running task leaves that task's state alone.
  ScriptTask& t = tasks_[index];
  ResetTask(t);
  t.flags = kTaskActive | kTaskInterrupt;
  // Four slots are held back for the count, the address and the two zeros pushed below.
  const int n = std::clamp(argc, 0, static_cast<int>(kStackTop / 8) - 4);
  // Pushing from last to first puts args[0] at the lowest address, so first points to an array in
  // normal order, the reverse of a script call's layout.
  for (int i = n - 1; i >= 0; --i) PushOn(t, args[i]);
  const uint64_t first = Addr(t.frameBase) + t.sp;
  PushOn(t, static_cast<uint64_t>(n));
  PushOn(t, first);
  // These zeros stand where a call would have saved pc and fp, so the count and the address sit at
  // the usual argument offsets.
  PushOn(t, 0);
  PushOn(t, 0);
  t.fp = t.sp;
  t.pc = interruptEntry_;
  return 0;
}

void CScript::WaitTicks(int32_t n) {
  if (!tasks_ || current_ >= taskCount_) return;
  tasks_[current_].flags |= kTaskWaitTicks;
  tasks_[current_].waitTicks = n;
}

// The host's word is read directly on each tick until it becomes 0, so it must stay valid for as
// long as the task waits.
void CScript::WaitObject(const uint64_t* word) {
  if (!tasks_ || current_ >= taskCount_ || word == nullptr) return;
  ScriptTask& t = tasks_[current_];
  t.flags |= kTaskWaitObject;
  t.waitObject = word;
  t.waitObjectFromScript = false;
}

int CScript::Execute() {
  if (!tasks_ || current_ < 0 || current_ >= taskCount_) return 0;
  ScriptTask& t = tasks_[current_];
  uint64_t budget = stepLimit_;
  pcFault_ = false;
  for (;;) {
    if (stop_) return EndTask();
    if (t.flags & (kTaskWaitTicks | kTaskWaitObject)) {
      if (t.flags & kTaskWaitTicks) {
        // A wait of 2 gives up this tick and the next and resumes on the one after. A negative
        // count does not hold the task back.
        if (t.waitTicks == 0) {
          t.flags &= ~kTaskWaitTicks;
        } else if (t.waitTicks > 0) {
          --t.waitTicks;
          return 0;
        }
      }
      // With both waits set, the object is looked at only once the ticks have run out.
      if (t.flags & kTaskWaitObject) {
        uint64_t word = 0;
        if (t.waitObjectFromScript) {
          // The word lies in script memory: it must still be there.
          Read(Addr(t.waitObject), &word, 8);
        } else {
          word = *t.waitObject;
        }
        if (word != 0) return 0;
        t.flags &= ~kTaskWaitObject;
      }
    }
    // A straight run: an instruction that calls no native code and starts no
    // thread cannot stop the script or make the task wait, so the checks
    // above hold until the next such call.
    for (;;) {
      if (RunDecoded(t, budget)) break;
      // The budget is set anew on each Execute, so it limits one turn of a task and not its whole
      // life; a limit of 0 means none.
      if (stepLimit_ != 0 && budget-- == 0) {
        Report("(CScript)Error : Step limit reached (%llu).", static_cast<unsigned long long>(t.pc));
        fault_ = FaultKind::StepLimit;
        return EndTask();
      }
      uint32_t word;
      if (!Fetch(t, &word)) {
        fault_ = FaultKind::CodeBounds;
        return EndTask();
      }
      const uint32_t op = word >> 24;
      if (op == 5 || op == 7 || op == 19) {
        const bool end = Step(t, word);
        // Step returns false when an operand word cannot be fetched, so pcFault_ is the only sign
        // of it and is checked after each step.
        if (pcFault_) {
          fault_ = FaultKind::CodeBounds;
          return EndTask();
        }
        if (end) return EndTask();
        break;
      }
      Step(t, word);
      if (pcFault_) {
        fault_ = FaultKind::CodeBounds;
        return EndTask();
      }
    }
  }
}
