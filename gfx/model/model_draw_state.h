// The model shader state, the blend-state table of the model draw modes and
// the global list of draw-pass callbacks that every mesh set draws through.
// All of it belongs to the draw thread.
#pragma once
#include <cstdint>

// Program 2000's index in the shader pack, looked up once; 0xFFFFFFFF
// before InitModelShader or when the pack has no such program.
void InitModelShader();
uint32_t GetModelShaderProgram();
// Selects the model program and the model constant set / back to the
// default constant set.
void BeginModelDrawState();
void EndModelDrawState();

// Sets color writes, the alpha test and blending of a model draw mode
// (0..13); a mode above 13 only sets the color writes. `strict` raises
// mode 1's alpha reference from 128 to 254.
void ApplyModelDrawMode(int mode, float alpha, int strict);

// The mode mask of a render pass: draw modes 1, 7, 8 for pass 100, the
// blended modes for 101, else mode (pass & 31) alone.
uint32_t ModelPassModeMask(int pass);

// Draw-pass callbacks: each selected mesh is drawn once per entry, after
// the entry's function (when it has one) was called with the set and the
// mesh index.
class ModelDescription;
using ModelDrawPassFn = void (*)(ModelDescription* set, int mesh);
constexpr int kModelDrawPassSlots = 4;
void SetModelDrawPass(ModelDrawPassFn fn);
// Count 0..4 functions (a larger count is cut to 4).
void SetModelDrawPasses(int count, const ModelDrawPassFn* fns);
// Copies the first count slots out; returns the count.
int SaveModelDrawPasses(ModelDrawPassFn* out);
int GetModelDrawPassCount();
ModelDrawPassFn GetModelDrawPass(int slot);
