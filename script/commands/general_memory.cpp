// memset and memcpy on script memory. memcpy between big-endian DREMA image
// data and native memory swaps each 32-bit word on the way, and keeps the
// struct maps in step: the source's mapped copy is refreshed before the
// copy and the destination is taken back into its native structure after.
// Both ranges must lie in memory the caller knows; otherwise nothing is
// copied.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/commands/general_commands.h"
#include "script/drema/drema_struct.h"

namespace script::commands {
namespace {

uint64_t MemSet(ScriptCall* c) {
  const uint64_t dst = PointerArg(c, 0);
  const int32_t len = IntArg(c, 2);
  if (dst == 0 || len <= 0) return 0;
  if (uint8_t* d = Writable(c, dst, uint64_t(len))) std::memset(d, int(uint8_t(Arg(c, 1))), size_t(len));
  return 0;
}

uint64_t MemCpy(ScriptCall* c) {
  const uint64_t dst = PointerArg(c, 0), src = PointerArg(c, 1);
  const int32_t len = IntArg(c, 2);
  if (dst == 0 || src == 0 || len <= 0) return 0;
  const bool srcStack = InInstanceStack(c, src), dstStack = InInstanceStack(c, dst);
  const bool srcImage = InImage(c, src), dstImage = InImage(c, dst);
  const bool swap = srcImage != dstImage;
  // A swapping copy moves whole words: (length - 4) / 4 + 1 of them.
  const uint64_t bytes = swap ? uint64_t(len / 4) * 4 : uint64_t(len);
  if (bytes == 0) return 0;
  const uint8_t* s = Readable(c, src, bytes);
  uint8_t* d = s != nullptr ? Writable(c, dst, bytes) : nullptr;
  if (d == nullptr) return 0;
  if (!srcStack) DremaStructRefresh(src, uint64_t(len), srcImage);
  if (!swap) {
    std::memmove(d, s, bytes);
  } else {
    std::vector<uint8_t> words(s, s + bytes);
    for (uint64_t at = 0; at < bytes; at += 4) base::StoreU32BE(d + at, base::LoadU32LE(words.data() + at));
  }
  if (!dstStack) DremaStructWriteBack(dst, uint64_t(len), dstImage, CallContext(c));
  return 0;
}

}  // namespace

void RegisterMemoryCommands() {
  RegisterCommand(200, MemSet);
  RegisterCommand(201, MemCpy);
}

}  // namespace script::commands
