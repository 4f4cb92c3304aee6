// The menus' facade, configuration family: the configuration list's rows
// as the list shows them (steps, on/off) over the values the settings
// object keeps (percentages, doubled values, table values), the key
// assignment with its swap inside a pad, and the screen adjustment.
#include <cstdint>

#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "menu/facade/menu_if.h"

namespace {

game::state::ConfigBlock& Block() { return CConfigData::Get()->c; }

int32_t Flag(int32_t v) { return v != 0 ? 1 : 0; }

// A percentage shown in tens (0-10) and stored 0-100.
int32_t Tens(int32_t stored) { return stored / 10; }
int32_t Percent(int32_t shown) { return ClampInt(int32_t(ClampInt(shown, -20, 20) * 10), 0, 100); }

// The stored values of the stepped level, steps 0-10.
constexpr int32_t kLevelSteps[11] = {0, 2, 4, 6, 8, 10, 17, 25, 36, 50, 100};

}  // namespace

namespace MenuIF {

// Row 0: the message speed, shown halved.
int32_t GetConfigRow2() { return int32_t(uint32_t(Block().messageSpeed) / 2); }
void SetConfigRow2(int32_t v) { Block().messageSpeed = ClampInt(ClampInt(v, 0, 5) * 2, 0, 9); }

// Row 1: the battle difficulty, only among the unlocked ranks.
int32_t GetConfigBattleRank() { return CConfigData::Get()->GetBattleRank(); }
bool SetConfigRow1(int32_t rank) { return CConfigData::Get()->TestBattleRank(rank); }
bool IsConfigRow1Allowed(int32_t rank) { return CConfigData::Get()->IsBattleRankEnabled(rank); }

int32_t GetConfigFlag8() { return Flag(Block().battleInputFlag); }
void SetConfigFlag8(int32_t on) { Block().battleInputFlag = Flag(on); }
int32_t GetConfigRow3() { return Flag(Block().buttonType); }
void SetConfigRow3(int32_t on) { CConfigData::Get()->SetButtonType(on != 0); }

// Rows 6-10: the volumes of sound groups 1, 2, 4, 3 and 5 in their stored
// order; row 12 the movie volume.
int32_t GetConfigRow6() { return Tens(Block().volume[0]); }
void SetConfigRow6(int32_t v) { Block().volume[0] = Percent(v); }
int32_t GetConfigRow7() { return Tens(Block().volume[1]); }
void SetConfigRow7(int32_t v) { Block().volume[1] = Percent(v); }
int32_t GetConfigRow8() { return Tens(Block().volume[2]); }
void SetConfigRow8(int32_t v) { Block().volume[2] = Percent(v); }
int32_t GetConfigRow9() { return Tens(Block().volume[3]); }
void SetConfigRow9(int32_t v) { Block().volume[3] = Percent(v); }
int32_t GetConfigRow10() { return Tens(Block().volume[4]); }
void SetConfigRow10(int32_t v) { Block().volume[4] = Percent(v); }
int32_t GetConfigRow12() { return Tens(Block().movieVolume); }
void SetConfigRow12(int32_t v) { Block().movieVolume = Percent(v); }

// Row 11: sound group 6 by the steps of the level table; a stored value
// no step has reads as the last step.
int32_t GetConfigRow11() {
  for (int32_t step = 0; step < 11; ++step)
    if (kLevelSteps[step] == Block().volume6) return step;
  return 10;
}
void SetConfigRow11(int32_t step) {
  if (step >= 0 && step <= 10) Block().volume6 = kLevelSteps[step];
}

int32_t GetConfigRow13() { return Block().itemRequest; }
void SetConfigRow13(int32_t v) { Block().itemRequest = v; }

// Rows 14-19 and 21: on/off options, in their stored order.
int32_t GetConfigRow14() { return Flag(Block().skitFlagA); }
void SetConfigRow14(int32_t on) { Block().skitFlagA = Flag(on); }
int32_t GetConfigRow15() { return Flag(Block().skitFlagB); }
void SetConfigRow15(int32_t on) { Block().skitFlagB = Flag(on); }
int32_t GetConfigRow16() { return Flag(Block().shopLabelFlag); }
void SetConfigRow16(int32_t on) { Block().shopLabelFlag = Flag(on); }
int32_t GetConfigRow17() { return Flag(Block().battleFlowFlag); }
void SetConfigRow17(int32_t on) { Block().battleFlowFlag = Flag(on); }
int32_t GetConfigRow18() { return Flag(Block().battleCameraFlag); }
void SetConfigRow18(int32_t on) { Block().battleCameraFlag = Flag(on); }
int32_t GetConfigRow19() { return Flag(Block().battleUnitFlag); }
void SetConfigRow19(int32_t on) { Block().battleUnitFlag = Flag(on); }
int32_t GetConfigWindowFlag() { return Flag(Block().windowFlag); }
void SetConfigRow20(int32_t on) { Block().windowFlag = Flag(on); }
int32_t GetConfigRow21() { return Flag(Block().battleDisplayFlag); }
void SetConfigRow21(int32_t on) { Block().battleDisplayFlag = Flag(on); }

// Row 22: the font-set option, applied at once.
int32_t GetConfigLanguageRow() { return CConfigData::Get()->GetLanguageOption(); }
void SetConfigLanguageRow(int32_t v) { CConfigData::Get()->SetLanguageOption(v); }

void ResetConfig() { CConfigData::Get()->SetDefaults(); }
int32_t GetConfigButtonType() { return CConfigData::Get()->GetButtonType(); }
int32_t SetConfigFlag37(int32_t on) { return Block().fieldCheckFlag = Flag(on); }
int32_t GetConfigValue92() { return Block().threeWay; }
void SetConfigValue92(int32_t v) { CConfigData::Get()->SetThreeWayValue(v); }

uint32_t GetConfigKeyAssign(int32_t pad, int32_t action) { return CConfigData::Get()->GetKeyAssign(pad, action); }

bool SetConfigKeyAssign(int32_t pad, int32_t action, uint32_t button) {
  CConfigData* config = CConfigData::Get();
  const uint32_t old = config->GetKeyAssign(pad, action);
  if (!config->SetKeyAssign(pad, action, button)) return false;
  for (int32_t other = 0; other < 8; ++other) {
    if (other != action && config->GetKeyAssign(pad, other) == button) {
      config->SetKeyAssign(pad, other, old);
      break;
    }
  }
  return true;
}

void ResetConfigKeyAssign() { CConfigData::Get()->ResetKeyAssign(); }

void GetScreenAdjust(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
  if (x) *x = CConfigData::Get()->GetScreenAdjustX();
  if (y) *y = CConfigData::Get()->GetScreenAdjustY();
  if (w) *w = 100;
  if (h) *h = 100;
}
void SetScreenAdjust(int32_t x, int32_t y) {
  CConfigData::Get()->SetScreenAdjustX(x);
  CConfigData::Get()->SetScreenAdjustY(y);
}

}  // namespace MenuIF
