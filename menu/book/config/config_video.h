// The video configuration page of the configuration screen: seven rows of
// display settings (resolution, window mode, vertical sync, level of
// detail, shadows, antialiasing, anisotropic filtering) picked with left
// and right, applied together after a question on leaving; a new
// resolution or window mode must then be confirmed within 20 seconds or it
// is put back. Closing writes "settings.ini". The window procedure's
// Alt+Enter makes the page re-read its rows (ConfigVideoTakeChanged).
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/framework/menu_list.h"

class CFontString;
class CMenuObjConfig;

struct VideoOption {
  bool enabled = true;
  std::string title;
  std::string description;
  int32_t value = 0;         // the label shown
  int32_t initialValue = 0;  // read from the settings when the rows were built
};

constexpr int32_t kVideoRowCount = 7;
constexpr uint32_t kVideoConfirmSeconds = 20;

// The row value of anisotropic filtering 0, 2, 4, 8, 16 (0 for any other)
// and back.
int32_t VideoAnisotropicRow(int32_t anisotropic);
int32_t VideoAnisotropicValue(int32_t row);
// The display modes the page offers: the device's list (equal neighbours
// merged) without sizes below 800 x 600 in both orientations, in order;
// each entry width in the low 32 bits, height in the high.
std::vector<uint64_t> VideoResolutionList();
// Where the page takes the display sizes from: the device's mode list
// unless a source is set (fuzzing and benchmarks give lists of their own).
using VideoModeSource = std::vector<uint64_t> (*)();
void SetVideoModeSource(VideoModeSource source);

class CMenuObjConfigVideo : public CMenuObjBaseListScr {
 public:
  static constexpr int32_t kEditing = 0, kApplyQuestion = 1, kTimedConfirmation = 2, kClosing = 3;

  CMenuObjConfigVideo(CMenuObjManager* manager, CMenuObjConfig* root);
  ~CMenuObjConfigVideo() override;
  const char* GetTypeName() const override { return "class CMenuObjConfigVideo"; }
  const char* GetLayoutName() const override { return "CMenuObjConfigList"; }
  // Every opening rebuilds the rows from the settings.
  void Show() override;
  void ApplyLayout(const uint8_t* image, size_t size) override;
  void Reset() override;
  void BeginTransition() override;
  bool Input() override;
  // Rebuilds the rows when an outside change cleared rowsCurrent.
  void UpdateTransition() override;
  void Draw() override;

  void BuildOptions();
  int32_t ReadSettingValue(int32_t row);
  void ApplyOptions();
  void SelectDesktopResolution();
  void BuildResolutionList();

  std::vector<VideoOption> options;
  std::vector<int32_t> keptValues;
  std::vector<std::string> labels[kVideoRowCount];
  float arrowPhase = 0;
  // Bit 0 set while the rows match the display settings.
  std::atomic<int32_t> rowsCurrent{0};
  std::vector<uint64_t> resolutions;
  int32_t state = kEditing;

 private:
  void EditingInput(bool leftClick, bool rightClick);
  void Arrows();

  CMenuObjConfig* root_;
  std::unique_ptr<CFontString> font_;
};

// The video page of the configuration root (null while there is none).
// Any thread.
CMenuObjConfigVideo* GetConfigVideoPage();
// Exchanges the page's rowsCurrent with 0 and answers the old value (0 for
// a null page or one that is gone). The window procedure calls it on the
// main thread after Alt+Enter.
int32_t ConfigVideoTakeChanged(CMenuObjConfigVideo* page);
