// The depth-only bracket every Z-only model draw uses (the Z passes, the
// water depth draw, the glow occluders): the depth program, colour writes
// off, only the world-view-projection constants, and no material set-up;
// EndDepthOnly undoes it.
#pragma once
#include <cstdint>

// Program 1000 looked up by the feature start-up (missing: 0xFFFFFFFF).
uint32_t GetDepthOnlyProgram();
void BeginDepthOnly();
void EndDepthOnly();
// While set, the model material set-up binds no material textures and sets
// no material constants.
bool IsNoMaterial();
// The texture-less drawing switch on its own (the shadow casters).
void SetNoMaterial(bool on);
