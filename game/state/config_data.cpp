// The game settings: defaults, the "CUSTOM_DATA" block, and the accessors.
#include "game/state/config_data.h"

#include <algorithm>
#include <cstring>

#include "engine/file/load_file.h"
#include "game/state/game_data.h"
#include "game/state/status_hooks.h"

using namespace game::state;

namespace {
constexpr uint32_t kDefaultKeys[8] = {0x2000, 0x1000, 0x4000, 0x8000, 0x200, 0x100, 0x20000, 0x10000};
// Takes a 64-bit value so that callers can add two int32_t numbers without overflow; after the
// clamp the narrowing loses nothing.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) { return int32_t(std::clamp<int64_t>(v, lo, hi)); }

// Applies the font-set row of the current text language plus `option`.
void ApplyRow(int32_t option) {
  // Without a text-language hook the language counts as 1, which gives base row 6.
  const StatusHooks& h = GetStatusHooks();
  const int32_t row = FontBaseRow(h.textLanguage ? h.textLanguage() : 1) + option;
  if (h.setFontRow) h.setFontRow(row);
  DebugPrintf("settings: font row %d\n", row);
}
}  // namespace

int32_t game::state::FontBaseRow(int32_t language) {
  // The bases lie three rows apart, leaving room for options 0 to 2: language 9 with option 1 is
  // row 3 + 1 = 4.
  return language == 0 ? 0 : language == 9 ? 3 : language == 10 ? 9 : 6;
}

CConfigData* CConfigData::Get() {
  static CConfigData instance;
  return &instance;
}

void CConfigData::ApplyFontRow() const { ApplyRow(c.fontOption); }

// Leaves version, rankBits and the two navi fields alone; ResetOnLoad sets those. The closing
// ApplyRow(0) matches the fontOption of 0 stored above it.
void CConfigData::SetDefaults() {
  c.messageSpeed = 2;
  c.battleInputFlag = c.skitFlagA = c.skitFlagB = c.windowFlag = c.shopLabelFlag = 1;
  c.battleRank = c.battleFlowFlag = c.battleCameraFlag = c.battleUnitFlag = c.battleDisplayFlag = 1;
  c.threeWay = c.option96 = c.option100 = 1;
  c.screenX = c.screenY = c.fontOption = c.fieldCheckFlag = c.itemRequest = c.buttonType = 0;
  for (int32_t& v : c.volume) v = 100;
  c.volume6 = c.movieVolume = 100;
  ResetKeyAssign();
  ApplyRow(0);
}

void CConfigData::ResetOnLoad() {
  c.version = kConfigVersion;
  SetDefaults();
  // Bits 0 to 2 are set: ranks 0, 1 and 2 are unlocked, rank 3 is not.
  c.rankBits = 7;
  c.naviA = c.naviB = 0;
}

void CConfigData::ClampFields() {
  c.messageSpeed = std::clamp(c.messageSpeed, 0, 9);
  c.screenX = std::clamp(c.screenX, -48, 48);
  c.screenY = std::clamp(c.screenY, -24, 24);
  // Keeps the rank a valid bit position of rankBits; whether that bit is set is not tested here.
  c.battleRank = std::clamp(c.battleRank, 0, 31);
  c.threeWay = Three(c.threeWay);
  for (int32_t& v : c.volume) v = std::clamp(v, 0, 100);
  c.volume6 = std::clamp(c.volume6, 0, 100);
  c.movieVolume = std::clamp(c.movieVolume, 0, 100);
  c.fontOption = Three(c.fontOption);
  c.naviA = Three(c.naviA);
  c.naviB = Three(c.naviB);
}

void CConfigData::Load(const uint8_t* data, uint32_t size) {
  uint32_t v = 0;
  if (data && size >= 4) std::memcpy(&v, data, 4);
  // Resetting before the copy leaves defaults in the fields that a short block doesn't reach, and
  // is the whole result when the version is refused.
  ResetOnLoad();
  // The unsigned compare also refuses negative versions. A block under four bytes passes with v at
  // 0, but its bytes land in the version field, which is overwritten at the end.
  if (data && v != 100 && v <= uint32_t(kConfigVersion)) {
    std::memcpy(&c, data, std::min(size, kConfigSize));
    // Key assignments in the block are dropped: after a load all four pads have the default keys.
    ResetKeyAssign();
    ClampFields();
  }
  c.version = kConfigVersion;
}

// Both pointers must cover kConfigSize bytes and must not overlap.
void CConfigData::CopyBlock(const void* source, void* destination) { std::memcpy(destination, source, kConfigSize); }

// Unlike Load, this accepts any version, keeps the stored key assignments and leaves current
// settings in place past the end of a short block. Nothing changes when the block isn't found.
void CConfigData::CarryOver(const uint8_t* image, size_t imageSize) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!FindSaveBlock("CUSTOM_DATA", &data, &size, image, imageSize) || !data) return;
  ConfigBlock stored = c;
  std::memcpy(&stored, data, std::min(size, kConfigSize));
  c = stored;
  ClampFields();
  ApplyFontRow();
}

int32_t CConfigData::StepMessageSpeed(int32_t step, bool wrap) {
  const int64_t v = int64_t(c.messageSpeed) + step;
  // The remainder of a negative number is negative in C++, hence the added 10: from 0, a step of
  // -1 gives (-1 + 10) % 10 = 9.
  c.messageSpeed = wrap ? int32_t(((v % 10) + 10) % 10) : Clamp(v, 0, 9);
  return c.messageSpeed;
}

void CConfigData::SetScreenAdjustX(int32_t v) { c.screenX = std::clamp(v, -48, 48); }
void CConfigData::AddScreenAdjustX(int32_t v) { c.screenX = Clamp(int64_t(c.screenX) + v, -48, 48); }
void CConfigData::SetScreenAdjustY(int32_t v) { c.screenY = std::clamp(v, -24, 24); }
void CConfigData::AddScreenAdjustY(int32_t v) { c.screenY = Clamp(int64_t(c.screenY) + v, -24, 24); }

// Selects the rank when it is unlocked, so a true result has changed battleRank. Grade bonus 34
// unlocks rank 3 at the moment of asking, and the bit stays set if the bonus goes away later.
bool CConfigData::TestBattleRank(int32_t k) {
  if (GetGameData().TestGradeBonus(34)) c.rankBits |= 8;
  if (k < 0 || k > 31 || !((c.rankBits >> k) & 1)) return false;
  c.battleRank = k;
  return true;
}
void CConfigData::EnableBattleRank(int32_t k) {
  if (k >= 0 && k < 32) c.rankBits |= 1u << k;
}
void CConfigData::DisableBattleRank(int32_t k) {
  if (k >= 0 && k < 32) c.rankBits &= ~(1u << k);
}
bool CConfigData::IsBattleRankEnabled(int32_t k) {
  // The same late unlock as in TestBattleRank, which is why this query can't be const.
  if (GetGameData().TestGradeBonus(34)) c.rankBits |= 8;
  return k >= 0 && k < 32 && ((c.rankBits >> k) & 1);
}

int32_t CConfigData::StepThreeWayValue(int32_t step, bool wrap) {
  const int64_t v = int64_t(c.threeWay) + step;
  c.threeWay = wrap ? int32_t(((v % 3) + 3) % 3) : Clamp(v, 0, 2);
  return c.threeWay;
}

namespace {
// Groups 3 and 4 are crossed: group 4 is volume[2] and group 3 is volume[3]. Unknown groups give
// null, which the callers treat as no change or as volume 0.
int32_t* VolumeField(ConfigBlock& c, int32_t group) {
  switch (group) {
    case 1: return &c.volume[0];
    case 2: return &c.volume[1];
    case 4: return &c.volume[2];
    case 3: return &c.volume[3];
    case 5: return &c.volume[4];
    case 6: return &c.volume6;
    default: return nullptr;
  }
}
}  // namespace

void CConfigData::AddGroupVolume(int32_t group, int32_t v) {
  if (int32_t* f = VolumeField(c, group)) *f = Clamp(int64_t(*f) + v, 0, 100);
}
int32_t CConfigData::GetGroupVolume(int32_t group) const {
  const int32_t* f = VolumeField(const_cast<ConfigBlock&>(c), group);
  return f ? *f : 0;
}
void CConfigData::AddMovieVolume(int32_t v) { c.movieVolume = Clamp(int64_t(c.movieVolume) + v, 0, 100); }

int32_t CConfigData::StepUp(int32_t v, bool force) {
  const int32_t next = (Three(v) + 1) % 3;
  // Without force the wrap from 2 to 0 is refused, because 0 is not greater than 2.
  return force || next > v ? next : v;
}
int32_t CConfigData::StepBack(int32_t v, bool force) {
  // Adding 2 modulo 3 steps back by one; from 0 this gives 2, which is taken only with force.
  const int32_t next = (Three(v) + 2) % 3;
  return force || next < v ? next : v;
}

// Zero when naviA is 0, and the sign turns at x = pi/4. With x = 0 and naviA = 2 the result is
// about 0.144.
float CConfigData::ScaleCameraAngle(float x) const { return (0.7853982f - x) * 0.09162979f * float(Three(c.naviA)); }
float CConfigData::GetCameraSpeed() const { return 250.0f * float(Three(c.naviB)); }

uint32_t CConfigData::GetKeyAssign(int32_t pad, int32_t action) const {
  return pad >= 0 && pad < 4 && action >= 0 && action < 8 ? c.keys[pad][action] : 0;
}
bool CConfigData::SetKeyAssign(int32_t pad, int32_t action, uint32_t button) {
  if (pad < 0 || pad >= 4 || action < 0 || action >= 8) return false;
  c.keys[pad][action] = button;
  return true;
}
void CConfigData::ResetKeyAssign() {
  for (auto& pad : c.keys) std::memcpy(pad, kDefaultKeys, sizeof kDefaultKeys);
}

void CConfigData::SetLanguageOption(int32_t option) {
  c.fontOption = Three(option);
  ApplyFontRow();
}

void CConfigData::SetTextLanguage(int32_t language) {
  const StatusHooks& h = GetStatusHooks();
  // The language has to be set first, since ApplyFontRow reads it back through the hooks to find
  // the base row.
  if (h.setTextLanguage) h.setTextLanguage(language);
  ApplyFontRow();
}

void InitConfigData() {
  RegisterSaveBlock("CUSTOM_DATA", CustomDataCallback, kConfigSize, 128, 0);
  CConfigData* config = CConfigData::Get();
  config->ResetOnLoad();
}
void TermConfigData() {}

bool CustomDataCallback(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t) {
  CConfigData* config = CConfigData::Get();
  switch (op) {
    case 0:
      // Rank 3 loses its unlock here; the rank queries set it again while bonus 34 holds. A
      // selected rank 3 falls back to rank 1 if that one is unlocked.
      config->c.rankBits &= ~8u;
      if (config->c.battleRank == 3) {
        if (GetGameData().TestGradeBonus(34)) config->c.rankBits |= 8;
        if (config->c.rankBits & 2) config->c.battleRank = 1;
      }
      break;
    case 1:
      if (data && size != 0)
        config->Load(static_cast<const uint8_t*>(data), size);
      else
        config->ResetOnLoad();
      // The reset inside Load applied option 0, so the row is applied again for the option that
      // was loaded.
      config->ApplyFontRow();
      break;
    case 2:
      // A smaller buffer receives only the start of the block.
      if (data) std::memcpy(data, &config->c, std::min(size, kConfigSize));
      break;
    default: break;
  }
  return true;
}
