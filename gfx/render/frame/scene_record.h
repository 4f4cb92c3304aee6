// The scene record: the per-frame scene state that game code sets on the
// work side (camera, clear values, frame interval, screen offset, pass
// flags, capture requests) and the draw side reads from the copy of the
// frame it draws. It lives in a per-frame block of three copies, so each
// field keeps its value from frame to frame until it is set again.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "gfx/render/frame/feature_blocks.h"

namespace KW {
class CCaptureTexture;
}
class RenderWorker;

struct SceneRecord {
  // Pass flag bits.
  static constexpr int32_t kDraw3D = 1;
  static constexpr int32_t kDraw2D = 2;
  static constexpr int kCaptureCount = 3;

  uint8_t hasContent;  // 0: the frame is neither drawn nor presented
  double time;         // seconds: sum of the dt of every update frame
  float dt;
  uint32_t frameNumber;
  Matrix4 view;
  Matrix4 projection;
  float cameraPosition[3];
  float cameraForward[3];
  float viewPitchTerm;     // -view[1][2]
  float projectionYScale;  // projection[1][1]
  float clearColor[3];
  int32_t clearStencil;
  int32_t frameInterval;  // 1, 2 or 4: 60, 30 or 20 frames per second
  double projectionParams[3];
  int32_t screenOffset[2];
  int32_t screenScale[2];
  int32_t passFlags;
  int32_t extraDrawFlags;
  int32_t captureKeys[kCaptureCount];
  uint32_t captureRequestFrames[kCaptureCount];
  KW::CCaptureTexture* capture2Texture;
  RenderWorker* particleWorker;  // null: the main particle worker

  // Draw-environment values the work side's draw environment hands over.
  int32_t menuBackgroundMode;
  double worldMapValues[3];
  uint8_t envSwitchA;
  uint8_t envSwitchB;
  uint8_t envSwitchC;
  float envColorFactors[4];
  uint8_t charaDrawA;
  uint8_t charaDrawB;
  // The ground-effect data's switch (0 during a movie or without data).
  uint8_t groundEffectSwitch;
  // The block of the map's second fog list: on with value 64 while the list
  // is handed over (off during a movie), and its two bytes cleared first.
  uint8_t fogListBytes[2];
  uint8_t fogListBlockOn;
  int32_t fogListBlockValue;

  // The feature renderers' parameter blocks.
  FeatureBlocks featureBlocks;

  // The values a new scene record starts with: content, identity matrices,
  // white clear colour, frame interval 1, screen scale 100 %, every pass on.
  void SetDefaults();
  // Stores the view matrix with what follows from it: the pitch term, and
  // the camera position and forward direction from its inverse. A view
  // without an inverse keeps the previous position and direction.
  void SetView(const Matrix4& m);
  void SetProjection(const Matrix4& m);
};
