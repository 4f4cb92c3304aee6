// The game settings that travel with the save data (CConfigData): battle
// difficulty and its unlocked ranks, volumes, screen adjustment, button
// layout, key assignments of four pads, the font-set option and on/off
// options other subsystems read. Its 292 bytes are the save block
// "CUSTOM_DATA" (version 105). A loaded block is outside input: at most
// 292 bytes are copied and every ranged field is clamped afterwards.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/save/save_image.h"

namespace game::state {

inline constexpr uint32_t kConfigSize = 292;
inline constexpr int32_t kConfigVersion = 105;

struct ConfigBlock {
  int32_t version;
  int32_t messageSpeed;
  int32_t battleInputFlag;
  int32_t skitFlagA, skitFlagB;
  int32_t windowFlag;
  int32_t shopLabelFlag;
  int32_t screenX, screenY;
  int32_t battleRank;
  uint32_t rankBits;
  int32_t battleFlowFlag;
  int32_t battleCameraFlag;
  uint8_t untouched[40];
  int32_t threeWay;
  int32_t option96, option100;
  int32_t volume[5];  // groups 1, 2, 4, 3, 5
  int32_t battleUnitFlag;
  int32_t fieldCheckFlag;
  int32_t fontOption;
  uint32_t keys[4][8];
  int32_t naviA, naviB;
  int32_t volume6;
  int32_t movieVolume;
  int32_t itemRequest;
  int32_t buttonType;
  int32_t battleDisplayFlag;
};
static_assert(sizeof(ConfigBlock) == kConfigSize);
static_assert(offsetof(ConfigBlock, threeWay) == 92 && offsetof(ConfigBlock, fontOption) == 132);
static_assert(offsetof(ConfigBlock, naviA) == 264 && offsetof(ConfigBlock, battleDisplayFlag) == 288);

// The font-set base row of a text language.
int32_t FontBaseRow(int32_t language);

}  // namespace game::state

class CConfigData {
 public:
  game::state::ConfigBlock c{};

  static CConfigData* Get();
  void SetDefaults();
  void ResetOnLoad();
  void Load(const uint8_t* data, uint32_t size);
  static void CopyBlock(const void* source, void* destination);
  void CarryOver(const uint8_t* image, size_t imageSize);
  void ApplyFontRow() const;

  // The two screen-position settings (bytes 28 and 32).
  int32_t GetValue7() const { return c.screenX; }
  int32_t GetValue32() const { return c.screenY; }

  int32_t GetMessageSpeed() const { return c.messageSpeed; }
  int32_t StepMessageSpeed(int32_t step, bool wrap);
  bool IsBattleInputFlag() const { return c.battleInputFlag != 0; }
  bool IsSkitFlagA() const { return c.skitFlagA != 0; }
  bool IsSkitFlagB() const { return c.skitFlagB != 0; }
  bool GetWindowFlag() const { return c.windowFlag != 0; }
  bool IsShopLabelFlag() const { return c.shopLabelFlag != 0; }
  bool IsBattleFlowFlag() const { return c.battleFlowFlag != 0; }
  bool IsBattleCameraFlag() const { return c.battleCameraFlag != 0; }
  bool IsBattleUnitFlag() const { return c.battleUnitFlag != 0; }
  bool IsFieldCheckFlag() const { return c.fieldCheckFlag != 0; }
  bool IsBattleDisplayFlag() const { return c.battleDisplayFlag != 0; }
  void SetScreenAdjustX(int32_t v);
  void AddScreenAdjustX(int32_t v);
  int32_t GetScreenAdjustX() const { return c.screenX; }
  void SetScreenAdjustY(int32_t v);
  void AddScreenAdjustY(int32_t v);
  int32_t GetScreenAdjustY() const { return c.screenY; }
  bool TestBattleRank(int32_t k);
  int32_t GetBattleRank() const { return c.battleRank; }
  void EnableBattleRank(int32_t k);
  void DisableBattleRank(int32_t k);
  bool IsBattleRankEnabled(int32_t k);
  void SetThreeWayValue(int32_t v) { c.threeWay = v < 0 ? 0 : v > 2 ? 2 : v; }
  int32_t StepThreeWayValue(int32_t step, bool wrap);
  // Volumes of groups 1..6 and the movie (0..100).
  void AddGroupVolume(int32_t group, int32_t v);
  int32_t GetGroupVolume(int32_t group) const;
  float GetGroupVolumeF(int32_t group) const { return float(GetGroupVolume(group)); }
  void AddMovieVolume(int32_t v);
  int32_t GetMovieVolume() const { return c.movieVolume; }
  // The sound settings as game sound reads them (named by their byte in the
  // block): groups 1, 2, 4, 3, 5, 6 and the movie volume, in percent.
  float GetFloat104() const { return float(c.volume[0]); }
  float GetFloat108() const { return float(c.volume[1]); }
  float GetFloat112() const { return float(c.volume[2]); }
  float GetFloat116() const { return float(c.volume[3]); }
  float GetFloat120() const { return float(c.volume[4]); }
  float GetVolume() const { return float(c.volume6); }
  float GetFloat276() const { return float(c.movieVolume); }
  float GetMovieVolumeF() const { return float(c.movieVolume); }
  void SetNaviStateA(int32_t v) { c.naviA = Three(v); }
  int32_t GetNaviStateA() const { return c.naviA; }
  void ResetNaviStateA() { c.naviA = 0; }
  void SetNaviStateB(int32_t v) { c.naviB = Three(v); }
  int32_t GetNaviStateB() const { return c.naviB; }
  void ResetNaviStateB() { c.naviB = 0; }
  int32_t StepNaviStateA(bool force) { return c.naviA = StepUp(c.naviA, force); }
  int32_t StepNaviStateB(bool force) { return c.naviB = StepUp(c.naviB, force); }
  int32_t StepBackNaviStateA(bool force) { return c.naviA = StepBack(c.naviA, force); }
  int32_t StepBackNaviStateB(bool force) { return c.naviB = StepBack(c.naviB, force); }
  float ScaleCameraAngle(float x) const;
  float GetCameraSpeed() const;
  uint32_t GetKeyAssign(int32_t pad, int32_t action) const;
  // Stores the button of action 0..7 of pad 0..3; false (nothing stored)
  // outside.
  bool SetKeyAssign(int32_t pad, int32_t action, uint32_t button);
  void ResetKeyAssign();
  void SetLanguageOption(int32_t option);
  int32_t GetLanguageOption() const { return c.fontOption; }
  void SetTextLanguage(int32_t language);
  int32_t GetItemRequestSetting() const { return c.itemRequest; }
  void SetButtonType(bool flag) { c.buttonType = flag ? 1 : 0; }
  int32_t GetButtonType() const { return c.buttonType; }

 private:
  static int32_t Three(int32_t v) { return v < 0 ? 0 : v > 2 ? 2 : v; }
  static int32_t StepUp(int32_t v, bool force);
  static int32_t StepBack(int32_t v, bool force);
  // Brings every ranged field into its range after a load.
  void ClampFields();
};

void InitConfigData();
void TermConfigData();
bool CustomDataCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
