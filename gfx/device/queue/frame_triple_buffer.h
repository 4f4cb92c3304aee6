// Per-frame work blocks: one memory block holding three copies of the same
// layout, so that the work thread can build frame N+1 while the draw thread
// reads frame N. The work side writes the copy `work` points at, the draw
// side reads `draw`; the frame hand-over moves both (FrameHandOverSubmit /
// FrameHandOverAcquire, driven by the renderer's SubmitRenderFrame and
// AcquireRenderFrame). A single block has one copy that both sides share.
//
// The blocks live here, in the lowest graphics library, because the command
// ring of the device layer keeps its published write position in one, and
// the model code (which builds on the device layer) keeps its bone
// matrices, material values and flags in them.
#pragma once
#include <cstddef>
#include <cstdint>

struct FrameTripleBuffer {
  // Flag bits.
  static constexpr uint32_t kNoCopy = 0x1;          // hand-over copies nothing
  static constexpr uint32_t kSingle = 0x2;          // one copy, no copying
  static constexpr uint32_t kClearFirstWord = 0x4;  // hand-over zeroes word 0 only
  static constexpr uint32_t kOwnsMemory = 0x8000;   // data was allocated by Init

  uint8_t* work = nullptr;  // copy the work side writes
  uint8_t* draw = nullptr;  // copy the draw side reads; null until the first acquire
  uint8_t* data = nullptr;  // the first copy
  uint32_t stride = 0;      // bytes from one copy to the next
  uint32_t copyLength = 0;  // bytes the hand-over copies (at most stride)
  uint32_t flags = 0;
  // Links of the list of registered blocks.
  FrameTripleBuffer* prev = nullptr;
  FrameTripleBuffer* next = nullptr;
  bool registered = false;

  // With memory: data = memory, stride = copy length = size (the caller gives
  // three copies, or one with kSingle). Without: stride = copy length = size
  // rounded up to 16 and data is a new allocation of three copies (one with
  // kSingle), flagged kOwnsMemory. Then points the block at the current
  // copies and registers it. False (block left empty and unregistered) when
  // the allocation fails.
  static bool Init(FrameTripleBuffer* block, void* memory, uint32_t size, uint32_t flags);
  // Unregisters the block and frees owned memory.
  static void Destroy(FrameTripleBuffer* block);
  // Sets the copy length; values above the stride are cut to the stride.
  static void SetStride(FrameTripleBuffer* block, uint32_t length);
  // Copies copy `from` into copy `to` as the flags say (nothing for kNoCopy
  // or kSingle; only a zero first word for kClearFirstWord).
  static void CopyElements(FrameTripleBuffer* block, int from, int to);
  // Appends to / removes from the list that the hand-over walks, under its
  // lock. Registering twice or unregistering an unknown block does nothing.
  static void Register(FrameTripleBuffer* block);
  static void Unregister(FrameTripleBuffer* block);
};

// The copy indices of the hand-over (0..2; the draw index is -1 before the
// first acquire).
int FrameHandOverWorkIndex();
int FrameHandOverDrawIndex();
// Work side, end of a frame: picks the first of 0, 1, 2 that is neither the
// draw index nor the current work index, copies every block's current work
// copy into it (CopyElements), makes it current and points every triple
// block's work pointer there. Returns the copy index just finished.
int FrameHandOverSubmit();
// Draw side: makes `index` (a copy index returned by FrameHandOverSubmit)
// the draw copy and points every triple block's draw pointer at it.
void FrameHandOverAcquire(int index);
// Number of registered blocks (for tests and statistics).
size_t FrameHandOverBlockCount();
// Indices back to the start (work 0, no draw copy); registered blocks stay.
void FrameHandOverResetForTest();
