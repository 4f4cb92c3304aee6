/*
 * Stores draw commands that one thread records and another runs later, in six keyed lists and one
 * ring. A frame opens the lists, takes records and copies of their data, closes the lists and
 * publishes the ring; after the hand-over the draw side sorts each list's records by key and runs
 * them. A record carries the address of an executor that knows the body behind it, so a posting
 * function must write the very fields its executor reads. Queue numbers 0 to 6 lead to lists and 7
 * to the ring. A list that is full or not open refuses the record.
 */
#include "gfx/device/queue/render_queue.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/memory.h"

namespace {
constexpr uint32_t kPtr = sizeof(void*);
}  // namespace

// ---- RenderList ---------------------------------------------------------------------

bool RenderList::Init(uint32_t commandBytes, uint32_t dataBytes) {
  Term();
  commandBytes = (commandBytes + 15u) & ~15u;
  dataBytes = (dataBytes + 15u) & ~15u;
  uint64_t stride = uint64_t{kCopyHeaderBytes} + commandBytes + dataBytes;
  if (stride > 0x7FFFFFF0u) return false;
  // The copies are rebuilt every frame: nothing is carried over.
  if (!FrameTripleBuffer::Init(&block_, nullptr, static_cast<uint32_t>(stride), FrameTripleBuffer::kNoCopy))
    return false;
  // Records grow up and data blocks down through the same room.
  commandBytes_ = commandBytes + dataBytes;
  return true;
}

// Can be called again on an empty list, as only a block with memory is destroyed. The position
// pointers are cleared with it, so later posts are refused instead of writing to freed memory.
void RenderList::Term() {
  if (block_.data) FrameTripleBuffer::Destroy(&block_);
  writePos_ = dataLow_ = open_ = nullptr;
  count_ = 0;
  dropped_ = 0;
}

// Starts the current work copy empty, with the write position behind the header and the data end
// at the top of the copy. Must run each frame before the first post, since the hand-over moves the
// work pointer to another copy and leaves the old content in it.
void RenderList::Open() {
  if (!block_.data) return;
  open_ = block_.work;
  writePos_ = open_ + kCopyHeaderBytes;
  dataLow_ = open_ + block_.stride;
  count_ = 0;
  CopyHeader h{0, 0, block_.stride};
  std::memcpy(open_, &h, sizeof h);
}

// Writes the final header and ends recording: with the write position null, AllocCommand and
// CopyData return null until the next Open. The count stays readable.
void RenderList::Close() {
  if (!writePos_) return;
  CopyHeader h{static_cast<uint32_t>(writePos_ - open_), count_, static_cast<uint32_t>(dataLow_ - open_)};
  std::memcpy(open_, &h, sizeof h);
  writePos_ = nullptr;
}

// Appends a record of link, key, executor and body, and returns the body for the caller to fill.
// The size is not rounded, so the next record can start at whatever byte offset this one leaves.
uint8_t* RenderList::AllocCommand(int32_t key, RenderExecutor executor, uint32_t bodyBytes) {
  if (!writePos_) return nullptr;
  uint64_t size = uint64_t{kRecordHeaderBytes} + kPtr + bodyBytes;
  // A record that would cross the data blocks is dropped, like one that
  // does not fit, and counted.
  if (size > static_cast<uint64_t>(dataLow_ - writePos_)) {
    ++dropped_;
    return nullptr;
  }
  uint8_t* rec = writePos_;
  uint8_t* next = rec + size;
  // The link is an absolute address inside this copy. That works because the block is made with
  // kNoCopy; a record carried to another copy would link back into the old one.
  StoreCommandField<uint8_t*>(rec, next);
  StoreCommandField<int32_t>(rec + 8, key);
  StoreCommandField<RenderExecutor>(rec + kRecordHeaderBytes, executor);
  writePos_ = next;
  ++count_;
  // Keep the header current so that a list drawn without Close still ends
  // at the last whole record.
  CopyHeader h{static_cast<uint32_t>(writePos_ - open_), count_, static_cast<uint32_t>(dataLow_ - open_)};
  std::memcpy(open_, &h, sizeof h);
  return rec + kRecordHeaderBytes + kPtr;
}

// Reserves n bytes below the previous data block and copies data in; with null data the bytes are
// left for the caller to fill. The result points into this frame's copy, so it is good for as long
// as the records beside it.
uint8_t* RenderList::CopyData(const void* data, uint32_t n, uint32_t align) {
  if (!writePos_) return nullptr;
  // An alignment below 4 or not a power of two falls back to 16: 12 & 11 is 8, so 12 becomes 16.
  if (align < 4 || (align & (align - 1))) align = 16;
  // The new data end: n below the old one, rounded down to the alignment.
  const uintptr_t low = reinterpret_cast<uintptr_t>(dataLow_);
  const uint64_t room = static_cast<uint64_t>(dataLow_ - writePos_);
  if (n > room) {
    ++dropped_;
    return nullptr;
  }
  // With low at 0x1000, n = 20 and align 16, the start 0xFEC drops to 0xFE0 and need is 32. The
  // padding can exceed the room even when n alone fits, hence the second check.
  const uint64_t need = low - ((low - n) & ~uintptr_t{align - 1});
  if (need > room) {
    ++dropped_;
    return nullptr;
  }
  dataLow_ -= need;
  if (data && n) std::memcpy(dataLow_, data, n);
  CopyHeader h;
  std::memcpy(&h, open_, sizeof h);
  h.dataLow = static_cast<uint32_t>(dataLow_ - open_);
  std::memcpy(open_, &h, sizeof h);
  return dataLow_;
}

// Appends to the copy being drawn. The end comes from that copy's own header, and the work side's
// write position and count are left alone.
uint8_t* RenderList::AllocDrawCommand(int32_t key, RenderExecutor executor, uint32_t bodyBytes) {
  uint8_t* copy = block_.draw;
  if (!copy) return nullptr;
  CopyHeader h;
  std::memcpy(&h, copy, sizeof h);
  // A copy that was never opened is still all zero from the allocation; its end of 0 fails the
  // first test and nothing is appended.
  if (h.commandEnd < kCopyHeaderBytes || h.dataLow > block_.stride || h.commandEnd > h.dataLow) return nullptr;
  const uint64_t size = uint64_t{kRecordHeaderBytes} + kPtr + bodyBytes;
  if (size > h.dataLow - h.commandEnd) {
    ++dropped_;
    return nullptr;
  }
  uint8_t* rec = copy + h.commandEnd;
  uint8_t* next = rec + size;
  StoreCommandField<uint8_t*>(rec, next);
  StoreCommandField<int32_t>(rec + 8, key);
  StoreCommandField<RenderExecutor>(rec + kRecordHeaderBytes, executor);
  h.commandEnd = static_cast<uint32_t>(next - copy);
  ++h.count;
  std::memcpy(copy, &h, sizeof h);
  return rec + kRecordHeaderBytes + kPtr;
}

uint32_t RenderList::GetCount() const { return count_; }

// Counts records and data blocks together, since both eat into the same room. Gives 0 once the
// list is closed.
uint32_t RenderList::GetFillPercent() const {
  if (!writePos_ || block_.stride <= kCopyHeaderBytes) return 0;
  const uint64_t room = block_.stride - kCopyHeaderBytes;
  const uint64_t used = uint64_t(writePos_ - open_ - kCopyHeaderBytes) + uint64_t(open_ + block_.stride - dataLow_);
  return static_cast<uint32_t>(used * 100 / room);
}

uint32_t RenderList::GetDrawCount() const {
  if (!block_.draw) return 0;
  CopyHeader h;
  std::memcpy(&h, block_.draw, sizeof h);
  return h.count;
}

template <class F>
void RenderList::WalkDrawCopy(F&& fn) const {
  uint8_t* copy = block_.draw;
  if (!copy) return;
  CopyHeader h;
  std::memcpy(&h, copy, sizeof h);
  if (h.commandEnd < kCopyHeaderBytes || h.commandEnd > kCopyHeaderBytes + commandBytes_) return;
  uint8_t* p = copy + kCopyHeaderBytes;
  uint8_t* end = copy + h.commandEnd;
  while (p < end) {
    uint8_t* next = LoadCommandField<uint8_t*>(p);
    fn(LoadCommandField<int32_t>(p + 8), p + kRecordHeaderBytes);
    // A link must lead forward and not past the end, or a damaged record could keep the walk going
    // for ever.
    if (next <= p || next > end) break;
    p = next;
  }
}

void RenderList::VisitDrawRecords(void (*fn)(int32_t key, uint8_t* executorField, void* user), void* user) const {
  if (!fn) return;
  WalkDrawCopy([&](int32_t key, uint8_t* e) { fn(key, e, user); });
}

void RenderList::RunAll() {
  // Ascending signed keys, posting order on equal keys. The pairs are taken
  // before any record runs, so a record that posts into the list (which the
  // draw side never does) cannot disturb the walk.
  thread_local std::vector<std::pair<int32_t, uint8_t*>> pairs;
  pairs.clear();
  WalkDrawCopy([](int32_t key, uint8_t* e) { pairs.emplace_back(key, e); });
  // The sort must be stable: keys 5, -1, 5 run as -1, then the two fives in the order they were
  // posted.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& p : pairs) RunCommandExecutor(p.second);
}

// ---- the renderer's queues ---------------------------------------------------------

namespace {

constexpr int kListCount = 6;
// Per copy: records and frame memory. Lists 0 (scene) and 1 (2D, draw
// queue 6) carry the bulk of the geometry.
constexpr uint32_t kListCommandBytes[kListCount] = {256 << 10, 256 << 10, 128 << 10, 128 << 10, 128 << 10, 128 << 10};
constexpr uint32_t kListDataBytes[kListCount] = {2 << 20, 2 << 20, 512 << 10, 512 << 10, 512 << 10, 512 << 10};
constexpr uint32_t kRingBytes = 2 << 20;
// The index is the queue number. Queues 3 and 4 share list 3, so their records are sorted together
// by key.
constexpr int kQueueToList[7] = {0, 2, 5, 3, 3, 4, 1};

struct Queues {
  RenderList lists[kListCount];
  RenderRing ring;
  bool ready = false;
};

Queues& GetQueues() {
  static Queues* q = new Queues;  // lives until the process ends
  return *q;
}

std::atomic<uint32_t> gUpdateFrame{0};
std::atomic<uint32_t> gDrawnFrame{0};
std::atomic<bool> gInitDone{false};

}  // namespace

// Does nothing once it has succeeded. After a failure it can be called again, as each list drops
// its old block on Init. With listBytes, records and data share the given size, and ringBytes
// counts only in that case; otherwise the built-in sizes apply.
bool RenderQueuesInit(const uint32_t* listBytes, uint32_t ringBytes) {
  Queues& q = GetQueues();
  if (q.ready) return true;
  for (int i = 0; i < kListCount; ++i) {
    const bool ok =
        listBytes ? q.lists[i].Init(listBytes[i], 0) : q.lists[i].Init(kListCommandBytes[i], kListDataBytes[i]);
    if (!ok) return false;
  }
  if (!q.ring.Init(listBytes && ringBytes ? ringBytes : kRingBytes, 0)) return false;
  q.ready = true;
  // Set last, so a thread that sees the flag finds the lists and the ring complete.
  gInitDone.store(true);
  return true;
}

bool RenderQueuesReady() { return gInitDone.load(); }

void RenderQueuesBeginFrame(uint32_t frame) {
  gUpdateFrame.store(frame);
  if (!RenderQueuesReady()) return;
  for (RenderList& l : GetQueues().lists) l.Open();
}

void RenderQueuesEndFrame() {
  if (!RenderQueuesReady()) return;
  Queues& q = GetQueues();
  // Both steps belong before the hand-over: the list headers must be final and the ring's write
  // position stored before the draw side takes the copy.
  for (RenderList& l : q.lists) l.Close();
  q.ring.Publish();
}

void RenderQueuesFrameDrawn(uint32_t frame) { gDrawnFrame.store(frame); }

void RenderQueuesTermForTest() {
  Queues& q = GetQueues();
  for (RenderList& l : q.lists) l.Term();
  q.ring.Term();
  q.ready = false;
  gInitDone.store(false);
  gUpdateFrame.store(0);
  gDrawnFrame.store(0);
}

RenderList* GetRenderList(int index) {
  if (index < 0 || index >= kListCount || !RenderQueuesReady()) return nullptr;
  return &GetQueues().lists[index];
}

RenderList* GetRenderListForQueue(int queue) {
  if (queue < 0 || queue > 6) return nullptr;
  return GetRenderList(kQueueToList[queue]);
}

RenderRing* GetRenderRing() { return RenderQueuesReady() ? &GetQueues().ring : nullptr; }

uint32_t GetRenderFrameCounter() { return gUpdateFrame.load(); }
uint32_t GetRenderDrawnFrameCounter() { return gDrawnFrame.load(); }

// The ring takes no key, so for queue 7 the key is dropped and has no effect on order. Null means
// that the queue number is unknown, the queues are not set up or the target refused the record.
uint8_t* RenderQueueAllocCommand(int queue, int32_t key, RenderExecutor executor, uint32_t bodyBytes) {
  if (queue == 7) {
    RenderRing* ring = GetRenderRing();
    return ring ? ring->AllocCommand(executor, bodyBytes) : nullptr;
  }
  RenderList* list = GetRenderListForQueue(queue);
  return list ? list->AllocCommand(key, executor, bodyBytes) : nullptr;
}

void* RenderQueueCopyData(int queue, const void* data, uint32_t length) {
  if (queue == 7) {
    RenderRing* ring = GetRenderRing();
    return ring ? ring->CopyData(data, length) : nullptr;
  }
  RenderList* list = GetRenderListForQueue(queue);
  return list ? list->CopyData(data, length) : nullptr;
}

void* RenderQueueCopyVertices(int queue, const void* data, uint32_t bytes) {
  return RenderQueueCopyData(queue, data, bytes);
}
void* RenderQueueCopyIndices(int queue, const void* data, uint32_t bytes) {
  return RenderQueueCopyData(queue, data, bytes);
}

namespace {

// An executor gets the address of its own field, reads the body behind it and returns the first
// byte after the body. RunAll does not use that result, as it finds records through their links.
uint8_t* RunPointerCallback(uint8_t* e) {
  uint8_t* b = e + kPtr;
  LoadCommandField<void (*)(void*)>(b)(LoadCommandField<void*>(b + kPtr));
  return b + 2 * kPtr;
}

uint8_t* RunPointerIntCallback(uint8_t* e) {
  uint8_t* b = e + kPtr;
  LoadCommandField<void (*)(void*, uint32_t)>(b)(LoadCommandField<void*>(b + kPtr),
                                                 LoadCommandField<uint32_t>(b + 2 * kPtr));
  return b + 2 * kPtr + 4;
}

uint8_t* RunByteCallback(uint8_t* e) {
  uint8_t* b = e + kPtr;
  // The byte was stored as a 32-bit word, so it is read as one and narrowed here.
  LoadCommandField<void (*)(uint8_t)>(b)(static_cast<uint8_t>(LoadCommandField<uint32_t>(b + kPtr)));
  return b + kPtr + 4;
}

uint8_t* RunInt4Callback(uint8_t* e) {
  uint8_t* b = e + kPtr;
  LoadCommandField<void (*)(uint32_t, uint32_t, uint32_t, uint32_t)>(b)(
      LoadCommandField<uint32_t>(b + kPtr), LoadCommandField<uint32_t>(b + kPtr + 4),
      LoadCommandField<uint32_t>(b + kPtr + 8), LoadCommandField<uint32_t>(b + kPtr + 12));
  return b + kPtr + 16;
}

uint8_t* RunU32Callback(uint8_t* e) {
  uint8_t* b = e + kPtr;
  LoadCommandField<void (*)(uint32_t)>(b)(LoadCommandField<uint32_t>(b + kPtr));
  return b + kPtr + 4;
}

uint8_t* RunU64Callback(uint8_t* e) {
  uint8_t* b = e + kPtr;
  LoadCommandField<void (*)(uint64_t)>(b)(LoadCommandField<uint64_t>(b + kPtr));
  return b + kPtr + 8;
}

uint8_t* RunArgsCallback(uint8_t* e) {
  uint8_t* b = e + kPtr;
  LoadCommandField<void (*)(void*)>(b)(b);
  return b + kPtr;
}

// T sets both the body size and the bytes written, so it has to match what run reads: a uint32_t
// for RunU32Callback, a uint64_t for RunU64Callback.
template <class T>
bool PostValue(int queue, int32_t key, RenderExecutor run, void* fn, T value) {
  uint8_t* b = RenderQueueAllocCommand(queue, key, run, kPtr + sizeof(T));
  if (!b) return false;
  StoreCommandField(b, fn);
  StoreCommandField(b + kPtr, value);
  return true;
}

// Only the address is stored, so what p points at must stay alive until the draw side has run the
// record.
bool PostPointer(int queue, int32_t key, void (*fn)(void*), void* p) {
  uint8_t* b = RenderQueueAllocCommand(queue, key, &RunPointerCallback, 2 * kPtr);
  if (!b) return false;
  StoreCommandField(b, fn);
  StoreCommandField(b + kPtr, p);
  return true;
}

}  // namespace

bool PostRenderDataCallback(int queue, int32_t key, void (*fn)(void* data), void* data) {
  return PostPointer(queue, key, fn, data);
}

bool PostRenderObjectCallback(int queue, int32_t key, void (*fn)(void* object), void* object) {
  return PostPointer(queue, key, fn, object);
}

bool PostRenderObjectCallbackInt(int queue, int32_t key, void (*fn)(void* object, uint32_t n), void* object,
                                 uint32_t n) {
  uint8_t* b = RenderQueueAllocCommand(queue, key, &RunPointerIntCallback, 2 * kPtr + 4);
  if (!b) return false;
  StoreCommandField(b, fn);
  StoreCommandField(b + kPtr, object);
  StoreCommandField(b + 2 * kPtr, n);
  return true;
}

bool PushDrawCallbackB(int queue, int32_t key, void (*fn)(uint8_t value), uint8_t value) {
  uint8_t* b = RenderQueueAllocCommand(queue, key, &RunByteCallback, kPtr + 4);
  if (!b) return false;
  StoreCommandField(b, fn);
  StoreCommandField<uint32_t>(b + kPtr, value);
  return true;
}

bool PushDrawCallback3(int queue, int32_t key, void (*fn)(uint32_t a, uint32_t b, uint32_t c, uint32_t d), uint32_t a,
                       uint32_t b, uint32_t c, uint32_t d) {
  uint8_t* body = RenderQueueAllocCommand(queue, key, &RunInt4Callback, kPtr + 16);
  if (!body) return false;
  StoreCommandField(body, fn);
  StoreCommandField(body + kPtr, a);
  StoreCommandField(body + kPtr + 4, b);
  StoreCommandField(body + kPtr + 8, c);
  StoreCommandField(body + kPtr + 12, d);
  return true;
}

bool PushDrawCallback(int queue, int32_t key, void (*fn)(uint32_t value), uint32_t value) {
  return PostValue(queue, key, &RunU32Callback, reinterpret_cast<void*>(fn), value);
}

bool PushDrawCallback1(int queue, int32_t key, void (*fn)(uint32_t value), uint32_t value) {
  return PostValue(queue, key, &RunU32Callback, reinterpret_cast<void*>(fn), value);
}

bool PushDrawCallback2(int queue, int32_t key, void (*fn)(uint64_t value), uint64_t value) {
  return PostValue(queue, key, &RunU64Callback, reinterpret_cast<void*>(fn), value);
}

bool PostRenderCallbackArgs(int queue, int32_t key, void (*fn)(uint64_t value), uint64_t value) {
  return PostValue(queue, key, &RunU64Callback, reinterpret_cast<void*>(fn), value);
}

bool PostRenderCallback(int queue, int32_t key, void (*fn)(void* args)) {
  uint8_t* b = RenderQueueAllocCommand(queue, key, &RunArgsCallback, kPtr);
  if (!b) return false;
  StoreCommandField(b, fn);
  return true;
}

// Works like RenderQueueCopyData, except that a list is asked for 4-byte alignment, which wastes
// less room on small blocks. Data that needs a stricter alignment should not go through here.
void* PushDrawData(int queue, const void* data, uint32_t length) {
  if (queue == 7) {
    RenderRing* ring = GetRenderRing();
    return ring ? ring->CopyData(data, length) : nullptr;
  }
  RenderList* list = GetRenderListForQueue(queue);
  return list ? list->CopyData(data, length, 4) : nullptr;
}

// ---- primitive draw commands ---------------------------------------------------------

// Indexed body: callback, vertices, indices, then seven 32-bit values
// (vertex count, primitive type, index count, format, stride, slot, pass).
uint8_t* RunIndexedDrawCommand(uint8_t* e) {
  uint8_t* b = e + kPtr;
  // The seven values start behind three pointers, at offset 24 with 8-byte pointers, and must stay
  // in the order in which PostIndexedDrawCommand writes them.
  int32_t v[7];
  std::memcpy(v, b + 3 * kPtr, sizeof v);
  LoadCommandField<PrimitiveDrawIndexedFn>(b)(LoadCommandField<const void*>(b + kPtr),
                                              LoadCommandField<const uint16_t*>(b + 2 * kPtr), v[0], v[1], v[2],
                                              static_cast<uint32_t>(v[3]), v[4], v[5], static_cast<uint32_t>(v[6]));
  return b + 3 * kPtr + sizeof v;
}

// Non-indexed body: callback, vertices, then six 32-bit values (primitive
// type, vertex count, format, stride, slot, pass).
uint8_t* RunDrawCommand(uint8_t* e) {
  uint8_t* b = e + kPtr;
  int32_t v[6];
  // Here the primitive type comes before the vertex count, the reverse of the indexed body.
  std::memcpy(v, b + 2 * kPtr, sizeof v);
  LoadCommandField<PrimitiveDrawFn>(b)(LoadCommandField<const void*>(b + kPtr), v[0], v[1], static_cast<uint32_t>(v[2]),
                                       v[3], v[4], static_cast<uint32_t>(v[5]));
  return b + 2 * kPtr + sizeof v;
}

// Stores the addresses of the vertices and indices, not their content. Both arrays must last until
// the draw, which copies made with RenderQueueCopyVertices and RenderQueueCopyIndices on the same
// queue do. The caller has to check those copies for null first, as a null address is stored like
// any other.
bool PostIndexedDrawCommand(int queue, int32_t key, PrimitiveDrawIndexedFn callback, const void* vertices,
                            const uint16_t* indices, int vertexCount, int primitiveType, int indexCount,
                            uint32_t vertexFormat, int stride, int programSlot, uint32_t passFlags) {
  uint8_t* b = RenderQueueAllocCommand(queue, key, &RunIndexedDrawCommand, 3 * kPtr + 7 * 4);
  if (!b) return false;
  StoreCommandField(b, callback);
  StoreCommandField(b + kPtr, vertices);
  StoreCommandField(b + 2 * kPtr, indices);
  const int32_t v[7] = {vertexCount,
                        primitiveType,
                        indexCount,
                        static_cast<int32_t>(vertexFormat),
                        stride,
                        programSlot,
                        static_cast<int32_t>(passFlags)};
  std::memcpy(b + 3 * kPtr, v, sizeof v);
  return true;
}

bool PostDrawCommand(int queue, int32_t key, PrimitiveDrawFn callback, const void* vertices, int primitiveType,
                     int vertexCount, uint32_t vertexFormat, int stride, int programSlot, uint32_t passFlags) {
  uint8_t* b = RenderQueueAllocCommand(queue, key, &RunDrawCommand, 2 * kPtr + 6 * 4);
  if (!b) return false;
  StoreCommandField(b, callback);
  StoreCommandField(b + kPtr, vertices);
  const int32_t v[6] = {primitiveType, vertexCount, static_cast<int32_t>(vertexFormat),
                        stride,        programSlot, static_cast<int32_t>(passFlags)};
  std::memcpy(b + 2 * kPtr, v, sizeof v);
  return true;
}
