// Navigation graph reader and waypoint paths.
#include "field/npc/navigation.h"

#include <cfloat>

#include "base/bytes.h"

// Gives access to a binary navigation graph and steps through lists of waypoints. Bind checks the
// version, header, tables and strings and sets the table pointers; the getters then index into
// those tables, with a fallback value for a bad index. The version word fills bytes 8 to 11, hence
// the minimum of 12 bytes. NavPath is separate: Set copies points in, Advance and Retreat move an
// index, and two flags decide what happens at the ends.
bool IsGraphVersionValid(const void* header, size_t size) {
  return header != nullptr && size >= 12 && base::LoadU32LE(static_cast<const uint8_t*>(header) + 8) == kGraphVersion;
}

void GraphFile::Clear() {
  nodes_ = edges_ = records_ = indexes_ = nullptr;
  AIFileBase::Clear();
}

bool GraphFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool GraphFile::Bind() {
  // The checks stop at the first failure, so table offsets and counts are read only once the
  // version and header size have passed.
  if (!IsGraphVersionValid(data_, size_))
    return Refuse("graph version " + std::to_string(Word(8)) + ", not " + std::to_string(kGraphVersion));
  if (!HasHeader(kHeaderSize) || !CheckTable(Word(16), Word(20), kNodeSize, "node table", &nodes_) ||
      !CheckTable(Word(24), Word(28), kEdgeSize, "edge table", &edges_) ||
      !CheckTable(Word(80), Word(84), kRecordSize, "record table", &records_) ||
      !CheckTable(Word(88), Word(92), kIndexSize, "index table", &indexes_) || !SetStringArea(Word(40)) ||
      !CheckString(data_, 48, "graph name", 0))
    return false;
  return true;
}

const uint8_t* GraphFile::GetNode(uint32_t i) const {
  // The index is widened before multiplying, so that the byte offset is computed in size_t.
  return i < GetNodeCount() ? nodes_ + size_t(i) * kNodeSize : nullptr;
}
const uint8_t* GraphFile::GetEdge(uint32_t i) const {
  return i < GetEdgeCount() ? edges_ + size_t(i) * kEdgeSize : nullptr;
}
const uint8_t* GraphFile::GetRecord(uint32_t i) const {
  return i < GetRecordCount() ? records_ + size_t(i) * kRecordSize : nullptr;
}
uint32_t GraphFile::GetIndex(uint32_t i) const {
  // An index out of range gives 0, which a caller cannot tell from a stored 0.
  return i < GetIndexCount() ? base::LoadU32LE(indexes_ + size_t(i) * kIndexSize) : 0;
}

const char* GraphFile::GetName() const {
  if (!IsReady()) return nullptr;
  const uint64_t at = base::LoadU64LE(data_ + 48);
  return at != 0 ? StringAt(at) : nullptr;
}

float GraphFile::GetHeaderFloat(int32_t k) const {
  // FLT_MAX stands for no value; the two floats lie at offsets 56 and 60.
  if (!IsReady() || k < 0 || k > 1) return FLT_MAX;
  return base::LoadF32LE(data_ + 56 + 4 * size_t(k));
}

uint32_t GraphFile::GetHeaderValue(int32_t k) const {
  return IsReady() && k >= 0 && k < 4 ? Word(64 + 4 * size_t(k)) : 0;
}

bool GraphFile::IsFlagSet() const { return IsReady() && (Word(100) & 1u) != 0; }

// ---- NavPath ---------------------------------------------------------------------

void NavPath::Init() {
  points_.reserve(16);
  Reset();
}

void NavPath::Destroy() {
  Reset();
  // Swapping with an empty vector gives up the storage, which the clear in Reset keeps.
  std::vector<Vec3>().swap(points_);
}

void NavPath::Reset() {
  index_ = -1;
  count_ = 0;
  flags_ = kFinish;
  active_ = 1;
  points_.clear();
}

bool NavPath::Set(const Vec3* points, int32_t n) {
  // Bad input is refused before Reset, so the previous path survives.
  if (points == nullptr || n <= 0) return false;
  Reset();
  points_.assign(points, points + n);
  count_ = n;
  index_ = 0;
  return true;
}

bool NavPath::Set(const Vec3* points, int32_t n, bool loop) {
  if (!Set(points, n)) return false;
  // Set has just restored the default flags, so these must come after it. Loop and finish are kept
  // opposite.
  SetFlag(kLoop, loop);
  SetFlag(kFinish, !loop);
  return true;
}

bool NavPath::Append(const Vec3* points, int32_t n) {
  if (!IsValid() || points == nullptr || n <= 0) return false;
  // The index stays put, so an active path standing on its old last point can go on into the new
  // ones.
  points_.insert(points_.end(), points, points + n);
  count_ += n;
  return true;
}

void NavPath::Advance() {
  if (!IsValid() || !active_) return;
  // With 3 points the index goes 0, 1, 2; the next call wraps to 0 when looping, or stays at 2 and
  // turns the path inactive when finishing.
  if (index_ == count_ - 1) {
    if (flags_ & kFinish) active_ = 0;
    if (flags_ & kLoop) index_ = 0;
    return;
  }
  ++index_;
}

void NavPath::Retreat() {
  if (!IsValid() || !active_) return;
  // Mirrors Advance: from 0 a loop goes to the last point, while a finishing path stops there.
  if (index_ == 0) {
    if (flags_ & kFinish) active_ = 0;
    if (flags_ & kLoop) index_ = count_ - 1;
    return;
  }
  --index_;
}

const Vec3& NavPath::GetCurrent() const {
  // A shared zero point, so that a path without a current point still has something to refer to.
  static const Vec3 kNone{};
  return index_ >= 0 && size_t(index_) < points_.size() ? points_[size_t(index_)] : kNone;
}

const Vec3* NavPath::GetPoint(int32_t i) const {
  // The pointer leads into the path's own vector, so a later Set, Append or Destroy can invalidate
  // it.
  return i >= 0 && size_t(i) < points_.size() ? &points_[size_t(i)] : nullptr;
}
