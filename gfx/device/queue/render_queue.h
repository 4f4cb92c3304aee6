// The draw queues that work-side code posts render commands into: draw
// queues 0-6 are served by the renderer's six render lists, draw queue 7 by
// its immediate command ring. This file holds the containers and the
// posting calls; the renderer (gfx/render) opens and closes them with its
// update frames and runs them inside its draw frame.
//
// A render list keeps one frame of commands in each copy of a per-frame
// work block: the work side appends to its copy while the draw side runs the
// copy of the frame it draws. List record (packed): link to the next record
// (the address just past this one, 8 bytes), sort key (int32), executor,
// body. Vertex and index data are copied into the list's frame memory, in
// the same copy, so they live until the list has been drawn.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_ring.h"

class RenderList {
 public:
  static constexpr uint32_t kRecordHeaderBytes = 8 + 4 + 4;  // link, sort key, 4 unused bytes, then the executor

  RenderList() = default;
  ~RenderList() { Term(); }
  RenderList(const RenderList&) = delete;
  RenderList& operator=(const RenderList&) = delete;

  // Each of the three copies holds `commandBytes + dataBytes` of room that
  // records fill upward and frame memory downward. False when the
  // allocation fails.
  bool Init(uint32_t commandBytes, uint32_t dataBytes);
  void Term();
  bool IsReady() const { return block_.data != nullptr; }

  // Work side: starts this frame's commands in the work copy / ends them.
  // Between Close and the next Open the list takes no commands.
  void Open();
  void Close();
  bool IsOpen() const { return writePos_ != nullptr; }

  // Appends a record {link, key, executor, body of `bodyBytes`}, counts it
  // and returns the body; null when the list is closed or full.
  uint8_t* AllocCommand(int32_t key, RenderExecutor executor, uint32_t bodyBytes);
  // Copies n bytes into the frame memory, `align` (a power of two, 4 or
  // more) aligned; with null data the room is only reserved. Null when the
  // list is closed or full (data and records would cross).
  uint8_t* CopyData(const void* data, uint32_t n, uint32_t align = 16);
  // Records written this frame (work side).
  uint32_t GetCount() const;
  // How full the work copy is, in percent of its room (records and frame
  // memory together); 0 while the list is closed.
  uint32_t GetFillPercent() const;

  // Posts and copies refused because the room was used up (records and
  // data blocks would have crossed).
  uint32_t GetDroppedCount() const { return dropped_; }

  // Draw side: runs the records of the copy being drawn in ascending order
  // of their signed keys, posting order on equal keys. Running the same
  // copy again runs the same records again.
  void RunAll();
  // Records in the copy being drawn.
  uint32_t GetDrawCount() const;
  // Draw side: appends a record to the copy being drawn (commands made
  // while drawing for a later point of the same frame); null when no copy
  // is drawn or its room is used up.
  uint8_t* AllocDrawCommand(int32_t key, RenderExecutor executor, uint32_t bodyBytes);
  // Calls fn with the sort key and executor field of each record of the copy
  // being drawn, in order, without running them (inspection, statistics).
  void VisitDrawRecords(void (*fn)(int32_t key, uint8_t* executorField, void* user), void* user) const;

 private:
  struct CopyHeader {
    uint32_t commandEnd;  // offset past the last record
    uint32_t count;       // records
    uint32_t dataLow;     // offset of the lowest data block
  };
  static constexpr uint32_t kCopyHeaderBytes = 16;
  // Calls fn(key, executor field) for each record of the copy being drawn.
  template <class F>
  void WalkDrawCopy(F&& fn) const;

  FrameTripleBuffer block_;
  uint32_t commandBytes_ = 0;
  uint8_t* writePos_ = nullptr;  // next record in the work copy; null when closed
  uint8_t* dataLow_ = nullptr;   // frame memory grows down from the copy's end
  uint8_t* open_ = nullptr;      // the work copy opened
  uint32_t count_ = 0;
  uint32_t dropped_ = 0;
};

// ---- the renderer's queues ------------------------------------------------------

// Creates the six render lists and the immediate ring (once; later calls
// return true): with `listBytes`, list n takes listBytes[n] per copy and the
// ring `ringBytes`; without, built-in sizes. The renderer calls it at
// start-up with the sizes it was given; the posting calls below refuse
// everything before.
bool RenderQueuesInit(const uint32_t* listBytes = nullptr, uint32_t ringBytes = 0);
bool RenderQueuesReady();
// Work side: frame `frame` begins (lists opened, frame counter stored) /
// ends (lists closed, the ring's write position published).
void RenderQueuesBeginFrame(uint32_t frame);
void RenderQueuesEndFrame();
// Draw side: the update frame `frame` has been drawn.
void RenderQueuesFrameDrawn(uint32_t frame);
// Frees the lists and the ring (tests).
void RenderQueuesTermForTest();

// Render list 0..5, or null before RenderQueuesInit.
RenderList* GetRenderList(int index);
// The list that serves draw queue 0..6 (0->0, 1->2, 2->5, 3->3, 4->3, 5->4,
// 6->1); null for any other queue.
RenderList* GetRenderListForQueue(int queue);
// The immediate command ring (draw queue 7).
RenderRing* GetRenderRing();

// The update-side frame counter and the last update frame drawn.
uint32_t GetRenderFrameCounter();
uint32_t GetRenderDrawnFrameCounter();

// Allocates a command in draw queue q (ring record for 7, list record with
// the key otherwise) and returns its body; null when the queue is full,
// closed or unknown.
uint8_t* RenderQueueAllocCommand(int queue, int32_t key, RenderExecutor executor, uint32_t bodyBytes);
// Copies length bytes into the frame memory of queue q (queue 7: a data
// record of the ring); the copy lives until the queue has been drawn.
void* RenderQueueCopyData(int queue, const void* data, uint32_t length);
void* RenderQueueCopyVertices(int queue, const void* data, uint32_t bytes);
void* RenderQueueCopyIndices(int queue, const void* data, uint32_t bytes);

// Draw commands calling fn with the given arguments when the queue is drawn;
// false when nothing was posted.
bool PostRenderDataCallback(int queue, int32_t key, void (*fn)(void* data), void* data);
bool PostRenderObjectCallback(int queue, int32_t key, void (*fn)(void* object), void* object);
bool PostRenderObjectCallbackInt(int queue, int32_t key, void (*fn)(void* object, uint32_t n), void* object,
                                 uint32_t n);
bool PushDrawCallbackB(int queue, int32_t key, void (*fn)(uint8_t value), uint8_t value);
bool PushDrawCallback(int queue, int32_t key, void (*fn)(uint32_t value), uint32_t value);
bool PushDrawCallback1(int queue, int32_t key, void (*fn)(uint32_t value), uint32_t value);
bool PushDrawCallback2(int queue, int32_t key, void (*fn)(uint64_t value), uint64_t value);
bool PushDrawCallback3(int queue, int32_t key, void (*fn)(uint32_t a, uint32_t b, uint32_t c, uint32_t d), uint32_t a,
                       uint32_t b, uint32_t c, uint32_t d);
bool PostRenderCallbackArgs(int queue, int32_t key, void (*fn)(uint64_t value), uint64_t value);
// fn receives the address of the command's own argument block.
bool PostRenderCallback(int queue, int32_t key, void (*fn)(void* args));
// Raw data into queue q's frame memory: the data end moves down by the
// length rounded up to 4 (queue 7: a ring data record). Returns the copy or
// null. RenderQueueCopyData keeps its copies 16-byte aligned for posters
// that read them as structures.
void* PushDrawData(int queue, const void* data, uint32_t length);

// ---- primitive draw commands -----------------------------------------------------

using PrimitiveDrawFn = void (*)(const void* vertices, int primitiveType, int vertexCount, uint32_t vertexFormat,
                                 int stride, int programSlot, uint32_t passFlags);
using PrimitiveDrawIndexedFn = void (*)(const void* vertices, const uint16_t* indices, int vertexCount,
                                        int primitiveType, int indexCount, uint32_t vertexFormat, int stride,
                                        int programSlot, uint32_t passFlags);

// Record executors: call the stored callback with the stored arguments.
uint8_t* RunDrawCommand(uint8_t* executorField);
uint8_t* RunIndexedDrawCommand(uint8_t* executorField);

bool PostIndexedDrawCommand(int queue, int32_t key, PrimitiveDrawIndexedFn callback, const void* vertices,
                            const uint16_t* indices, int vertexCount, int primitiveType, int indexCount,
                            uint32_t vertexFormat, int stride, int programSlot, uint32_t passFlags);
bool PostDrawCommand(int queue, int32_t key, PrimitiveDrawFn callback, const void* vertices, int primitiveType,
                     int vertexCount, uint32_t vertexFormat, int stride, int programSlot, uint32_t passFlags);

// The draw-thread callbacks of the primitive batcher: they skip the draw
// unless the pass flags hold every bit of the current include mask and none
// of the exclude mask, then select the slot's shader program (constant set
// 0x21 for slot 6, else 0x01), the vertex format, apply the constants and
// draw from the copied memory.
void PrimitiveDrawCallback(const void* vertices, int primitiveType, int vertexCount, uint32_t vertexFormat, int stride,
                           int programSlot, uint32_t passFlags);
void PrimitiveDrawIndexedCallback(const void* vertices, const uint16_t* indices, int vertexCount, int primitiveType,
                                  int indexCount, uint32_t vertexFormat, int stride, int programSlot,
                                  uint32_t passFlags);
// The pass filter of the callback lists: set while the renderer runs a
// callback list. Filter-aware draws draw only when (mask & include) ==
// include and (mask & exclude) == 0; outside a callback list both masks are
// 0 and everything draws. The colour slot names the capture the list's
// commands read; the capture set keeps its last value after the list.
struct PassFilter {
  uint32_t include = 0;
  uint32_t exclude = 0;
  uint32_t colorSlot = 0;
  int32_t captureSet = 0;
};
void SetPassFilter(const PassFilter& filter);
PassFilter GetPassFilter();
bool PassFilterAccepts(uint32_t mask);
// Sets only the two masks of the pass filter.
void SetPrimitivePassMasks(uint32_t include, uint32_t exclude);
// The renderer's primitive program table: program index of each slot 0..7
// (-1 = keep the current program).
constexpr int kPrimitiveProgramSlots = 8;
void SetPrimitiveProgram(int slot, int program);
int GetPrimitiveProgram(int slot);

// Draws user-memory vertices with the program of a primitive slot: the
// unconditional part of the callbacks above.
void DrawWithProgram(const void* vertices, int slot, int vertexCount, uint32_t vertexFormat, int stride,
                     int primitiveType);
void DrawIndexedWithProgram(const void* vertices, const uint16_t* indices, int vertexCount, int primitiveType,
                            int indexCount, uint32_t vertexFormat, int stride, int slot);
