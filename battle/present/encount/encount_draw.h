// The encounter transition's drawing on the game's renderer: the flash
// backdrop, the captured picture whole or as shard triangles (each shard
// turned and moved on the CPU and laid on the 1280 x 720 canvas of the 2D
// pass) and the crack lines, through the primitive batcher with the battle
// main root's capture texture, registered in the shared texture dictionary
// under kEncountPictureName while the transition draws.
#pragma once
#include "battle/present/encount/encount_shatter.h"

namespace BTL {

constexpr const char* kEncountPictureName = "BTL_ENCOUNT_PICTURE";
// The draw queue of the 2D pass.
constexpr int kEncountDrawQueue = 1;

EncountDrawSink& RendererEncountSink();

// A shard vertex (relative to its centre) turned by the shard's rotation
// and moved to its centre, on the canvas.
Vec3 EncountShardPoint(const EncountShard& shard, const EncountShardVertex& v);

}  // namespace BTL
