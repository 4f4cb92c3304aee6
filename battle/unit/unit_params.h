// The battle parameters of a unit by number, as the scripts' get and set
// commands reach them. Numbers that name no field of the unit data (and the
// searches other parts of the battle answer) do nothing and read 0; values
// are the scripts' numbers, brought into each field's range without any
// conversion that could overflow.
#pragma once
#include <cstdint>

namespace BTL {

class CBtlUnitChara;

double GetUnitParam(const CBtlUnitChara& unit, int32_t number);
// False when the number names nothing the scripts may write.
bool SetUnitParam(CBtlUnitChara* unit, int32_t number, double value);

}  // namespace BTL
