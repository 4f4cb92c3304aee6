// Battle parameter numbers to the unit data's accessors.
#include "battle/unit/unit_params.h"

#include <cmath>

#include "engine/math.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_target_search.h"

namespace BTL {
namespace {

// A script number as an int: truncated, not-a-number as 0, clamped to the
// int range.
int32_t Int(double v) { return SaturateToInt(v); }
uint8_t Byte(double v) { return uint8_t(Int(v) != 0); }
float Float(double v) {
  if (!(v == v)) return 0.0f;
  if (v > 3.0e38) return 3.0e38f;
  if (v < -3.0e38) return -3.0e38f;
  return float(v);
}

}  // namespace

double GetUnitParam(const CBtlUnitChara& u, int32_t n) {
  switch (n) {
    case 2: return u.GetUnitId();
    case 3: return u.GetSide();
    case 5: return u.GetParam5();
    case 6: return u.GetActionState();
    case 7: return u.GetPrevActionState();
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 73:
    case 74:
    case 75:
    case 76:
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
    case 123:
    case 124:
    case 125:
    case 126: return GetSearchParam(u, n);
    case 18: return u.GetTargetId();
    case 20: return u.GetParam20();
    case 24: return u.GetParam24();
    case 25: return u.GetParam25();
    case 26: return u.GetParam26();
    case 29: return u.GetParam29();
    case 30: return u.GetParam30();
    case 31: return u.GetParam31();
    case 32: return u.GetParam32();
    case 33: return u.GetParam33();
    case 34: return u.GetParam34();
    case 35: return u.GetParam35();
    case 36: return u.GetParam36();
    case 37: return u.GetParam37()->x;
    case 38: return u.GetParam37()->y;
    case 39: return u.GetParam39()->x;
    case 40: return u.GetParam39()->y;
    case 41: return u.GetParam41();
    case 42: return u.GetParam42();
    case 43: return u.GetParam43();
    case 50: return u.GetParam50();
    case 51: return u.GetParam51();
    case 52: return u.GetParam52();
    case 53: return u.GetParam53();
    case 59: return u.GetParam59();
    case 60: return u.GetParam60();
    case 61: return u.GetParam61();
    case 62: return u.GetParam62()->x;
    case 63: return u.GetParam62()->z;
    case 64: return u.GetParam64();
    case 66: return u.GetParam66();
    case 67: return u.GetParam67();
    case 68: return u.GetParam68();
    case 83: return u.GetParam83();
    case 85: return u.GetParam85();
    case 86: return u.GetParam86();
    case 87: return u.GetParam87();
    case 88: return u.GetParam88();
    case 89: return u.GetParam89();
    case 90: return u.GetParam90();
    case 92: return u.GetParam92();
    case 93:
    case 94:
    case 95:
    case 96: return u.GetColourLayer(1)[n - 93];
    case 99: return u.GetAllySide(true);
    case 100: return u.GetOpponentSide(true);
    case 102: return u.GetParam102();
    case 103: return u.GetParam103();
    case 105: return u.GetParam105();
    case 108: return u.GetParam108();
    case 109: return u.GetParam109();
    case 114: return u.GetParam114();
    case 115: return u.GetScale()->x;
    case 116: return u.GetScale()->y;
    case 117: return u.GetScale()->z;
    case 118: return u.GetParam118();
    case 119: return u.GetParam119();
    case 120: return u.GetParam120();
    case 121: return u.GetParam121();
    case 122: return u.GetParam122();
    case 127: return u.GetParam127();
    case 128: return u.GetParam128();
    case 129: return u.GetParam129();
    case 130: return u.GetParam130();
    case 131: return u.GetParam131();
    case 133: return u.GetParam133();
    case 134: return u.GetParam134();
    case 136: return u.GetParam136(1);
    case 137: return u.GetParam137();
    case 139: return u.GetArtsId();
    case 143: return u.GetParam143();
    case 144: return u.GetParam144();
    case 145: return u.GetParam145();
    case 146: return u.GetParam146();
    case 147: return u.GetParam147();
    case 148: return u.GetParam136(2);
    case 150: return u.GetParam150();
    case 151: return u.GetParam151();
    case 152: return u.GetAreaFlag(3);
    case 153: return u.GetParam153();
    case 154: return u.GetParam154();
    case 156: return u.GetParam156();
    case 157: return u.GetParam157();
    case 158: return u.GetParam158();
    case 159: return u.GetParam159();
    case 160: return u.GetParam160();
    case 161: return u.GetParam161();
    case 162: return u.GetParam162();
    case 163: return u.GetParam163();
    case 166: return u.GetAreaFlag(4);
    case 167: return u.GetParam167();
    case 171: return u.GetParam171();
    case 172: return u.GetParam172();
    case 174: return u.GetParam174();
    case 178: return u.GetParam178();
    case 180: return u.GetParam180();
    case 184: return u.GetParam184();
    case 187:
    case 198: return u.GetVariant();
    case 190: return u.GetParam190();
    case 191: return u.GetParam191();
    case 192: return u.GetParam192();
    case 196: return u.GetParam196();
    case 199: return u.GetParam199();
    default: return 0.0;
  }
}

bool SetUnitParam(CBtlUnitChara* u, int32_t n, double value) {
  if (!u) return false;
  const int32_t i = Int(value);
  const float f = Float(value);
  const uint8_t b = Byte(value);
  switch (n) {
    case 3: u->SetSide(i); break;
    case 6: u->SetActionState(i); break;
    case 7: u->SetPrevActionState(i); break;
    case 18: u->SetTarget(i); break;
    case 20: u->SetParam20(f); break;
    case 24: u->SetParam24(i); break;
    case 25: u->SetParam25(b); break;
    case 26: u->SetParam26(b); break;
    case 27: u->SetParam27(i); break;
    case 28: u->SetParam28(i); break;
    case 36: u->SetParam36(b); break;
    case 37: u->SetParam37({f, u->GetParam37()->y}); break;
    case 38: u->SetParam37({u->GetParam37()->x, f}); break;
    case 39: u->SetParam39({f, u->GetParam39()->y}); break;
    case 40: u->SetParam39({u->GetParam39()->x, f}); break;
    case 41: u->SetParam41(f); break;
    case 42: u->SetParam42(f); break;
    case 43: u->SetParam43(b); break;
    case 50: u->SetParam50(i); break;
    case 51: u->SetParam51(b); break;
    case 52: u->SetAreaFlag(2, b); break;
    case 53: u->SetParam53(f); break;
    case 61: u->SetParam61(b); break;
    case 62: u->SetParam62(f); break;
    case 63: u->SetParam63(f); break;
    case 64: u->SetParam64(f); break;
    case 65: u->AddChainArte(i); break;
    case 66: u->SetParam66(i); break;
    case 67: u->SetParam67(b); break;
    case 68: u->SetParam68(b); break;
    case 83: u->SetMoveTarget(i); break;
    case 88: u->SetParam88(b); break;
    case 89: u->SetParam89(b); break;
    case 90: u->SetParam90(b); break;
    case 92: u->SetParam92(b); break;
    case 93:
    case 94:
    case 95:
    case 96: {
      float rgba[4];
      for (int k = 0; k < 4; ++k) rgba[k] = u->GetColourLayer(1)[k];
      rgba[n - 93] = f;
      u->SetParam93(1, rgba);
      break;
    }
    case 104: u->SetParam104(f); break;
    case 105: u->SetParam105(b); break;
    case 108: u->SetParam108(i); break;
    case 109: u->SetParam109(b); break;
    case 111: u->RemoveChainArte(i); break;
    case 114: u->SetParam114(i); break;
    case 115: u->SetParam115(f); break;
    case 118: u->SetParam118(b); break;
    case 121: u->SetParam121(b); break;
    case 122: u->SetParam122(b); break;
    case 127: u->SetParam127(i); break;
    case 128: u->SetParam128(i); break;
    case 129: u->SetParam129(i); break;
    case 130: u->SetParam130(i); break;
    case 131: u->SetParam131(i); break;
    case 133: u->SetParam133(i); break;
    case 134: u->SetParam134(i); break;
    case 136: u->SetParam136(1, b); break;
    case 137: u->SetParam137(b); break;
    case 143: u->SetParam143(i); break;
    case 145: u->SetParam145(b); break;
    case 146: u->SetParam146(b); break;
    case 148: u->SetParam136(2, b); break;
    case 150: u->SetParam150(i); break;
    case 151: u->SetParam151(i); break;
    case 152: u->SetAreaFlag(3, b); break;
    case 154: u->SetParam154(b); break;
    case 156: u->SetParam156(b); break;
    case 157: u->SetParam157(b); break;
    case 158: u->SetParam158(b); break;
    case 159: u->SetParam159(i); break;
    case 160: u->SetParam160(f); break;
    case 161: u->SetParam161(f); break;
    case 162: u->SetParam162(f); break;
    case 163: u->SetParam163(b); break;
    case 166: u->SetAreaFlag(4, b); break;
    case 167: u->SetParam167(f); break;
    case 171: u->SetParam171(i); break;
    case 172: u->SetParam172(f); break;
    case 174: u->SetParam174(b); break;
    case 178: u->SetParam178(b); break;
    case 180: u->SetParam180(i); break;
    case 182: u->AddPushExempt(i); break;
    case 183: u->RemovePushExempt(i); break;
    case 184: u->SetParam184(i); break;
    case 187:
    case 198: u->SetVariant(i); break;
    case 190: u->SetParam190(i); break;
    case 191: u->SetParam191(b); break;
    case 196: u->SetParam196(b); break;
    case 199: u->SetParam199(b); break;
    default: return false;
  }
  return true;
}

}  // namespace BTL
