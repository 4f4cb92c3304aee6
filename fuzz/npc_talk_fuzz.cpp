// Arbitrary bytes as an NPC message file, with the talk's questions: the
// first bytes pick the person, the story progress, day or night, the leader
// and the one set game flag, then how many talks are simulated and said.
// A chosen line is one of the person's eligible messages; a simulated talk
// says what the next talk says; nothing is said from a refused file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/memory.h"
#include "field/npc/npc_talk.h"
#include "field/object/field_row.h"
#include "field/object/npc_files.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

int32_t gLeader = 0;
int32_t gFlag = -1;

bool IsListMessage(const NpcMessageFile& file, int32_t person, const uint8_t* row) {
  for (int32_t j = 0;; ++j) {
    const FieldRow m = file.GetMessage(person, j);
    if (!m) return false;
    if (m.bytes() == row) return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool init = [] {
    MainHeapInit();
    NpcTalkQueries q;
    q.leader = [] { return gLeader; };
    q.leaderTitle = [] { return -1; };
    q.testGameFlagBit = [](int32_t bit) { return bit == gFlag; };
    SetNpcTalkQueries(q);
    return true;
  }();
  (void)init;
  fuzz::FuzzInput in{data, size};
  const int32_t person = in.Int();
  const NpcTalkContext context{uint32_t(in.Int()), uint8_t(in.Byte() & 1)};
  gLeader = in.Byte() % 12;
  gFlag = int32_t(int16_t(in.Int()));
  const int talks = in.Byte() % 8;
  void* block = MemAlloc(in.size ? in.size : 1, 16);
  if (in.size) std::memcpy(block, in.data, in.size);
  NpcMessageFile file;
  const bool taken = file.Create(block, in.size, false);
  NpcTalkWork work;
  for (int i = 0; i < talks; ++i) {
    NpcTalkWork simulated = work;
    const int32_t next = NpcChooseTalkLine(file, person, context, &simulated, false);
    const int32_t said = NpcChooseTalkLine(file, person, context, &work, true);
    CHECK(next == said);
    CHECK(taken || said == 0);
    if (work.message != nullptr) {
      CHECK(IsListMessage(file, person, work.message));
      CHECK(NpcMessageIsEligible(FieldRow(work.message), &context, nullptr));
    }
  }
  return 0;
}
