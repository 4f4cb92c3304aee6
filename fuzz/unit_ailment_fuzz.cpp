// Random status changes, clears and resets on units of random sides,
// accessories and skills: the gate never reaches past its 32 slots, a
// refusal changes nothing, and a stored change has a positive duration.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "engine/math.h"
#include "fuzz/fuzz_input.h"

namespace {

// Drives one unit through a stream of ailment operations read from the fuzzer's bytes, with a
// second unit of the same side registered beside it. Setup picks the side, character, accessory
// and skills, and then a loop draws an operation and a type until the input runs out. Before a
// change is tried, the slot and both bit words are copied, so that a refusal can be compared with
// them. Check aborts, which the fuzzer reports as a crash with the input that caused it.
void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BTL::CBtlUnitChara* unit = new BTL::CBtlUnitChara();
  static BTL::CBtlUnitChara* ally = new BTL::CBtlUnitChara();
  fuzz::FuzzInput in{data, size};
  BTL::ClearUnitRegistry();
  // The units are static and outlive a run, so they are reset here; otherwise a result would
  // depend on earlier inputs and could not be replayed.
  unit->ResetStatus();
  ally->ResetStatus();
  unit->SetUnitId(9000);
  ally->SetUnitId(9001);
  unit->StoreSide(in.Byte() % 4);
  ally->StoreSide(unit->GetSide());
  ally->GetStatus()->SetCharaId(8);
  unit->GetStatus()->SetCharaId(int32_t(in.Byte()) % 12);
  BTL::RegisterUnitChara(unit);
  BTL::RegisterUnitChara(ally);
  static const int32_t kItems[] = {0, 458, 459, 460, 461, 462, 463, 464, 465, 466, 467, 470, 471, 472, 504};
  unit->GetStatus()->SetEquip4(kItems[in.Byte() % 15]);
  // The number splits into word and bit: 353 sets bit 1 of word 11.
  for (int32_t s : {41, 73, 331, 353, 432})
    if (in.Byte() & 1) unit->GetStatus()->b.skillSet[s / 32] |= 1u << (s % 32);
  RandSeed(uint32_t(in.Int()));
  while (in.size > 0) {
    const uint8_t op = in.Byte() % 4;
    // Operation 0 takes any 32-bit type, the others -8 to 247, so types on both sides of the 0 to
    // 31 range come up.
    const int32_t type = op == 0 ? in.Int() : int32_t(in.Byte()) - 8;
    switch (op) {
      case 0:
      case 1: {
        const int32_t d = in.Int(), s = in.Int(), v = in.Int();
        const uint8_t k = in.Byte();
        BTL::AilmentSlot before;
        // An out-of-range type may give no slot; the copy then keeps its defaults and is not
        // compared below.
        if (const BTL::AilmentSlot* slot = unit->GetAilmentSlot(type)) before = *slot;
        const uint32_t ailments = unit->GetStatus()->GetAilmentBits(), guard = unit->GetStatus()->GetGuardBits();
        const bool ok = unit->ApplyStatusChange(type, d, s, k, v);
        Check(!ok || (type >= 0 && type < 32));
        if (ok) {
          Check(unit->GetAilmentSlot(type)->duration != 0);
        } else if (type >= 0 && type < 32) {
          const BTL::AilmentSlot* after = unit->GetAilmentSlot(type);
          Check(after->duration == before.duration && after->strength == before.strength &&
                after->value == before.value && after->lock == before.lock);
          Check(unit->GetStatus()->GetAilmentBits() == ailments && unit->GetStatus()->GetGuardBits() == guard);
        }
        break;
      }
      case 2: unit->ClearAilment(type); break;
      case 3: (in.Byte() & 1) ? unit->ResetAilments() : unit->ResetBattleStatus(); break;
    }
  }
  return 0;
}
