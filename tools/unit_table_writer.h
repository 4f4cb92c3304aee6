// Writers of the battle tables' records a unit takes at setup: EMST enemy
// records with their status fields and the BS unit parameter records
// (speeds, frictions, recovery gauge, voice set ranges, the model match and
// the enemy skill list), as sets for the data-pack writer.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct UnitEnemyRow {
  uint32_t id = 0;
  uint32_t nameText = 0;
  std::string battleName = "EM";
  uint32_t level = 1, maxHp = 100, maxTp = 10;
  std::array<uint32_t, 6> params = {};
  uint32_t rate = 0;
  std::array<float, 3> gauges = {}, floats = {};
  std::array<int32_t, 7> elements = {};
  uint32_t bossWord = 1;  // +240: 0 marks a boss
};
Bytes WriteUnitEnemySet(const std::vector<UnitEnemyRow>& rows);

struct UnitParamRow {
  std::string aiName = "AI";
  uint32_t downMode = 1;
  float recoveryMax = 0.0f, recoveryRate = 0.0f, gravity = 0.0f, friction0 = 0.0f;
  uint32_t baseStat = 0;
  std::array<std::string, 4> voiceNames = {};
  std::array<uint32_t, 4> voiceLow = {}, voiceHigh = {};
  std::string matchVoice, matchModel;
  std::vector<uint32_t> skills;  // at most 32; a 0 ends the list
  std::array<float, 3> speeds = {}, frictions = {};
  float turnFrames = 0.0f;  // frames per half turn (+44)
  uint32_t fixed = 0;       // non-zero: the unit neither moves nor turns (+96)
  // Walking (+16), running (+20), walking-back (+24) and jump (+36) speeds,
  // the landing delay in frames (+52).
  float walkSpeed = 0.0f, runSpeed = 0.0f, walkBackSpeed = 0.0f, jumpSpeed = 0.0f;
  uint32_t landingDelay = 0;
  // The look-at word (+108); the footstep effect (+116; 0 the ordinary
  // footstep, -1 none) and its variation (+120).
  uint32_t lookAt = 0;
  int32_t footstepEffect = 0, footstepVariation = 0;
};
// One BS set holding the record.
Bytes WriteUnitParamSet(const UnitParamRow& row);

}  // namespace tools
