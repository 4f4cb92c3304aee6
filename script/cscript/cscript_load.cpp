// Binding an image: the header with its byte-order probe, the checks that
// keep every area inside the image, and the task table. Also the memory a
// script may touch and the interpreter's message line.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "script/cscript/cscript.h"
#include "script/cscript/cscript_decode.h"

namespace script::cscript {

// The newline is added here, so callers leave it out of their format. The flush puts the message
// out before the script goes on.
void Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::putchar('\n');
  std::fflush(stdout);
}

namespace {

constexpr size_t kHeaderSize = 0x20;

// Swaps the four bytes end for end: 0x11223344 becomes 0x44332211.
uint32_t Reverse(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24); }

// The header as the interpreter uses it, after the byte-order rule.
struct Header {
  uint32_t words[8];
  bool swap = false;
};

base::Result<Header> ReadHeader(const uint8_t* image, size_t size) {
  if (image == nullptr || size < kHeaderSize) return base::Error::At("script image shorter than its 32-byte header", 0);
  Header h;
  base::ByteReader r(image, size);
  // The size check above guarantees 32 bytes, exactly the eight words read here.
  for (uint32_t& w : h.words) w = r.U32("header word");
  uint32_t probe = h.words[6];
  // Word 6, the data size, serves as the probe: of its two readings the smaller is taken as the
  // real one. A size of 0x1000 read as 0x00100000 reverses to 0x00001000, which is smaller, so the
  // header is swapped. Read as 0x1000 it reverses to 0x00100000 and stays. Word 0 is left as read
  // in both cases.
  h.swap = Reverse(probe) <= probe;
  if (h.swap)
    for (int i = 1; i < 8; ++i) h.words[i] = Reverse(h.words[i]);
  return h;
}

// The code and data areas each run from their offset to the start of the
// other area when that lies after it, else to the end of the image.
uint64_t AreaSize(uint32_t start, uint32_t other, size_t size) {
  // With size 0x400, code at 0x20 and data at 0x300, the code area is 0x2E0 bytes and the data
  // area, being last, runs 0x100 bytes to the end. Callers must have checked start against size,
  // or the subtraction would wrap.
  uint64_t end = (other > start) ? other : size;
  return end - start;
}

}  // namespace
}  // namespace script::cscript

using namespace script::cscript;

CScript::CScript() = default;
CScript::~CScript() { Release(); }

void CScript::Release() {
  // RunDecoded compares this count before and after a native call. The change tells it that the
  // task it was running may be gone, so it leaves without touching the task again.
  ++bindings_;
  tasks_.reset();
  taskCount_ = 0;
}

int CScript::SetHost(ScriptHostFunction host) {
  host_ = host;
  return 0;
}

void CScript::BuildTable(int count, size_t stackSize) {
  tasks_.reset();
  taskCount_ = count;
  tasks_ = std::make_unique<ScriptTask[]>(count);
  for (int i = 0; i < count; ++i) {
    // make_unique zeroes the array, so a new task starts with a cleared stack. ResetTask later
    // resets only the registers and leaves the stack bytes alone.
    tasks_[i].stack = std::make_unique<uint8_t[]>(stackSize);
    tasks_[i].stackSize = stackSize;
  }
}

void CScript::ResetTask(ScriptTask& t) {
  t.calcCount = 0;
  t.frameBase = t.stack.get();
  t.pc = 0;
  // The stack grows downward, so sp at kStackTop means empty; a push lowers it by 8. This is why
  // Load raises smaller stack sizes to kStackTop.
  t.sp = kStackTop;
  t.fp = kStackTop;
  t.flags = 0;
  t.waitTicks = 0;
  t.waitObject = nullptr;
  t.waitObjectFromScript = false;
}

// The checks all come before the first member is changed, so a rejected image leaves the previous
// binding, tasks and host as they were.
base::Status CScript::Load(uint8_t* image, size_t size, ScriptHostFunction host, const char* name, int taskCount,
                           bool runNow, size_t stackSize) {
  base::Result<Header> header = ReadHeader(image, size);
  if (!header) return header.error();
  const uint32_t* w = header->words;
  const uint32_t codeOffset = w[1], entry = w[2], dataOffset = w[3], interrupt = w[4], dataSize = w[6];
  if (codeOffset > size) return base::Error::At("code offset outside the image", 0x04);
  if (dataOffset > size) return base::Error::At("data offset outside the image", 0x0C);
  const uint64_t codeSize = AreaSize(codeOffset, dataOffset, size);
  const uint64_t dataAreaSize = AreaSize(dataOffset, codeOffset, size);
  // An entry needs a whole 4-byte instruction behind it. Testing codeSize < 4 first keeps codeSize
  // - 4 from wrapping to a huge limit.
  if (codeSize < 4 || entry > codeSize - 4) return base::Error::At("entry outside the code area", 0x08);
  if (interrupt != kNoInterrupt && (codeSize < 4 || interrupt > codeSize - 4))
    return base::Error::At("interrupt entry outside the code area", 0x10);
  if (dataSize > dataAreaSize) return base::Error::At("data size larger than the data area", 0x18);
  if (taskCount < 0) return base::Error::At("negative task count", 0);

  // The image is good: bind it.
  if (stackSize < kStackTop) stackSize = kStackTop;
  // A table with the same task count is reused together with its stacks; only a different count
  // builds a new one.
  if (taskCount != taskCount_) {
    if (taskCount > 0) {
      BuildTable(taskCount, stackSize);
    } else {
      Release();
    }
  }
  host_ = host;
  // This works on the caller's image, so it has to wait until the checks have passed.
  if (header->swap) base::Swap32Array(image + 4, 7);
  image_ = image;
  imageSize_ = size;
  code_ = image + codeOffset;
  data_ = image + dataOffset;
  codeSize_ = codeSize;
  dataAreaSize_ = dataAreaSize;
  dataSize_ = dataSize;
  // Must follow the assignments above: the slot count and the test for code and data sharing bytes
  // are worked out from the new pointers and sizes.
  ResetDecoded();
  if (name != nullptr) {
    std::strncpy(name_, name, 128);
    // strncpy writes no terminator when the name has 128 characters or more, so it is set here. A
    // null name keeps the earlier one.
    name_[128] = 0;
  }
  if (taskCount_ == 0) BuildTable(kDefaultTaskCount, kStackTop);
  for (int i = 0; i < taskCount_; ++i) ResetTask(tasks_[i]);
  current_ = 0;
  tasks_[0].pc = entry;
  tasks_[0].flags = kTaskActive;
  interruptEntry_ = interrupt;
  stop_ = false;
  // Registered blocks do not survive a Load; the host has to register them again for the new
  // binding.
  blockCount_ = 0;
  readOnlyBlocks_ = 0;
  fault_ = FaultKind::None;
  if (runNow) Execute();
  return {};
}

base::Status CScript::Rebind(uint8_t* image, size_t size, bool runNow, const char* name) {
  // A table of the current count is kept; with none, Load builds the default.
  return Load(image, size, host_, name, taskCount_, runNow);
}

namespace {
// A base that is already listed is updated in place, even when the table is full, so registering
// twice never makes a duplicate. The read-only count moves by the difference: a writable block
// turned read-only adds 1, the reverse takes 1 away.
bool AddBlock(CScript::Block* blocks, int* count, int* readOnly, uint8_t* base, size_t size, bool isReadOnly) {
  for (int i = 0; i < *count; ++i)
    if (blocks[i].base == base) {
      *readOnly += int(isReadOnly) - int(blocks[i].readOnly);
      blocks[i].size = size;
      blocks[i].readOnly = isReadOnly;
      return true;
    }
  if (base == nullptr || *count == CScript::kMaxBlocks) return false;
  blocks[(*count)++] = CScript::Block{base, size, isReadOnly};
  *readOnly += int(isReadOnly);
  return true;
}
}  // namespace

bool CScript::RegisterBlock(void* block, size_t size) {
  return AddBlock(blocks_, &blockCount_, &readOnlyBlocks_, static_cast<uint8_t*>(block), size, false);
}

bool CScript::RegisterReadOnlyBlock(const void* block, size_t size) {
  // The pointer is kept as the others are; Writable never hands it out.
  return AddBlock(blocks_, &blockCount_, &readOnlyBlocks_, const_cast<uint8_t*>(static_cast<const uint8_t*>(block)),
                  size, true);
}

bool CScript::IsReadOnly(const uint8_t* p) const {
  for (int i = 0; i < blockCount_; ++i)
    if (blocks_[i].readOnly && p >= blocks_[i].base && p < blocks_[i].base + blocks_[i].size) return true;
  return false;
}

void CScript::UnregisterBlock(void* block) {
  for (int i = 0; i < blockCount_; ++i)
    if (blocks_[i].base == block) {
      readOnlyBlocks_ -= int(blocks_[i].readOnly);
      // The last block fills the gap, so the order of the blocks can change. The read-only count
      // is corrected first, while the entry still describes the removed block.
      blocks_[i] = blocks_[--blockCount_];
      return;
    }
}

namespace {
// The bytes from address to the end of [base, base + size), or null when
// address lies outside it.
inline uint8_t* Within(uint8_t* base, uint64_t size, uint64_t address, uint64_t* room) {
  if (base == nullptr) return nullptr;
  uint64_t start = reinterpret_cast<uintptr_t>(base);
  // Tested before the subtraction, which would otherwise wrap. For a base of 0x1000 and a size of
  // 0x100, address 0x10F0 gives position 0xF0 and room 0x10, while 0x1100 is already outside.
  if (address < start) return nullptr;
  uint64_t pos = address - start;
  if (pos >= size) return nullptr;
  *room = size - pos;
  return base + pos;
}
}  // namespace

// Looks in the data area, then the current task's stack, then the blocks in table order; the first
// hit wins. Stacks of other tasks are not searched, and room is written only on a hit.
uint8_t* CScript::Room(uint64_t address, uint64_t* room) {
  if (uint8_t* p = Within(data_, dataAreaSize_, address, room)) return p;
  if (tasks_ && current_ >= 0 && current_ < taskCount_) {
    const ScriptTask& t = tasks_[current_];
    if (uint8_t* p = Within(t.stack.get(), t.stackSize, address, room)) return p;
  }
  for (int i = 0; i < blockCount_; ++i)
    if (uint8_t* p = Within(blocks_[i].base, blocks_[i].size, address, room)) return p;
  return nullptr;
}

uint8_t* CScript::AccessOther(uint64_t address, size_t len) {
  uint64_t room = 0;
  uint8_t* p = Room(address, &room);
  // The whole length must fit in the one area that holds the address; a span running on into a
  // neighbouring area is refused.
  return (p != nullptr && len <= room) ? p : nullptr;
}

bool CScript::Read(uint64_t address, void* out, size_t len) {
  const uint8_t* p = Access(address, len);
  if (p == nullptr) {
    Report("(CScript)Error : Bad address (%016llx).", static_cast<unsigned long long>(address));
    // The output is cleared on failure, so a caller that ignores the result works with zeros
    // instead of stale bytes.
    std::memset(out, 0, len);
    return false;
  }
  std::memcpy(out, p, len);
  return true;
}

bool CScript::Write(uint64_t address, const void* in, size_t len) {
  uint8_t* p = Writable(address, len);
  if (p == nullptr) {
    Report("(CScript)Error : Bad address (%016llx).", static_cast<unsigned long long>(address));
    return false;
  }
  // memmove, because the source may itself overlap the target in script memory.
  std::memmove(p, in, len);
  return true;
}

const char* CScript::String(uint64_t address, size_t* len) {
  uint64_t room = 0;
  const uint8_t* p = Room(address, &room);
  // The search stops at the end of the area, so a string without a terminator there is reported
  // and not read past. The result points into script memory and is not a copy; the length leaves
  // out the terminator.
  const void* end = p ? std::memchr(p, 0, room) : nullptr;
  if (end == nullptr) {
    Report("(CScript)Error : Bad string (%016llx).", static_cast<unsigned long long>(address));
    *len = 0;
    return nullptr;
  }
  *len = static_cast<size_t>(static_cast<const uint8_t*>(end) - p);
  return reinterpret_cast<const char*>(p);
}

bool CScript::IsScriptAddress(CScript*, const void*) { return false; }
