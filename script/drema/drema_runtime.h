// The DREMA runtime: loaded programs and their instances in fixed pools,
// addressed by checked handles, updated cooperatively with wait kinds, and
// the task "TaskWorkDrema" that updates the programs asking for it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/drema/drema_context.h"

struct DremaProgram;

struct DremaHandle {
  uint64_t key = 0;
  void* record = nullptr;
};

struct DremaInstance {
  uint64_t key;
  DremaInstance* self;
  DremaInstance* next;
  DremaInstance* prev;
  DremaContext context;
  alignas(16) uint8_t stack[2048];
  uint64_t waitKind;
  uint64_t waitParam;
  uint32_t flags;
  uint32_t runCount;
  DremaProgram* program;
  int32_t hostKind;
};

struct DremaProgram {
  uint64_t key;
  DremaProgram* self;
  DremaProgram* next;
  DremaProgram* prev;
  uint8_t* image;
  size_t imageSize;
  DremaInstance* first;
  DremaInstance* last;
  uint16_t count;
  uint16_t linkOffset;
  uint32_t flags;
  uint8_t* eventEntry;
};

namespace script::drema {
constexpr int kProgramPoolSize = 256;
constexpr int kInstancePoolSize = 384;
constexpr int kWaitKindCount = 36;

// A wait kind's operation: (wait kind, wait parameter) -> true while the
// wait goes on. Owners install theirs at start-up; a kind without one ends
// its wait at once.
using WaitPoll = bool (*)(uint64_t* kind, uint64_t* param);
void SetWaitPoll(int kind, WaitPoll poll);
WaitPoll GetWaitPoll(int kind);
// Whether a kind's start operation exists (every installed kind but 30).
bool WaitHasStart(int kind);
// The live effect-object count the struct maps ask at release (0 without a hook).
void SetLiveEffectCountHook(int (*count)());

// Releases every program and resets pools, handles and mappings (tests and
// shutdown).
void DremaShutdown();
size_t LoadedProgramCount();
int64_t DremaTaskRunCount();
}  // namespace script::drema

void DremaInit();
// Loads a copy of the `size` bytes at `image`: refused (false, debug line
// with the reason) when the image is malformed or larger than `size`.
bool DremaLoadProgram(DremaHandle* out, const void* image, size_t size, bool start);
uint8_t* DremaLookupEntry(DremaProgram* program, uint32_t id);
void DremaReleaseProgram(DremaHandle* program);
bool DremaCreateInstance(DremaHandle* out, DremaHandle program, uint64_t entry, int32_t count, const uint64_t* args);
DremaHandle DremaCallEntry(DremaHandle program, int32_t event, const void* pointer);
void DremaReleaseInstance(DremaHandle* instance);
void DremaUpdateProgram(DremaHandle program, int32_t hostKind, int32_t passes, bool force);
void DremaUpdateInstance(DremaHandle instance, int32_t hostKind, int32_t passes, bool force);
DremaProgram* DremaSetProgramFlags(DremaHandle program, uint32_t bits, bool set);
bool DremaTestProgramFlags(DremaHandle program, uint32_t bits);
uint8_t* DremaGetProgramImage(DremaHandle program);
DremaInstance* DremaSetInstanceFlags(DremaHandle instance, uint32_t bits, bool set);
bool DremaTestInstanceFlags(DremaHandle instance, uint32_t bits);
bool DremaProgramIsValid(DremaHandle handle);
bool DremaInstanceIsValid(DremaHandle handle);
uint16_t DremaGetStatus(DremaHandle program);
DremaHandle DremaGetParent(DremaHandle instance);
uint32_t DremaGetRunCount(DremaHandle instance);
DremaHandle DremaGetCurrent();
namespace script::drema {
// The instance whose run is under way, or null.
extern DremaInstance* gCurrentInstance;
}  // namespace script::drema
inline DremaInstance* DremaCurrentInstance() { return script::drema::gCurrentInstance; }
// Stores kind and parameter in the current instance and starts the wait;
// false (kind cleared) when the wait does not begin.
bool DremaBeginWait(uint64_t kind, uint64_t param);

class DremaInstanceIterator {
 public:
  explicit DremaInstanceIterator(DremaHandle program);
  DremaHandle Get() const;
  bool AtEnd() const { return current_ == nullptr; }
  void Next();

 private:
  DremaInstance* current_ = nullptr;
};

uint64_t DremaNativeHost(uint32_t id, int32_t count, uint64_t* cells, int32_t* status, DremaContext* context);
