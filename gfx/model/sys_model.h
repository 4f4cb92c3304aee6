// The simple way to show a model: CSysModelData loads a model pack once
// (model file, texture file, textures created); CSysModelObj makes an
// instance of it with its own world matrix, color and playback of the
// model's own clip, and posts the draw commands for it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "engine/math.h"
#include "gfx/device/texture/texture.h"

struct ModelInstance;

class CSysModelData {
 public:
  struct Record {
    std::string name;              // the model file's name, when loaded from a file
    std::vector<uint8_t> model;    // the model file image (the FPS4 pack)
    std::vector<uint8_t> texture;  // the texture file image
    std::vector<uint8_t> textureWork;
    TextureBlock block;
    bool texturesReleased = false;
    std::vector<ModelInstance*> instances;
  };

  CSysModelData() = default;
  virtual ~CSysModelData();
  CSysModelData(const CSysModelData&) = delete;
  CSysModelData& operator=(const CSysModelData&) = delete;

  // Reads both files whole ("sim:" paths) and creates the record; an
  // unreadable or damaged file fails the load.
  base::Status Load(const char* modelPath, const char* texturePath);
  base::Status Create(const void* model, size_t size, const void* texture, int flag, size_t textureSize);
  // Hands the record to the draw side: textures released after the current
  // frame, the record freed on the work side once no instance is left.
  void Release();
  void ReleaseWait();

  Record* record() const { return record_; }

  // The two steps of a deferred release (draw side, then work side).
  static bool ReleaseTexturesStep(void* record);
  static bool FreeStep(void* record);

 private:
  Record* record_ = nullptr;
};

class CSysModelObj {
 public:
  CSysModelObj();
  virtual ~CSysModelObj();
  CSysModelObj(const CSysModelObj&) = delete;
  CSysModelObj& operator=(const CSysModelObj&) = delete;

  base::Status Create(CSysModelData* data);
  // Takes an instance built from parts already loaded elsewhere (a gadget
  // model); the object frees it.
  void Adopt(ModelInstance* instance);
  void Update();
  void SetFrame(float time);
  float GetEndFrame() const;
  void SetMatrix(const Matrix4& matrix) { world_ = matrix; }
  void Draw(int queue, int32_t priority);
  void SetMorphWeight(const char* name, float value);
  void StopEffects();
  void ShowEffects();
  void HideEffects();
  void PauseEffects();
  void ResumeEffects();
  bool IsEffectBusy();
  bool IsBusy();
  void Release();
  void ReleaseNow();

  ModelInstance* instance() const { return instance_; }
  bool playing() const { return playing_; }
  void SetLooping(bool on) { looping_ = on; }
  void SetSpeed(float speed) { speed_ = speed; }
  void SetColor(float r, float g, float b, float a) { color_[0] = r, color_[1] = g, color_[2] = b, color_[3] = a; }
  void SetLoopStart(float ms) { loopStart_ = ms; }
  // The frame (ms) the clip plays to; the clip's length until set.
  void SetEndFrame(float ms) { end_ = ms; }
  float endFrame() const { return end_; }
  void SetEffectSource(uint32_t flag) { sourceFlag_ = flag; }
  float currentTime() const { return current_; }
  int32_t userCount() const { return users_; }
  const Matrix4& world() const { return world_; }

  // Frees an instance (removed from its model data's list first).
  static void FreeInstance(ModelInstance* instance);

 private:
  void SampleAndPose();
  ModelInstance* instance_ = nullptr;
  Matrix4 world_;
  bool looping_ = false, playing_ = false;
  float speed_ = 1.0f, end_ = 0.0f;
  float color_[4] = {1, 1, 1, 1};
  float current_ = 0.0f, loopStart_ = 0.0f;
  uint32_t effectsOwned_ = 1;
  int32_t users_ = 0;
  uint32_t sourceFlag_ = 0;
};
