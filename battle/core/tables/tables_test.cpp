// Record layouts of the battle tables, read back from sets the pack writer
// built: strategies, bodies, attack shapes, stages, effects, enemies, artes,
// grades, levels, skills, voice actions and the XTM tables.
#include "battle/core/tables/tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/bytes.h"
#include "battle/core/tables/column_tables.h"
#include "battle/core/tables/record_reads.h"
#include "tools/btl_pack_writer.h"

namespace {

using tools::BtlRec;
using tools::BtlShape;

// Members stay alive while tables point into them.
std::vector<tools::Bytes>& Keep() {
  // The list only grows and lives until the program ends, so a table still bound from one test
  // keeps its bytes while later tests run.
  static std::vector<tools::Bytes> keep;
  return keep;
}
template <class Load>
BTL::BtlLoadReport LoadSets(Load load, std::vector<tools::BtlSet> sets) {
  // The member is stored before loading, so the loader gets a pointer into kept bytes and not into
  // a temporary that would die with this call.
  Keep().push_back(tools::WriteBtlMember(sets));
  return load(Keep().back().data(), Keep().back().size());
}

TEST(BtlTables, StrategiesNumberAt312AndSecondariesAfterTheLastMainRecord) {
  std::vector<BtlRec> mains;
  for (uint32_t id = 1; id <= 3; ++id) {
    // Record 2 is 12 bytes longer than its neighbours, so record 3 and the secondaries are found
    // only if each record's own size is followed, not a fixed stride of 388.
    BtlRec r(id == 2 ? 400 : 388);
    r.U32(4, id).Text(8, "TA" + std::to_string(id)).U32(312, 100 + id).F32(316 + 4 * 6, 1.5f).F32(352 + 4 * 6, -2.0f);
    // Default parameters start at 24 with 36 bytes per kind, nine characters of 4 bytes each. Kind
    // 3 for character 5 therefore sits at 24 + 108 + 16 = 148.
    r.U32(24 + 36 * 3 + 4 * 4, 77);
    mains.push_back(r);
  }
  std::vector<BtlRec> subs;
  // Key 2 owns secondaries 1, 3 and 4, which are not all adjacent. Its match number 1, counted
  // from 0, is thus index 3, and match number 3 does not exist.
  const uint32_t keys[5] = {1, 2, 3, 2, 2};
  for (uint32_t i = 0; i < 5; ++i)
    subs.push_back(BtlRec(36).U32(4, keys[i]).U32(8, 10 + i).Text(12, "SUB" + std::to_string(i)).U32(32, 50 + i));
  ASSERT_TRUE(
      LoadSets(BTL::CKz5BtlFileTA::Load, {{"ALL", tools::WriteBtlSet("Z5BTTA  ", BtlShape::kStrategy, mains, subs)}}));
  using TA = BTL::CKz5BtlFileTA;
  const uint8_t* third = TA::GetRecordByIndex(2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(TA::GetSubRecordByIndex(0), third + 388);
  EXPECT_EQ(TA::GetNoById(2), 102u);
  EXPECT_EQ(TA::GetNoByName("TA3"), 103u);
  EXPECT_EQ(TA::GetNoById(9), 0xFFFFFFFFu);
  EXPECT_EQ(TA::CountSubRecords(2), 3u);
  EXPECT_EQ(TA::GetSubRecordByKey(2, 1), TA::GetSubRecordByIndex(3));
  EXPECT_EQ(TA::GetSubRecordByKey(2, 3), nullptr);
  EXPECT_EQ(TA::FindSubRecord(2, 14), TA::GetSubRecordByIndex(4));
  EXPECT_EQ(TA::GetSubNo(3, 12), 52u);
  EXPECT_EQ(TA::GetSubNoByName("SUB1"), 51u);
  EXPECT_EQ(TA::GetSubNoByName("SUB"), 0xFFFFFFFFu);
  EXPECT_EQ(TA::DefaultParam(TA::GetRecordById(1), 3, 5), 77);
  float x = 0, y = 0;
  ASSERT_TRUE(TA::FormationPoint(TA::GetRecordById(3), 7, &x, &y));
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, -2.0f);
  EXPECT_FALSE(TA::FormationPoint(TA::GetRecordById(3), 10, &x, &y));
}

TEST(BtlTables, BodySpheresStartAfterTheLastPoint) {
  // The middle point is 28 bytes long, so the spheres start 24 + 28 + 24 = 76 bytes from the first
  // point.
  std::vector<BtlRec> points = {BtlRec(24).U32(4, 0), BtlRec(28).U32(4, 1), BtlRec(24).U32(4, 2)};
  std::vector<BtlRec> spheres = {BtlRec(40).U32(4, 4).F32(24, 30.0f).U32(28, 1), BtlRec(40).U32(4, 1)};
  ASSERT_TRUE(LoadSets(BTL::CKz5BtlFileMO::Load,
                       {{"BOK", tools::WriteBtlSet("Z5BTMO  ", BtlShape::kBodies, points, spheres)}}));
  BTL::CKz5BtlFileMO mo;
  mo.Bind(BTL::CKz5BtlFileMO::FindSet("BOK"));
  ASSERT_EQ(mo.Count(), 3u);
  EXPECT_EQ(mo.FirstSubRecord(), mo.FirstRecord() + 76);
  EXPECT_EQ(mo.SubCount(), 2u);
  EXPECT_EQ(BTL::BtlF32(mo.SubRecordById(4), 24), 30.0f);
  EXPECT_EQ(mo.SubRecordById(2), nullptr);
  // Spheres without a point are refused.
  const BTL::BtlLoadReport report =
      LoadSets(BTL::CKz5BtlFileMO::Load, {{"BAD", tools::WriteBtlSet("Z5BTMO  ", BtlShape::kBodies, {}, spheres)}});
  ASSERT_EQ(report.refused.size(), 1u);
  EXPECT_EQ(BTL::CKz5BtlFileMO::FindSet("BAD"), nullptr);
}

TEST(BtlTables, AttackSetsByMotionAndTheirWindows) {
  // The window count is at 44 and windows of 12 bytes start at 48, with first and last frame in
  // their first two words. The second window here, 10 to 12, changes nothing, because the (0, 0)
  // one already makes the shape active at every frame.
  BtlRec shape(48 + 24);
  shape.U32(44, 2).F32(48, 0).F32(52, 0).F32(60, 10).F32(64, 12);
  BtlRec windowed(48 + 12);
  windowed.U32(44, 1).F32(48, 10).F32(52, 12);
  const tools::Bytes set = tools::WriteBtlSet("Z5BTAT  ", BtlShape::kPlain, {shape, windowed});
  ASSERT_TRUE(LoadSets(BTL::CKz5BtlFileAT::Load, {{"BOK_B007", set}, {"BOK_B07", set}, {"ZAK_B07", set}}));
  EXPECT_EQ(BTL::FindMotionAttackSet("BOK", 7), BTL::CKz5BtlFileAT::FindSet("BOK_B007"));
  EXPECT_EQ(BTL::FindMotionAttackSet("ZAK", 7), BTL::CKz5BtlFileAT::FindSet("ZAK_B07"));
  EXPECT_EQ(BTL::FindMotionAttackSet("ZAK", 8), nullptr);
  BTL::CKz5BtlFileAT at;
  at.Bind(BTL::FindMotionAttackSet("BOK", 7));
  // Both window ends count as inside: 10 and 12 are active, 9.9 and 12.5 are not.
  struct {
    float frame;
    bool always, windowed;
  } cases[] = {{0, true, false}, {9.9f, true, false},  {10, true, true},  {11, true, true},
               {12, true, true}, {12.5f, true, false}, {500, true, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(BTL::IsAttackShapeActive(at.RecordByIndex(0), c.frame), c.always) << c.frame;
    EXPECT_EQ(BTL::IsAttackShapeActive(at.RecordByIndex(1), c.frame), c.windowed) << c.frame;
  }
}

TEST(BtlTables, ParameterRecordsByBattleName) {
  BtlRec first(380), second(380);
  first.U32(4, 1).F32(16, 3.5f);
  second.U32(4, 2);
  for (BtlRec* r : {&first, &second})
    for (uint32_t t : {8u, 132u, 140u, 148u, 156u, 196u, 204u}) r->Text(t, "");
  ASSERT_TRUE(
      LoadSets(BTL::CKz5BtlFileBS::Load, {{"BOK", tools::WriteBtlSet("Z5BTBS  ", BtlShape::kStrings, {first, second})},
                                          {"EMPTY", tools::WriteBtlSet("Z5BTBS  ", BtlShape::kStrings, {})}}));
  const uint8_t* r = BTL::LookupParamRecord("BOK");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(BTL::BtlF32(r, 16), 3.5f);
  EXPECT_EQ(BTL::LookupParamRecord("ZAK"), nullptr);
  EXPECT_EQ(BTL::LookupParamRecord("EMPTY"), nullptr);
  EXPECT_EQ(BTL::LookupParamRecord(nullptr), nullptr);
}

TEST(BtlTables, TrailWindowStrength) {
  // Window 1..5, full from 2 to 3, emission stop at 4.
  uint8_t entry[28] = {};
  // From offset 4 the floats are start, full from, full until, end and stop; the leading 7 plays
  // no part in the strength. With these values t = 1.5 gives (1.5 - 1) / (2 - 1) = 0.5 and t = 4.5
  // gives (5 - 4.5) / (5 - 3) = 0.25.
  const float fields[6] = {7.0f, 1.0f, 2.0f, 3.0f, 5.0f, 4.0f};
  std::memcpy(entry, fields, sizeof fields);
  struct {
    float t, strength;
    bool emitting;
  } cases[] = {{0.5f, 0.0f, false}, {1.0f, 0.0f, true}, {1.5f, 0.5f, true},   {2.5f, 1.0f, true},
               {3.0f, 1.0f, true},  {4.0f, 0.5f, true}, {4.5f, 0.25f, false}, {5.5f, 0.0f, false}};
  for (const auto& c : cases) {
    // Starting from the opposite value makes the check fail if the call leaves the flag unwritten.
    bool emitting = !c.emitting;
    EXPECT_FLOAT_EQ(BTL::TrailStrength(entry, c.t, &emitting), c.strength) << c.t;
    EXPECT_EQ(emitting, c.emitting) << c.t;
  }
}

TEST(BtlTables, StagePathsAndMissingEffects) {
  BTL::CKz5BtlFileBG::DestroyInstance();
  char buffer[64];
  // Before any load: nothing, no crash.
  EXPECT_EQ(BTL::CKz5BtlFileBG::GetInstance()->MakeStagePath(buffer, sizeof buffer, 1), nullptr);
  ASSERT_TRUE(LoadSets(BTL::CKz5BtlFileBG::Load,
                       {{"ALL", tools::WriteBgSet({{1000000, "demo01", ""}, {1000001, "demo02", "eff_rain"}})}}));
  const BTL::CKz5BtlFileBG* bg = BTL::CKz5BtlFileBG::GetInstance();
  EXPECT_STREQ(bg->MakeStagePath(buffer, sizeof buffer, 1000000), "map/ebgdemo01.dat");
  EXPECT_STREQ(bg->MakeStageFileName(buffer, sizeof buffer, 1000000), "ebgdemo01.dat");
  EXPECT_EQ(bg->GetEffectName(1000000), nullptr);
  EXPECT_EQ(bg->MakeEffectFileName(buffer, sizeof buffer, 1000000), nullptr);
  EXPECT_EQ(bg->MakeEffectPath(buffer, sizeof buffer, 1000000), nullptr);
  EXPECT_STREQ(bg->MakeEffectPath(buffer, sizeof buffer, 1000001), "effect/eff_rain.dat");
  EXPECT_EQ(bg->MakeStagePath(buffer, sizeof buffer, 5), nullptr);
  // The path needs 17 characters and its terminator; with 10 bytes the call returns null instead
  // of a cut-off path.
  EXPECT_EQ(bg->MakeStagePath(buffer, 10, 1000000), nullptr) << "a name that does not fit";
  // A row count past the entry leaves the table unbound.
  tools::Bytes bad = tools::WriteBgSet({{1, "a", ""}});
  bad[12] = 9;
  EXPECT_EQ(LoadSets(BTL::CKz5BtlFileBG::Load, {{"ALL", bad}}).refused.size(), 1u);
  EXPECT_FALSE(BTL::CKz5BtlFileBG::GetInstance()->HasRow(1));
}

TEST(BtlTables, EffectRowsByNumberInEitherColumnOrder) {
  std::vector<tools::EfRow> rows;
  for (uint32_t n = 1; n <= 40; ++n) {
    tools::EfRow r;
    r.number = n;
    r.name = "ef" + std::to_string(n);
    r.resident = n == 3 ? 1 : 0;
    r.flag2 = 2;
    r.base = {9, 8, 7};
    // Each pattern is three floats, 12 bytes, so pattern 2 lies 24 bytes after pattern 0 and its
    // third value is 5.
    r.patterns = {{1, 1, 1}, {2, 2, 2}, {3, 4, 5}};
    r.speed = 0.5f * float(n);
    rows.push_back(r);
  }
  for (bool reversed : {false, true}) {
    ASSERT_TRUE(LoadSets(BTL::CKz5BtlFileEF::Load, {{"ALL", tools::WriteEfSet(rows, 4, reversed)}}));
    const BTL::CKz5BtlFileEF* ef = BTL::CKz5BtlFileEF::GetInstance();
    EXPECT_EQ(ef->GetCount(), 40);
    EXPECT_EQ(ef->GetRowTotal(), 40u);
    EXPECT_FALSE(ef->HasRow(0));
    EXPECT_TRUE(ef->HasRow(40));
    EXPECT_FALSE(ef->HasRow(41));
    EXPECT_STREQ(ef->GetName(12), "ef12");
    char buffer[32];
    EXPECT_STREQ(ef->MakeFilePath(buffer, sizeof buffer, 12), "effect/ef12.dat");
    EXPECT_TRUE(ef->IsResident(3));
    EXPECT_FALSE(ef->IsResident(4));
    EXPECT_FALSE(ef->GetFlag2(3)) << "a flag of 2 reads false";
    EXPECT_EQ(ef->GetSpeedRate(4), 2.0f);
    // Index -1 stands for the base vector and returns the same pointer; indexes from 0 select
    // patterns.
    EXPECT_EQ(ef->GetVectorList(5, -1), ef->GetBaseVector(5));
    EXPECT_EQ(ef->GetBaseVector(5)[0], 9.0f);
    const float* list = ef->GetVectorList(5, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(ef->GetVectorList(5, 2)), reinterpret_cast<const uint8_t*>(list) + 24);
    EXPECT_EQ(ef->GetVectorList(5, 2)[2], 5.0f);
    EXPECT_EQ(ef->GetVectorList(5, 100), nullptr) << "past the row";
    EXPECT_EQ(ef->GetName(0), nullptr);
    EXPECT_EQ(ef->GetFloat1(99), 0.0f);
  }
  // A float column off its 4-byte alignment refuses the table: its values
  // are handed out as float pointers.
  tools::Bytes odd = tools::WriteEfSet(rows);
  base::StoreU32LE(&odd[56], base::LoadU32LE(&odd[56]) + 1);
  const BTL::BtlLoadReport oddReport = LoadSets(BTL::CKz5BtlFileEF::Load, {{"ALL", odd}});
  ASSERT_EQ(oddReport.refused.size(), 1u);
  EXPECT_NE(oddReport.refused[0].what.find("aligned"), std::string::npos) << oddReport.refused[0].what;
  // Effect number 65536 refuses the table instead of sizing its rows by it.
  rows[0].number = 65536;
  EXPECT_EQ(LoadSets(BTL::CKz5BtlFileEF::Load, {{"ALL", tools::WriteEfSet(rows)}}).refused.size(), 1u);
  // A refused load leaves no table bound, yet the instance can still be asked: its count is -1,
  // and the 40 rows of the earlier good loads are not kept.
  EXPECT_EQ(BTL::CKz5BtlFileEF::GetInstance()->GetCount(), -1);
}

// The number at 4 is id + 1000 and the id itself is at 28, so a lookup that mixes up the two words
// cannot pass by chance. Name lookup finds the text at 32, hence SYM7 gives 1007.
BtlRec Enemy(uint32_t id, uint32_t hp, uint32_t param) {
  BtlRec r(328);
  r.U32(4, id + 1000)
      .Text(12, "E" + std::to_string(id))
      .Text(20, "MOT")
      .U32(28, id)
      .Text(32, "SYM" + std::to_string(id));
  r.Text(232, "SCR").Text(248, "").U32(40, 12).U32(44, hp).U32(48, 100).U32(52, param).I32(116, -50);
  return r;
}

TEST(BtlTables, EnemiesScaledByRankRates) {
  ASSERT_TRUE(LoadSets(BTL::CKz5BtlFileEMST::Load,
                       {{"ALL", tools::WriteBtlSet("Z5BTEMST", BtlShape::kStrings, {Enemy(7, 1000, 9000)})}}));
  const uint8_t* e = BTL::CKz5BtlFileEMST::GetRecordById(7);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(BTL::BtlText(e, 12), "E7");
  EXPECT_EQ(BTL::CKz5BtlFileEMST::GetNoByName("SYM7"), 1007u);
  // Rates are percentages, with entry 0 for HP: 1000 at 70 gives 700 and at 500 gives 5000. Level
  // and element values keep their stored numbers.
  const int32_t rank0[9] = {70, 70, 70, 70, 70, 70, 70, 70, 70};
  const int32_t rank2[9] = {250, 100, 120, 100, 120, 100, 100, 100, 100};
  const int32_t rank3[9] = {500, 100, 350, 250, 300, 250, 100, 100, 100};
  EXPECT_EQ(BTL::ScaleEnemyRecord(e, rank0).maxHp, 700u);
  EXPECT_EQ(BTL::ScaleEnemyRecord(e, rank3).maxHp, 5000u);
  EXPECT_EQ(BTL::ScaleEnemyRecord(e, rank3).level, 12u);
  EXPECT_EQ(BTL::ScaleEnemyRecord(e, rank3).elements[0], -50);
  // Entry 2 scales the first parameter: 9000 x 250 / 100 = 22500. The scaled record keeps that,
  // while the book value stops at 9999.
  const int32_t at250[9] = {100, 100, 250, 100, 100, 100, 100, 100, 100};
  EXPECT_EQ(BTL::ScaleEnemyRecord(e, at250).params[0], 22500u);
  EXPECT_EQ(BTL::MonsterBookValue(e, 2, at250), 9999u);
  EXPECT_EQ(BTL::MonsterBookValue(e, 0, rank2), 2500u) << "HP is not capped";
}

TEST(BtlTables, GroupStartsAndEncounterDraws) {
  BtlRec group(220);
  group.U32(12, 4).Text(16, "G4");
  for (int s = 0; s < 8; ++s) group.I32(24 + 4 * s, -1);
  // Slot 0 is at (0.6, 0.8), distance 1 from the centre, and comes back as (0.54, 0.72), pulled in
  // to distance 0.9. Slot 3 at distance 0.3 is not pulled in and only scales with the radius: 0.3
  // x 1100 = 330.
  group.I32(24, 7).F32(88, 0.6f).F32(120, 0.8f).I32(24 + 12, 7).F32(88 + 12, 0.3f).F32(120 + 12, 0.0f);
  ASSERT_TRUE(
      LoadSets(BTL::CKz5BtlFileEMGP::Load, {{"ALL", tools::WriteBtlSet("Z5BTEMGP", BtlShape::kStrings, {group})}}));
  float p[3];
  ASSERT_TRUE(BTL::EnemyGroupStart(BTL::CKz5BtlFileEMGP::GetRecordById(4), 0, 1.0f, p));
  EXPECT_NEAR(p[0], 0.54f, 1e-6);
  EXPECT_EQ(p[1], 0.0f);
  EXPECT_NEAR(p[2], 0.72f, 1e-6);
  ASSERT_TRUE(BTL::EnemyGroupStart(BTL::CKz5BtlFileEMGP::GetRecordById(4), 3, 1100.0f, p));
  EXPECT_NEAR(p[0], 330.0f, 1e-3);
  EXPECT_FALSE(BTL::EnemyGroupStart(BTL::CKz5BtlFileEMGP::GetRecordById(4), 1, 1.0f, p));

  BtlRec ten(64), short3(64);
  ten.U32(12, 1).Text(16, "TEN");
  short3.U32(12, 2).Text(16, "THREE");
  for (int i = 0; i < 10; ++i) {
    ten.I32(24 + 4 * i, 100 + i);
    short3.I32(24 + 4 * i, i < 3 ? 200 + i : -1);
  }
  ASSERT_TRUE(LoadSets(BTL::CKz5BtlFileEMEG::Load,
                       {{"ALL", tools::WriteBtlSet("Z5BTEMEG", BtlShape::kStrings, {ten, short3})}}));
  int32_t groups[10];
  EXPECT_EQ(BTL::EncounterCandidates(BTL::CKz5BtlFileEMEG::GetRecordById(1), groups), 10);
  // The draw number wraps over the candidates present: 19 mod 10 = 9 gives 109, and 4 mod 3 = 1
  // gives 201, so the -1 entries of the short record are not drawn.
  EXPECT_EQ(BTL::DrawEncounterGroup(BTL::CKz5BtlFileEMEG::GetRecordById(1), 19), 109);
  EXPECT_EQ(BTL::DrawEncounterGroup(BTL::CKz5BtlFileEMEG::GetRecordById(2), 4), 201);
  EXPECT_EQ(BTL::DrawEncounterGroup(nullptr, 4), -1);
}

TEST(BtlTables, ArteParametersByTheirInterleavedWords) {
  BtlRec arte(392 + 8);
  arte.U32(8, 55).Text(12, "ARTE").Text(20, "ARTE_SCR").U32(388, 2).U32(392, 1).U32(396, 527);
  // Each word holds 1000 plus its own index, so a returned value tells which word was read. The
  // fill ends at byte 387, just before the count at 388.
  for (uint32_t w = 9; w <= 96; ++w) arte.U32(4 * w, 1000 + w);
  arte.F32(4 * 11, 1.5f);
  ASSERT_TRUE(
      LoadSets(BTL::CKz5BtlFileMA::Load, {{"ALL", tools::WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, {arte})}}));
  float f = 1.5f;
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  // Parameter 4 reads word 11, a float. The integer call returns its bit pattern unconverted,
  // while the float call returns 1.5.
  EXPECT_EQ(uint32_t(BTL::GetMagicArtsParam(55, 4)), bits);
  EXPECT_EQ(BTL::GetMagicArtsParamF(55, 4), 1.5f);
  // From 38 to 43 the parameters alternate between two runs of words, 64 to 66 and 82 to 84, so no
  // single offset covers the range. Word 0 in this list marks numbers without a word, which read
  // 0.
  struct {
    int32_t param, word;
  } cases[] = {{2, 9},   {3, 10},  {12, 19}, {16, 23}, {17, 42}, {18, 43}, {19, 45}, {22, 48},
               {34, 60}, {35, 61}, {38, 64}, {39, 82}, {40, 65}, {41, 83}, {42, 66}, {43, 84},
               {44, 81}, {45, 85}, {46, 86}, {53, 93}, {1, 0},   {0, 0},   {54, 0},  {-3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(BTL::GetMagicArtsParam(55, c.param), c.word ? int32_t(1000 + c.word) : 0) << c.param;
  EXPECT_EQ(BTL::GetMagicArtsParamF(55, 40), 1065.0f);
  EXPECT_EQ(BTL::GetMagicArtsParam(56, 2), 0) << "no such arte";
  EXPECT_STREQ(BTL::BtlText(BTL::CKz5BtlFileMA::FindRecordByName("ARTE"), 20), "ARTE_SCR");
}

TEST(BtlTables, GradeAwardLines) {
  char line[16];
  // The amount is a count times a unit value; the sign is printed apart from the magnitude, with a
  // space between. A zero total gives no line and returns false.
  ASSERT_TRUE(BTL::FormatGradeAward(3 * 0.5f, line, sizeof line));
  EXPECT_STREQ(line, "+ 1.50");
  ASSERT_TRUE(BTL::FormatGradeAward(2 * -1.25f, line, sizeof line));
  EXPECT_STREQ(line, "- 2.50");
  EXPECT_FALSE(BTL::FormatGradeAward(0.0f, line, sizeof line));
  BtlRec award(28);
  award.U32(8, 3).Text(12, "AWARD").U32(20, 700).F32(24, 0.5f);
  ASSERT_TRUE(
      LoadSets(BTL::CKz5BtlFileBTGR::Load, {{"ALL", tools::WriteBtlSet("Z5BTBTGR", BtlShape::kStrings, {award})}}));
  EXPECT_EQ(BTL::BtlF32(BTL::CKz5BtlFileBTGR::GetRecordByIndex(0), 24), 0.5f);
}

TEST(BtlTables, LevelTableFields) {
  BtlRec lv(16180);
  // Rows of 108 bytes start at 8, nine of them, so row 9 column 26 is at 976 and growth starts at
  // 980. A growth run has 200 floats indexed by level - 1: level 199 of run 3 is entry 198.
  lv.U32(4, 0).F32(8, 300.0f).F32(8 + 108 * 8 + 4 * 26, 3.0f).F32(980 + 800 * 2 + 4 * 198, 1.75f);
  // Experience is indexed by the level itself, entry 199 for level 199, whereas the pools after it
  // use level - 1, entry 199 for level 200. Nine pools of 800 bytes from 8980 end at 16180, the
  // record size.
  lv.U32(8180 + 4 * 199, 999999).U32(8980 + 800 * 8 + 4 * 199, 640);
  ASSERT_TRUE(LoadSets(BTL::CKz5BtlFileLV::Load, {{"ALL", tools::WriteBtlSet("Z5BTLV  ", BtlShape::kPlain, {lv})}}));
  const uint8_t* r = BTL::CKz5BtlFileLV::GetFirstRecord();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r, BTL::CKz5BtlFileLV::FindSet("ALL") + 12);
  EXPECT_EQ(BTL::LevelRowValue(r, 1, 0), 300.0f);
  EXPECT_EQ(BTL::LevelRowValue(r, 9, 26), 3.0f);
  EXPECT_EQ(BTL::LevelGrowth(r, 3, 199), 1.75f);
  EXPECT_EQ(BTL::LevelExperience(r, 199), 999999u);
  EXPECT_EQ(BTL::LevelPoolValue(r, 9, 200), 640u);
  EXPECT_EQ(BTL::LevelPoolValue(r, 9, 201), 0u);
  EXPECT_EQ(BTL::LevelRowValue(r, 10, 0), 0.0f);
  // A record too short for the table is refused.
  EXPECT_EQ(
      LoadSets(BTL::CKz5BtlFileLV::Load, {{"ALL", tools::WriteBtlSet("Z5BTLV  ", BtlShape::kPlain, {BtlRec(16176)})}})
          .refused.size(),
      1u);
  EXPECT_EQ(BTL::CKz5BtlFileLV::GetFirstRecord(), nullptr);
}

TEST(BtlTables, SkillParameterTypes) {
  BtlRec skill(68);
  // A type reads the word at 20 + 4 x type: type 2 at 28, type 10 at 60.
  skill.U32(8, 9).Text(12, "SKILL").U32(28, 28).U32(32, 0x1FF).U32(36, 4).U32(40, 300).F32(52, 12.5f).F32(60, -3.75f);
  ASSERT_TRUE(
      LoadSets(BTL::CKz5BtlFileSK::Load, {{"ALL", tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, {skill})}}));
  // Types 8 and 10 are floats that the integer call cuts toward zero, 12.5 to 12 and -3.75 to -3;
  // types 2 to 5 are integers that the float call converts. Types 1 and 11 lie just outside and
  // read 0.
  struct {
    int32_t type, i;
    float f;
  } cases[] = {{2, 28, 28.0f}, {3, 0x1FF, 511.0f}, {4, 4, 4.0f}, {5, 300, 300.0f},
               {8, 12, 12.5f}, {10, -3, -3.75f},   {1, 0, 0.0f}, {11, 0, 0.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(BTL::GetSkillParam(9, c.type), c.i) << c.type;
    EXPECT_EQ(BTL::GetSkillParamF(9, c.type), c.f) << c.type;
  }
}

TEST(BtlTables, XtmMapsAreasAndTreasures) {
  BtlRec map(24 + 40 * 4 * 3);
  map.U32(8, 1).I32(12, 4).I32(16, 3);
  // Cells of ten 4-byte values run row by row: column 1 of row 2 is cell 2 x 4 + 1 = 9, at 24 + 40
  // x 9 = 384. Type 11 is nine words after type 2.
  map.I32(384, 42).F32(384 + 4 * 9, 2.5f);  // cell (1, 2): types 2 and 11
  ASSERT_TRUE(
      LoadSets(BTL::CKz5BtlFileXTMM::Load, {{"MAP_A", tools::WriteBtlSet("Z5BTXTMM", BtlShape::kPlain, {map})}}));
  BtlRec area(24 + 16);
  area.U32(8, 1).Text(12, "AREA").U32(20, 2).Text(24, "MAP_A").Text(32, "MAP_B");
  ASSERT_TRUE(
      LoadSets(BTL::CKz5BtlFileXTMA::Load, {{"ALL", tools::WriteBtlSet("Z5BTXTMA", BtlShape::kStrings, {area})}}));
  EXPECT_EQ(BTL::GetXtmAreaCount(), 1);
  EXPECT_EQ(BTL::GetXtmMapCount(0), 2);
  EXPECT_STREQ(BTL::GetXtmMapName(0, 0), "MAP_A");
  EXPECT_EQ(BTL::GetXtmMapName(0, 2), nullptr);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(BTL::GetXtmMapSize("MAP_A", &w, &h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(BTL::GetXtmMapValue("MAP_A", 1, 2, 2), 42);
  EXPECT_EQ(BTL::GetXtmMapValueF("MAP_A", 1, 2, 11), 2.5f);
  // The first two cases sit one past the width and height, the last two one below and one above
  // the valid types.
  struct {
    int32_t column, row, type;
  } outside[] = {{4, 0, 2}, {0, 3, 2}, {-1, 0, 2}, {1, 2, 1}, {1, 2, 12}};
  for (const auto& c : outside) EXPECT_EQ(BTL::GetXtmMapValue("MAP_A", c.column, c.row, c.type), 0) << c.column;
  EXPECT_EQ(BTL::GetXtmMapValue("MAP_B", 0, 0, 2), 0);

  BtlRec treasure(164);
  // Types count nine fields, A to I, per group from 2 on: type = 2 + 9 x group + field. Type 30 is
  // 2 + 27 + 1, field B of group 3. A and B advance 4 bytes per group, E and I 12 bytes, so
  // storage order does not follow type order.
  treasure.U32(8, 5).Text(12, "T").I32(20 + 4, 7).F32(36 + 4 * 3, 2.75f).I32(116 + 12 * 2, -9).I32(124 + 12 * 3, 11);
  ASSERT_TRUE(
      LoadSets(BTL::CKz5BtlFileXTMT::Load, {{"ALL", tools::WriteBtlSet("Z5BTXTMT", BtlShape::kStrings, {treasure})}}));
  EXPECT_EQ(BTL::GetXtmTreasureValue(5, 11), 7);  // A of group 1
  EXPECT_EQ(BTL::GetXtmTreasureValue(5, 30), 2);  // B of group 3, truncated
  EXPECT_EQ(BTL::GetXtmTreasureValueF(5, 30), 2.75f);
  EXPECT_EQ(BTL::GetXtmTreasureValueF(5, 24), -9.0f);  // E of group 2
  EXPECT_EQ(BTL::GetXtmTreasureValue(5, 37), 11);      // I of group 3
  EXPECT_EQ(BTL::GetXtmTreasureValue(5, 38), 0);
  EXPECT_EQ(BTL::GetXtmTreasureValue(5, 1), 0);
}

TEST(BtlTables, VoiceActionCommandsHaveTheirTextsFixedUp) {
  BtlRec entry(60 + 152 * 2);
  // The command count is at 56 and commands of 152 bytes start at 60. Within one, nine texts lie 8
  // bytes apart from 28, and one more is at 124.
  entry.U32(8, 3).Text(12, "WIN").U32(56, 2).Text(60 + 28, "BOK").Text(60 + 124, "VOICE_A");
  entry.Text(60 + 152 + 28 + 8 * 8, "ZAK").Text(60 + 152 + 124, "");
  for (uint32_t c = 0; c < 2; ++c)
    for (uint32_t k = 0; k < 9; ++k)
      if (!(c == 0 && k == 0) && !(c == 1 && k == 8)) entry.Text(60 + 152 * c + 28 + 8 * k, "");
  entry.Text(60 + 152 + 124, "");
  ASSERT_TRUE(
      LoadSets(BTL::CKz5BtlFileVA::Load, {{"END", tools::WriteBtlSet("Z5BTVA  ", BtlShape::kStrings, {entry})}}));
  BTL::CKz5BtlFileVA va;
  va.Bind(BTL::CKz5BtlFileVA::FindSet("END"));
  const uint8_t* r = va.RecordById(3);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(BTL::BtlText(r, 60 + 28), "BOK");
  EXPECT_STREQ(BTL::BtlText(r, 60 + 124), "VOICE_A");
  EXPECT_STREQ(BTL::BtlText(r, 60 + 152 + 28 + 64), "ZAK");
  EXPECT_STREQ(BTL::BtlText(r, 60 + 152 + 124), "");
  // A command count past the record refuses the set.
  entry.U32(56, 3);
  EXPECT_EQ(LoadSets(BTL::CKz5BtlFileVA::Load, {{"END", tools::WriteBtlSet("Z5BTVA  ", BtlShape::kStrings, {entry})}})
                .refused.size(),
            1u);
}

TEST(BtlTables, ScriptArchiveFindsEntriesByName) {
  tools::Bytes image = {1, 2, 3, 4, 5};
  Keep().push_back(tools::WriteBtlArchive({{"AI_BOK", image}, {"AI_COMMON", {9, 9}}}));
  ASSERT_TRUE(BTL::LoadBtlScriptArchive(Keep().back().data(), Keep().back().size()));
  const base::ByteView found = BTL::FindBtlScript("AI_BOK");
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(found.data()[4], 5);
  EXPECT_TRUE(BTL::FindBtlScript("ai_bok").empty());
  EXPECT_TRUE(BTL::FindBtlScript(nullptr).empty());
  tools::Bytes junk = {'F', 'P', 'S', '4', 0, 0};
  Keep().push_back(junk);
  // Six bytes are refused despite their leading tag. AI_BOK then no longer resolves, so a refused
  // archive also unloads the earlier one.
  EXPECT_EQ(BTL::LoadBtlScriptArchive(Keep().back().data(), Keep().back().size()).refused.size(), 1u);
  EXPECT_TRUE(BTL::FindBtlScript("AI_BOK").empty());
}

}  // namespace
