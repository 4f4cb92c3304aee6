// Random battle parameter numbers and values, work slots and flag bits on a
// unit: nothing outside the unit's arrays is reached, and the clamped
// fields stay in their ranges whatever the scripts write.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_params.h"
#include "battle/unit/unit_registry.h"
#include "fuzz/fuzz_input.h"

namespace {

// Writes random parameters, work slots and flag bits to one unit and checks its clamped fields
// after each operation. Every pass draws an operation, a number and a value in that order, even
// when the operation has no use for the value. A second unit is registered but not written to in
// the loop, so its id serves at the end as a sign that nothing spilled over.
void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BTL::CBtlUnitChara* unit = [] {
    auto* u = new BTL::CBtlUnitChara();
    return u;
  }();
  static BTL::CBtlUnitChara* other = new BTL::CBtlUnitChara();
  BTL::ClearUnitRegistry();
  unit->ResetStatus();
  other->ResetStatus();
  unit->SetUnitId(9000);
  other->SetUnitId(9001);
  unit->StoreSide(1);
  other->StoreSide(2);
  BTL::RegisterUnitChara(unit);
  BTL::RegisterUnitChara(other);
  fuzz::FuzzInput in{data, size};
  while (in.size > 0) {
    const uint8_t op = in.Byte() % 8;
    const int32_t n = in.Int();
    double value;
    switch (op) {
      case 0: value = double(in.Int()); break;
      case 1: {
        // Raw bits reach doubles that no integer converts to, such as NaN, the infinities and
        // denormals.
        const uint64_t bits = in.Take<uint64_t>();
        std::memcpy(&value, &bits, 8);
        break;
      }
      default: value = double(in.Int()) / 16.0; break;
    }
    switch (op) {
      case 0:
      case 1:
      // The remainder keeps the sign of n, so the number runs from -255 to 255: -300 gives -44.
      case 2: BTL::SetUnitParam(unit, n % 256, value); break;
      case 3: (void)BTL::GetUnitParam(*unit, n); break;
      case 4:
        unit->SetWorkInt(n, int32_t(in.Int()));
        // A slot outside 0 to 1023 has to read back as 0; inside the range any value passes.
        Check(unit->GetWorkInt(n) == 0 || (n >= 0 && n < 1024));
        break;
      case 5:
        unit->SetWorkFloat(n, float(value));
        (void)unit->GetWorkFloat(n);
        break;
      case 6:
        unit->SetParam27(n);
        // Setting a bit outside 0 to 1055 must have no effect, so the test after it has to read
        // false.
        Check(unit->TestFlagBit(n) == (n >= 0 && n < 1056));
        break;
      case 7:
        unit->SetParam28(n);
        Check(!unit->TestFlagBit(n));
        break;
    }
    Check(unit->GetParam150() >= 0 && unit->GetParam150() <= 100);
    Check(unit->GetParam108() >= 0 && unit->GetParam108() <= 4);
    // Comparisons with NaN are false, so a NaN stored in one of these fields aborts as well.
    Check(unit->GetParam160() >= 0.0f && unit->GetParam160() <= unit->GetParam161());
    Check(unit->GetParam172() >= 0.0f);
    Check(unit->GetParam167() >= 0.0f);
    for (int k = 0; k < 16; ++k) Check(unit->GetChainMultiplier(k) >= 0.5f && unit->GetChainMultiplier(k) <= 1.0f);
    Check(unit->GetPushExemptCount() <= 1 << 20);
  }
  Check(other->GetUnitId() == 9001);
  return 0;
}
