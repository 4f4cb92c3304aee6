// Navigation data of the field AI: the reader of a navigation graph file
// ("KZRGRAF", version 11000: node, edge, record and index tables whose
// fields nothing interprets, a name and a few header values), the edge of a
// path through a graph, and the waypoint path every NPC's steering embeds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "field/object/field_data_file.h"

constexpr uint32_t kGraphVersion = 11000;

// Header present and of version 11000.
bool IsGraphVersionValid(const void* header, size_t size);

class GraphFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZRGRAF";
  static constexpr size_t kHeaderSize = 104;
  static constexpr size_t kNodeSize = 32, kEdgeSize = 32, kRecordSize = 16, kIndexSize = 4;
  ~GraphFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  uint32_t GetNodeCount() const { return Count(20); }
  uint32_t GetEdgeCount() const { return Count(28); }
  uint32_t GetRecordCount() const { return Count(84); }
  uint32_t GetIndexCount() const { return Count(92); }
  const uint8_t* GetNode(uint32_t i) const;
  const uint8_t* GetEdge(uint32_t i) const;
  const uint8_t* GetRecord(uint32_t i) const;
  uint32_t GetIndex(uint32_t i) const;
  const char* GetName() const;
  // F0 (k 0) or F1; the largest finite float when not ready.
  float GetHeaderFloat(int32_t k) const;
  // U0 to U3; 0 otherwise.
  uint32_t GetHeaderValue(int32_t k) const;
  bool IsFlagSet() const;
  const char* GetString(uint64_t offset) const { return StringAt(offset); }

 protected:
  bool Bind() override;

 private:
  uint32_t Count(size_t at) const { return IsReady() ? Word(at) : 0; }
  const uint8_t* nodes_ = nullptr;
  const uint8_t* edges_ = nullptr;
  const uint8_t* records_ = nullptr;
  const uint8_t* indexes_ = nullptr;
};

class GraphPathEdge {
 public:
  GraphPathEdge() = default;
  GraphPathEdge(const Vec3& source, const Vec3& destination) : source_(source), destination_(destination) {}
  virtual ~GraphPathEdge() = default;
  GraphPathEdge(const GraphPathEdge&) = default;
  GraphPathEdge& operator=(const GraphPathEdge&) = default;
  const Vec3& GetSource() const { return source_; }
  const Vec3& GetDestination() const { return destination_; }
  void SetSource(const Vec3& p) { source_ = p; }
  void SetDestination(const Vec3& p) { destination_ = p; }

 private:
  Vec3 source_{};
  Vec3 destination_{};
};

// A waypoint path: points with a current one. Flag 1 loops at the ends,
// flag 2 makes the path inactive there; with neither the path stays on its
// end and stays active. The current waypoint is kept as its index, so that
// appending points never leaves it behind.
class NavPath {
 public:
  static constexpr uint32_t kLoop = 1;
  static constexpr uint32_t kFinish = 2;
  NavPath() { Init(); }
  void Init();
  void Destroy();
  void Reset();
  bool Set(const Vec3* points, int32_t n);
  bool Set(const Vec3* points, int32_t n, bool loop);
  bool Append(const Vec3* points, int32_t n);
  void Advance();
  void Retreat();
  bool IsValid() const { return count_ != 0 && index_ != -1; }
  bool IsLast() const { return index_ == count_ - 1; }
  bool IsFirst() const { return index_ == 0; }
  int32_t GetCount() const { return count_; }
  int32_t GetIndex() const { return index_; }
  bool IsActive() const { return active_ != 0; }
  const Vec3& GetCurrent() const;
  const Vec3* GetPoint(int32_t i) const;
  void SetFlag(uint32_t bits, bool on) { flags_ = on ? flags_ | bits : flags_ & ~bits; }
  bool TestFlag(uint32_t bits) const { return (flags_ & bits) != 0; }

 private:
  std::vector<Vec3> points_;
  int32_t count_ = 0;
  int32_t index_ = -1;
  uint32_t flags_ = kFinish;
  uint8_t active_ = 1;
};
