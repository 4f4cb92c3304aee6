// The menu facade's hot reads: the about 40 calls one character status
// panel makes each frame (ns per panel), the arts index-to-id conversion by
// its linear search over a 1,000-record table (worst case: the last id), and
// the plain text of a 1 KB text with name tags and colour codes (µs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/core/tables/tables.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "menu/facade/menu_if.h"
#include "tools/btl_pack_writer.h"

namespace {

void SetUpParty() {
  // The static initialiser runs once per process, so repeated calls of the benchmark neither reset
  // the game data nor add the four members again.
  static const bool ready = [] {
    GameDataReset();
    for (int32_t id : {1, 2, 3, 4}) GetGameData().PartyIn(id);
    return true;
  }();
  (void)ready;
}

void BM_StatusPanelReads(benchmark::State& state) {
  SetUpParty();
  for (auto _ : state) {
    // The total means nothing in itself; it takes in every result so that no read can be dropped
    // as unused.
    int64_t sum = 0;
    for (int32_t p = 0; p < 4; ++p) {
      sum += MenuIF::GetMemberHp(p) + MenuIF::GetMemberMaxHp(p) + MenuIF::GetMemberTp(p) + MenuIF::GetMemberMaxTp(p);
      sum += MenuIF::GetMemberLevel(p) + MenuIF::GetMemberExp(p) + MenuIF::GetMemberExpToNext(p);
      sum += int64_t(MenuIF::GetMemberLevelProgress(p));
      // These are 12 of the 43 calls made for each panel.
      for (int32_t e = 0; e < 6; ++e) sum += MenuIF::GetMemberParam(p, e) + MenuIF::GetMemberParamEx(p, e);
      sum += MenuIF::GetMemberDerivedParamA(p) + MenuIF::GetMemberDerivedParamB(p) + MenuIF::GetMemberDerivedParamC(p);
      sum += MenuIF::GetMemberDerivedParamD(p) + MenuIF::GetMemberDerivedParamF(p) + MenuIF::GetMemberDerivedParamG(p);
      sum += MenuIF::GetMemberWeapon(p) + MenuIF::GetMemberEquip1(p) + MenuIF::GetMemberEquip2(p);
      sum += MenuIF::GetMemberEquip3(p) + MenuIF::GetMemberEquip4(p) + MenuIF::GetMemberEquip5(p);
      sum += MenuIF::TestMemberAilment(p, ~0u) + MenuIF::GetMemberGaugeLevel(p);
      sum += int64_t(MenuIF::GetMemberGauge(p)) + MenuIF::GetMemberHpRate(p) + MenuIF::GetTacticsSlot(p);
      sum += MenuIF::GetPartyMember(p) + MenuIF::GetPartyTopIndex() + MenuIF::GetPartyCount();
      sum += MenuIF::GetMemberTitleIndex(p) + MenuIF::TestMemberGuardBits(p, 1);
      sum += int64_t(MenuIF::GetMemberDisplayName(p).size());
      benchmark::DoNotOptimize(sum);
    }
  }
  // One iteration reads four panels, so the time column covers four and the item rate counts
  // single panels: 1000 iterations give 4000 items.
  state.SetItemsProcessed(state.iterations() * 4);
  state.SetLabel("per panel: items");
}
BENCHMARK(BM_StatusPanelReads);

void BM_ArtsIdToIndex(benchmark::State& state) {
  // Static, so the image handed to Load outlives this function and the table may go on pointing
  // into it. Each call of the benchmark adds another image and leaves the earlier ones in place.
  static std::vector<tools::Bytes> keep;
  std::vector<tools::BtlRec> arts;
  for (uint32_t i = 0; i < 1000; ++i) {
    tools::BtlRec r(392);
    // Ids start at 1 while indices start at 0: the record at index 999 carries id 1000.
    r.U32(8, i + 1).Text(12, "").Text(20, "");
    arts.push_back(r);
  }
  keep.push_back(tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTMA  ", tools::BtlShape::kStrings, arts)}}));
  if (!BTL::CKz5BtlFileMA::Load(keep.back().data(), keep.back().size())) state.SkipWithError("arts table refused");
  // Id 1000 sits in the last record, so a linear search passes the other 999 first. If the load
  // was refused, the skipped state makes this loop run zero times.
  for (auto _ : state) benchmark::DoNotOptimize(MenuIF::ArtsIndexOf(1000));
}
BENCHMARK(BM_ArtsIdToIndex);

void BM_PlainMenuText1K(benchmark::State& state) {
  std::string text;
  while (text.size() < 1024) text += "\x04(Yuri,2) says \x03(255,0,0)hello\x03(0) \xE3\x81\x82\n";
  // The loop stops at 27 phrases of 39 bytes, 1053 in all. The cut to 1024 leaves 26 whole phrases
  // and 10 bytes of the last, its name tag and a space.
  text.resize(1024);
  for (auto _ : state) {
    // PlainMenuText works on the string it is given, so each iteration needs the tagged text
    // afresh; the time of this copy is part of the result.
    std::string copy = text;
    PlainMenuText(&copy);
    benchmark::DoNotOptimize(copy.data());
  }
  // Counts the 1024 input bytes of each iteration, tags and colour codes included, not the length
  // of the plain text.
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_PlainMenuText1K);

}  // namespace
