// The encounter transition's drawing on the game's renderer. Each call of
// the transition's draw becomes commands of render list 2 (draw queue 1)
// with the sort key, run by the draw thread in the 2D pass; every command
// carries copies of what it reads (vertices, indices, shard matrices, the
// phase record), so the transition may change or free its state as soon as
// it has queued them.
//
//   begin      save the render states, view and projection; the defaults;
//              clear depth and stencil; the 2D screen camera; the picture
//              on stage 0, clamped
//   backdrop   the flash colour over the canvas (draw mode 2)
//   picture    the captured picture whole, while no shard exists
//   shards     per shard its front face, back face (picture offset the
//              other way) and sides, depth-tested, marking the stencil
//   glow       where the stencil is marked, the glow-filtered picture
//   lines      the crack lines four times into the work target, filtered,
//              laid over the screen; while lighting also straight on it
//   filter     the configuration's final filter and post effect
//   end        the saved render states, view and projection back
#pragma once
#include "battle/present/encount/encount_shatter.h"

namespace KW {
class CCaptureTexture;
}

namespace BTL {

// The draw queue of the 2D pass (render list 2).
constexpr int kEncountDrawQueue = 1;
// Primitive program slots: the untextured backdrop, the picture and the
// shards (the renderer's textured slot, which samples the picture).
constexpr int kEncountColorSlot = 0;
constexpr int kEncountTextureSlot = 1;
// Vertex formats and strides of the commands.
constexpr uint32_t kEncountColorFormat = 80, kEncountTextureFormat = 81, kEncountShardFormat = 113;
constexpr int kEncountColorStride = 16, kEncountTextureStride = 24, kEncountShardStride = 36;
// The crack lines' offsets in the work target, canvas units.
constexpr float kEncountLineOffsets[4][2] = {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}};

class EncountRenderSink : public EncountDrawSink {
 public:
  // `picture` answers the capture texture to draw (null: no picture).
  explicit EncountRenderSink(KW::CCaptureTexture* (*picture)()) : picture_(picture) {}

  void Begin(int32_t key) override;
  void Backdrop(const float rgb[3], float alpha) override;
  void Picture() override;
  void Shards(const EncountShardVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
              const EncountShard* shards, uint32_t shardCount, const float light[4]) override;
  void ShardGlow(const EncountPhase& phase, float fade) override;
  void Lines(const EncountLineVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
             const EncountPhase& phase, bool direct) override;
  void FinalFilter(const EncountConfig& config, float progress) override;
  void End() override;
  void RequestCapture() override;

 private:
  KW::CCaptureTexture* (*picture_)();
  KW::CCaptureTexture* current_ = nullptr;
  int32_t key_ = 0;
  void* saved_ = nullptr;  // the begin command's block, which the end command restores from
};

// The sink of the running game: the battle main root's capture texture.
EncountDrawSink& RendererEncountSink();

// A shard's world matrix: its rotation with its centre as translation,
// times the 2D screen base matrix.
Matrix4 EncountShardWorld(const EncountShard& shard);

}  // namespace BTL
