// The gadget placement view.
#include "field/map/gadget_data.h"

#include <cstring>
#include <set>
#include <string>

namespace {

// All eight bytes are compared, the closing zero included, so a longer word that starts with these
// characters is refused.
constexpr char kMagic[8] = {'K', 'Z', '5', 'G', 'D', 'T', 'D', '\0'};
// Pi / 180, so 180 degrees become 3.14159.
constexpr float kDegrees = 0.017453292f;

float F32(const uint8_t* p) { return base::LoadF32LE(p); }

// The table may start at any byte of the image, so values are loaded from bytes and not through a
// float pointer.
void Floats(const uint8_t* p, float* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = F32(p + 4 * size_t(i));
}

// F_COG and F_MAN_B are listed twice; the set keeps one of each, so 59 items make 57 names.
const std::set<std::string>& FieldAreaCodes() {
  static const std::set<std::string> codes = {
      "F_VIL00", "F_VIX00",      "F_VSI",        "F_JIGOKUDANI", "F_EX",       "F_NAM",       "F_NAM_WATER", "F_AHO",
      "F_OAS",   "F_MAN_C",      "F_DRA",        "F_GUNKAN01",   "F_LAKE_6TH", "F_MAN_D",     "F_IEG",       "F_BUG",
      "F_MYS",   "F_LAKE_4TH",   "F_MAN_B",      "F_COG",        "F_TOG",      "F_WOO",       "F_GUNKAN",    "F_SEA00",
      "F_SEA01", "F_SEA02",      "F_SEA03",      "F_COG",        "F_GHO",      "F_COG_STORM", "F_TAKI_2ND",  "F_UND",
      "F_GUI",   "F_BRIDGE_2ND", "F_MAN_B",      "F_XPT",        "F_CAP",      "F_CAP01",     "F_FRI00",     "F_FRI01",
      "F_FRI02", "F_FRI_STORM",  "F_BRIDGE_1ST", "F_RIVER_1ST",  "F_MAN_A",    "F_CHE00",     "F_CHE01",     "F_GRO",
      "F_ROC00", "F_ROC01",      "F_POR_B",      "F_POR_A",      "F_HIL00",    "F_HIL01",     "F_HIL_ROCK",  "F_FOR",
      "F_RUI",   "F_LAS00",      "F_LAS01"};
  return codes;
}

}  // namespace

bool GadgetDataView::Bind(const uint8_t* image, size_t size) {
  // Cleared first, so a refused image leaves the view unbound and not on the old one. The view
  // keeps pointers into the image, which has to outlive it.
  Clear();
  if (image == nullptr || size < kGadgetDataHeaderSize || std::memcmp(image, kMagic, sizeof kMagic) != 0) return false;
  image_ = image;
  size_ = size;
  const uint32_t tableAt = base::LoadU32LE(image + 12);
  // Read as signed: a count of 0x80000000 or more turns negative and binds no placements.
  const int32_t count = int32_t(base::LoadU32LE(image + 16));
  if (count > 0 && tableAt <= size) {
    // The offset was checked against the size, so the subtraction can't wrap. With a table at 32
    // in a file of 268 bytes, 236 / 136 leaves room for 1 placement.
    const size_t room = (size - tableAt) / kGadgetPlacementSize;
    table_ = image + tableAt;
    count_ = size_t(count) <= room ? count : int32_t(room);
  }
  const uint32_t stringsAt = base::LoadU32LE(image + 20);
  // A bad string offset does not fail the bind; the placements stay readable and their strings
  // read as none.
  if (stringsAt <= size) strings_ = base::ByteView(image + stringsAt, size - stringsAt);
  return true;
}

const char* GadgetDataView::GetString(uint64_t offset) const {
  // The upper limit matters where size_t has 32 bits: the cast below would cut a large offset down
  // to one that looks valid.
  if (!image_ || offset == 0 || offset > SIZE_MAX) return nullptr;
  const char* s = nullptr;
  return strings_.CString(size_t(offset), &s) ? s : nullptr;
}

bool GadgetDataView::GetEntry(int32_t index, GadgetPlacement* out) const {
  if (!image_ || index < 0 || index >= count_) return false;
  const uint8_t* p = table_ + size_t(index) * kGadgetPlacementSize;
  *out = GadgetPlacement{};
  out->keyOffset = base::LoadU64LE(p);
  out->key = GetString(out->keyOffset);
  // Placements are shared by key, so one whose key can't be read must not keep an offset that
  // would group it with others.
  if (!out->key) out->keyOffset = 0;
  out->name = GetString(base::LoadU64LE(p + 8));
  Floats(p + 16, out->position, 3);
  Floats(p + 28, out->rotation, 3);
  Floats(p + 40, out->scale, 3);
  Floats(p + 52, out->colour, 4);
  out->flags = base::LoadU32LE(p + 68);
  // Bytes 72 to 75 are passed over, as are those from 116 to the entry's end at 136.
  Floats(p + 76, out->instance, 4);
  Floats(p + 92, out->instance2, 4);
  Floats(p + 108, out->extra, 2);
  return true;
}

GadgetTransform GadgetPlacementToTransform(const GadgetPlacement& p) {
  GadgetTransform t;
  for (int i = 0; i < 3; ++i) {
    t.position[i] = p.position[i];
    t.rotation[i] = p.rotation[i] * kDegrees;
    t.scale[i] = p.scale[i];
  }
  // 127.5 becomes 0.5; values above 255 are not clamped and give more than 1.
  for (int i = 0; i < 4; ++i) t.colour[i] = p.colour[i] / 255.0f;
  return t;
}

// Null is tested first, because the set's lookup builds a std::string, which can't be made from
// null.
bool IsFieldAreaGadgetName(const char* name) { return name && FieldAreaCodes().count(name) != 0; }

int32_t FieldAreaGadgetNameCount() { return int32_t(FieldAreaCodes().size()); }

namespace {
MapGadgetHooks gHooks;
}  // namespace

void SetMapGadgetHooks(const MapGadgetHooks& hooks) { gHooks = hooks; }
const MapGadgetHooks& GetMapGadgetHooks() { return gHooks; }
