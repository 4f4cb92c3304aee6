// The A* route search over a grid of rectangular cells laid on the battle
// stage (BTL::CAStar). Cells are free or blocked, most often by circles
// around other units; a search runs from a start cell to a goal cell over
// the eight neighbours of each cell, with a step cost that grows with the
// turn from the previous step, and keeps the route in its closed list
// (goal first, start last) until the next search.
//
// Grid coordinates run from 0 to the width along x and 0 to the depth along
// z. All nodes come from a pool of twice the cell count made at Setup; a
// search allocates nothing.
#pragma once
#include <cstdint>

#include "battle/core/fsm/list.h"

namespace BTL {

class CAStar : public CBase {
 public:
  struct MAP_INFO : public CBase {
    int32_t state = 0;  // 0 free, 1 blocked
    float x = 0.0f, z = 0.0f;
  };
  struct NODE : public CListItem {
    int32_t cell = 0;
    float x = 0.0f, z = 0.0f;
    float g = 0.0f, h = 0.0f, f = 0.0f;
    NODE* parent = nullptr;
    uint8_t where = 0;  // kNowhere, kPool, kOpen, kClosed, kRetired
  };

  CAStar() { Init(); }
  // Frees the arrays (Release) if the owner has not.
  ~CAStar() override { Release(); }
  CAStar(const CAStar&) = delete;
  CAStar& operator=(const CAStar&) = delete;

  // Empty: no arrays, nothing ready.
  void Init();
  // Releases and builds the grid; false (and not ready) for sizes that
  // give no cell, that are not finite or positive, or when the battle heap
  // has no room.
  bool Setup(float width, float depth, int32_t columns, int32_t rows);
  void Release();
  bool IsReady() const { return ready_ != 0; }

  bool IsValidCell(int32_t index) const { return index >= 0 && index < cellCount_; }
  // -1 outside the grid or for a position that is not finite; a position
  // on the far edge belongs to the last column or row.
  int32_t GetCellIndex(float x, float z) const;
  int32_t FindNearestCell(float x, float z) const;
  // The cell's centre; (0, 0) for an invalid index.
  void GetCellPos(float* x, float* z, int32_t index) const;
  int32_t GetColumns() const { return columns_; }
  int32_t GetRows() const { return rows_; }
  int32_t GetCellCount() const { return cellCount_; }
  float GetCellWidth() const { return cellWidth_; }
  float GetCellDepth() const { return cellDepth_; }
  bool IsBlocked(int32_t index) const { return IsValidCell(index) && cells_[index].state != 0; }

  void ClearAllBlocks();
  void SetBlock(int32_t index);
  void ClearBlock(int32_t index);
  void SetBlockCircle(float x, float z, float radius) { MarkCircle(x, z, radius, 1); }
  void ClearBlockCircle(float x, float z, float radius) { MarkCircle(x, z, radius, 0); }

  bool Search(int32_t start, int32_t goal);
  bool SearchCell(int32_t start, int32_t goal) { return Search(start, goal); }
  bool SearchPos(float startX, float startZ, float goalX, float goalZ) {
    return Search(GetCellIndex(startX, startZ), GetCellIndex(goalX, goalZ));
  }
  uint32_t GetPathCount() const;
  int32_t GetPathCell(uint32_t i) const;
  void GetPathPos(float* x, float* z, uint32_t i) const;

  // The lists, for tests and the debug views.
  uint32_t GetFreeCount() const { return pool_.GetCount(); }
  uint32_t GetOpenCount() const { return open_.GetCount(); }
  uint32_t GetCloseCount() const { return closed_.GetCount(); }
  int32_t GetNodeCount() const { return nodeCount_; }
  // The cost of the step from `from` to `to`: the plane distance d, times
  // (2 - u.v) when `from` has a parent (u the unit direction of the step
  // into `from`, v of this one).
  float GetMoveCost(const NODE* from, const NODE* to) const;

 private:
  void ResetLists();
  NODE* PopBestOpen();
  NODE* NextNeighbour(const NODE* current, int32_t goal);
  float GetCellDistance(int32_t a, int32_t b) const;
  void PushFree(NODE* n);
  void PushOpen(NODE* n);
  void PushClose(NODE* n);
  NODE* PopFree();
  NODE* PopClose();
  NODE* FindOpen(int32_t cell) const { return openByCell_[cell]; }
  NODE* FindClose(int32_t cell) const { return closedByCell_[cell]; }
  void RemoveClose(NODE* n);
  static void UpdateOpen(NODE* into, const NODE* from);
  void MarkCircle(float x, float z, float radius, int32_t state);
  const NODE* PathNode(uint32_t i) const;

  CList pool_, open_, closed_;
  // Closed nodes unlinked by a search: their children may still name them
  // as parent, so they go back to the pool only at the next list reset.
  CList retired_;
  uint8_t ready_ = 0;
  float width_ = 0.0f, depth_ = 0.0f;
  int32_t columns_ = 0, rows_ = 0;
  float cellWidth_ = 0.0f, cellDepth_ = 0.0f, halfWidth_ = 0.0f, halfDepth_ = 0.0f, halfDiagonal_ = 0.0f;
  MAP_INFO* cells_ = nullptr;
  int32_t cellCount_ = 0;
  NODE* nodes_ = nullptr;
  int32_t nodeCount_ = 0;
  int32_t cursor_ = 0;
  // The node of each cell in the open and the closed list (a cell has at
  // most one in each), so that finding one takes no scan.
  NODE** openByCell_ = nullptr;
  NODE** closedByCell_ = nullptr;
};

}  // namespace BTL
