// The CScript interpreter: one object binds one compiled ".so" image and runs
// its cooperative tasks, each with its own 4096-byte stack and 512-entry
// calculate buffer, one tick at a time.
//
// Images are outside input. A load checks the header against the image size;
// every program counter, operand word, stack slot, calculate-buffer entry and
// memory access a script makes is checked against the image's areas, the
// running task's stack and the blocks that native code has registered. A
// failed check prints a "(CScript)Error : " line and the script goes on (a
// program counter outside the code area ends the task).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/result.h"

class CScript;

// The native host: (command id, argument count, argument slots, calling
// script) -> result.
using ScriptHostFunction = uint64_t (*)(uint32_t id, int32_t argc, const uint64_t* args, CScript* script);

struct ScriptCalcEntry {
  uint64_t value = 0;    // integers extended to 64 bits, floats as their 32-bit pattern
  uint64_t address = 0;  // a variable's address; 0 for a value
  uint16_t kind = 0;     // high byte 0x02 value, 0 variable; low byte the type code
  uint16_t size = 0;     // element size of a pointer, else what the instruction stored
};

namespace script::cscript {

struct Decoded;

constexpr int kCalcEntries = 512;
constexpr uint64_t kStackTop = 4096;
constexpr int kDefaultTaskCount = 128;
constexpr uint32_t kNoInterrupt = 0xFFFFFFFF;
constexpr int kMaxNativeArgs = 64;
// Argument slots a native call always sets (zeros past its argc).
constexpr int kNativeArgFloor = 8;
constexpr uint64_t kThreadReturnMarker = 0xDEADBEAFDEADBEAFull;
constexpr uint64_t kThreadFrameMarker = 0xBEAFDEADDEADBEAFull;

// Task flags.
constexpr int32_t kTaskActive = 1;
constexpr int32_t kTaskInterrupt = 2;
constexpr int32_t kTaskWaitTicks = 4;
constexpr int32_t kTaskWaitObject = 8;

// Why the interpreter last ended a task on its own.
enum class FaultKind : uint8_t { None, CodeBounds, StepLimit };

// Instructions one Execute may run before the task is ended as runaway.
constexpr uint64_t kDefaultStepLimit = 200'000'000;

}  // namespace script::cscript

struct ScriptTask {
  // The live entries, plus the accumulator slot just above the top.
  ScriptCalcEntry calc[script::cscript::kCalcEntries + 1];
  int32_t calcCount = 0;
  uint8_t* frameBase = nullptr;
  std::unique_ptr<uint8_t[]> stack;
  size_t stackSize = 0;
  uint64_t pc = 0;
  uint64_t sp = 0;
  uint64_t fp = 0;
  int32_t flags = 0;
  int32_t waitTicks = 0;
  const uint64_t* waitObject = nullptr;
  bool waitObjectFromScript = false;  // set by the script: checked at every poll
};

class CScript {
 public:
  CScript();
  ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  void Release();
  int SetHost(ScriptHostFunction host);

  // Binds an image of `size` bytes (the object keeps the pointer; the image
  // must outlive the binding). A header that does not fit the image is
  // refused: nothing is bound and the previous binding stays. The code is
  // decoded as it first runs; stores through the interpreter (scripts, and
  // commands through Writable) that change it are seen at once, other
  // changes to a bound image's code only when it is bound again.
  base::Status Load(uint8_t* image, size_t size, ScriptHostFunction host, const char* name, int taskCount, bool runNow,
                    size_t stackSize = 4096);
  base::Status Rebind(uint8_t* image, size_t size, bool runNow, const char* name);

  int Run();
  int Execute();
  int Interrupt(int argc, const uint64_t* args);
  bool HasInterrupt() const;
  void WaitTicks(int32_t n);
  void WaitObject(const uint64_t* word);

  void Push(uint64_t value);
  uint64_t Pop();
  uint32_t FetchWord();
  void PushTo(int taskIndex, uint64_t value);

  // Evaluator entry points on the current task.
  void Calculate(uint32_t instruction);
  uint64_t LoadValue(int index);
  void SetAccVar();
  uint64_t VarAddress(uint16_t kind, uint32_t offset);
  uint16_t ElementSize(int index);
  void ReplaceTopInt(uint64_t value, int taskIndex = -1);

  static bool IsScriptAddress(CScript* script, const void* address);

  // Blocks of native memory that scripts may read and write through the
  // pointers a command hands them; at most kMaxBlocks at once.
  static constexpr int kMaxBlocks = 32;
  bool RegisterBlock(void* block, size_t size);
  // A block scripts may read but not write (a name or value native code
  // owns and hands out by address).
  bool RegisterReadOnlyBlock(const void* block, size_t size);
  void UnregisterBlock(void* block);
  // Whether [address, address + len) lies in memory the running script may
  // touch: its data area, the current task's stack or a registered block.
  uint8_t* Access(uint64_t address, size_t len) {
    // The data area first: most accesses are globals and constants.
    const uint64_t pos = address - reinterpret_cast<uintptr_t>(data_);
    if (pos < dataAreaSize_ && len <= dataAreaSize_ - pos) return data_ + pos;
    if (tasks_) {
      // Then the running task's stack: locals and arguments.
      ScriptTask& t = tasks_[current_];
      const uint64_t at = address - reinterpret_cast<uintptr_t>(t.stack.get());
      if (at < t.stackSize && len <= t.stackSize - at) return t.stack.get() + at;
    }
    return AccessOther(address, len);
  }
  // Access for a store: the same memory, and any decoded code the store may
  // change is decoded again.
  uint8_t* Writable(uint64_t address, size_t len) {
    uint8_t* p = Access(address, len);
    if (p != nullptr && readOnlyBlocks_ != 0 && IsReadOnly(p)) return nullptr;
    if (p != nullptr) NoteStore(p, len);
    return p;
  }
  // A store into [p, p + len) of the script's memory: any decoded code it
  // changes is decoded again.
  void NoteStore(const uint8_t* p, size_t len) {
    // Only a store reaching into the code area can change decoded code.
    const uintptr_t at = reinterpret_cast<uintptr_t>(p), code = reinterpret_cast<uintptr_t>(code_);
    if (at < code + codeSize_ && at + len > code) ForgetCode(p, len);
  }
  // The bytes from address to the end of the memory area holding it, or null.
  uint8_t* Room(uint64_t address, uint64_t* room);

  // Ends every task that a tick reaches at its next instruction boundary.
  void RequestStop() { stop_ = true; }
  bool StopRequested() const { return stop_; }
  // Instructions one Execute may run before the task is ended (0: no limit).
  void SetStepLimit(uint64_t limit) { stepLimit_ = limit; }
  script::cscript::FaultKind LastFault() const { return fault_; }

  int current() const { return current_; }
  int taskCount() const { return taskCount_; }
  ScriptTask& task(int i) { return tasks_[i]; }
  const ScriptTask& task(int i) const { return tasks_[i]; }
  const char* name() const { return name_; }
  ScriptHostFunction host() const { return host_; }
  uint8_t* code() const { return code_; }
  uint8_t* data() const { return data_; }
  uint64_t codeSize() const { return codeSize_; }
  uint64_t dataAreaSize() const { return dataAreaSize_; }
  uint64_t dataSize() const { return dataSize_; }
  uint64_t interruptEntry() const { return interruptEntry_; }

  struct Block {
    uint8_t* base = nullptr;
    size_t size = 0;
    bool readOnly = false;
  };

 private:
  bool IsReadOnly(const uint8_t* p) const;

  uint8_t* AccessOther(uint64_t address, size_t len);
  void BuildTable(int count, size_t stackSize);
  void ResetTask(ScriptTask& t);
  int EndTask();
  // Carries out one instruction; true at an end instruction.
  [[gnu::always_inline]] inline bool Step(ScriptTask& t, uint32_t word);
  inline bool Fetch(ScriptTask& t, uint32_t* word);
  // Runs decoded runs of the common instructions up to the first one it
  // leaves to Step, counting them against budget (cscript_run.cpp); true
  // when it stopped after a native call that may have stopped the script,
  // made the task wait or bound the object again.
  bool RunDecoded(ScriptTask& t, uint64_t& budget);
  void Decode(uint32_t slot);
  void ResetDecoded();
  // Drops the decoded runs covering [p, p + len) when that touches the code.
  void ForgetCode(const uint8_t* p, size_t len);
  void PushOn(ScriptTask& t, uint64_t value);
  uint64_t PopFrom(ScriptTask& t);
  bool ReadStackSlot(ScriptTask& t, uint64_t offset, uint64_t* out);
  bool AddEntry(ScriptTask& t, const ScriptCalcEntry& e);
  void NativeCall(ScriptTask& t, int argc, uint32_t id);
  void StartThread(ScriptTask& t, int argc, uint32_t target);
  [[gnu::always_inline]] inline void PushVariable(ScriptTask& t, uint32_t word, bool local);
  [[gnu::always_inline]] inline void PushConstant(ScriptTask& t, uint32_t word);
  int FreeTask() const;
  inline uint64_t Relocate(uint64_t v) const;

  // Checked memory, reporting a bad address.
  bool Read(uint64_t address, void* out, size_t len);
  bool Write(uint64_t address, const void* in, size_t len);
  inline uint64_t LoadEntry(const ScriptCalcEntry& e);
  inline void StoreEntry(const ScriptCalcEntry& e);
  inline void StoreTop(ScriptTask& t);
  // A zero-terminated string at address inside accessible memory, or null.
  const char* String(uint64_t address, size_t* len);

  // Script printf and sprintf (formatting in cscript_format.cpp).
  void Printf(const uint64_t* slots, int count);
  void Sprintf(const uint64_t* slots, int count);

  // The operators (cscript_ops.h).
  inline void CalculateOn(ScriptTask& t, uint32_t instruction);
  inline void Binary(ScriptTask& t, int op);
  inline void Compare(ScriptTask& t, int op);
  inline void Arithmetic(ScriptTask& t, int op);
  inline void Unary(ScriptTask& t, int op, uint32_t instruction, uint32_t member);

  ScriptHostFunction host_ = nullptr;
  uint8_t* image_ = nullptr;
  size_t imageSize_ = 0;
  uint8_t* code_ = nullptr;
  uint8_t* data_ = nullptr;
  uint64_t codeSize_ = 0;
  uint64_t dataAreaSize_ = 0;
  int current_ = 0;
  uint64_t interruptEntry_ = script::cscript::kNoInterrupt;
  uint64_t dataSize_ = 0;
  char name_[129] = {};
  bool stop_ = false;
  int taskCount_ = 0;
  std::unique_ptr<ScriptTask[]> tasks_;
  Block blocks_[kMaxBlocks];
  int blockCount_ = 0;
  int readOnlyBlocks_ = 0;
  uint64_t stepLimit_ = script::cscript::kDefaultStepLimit;
  script::cscript::FaultKind fault_ = script::cscript::FaultKind::None;
  bool pcFault_ = false;  // a fetch left the code area during this Execute
  // One slot per code word, plus an end slot; none while code and data share
  // bytes.
  std::unique_ptr<script::cscript::Decoded[]> decoded_;
  uint32_t decodedWords_ = 0;
  // Counts the bindings and releases, so that the runner can tell that a
  // native call replaced the decoded code or the tasks under it.
  uint32_t bindings_ = 0;
};

// Conversion between type codes and the compare mask of two type codes.
uint64_t ScriptConvertValue(uint8_t target, uint8_t source, uint64_t value);
uint64_t ScriptCompareMask(uint8_t a, uint8_t b);

namespace script::cscript {

// Prints one "(CScript)Error : " or other interpreter line to standard output.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Type classes of a type code.
inline bool IsPointer(uint8_t t) { return (t & 0xC0) != 0; }
// Base types by class, one bit per base code.
constexpr uint16_t kIntegerBases =
    (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5) | (1 << 6) | (1 << 7) | (1 << 9) | (1 << 10) | (1 << 14);
constexpr uint16_t kUnsignedBases = (1 << 2) | (1 << 4) | (1 << 6) | (1 << 9);
inline bool IsInteger(uint8_t t) { return IsPointer(t) || ((kIntegerBases >> (t & 0x0F)) & 1); }
inline bool IsUnsigned(uint8_t t) { return IsPointer(t) || ((kUnsignedBases >> (t & 0x0F)) & 1); }
inline bool IsFloating(uint8_t t) { return !IsPointer(t) && ((t & 0x0F) == 8 || (t & 0x0F) == 11); }

}  // namespace script::cscript
