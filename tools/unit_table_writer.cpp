// EMST enemy records and BS unit parameter records.
#include "tools/unit_table_writer.h"

#include "tools/btl_pack_writer.h"

namespace tools {

Bytes WriteUnitEnemySet(const std::vector<UnitEnemyRow>& rows) {
  std::vector<BtlRec> records;
  for (const UnitEnemyRow& r : rows) {
    BtlRec rec(328);
    // The number is not padded, so id 7 gives "EM7"; both the id and this name are stored twice in
    // the record.
    const std::string name = "EM" + std::to_string(r.id);
    rec.U32(4, r.id).U32(8, r.nameText).Text(12, r.battleName).Text(20, name).U32(28, r.id).Text(32, name);
    rec.U32(40, r.level).U32(44, r.maxHp).U32(48, r.maxTp);
    for (uint32_t i = 0; i < 6; ++i) rec.U32(52 + 4 * i, r.params[i]);
    rec.U32(76, r.rate);
    // One loop fills two neighbouring arrays: gauges at 80, 84 and 88, floats at 92, 96 and 100.
    for (uint32_t i = 0; i < 3; ++i) rec.F32(80 + 4 * i, r.gauges[i]).F32(92 + 4 * i, r.floats[i]);
    for (uint32_t i = 0; i < 7; ++i) rec.I32(116 + 4 * i, r.elements[i]);
    rec.Text(232, "").U32(240, r.bossWord).Text(248, "");
    records.push_back(rec);
  }
  return WriteBtlSet("Z5BTEMST", BtlShape::kStrings, records);
}

Bytes WriteUnitParamSet(const UnitParamRow& r) {
  BtlRec rec(380);
  rec.Text(8, r.aiName).U32(68, r.downMode).F32(72, r.recoveryMax).F32(76, r.recoveryRate);
  rec.F32(84, r.gravity).F32(88, r.friction0).U32(100, r.baseStat).F32(44, r.turnFrames).U32(96, r.fixed);
  for (uint32_t i = 0; i < 4; ++i) {
    // Names lie 8 bytes apart, the low and high words 4 bytes apart, each in its own block. For i
    // = 2 the three offsets are 148, 172 and 188.
    rec.Text(132 + 8 * i, r.voiceNames[i]).U32(164 + 4 * i, r.voiceLow[i]).U32(180 + 4 * i, r.voiceHigh[i]);
  }
  rec.Text(196, r.matchVoice).Text(204, r.matchModel);
  rec.F32(16, r.walkSpeed).F32(20, r.runSpeed).F32(24, r.walkBackSpeed).F32(36, r.jumpSpeed).U32(52, r.landingDelay);
  rec.U32(108, r.lookAt).U32(116, uint32_t(r.footstepEffect)).U32(120, uint32_t(r.footstepVariation));
  // The limit protects the next fields: the 32nd skill lies at 352, and a 33rd would land on
  // speeds[0] at 356. Skills beyond the limit are dropped.
  for (uint32_t i = 0; i < r.skills.size() && i < 32; ++i) rec.U32(228 + 4 * i, r.skills[i]);
  for (uint32_t i = 0; i < 3; ++i) rec.F32(356 + 4 * i, r.speeds[i]).F32(368 + 4 * i, r.frictions[i]);
  return WriteBtlSet("Z5BTBS  ", BtlShape::kStrings, {rec});
}

}  // namespace tools
