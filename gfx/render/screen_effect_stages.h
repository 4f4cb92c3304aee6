// The screen-effect stages of the render passes: the model effect passes
// posted into "CB: Post Water", the screenModels switch (the capture before
// that list), the negative after the fog set, the focus groups, the
// gradations, the screen effects and the final screen filter, each reading
// the screen-effect blocks of the scene record being drawn.
#pragma once
#include <cstdint>

class RenderSystem;

// Puts the stages into the passes' feature entries (start-up, after the
// passes' defaults).
void InstallScreenEffectStages();

// Posts the model effect passes of the drawn record into render list 4:
// pass 2 (screenModels, instances with bit 0x2000000) before pass 1
// (negativeModels, bit 0x1000000), groups 0x200C, mesh sets 387.
void PostModelEffectPasses(RenderSystem* rs);

// The pass callbacks (one instance, during list 4): mesh sets 1, 2, 128
// and 256 with draw modes 0, 1, 7 and 8. Pass 1 draws each as its own
// colour negative (program 5000), pass 2 with program 47000 reading the
// colour capture of the pass filter's capture set on stage 8.
void DrawModelEffectPass1(RenderSystem* rs, uintptr_t instance, uint32_t meshPassMask, uint32_t groupMask,
                          uint32_t drawValue, uint32_t required, uint32_t excluded, uint32_t colorSlot,
                          uint32_t layerKey);
void DrawModelEffectPass2(RenderSystem* rs, uintptr_t instance, uint32_t meshPassMask, uint32_t groupMask,
                          uint32_t drawValue, uint32_t required, uint32_t excluded, uint32_t colorSlot,
                          uint32_t layerKey);
