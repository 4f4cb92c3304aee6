// Random voice-action entries (codes, values, flags, labels, conditions
// and events) run frame by frame with random notifications: every pass of
// the commands ends (a wait, the end or the entry's last command), an
// entry that ends leaves no half selection, and nothing reads past an
// entry.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "battle/core/tables/tables.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_voice_action.h"
#include "engine/math.h"
#include "fuzz/fuzz_input.h"
#include "tools/btl_pack_writer.h"

namespace {

// Writes two random voice-action entries into a table, loads it and plays one of them against
// random notifications. The action is given its phase and first entry before the frame loop; from
// then on a notification or a new selection comes first in a frame and Tick follows it. Three
// registered units, two on side 1 and one on side 2, give the commands characters to refer to.
// After every tick the ready flag and the selected id must agree.
void Check(bool ok) {
  if (!ok) std::abort();
}

// Empty, numbered, bare-prefix and negative-number labels are mixed with ones of other prefixes,
// so that label parsing meets incomplete forms too.
const char* const kLabels[] = {"", "BTL_12", "BTL_", "VB01_0101", "BTL_-5", "SE_A"};
// The fields a command may set, as offsets.
constexpr uint32_t kFields[] = {
    BTL::va::kGroup,      BTL::va::kPercent,   BTL::va::kProgressMin, BTL::va::kProgressMax, BTL::va::kPartyMask,
    BTL::va::kArteType,   BTL::va::kSituation, BTL::va::kEvent,       BTL::va::kBattleTime,  BTL::va::kResultPose,
    BTL::va::kEventChara, BTL::va::kValue,     BTL::va::kValue2};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BTL::CBtlUnitChara unitStore[3];
  BTL::CBtlUnitChara* units[3] = {&unitStore[0], &unitStore[1], &unitStore[2]};
  static tools::Bytes member;
  fuzz::FuzzInput in{data, size};
  BTL::ClearUnitRegistry();
  for (int32_t i = 0; i < 3; ++i) {
    units[i]->ResetStatus();
    units[i]->SetUnitId(9000 + i);
    units[i]->StoreSide(i < 2 ? 1 : 2);
    units[i]->GetStatus()->SetCharaId(i + 1);
    BTL::RegisterUnitChara(units[i]);
  }
  RandSeed(uint32_t(in.Int()));
  // Two entries of up to 24 commands each.
  std::vector<tools::BtlRec> entries;
  for (uint32_t e = 1; e <= 2; ++e) {
    const uint32_t n = in.Byte() % 25;
    // The record is sized for exactly n commands and the same n is stored as its count, so a read
    // past the last command leaves the record. An n of 0 gives an entry with no commands.
    tools::BtlRec r(BTL::va::kCommands + BTL::va::kCommandSize * n);
    r.U32(BTL::va::kEntryId, e).Text(12, "").U32(BTL::va::kCommandCount, n);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t at = BTL::va::kCommands + BTL::va::kCommandSize * i;
      const uint8_t code = in.Byte();
      // Bytes below 200 give codes 0 to 16, about four in five; the rest give any 32-bit code.
      r.I32(at + BTL::va::kCode, code < 200 ? code % 17 : int32_t(in.Int()));
      r.I32(at + BTL::va::kValue, int32_t(in.Byte() % 12) - 1).I32(at + BTL::va::kFlags, in.Byte() & 0x1F);
      r.Text(at + BTL::va::kLabel, kLabels[in.Byte() % 6]);
      for (uint32_t k = 0; k < 9; ++k) r.Text(at + BTL::va::kModelNames + 8 * k, "");
      // Up to two more fields are written last, so they can replace the value set above, with a
      // small number or with any 32-bit one.
      for (int32_t k = in.Byte() % 3; k > 0; --k) {
        const uint32_t field = kFields[in.Byte() % std::size(kFields)];
        r.I32(at + field, (in.Byte() & 1) ? int32_t(in.Byte() % 20) : in.Int());
      }
    }
    entries.push_back(r);
  }
  member = tools::WriteBtlMember({{"MIDDLE", tools::WriteBtlSet("Z5BTVA  ", tools::BtlShape::kStrings, entries)}});
  // A table that the loader refuses ends the run before the action is touched.
  if (!BTL::CKz5BtlFileVA::Load(member.data(), member.size())) return 0;
  static BTL::CBtlUnitVoiceAction actionStore;
  BTL::CBtlUnitVoiceAction* action = &actionStore;
  // The action is static, so the phase is set anew here and put back to 0 after the loop.
  action->SetPhase(2);
  action->SelectEntry(1 + in.Byte() % 2);
  for (int frame = 0; frame < 600 && in.size > 0; ++frame) {
    const uint8_t op = in.Byte();
    const int32_t c = int32_t(in.Byte() % 11);
    // Remainders 6 and 7 send nothing, so some frames just tick and waits can run down.
    switch (op % 8) {
      case 0: action->NotifyItemUse(c); break;
      case 1: action->NotifyHit(c); break;
      case 2: action->Notify(c, in.Byte() % 101, in.Byte() % 101); break;
      case 3: action->NotifyArteRepeat(c, in.Int()); break;
      case 4: action->NotifyLowTp(c, in.Byte() % 101, in.Byte() % 101); break;
      case 5:
        // A new entry is looked for only while none is ready; Update gives the id that is then
        // selected.
        if (!action->IsReady()) action->SelectEntry(action->Update());
        break;
      default: break;
    }
    action->Tick();
    // A ready action without an id, or an id kept after its entry has ended, would be a half
    // selection.
    Check(action->IsReady() == (action->GetSelectedId() != 0));
  }
  action->SetPhase(0);
  BTL::ClearUnitRegistry();
  return 0;
}
