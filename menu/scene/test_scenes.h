// The developer test scenes: a font test (ids 6 and 17), a sprite and
// texture-sampling test (id 7) and an empty template (id 16). They select no
// root menu, read the pad directly and draw with text objects and the 2D
// primitive batcher. The font and sprite tests close while cancel (pad bit
// 0x2000) is held, the template on the frame it is pressed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "menu/framework/scene_base.h"

class CFontString;
class CSysPrimitive;
class CSysTexDic;
class CSysTexObj;

class CTestSceFont : public CSceneBase {
 public:
  explicit CTestSceFont(CSceneManager* manager);
  ~CTestSceFont() override;
  void Begin() override;
  void End() override {}
  bool Update() override;
  void Draw() override;

  const std::string& sample() const { return sample_; }
  int32_t fontRow() const { return fontRow_; }
  int32_t sizeIndex() const { return sizeIndex_; }
  int32_t red() const { return color_[0]; }
  int32_t green() const { return color_[1]; }
  int32_t blue() const { return color_[2]; }
  CFontString& sampleText() { return *sampleText_; }

 private:
  void ApplySample();
  void LoadFontRow();

  std::unique_ptr<CFontString> sampleText_;
  std::unique_ptr<CFontString> cursorText_;
  std::unique_ptr<CFontString> labels_[6];
  std::unique_ptr<CFontString> values_[6];
  int32_t color_[3] = {0, 0, 0};
  int32_t fontRow_ = 0;
  int32_t sizeIndex_ = 0;
  std::string sample_;
};

class CTestSceSprite : public CSceneBase {
 public:
  explicit CTestSceSprite(CSceneManager* manager);
  ~CTestSceSprite() override;
  void Begin() override;
  void End() override {}
  bool Update() override;
  void Draw() override;

 private:
  std::unique_ptr<CSysPrimitive> primitive_;
  std::unique_ptr<CSysTexDic> dictionary_;
  std::unique_ptr<CSysTexObj> textures_[2];
  std::unique_ptr<CFontString> text_;
  int32_t selector_ = 0;
};

class CTestSceTemp : public CSceneBase {
 public:
  explicit CTestSceTemp(CSceneManager* manager);
  ~CTestSceTemp() override;
  void Begin() override {}
  void End() override {}
  bool Update() override;
  void Draw() override {}
};

// The font test's selected row (0-5).
int32_t GetFontTestRow();
