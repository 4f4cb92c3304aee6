#include "battle/present/battle_present.h"

void BTL::LoadBtl2DResidentData() {}
