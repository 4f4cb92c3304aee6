// The ground break's marks: cracks painted for the whole battle into the
// common render target that the stage map shows in place of its ground
// texture. The target's unit square covers the stage square from -1600 to
// +1600 on world x and z. Marks wait (at most 32 a frame) until the next
// draw; a negative size stands for a clear of the target, and each
// preparation starts with one pending clear.
#pragma once
#include <cstddef>
#include <cstdint>

namespace BTL {

constexpr float kGroundBreakHalfExtent = 1600.0f;
constexpr uint32_t kGroundBreakMarks = 32;
constexpr size_t kGroundBreakSceneName = 64;

// A world point's place in the render target.
void GroundBreakTexturePoint(float x, float z, float* u, float* v);

struct GroundBreakVertex {
  float x, y;  // position and first texture coordinates alike
};
// The four corners (a triangle strip) of a mark of `size` world units at
// world (x, z), turned by `degrees` (a whole number, 0-359).
void GroundBreakMarkQuad(float x, float z, float size, int32_t degrees, GroundBreakVertex out[4]);

// Where the marks are drawn. Overflowed tells whether the command ring ran
// out since the draw began: then nothing queued counts and the marks wait.
class GroundBreakCanvas {
 public:
  virtual ~GroundBreakCanvas() = default;
  virtual void Begin() = 0;
  virtual void Clear(const float rgba[4], uint32_t flags) = 0;
  virtual void Quad(const GroundBreakVertex corners[4]) = 0;
  virtual void End() = 0;
  virtual bool Overflowed() const = 0;
};

class CBtlBgBreakMarks {
 public:
  CBtlBgBreakMarks() { Reset(); }
  // One pending clear and nothing else.
  void Reset();
  // Appends a mark; false (dropped) when 32 already wait.
  bool Add(float x, float z, float size);
  uint32_t Count() const { return count_; }
  // Draws the waiting marks (each turned by the next of `degrees`, a whole
  // number below 360); they are done unless the canvas overflowed.
  void Draw(GroundBreakCanvas& canvas, int32_t (*degrees)());

 private:
  struct Mark {
    float x, z;
    uint32_t a;
    float size;
  };
  Mark marks_[kGroundBreakMarks] = {};
  uint32_t count_ = 0;
};

// Whether a "GROUND_BREAK" key's texture is the ground's ("B_GB_..."), and
// whether the ground keeps its own texture (the two shared ground names).
bool IsGroundBreakTexture(const char* name);
bool KeepsOwnGroundTexture(const char* name);
// The four scene names "%s/%s_%02u" of a stage effect name; false (names
// empty) when the name is empty or one does not fit 64 bytes.
bool FormatGroundBreakSceneNames(const char* effect, char out[4][kGroundBreakSceneName]);

}  // namespace BTL
