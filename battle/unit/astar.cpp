// The A* route search: the grid, its blocks and the search over the node
// pool.
#include "battle/unit/astar.h"

#include <cmath>
#include <new>

namespace BTL {
namespace {

enum : uint8_t { kNowhere, kPool, kOpen, kClosed, kRetired };

// The grid never needs more cells than this (a large stage has 900).
constexpr int64_t kMaxCells = 1 << 20;
// Wider than the four-byte count it holds, so that the items start 16 bytes into the block and
// keep its alignment up to that size.
constexpr size_t kCountHeader = 16;

// An array from the battle heap with its element count stored in front.
template <class T>
T* NewArray(int32_t count, const char* label) {
  void* block = BtlHeapAlloc("ASTAR", kCountHeader + sizeof(T) * size_t(count), label, 16);
  if (!block) return nullptr;
  *static_cast<int32_t*>(block) = count;
  T* items = reinterpret_cast<T*>(static_cast<uint8_t*>(block) + kCountHeader);
  for (int32_t i = 0; i < count; ++i) ::new (static_cast<void*>(&items[i])) T();
  return items;
}

template <class T>
void DeleteArray(T* items) {
  if (!items) return;
  uint8_t* block = reinterpret_cast<uint8_t*>(items) - kCountHeader;
  const int32_t count = *reinterpret_cast<int32_t*>(block);
  for (int32_t i = 0; i < count; ++i) items[i].~T();
  BtlHeapFree(block);
}

// Constructing one nulls the pointer, so a new per-cell table reads as "no node here" for every
// cell.
struct Ptr {
  CAStar::NODE* p = nullptr;
};

// A float index range clamped before it becomes an int, so that no
// conversion overflows.
int32_t CellOf(float v, float size, int32_t limit) {
  const float q = v / size;
  // Written as a negation so that NaN also gives -1. Values just below zero truncate to 0: with
  // size 10, -5 gives cell 0 and -10 gives -1.
  if (!(q > -1.0f)) return -1;
  if (q >= float(limit)) return limit;
  return int32_t(q);
}

}  // namespace

void CAStar::Init() {
  pool_.InitList();
  open_.InitList();
  closed_.InitList();
  retired_.InitList();
  ready_ = 0;
  width_ = depth_ = 0.0f;
  columns_ = rows_ = 0;
  cellWidth_ = cellDepth_ = halfWidth_ = halfDepth_ = halfDiagonal_ = 0.0f;
  cells_ = nullptr;
  cellCount_ = 0;
  nodes_ = nullptr;
  nodeCount_ = 0;
  cursor_ = 0;
  openByCell_ = closedByCell_ = nullptr;
}

bool CAStar::Setup(float width, float depth, int32_t columns, int32_t rows) {
  Release();
  Init();
  if (!(width > 0.0f) || !(depth > 0.0f) || !std::isfinite(width) || !std::isfinite(depth) || columns <= 0 ||
      rows <= 0 || int64_t(columns) * rows > kMaxCells)
    return false;
  width_ = width;
  depth_ = depth;
  columns_ = columns;
  rows_ = rows;
  cellWidth_ = width / float(columns);
  cellDepth_ = depth / float(rows);
  halfWidth_ = cellWidth_ * 0.5f;
  halfDepth_ = cellDepth_ * 0.5f;
  halfDiagonal_ = std::sqrt(halfWidth_ * halfWidth_ + halfDepth_ * halfDepth_);
  cellCount_ = columns * rows;
  // A cell has at most one node in the open and closed lists together, so those take up to one per
  // cell. The rest serves nodes retired when a cell is reopened and the neighbour in hand. A 10 x
  // 10 grid gets 200.
  nodeCount_ = 2 * cellCount_;
  nodes_ = NewArray<NODE>(nodeCount_, "NODE");
  cells_ = NewArray<MAP_INFO>(cellCount_, "MAP_INFO");
  Ptr* open = NewArray<Ptr>(cellCount_, "NODE_OPEN");
  Ptr* closed = NewArray<Ptr>(cellCount_, "NODE_CLOSE");
  openByCell_ = reinterpret_cast<NODE**>(open);
  closedByCell_ = reinterpret_cast<NODE**>(closed);
  static_assert(sizeof(Ptr) == sizeof(NODE*));
  // Release frees whichever arrays were made, and Init then zeroes the cell count, so lookups on
  // the failed grid return -1.
  if (!nodes_ || !cells_ || !open || !closed) {
    Release();
    Init();
    return false;
  }
  for (int32_t i = 0; i < nodeCount_; ++i) PushFree(&nodes_[i]);
  // Cells are numbered row by row and store their centres: on a 1000 x 1000 grid of 10 x 10, cell
  // 23 is column 3, row 2, centred at (350, 250).
  for (int32_t i = 0; i < cellCount_; ++i) {
    cells_[i].x = float(i % columns) * cellWidth_ + halfWidth_;
    cells_[i].z = float(i / columns) * cellDepth_ + halfDepth_;
  }
  ready_ = 1;
  ClearAllBlocks();
  return true;
}

void CAStar::Release() {
  // Must come before the arrays are freed, since resetting the lists writes to the nodes and to
  // the per-cell tables.
  if (cells_) ClearAllBlocks();
  DeleteArray(cells_);
  DeleteArray(nodes_);
  DeleteArray(reinterpret_cast<Ptr*>(openByCell_));
  DeleteArray(reinterpret_cast<Ptr*>(closedByCell_));
  cells_ = nullptr;
  nodes_ = nullptr;
  openByCell_ = closedByCell_ = nullptr;
  pool_.InitList();
  open_.InitList();
  closed_.InitList();
  retired_.InitList();
  ready_ = 0;
}

int32_t CAStar::GetCellIndex(float x, float z) const {
  if (cellCount_ == 0 || !std::isfinite(x) || !std::isfinite(z) || x < 0.0f || x > width_ || z < 0.0f || z > depth_)
    return -1;
  int32_t c = CellOf(x, cellWidth_, columns_), r = CellOf(z, cellDepth_, rows_);
  // x equal to the width divides to the column count, one past the end, so it steps back to the
  // last column; rows do the same.
  if (c >= columns_) c = columns_ - 1;
  if (r >= rows_) r = rows_ - 1;
  return r * columns_ + c;
}

int32_t CAStar::FindNearestCell(float x, float z) const {
  if (cellCount_ == 0 || !std::isfinite(x) || !std::isfinite(z)) return -1;
  const int32_t inside = GetCellIndex(x, z);
  if (inside >= 0) return inside;
  // In double: the squares of far positions would overflow a float.
  int32_t best = -1;
  double bestDistance = 0.0;
  for (int32_t i = 0; i < cellCount_; ++i) {
    const double dx = double(cells_[i].x) - x, dz = double(cells_[i].z) - z;
    const double d = std::sqrt(dx * dx + dz * dz);
    // The strict comparison leaves the lowest index as the winner among equally near centres.
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

void CAStar::GetCellPos(float* x, float* z, int32_t index) const {
  *x = IsValidCell(index) ? cells_[index].x : 0.0f;
  *z = IsValidCell(index) ? cells_[index].z : 0.0f;
}

// Also drops the last route, because the list reset sends its nodes back to the pool. SetBlock and
// ClearBlock leave the route alone.
void CAStar::ClearAllBlocks() {
  for (int32_t i = 0; i < cellCount_; ++i) cells_[i].state = 0;
  ResetLists();
}

void CAStar::SetBlock(int32_t index) {
  if (IsValidCell(index)) cells_[index].state = 1;
}

void CAStar::ClearBlock(int32_t index) {
  if (IsValidCell(index)) cells_[index].state = 0;
}

// Sets the state of the cells a circle touches. The centre must lie in the grid, and its cell is
// set whatever the radius. The other cells come from the window of rows and columns that the
// radius spans, so a cell outside that window stays as it is even when a corner is within reach.
void CAStar::MarkCircle(float x, float z, float radius, int32_t state) {
  if (cellCount_ == 0 || !std::isfinite(x) || !std::isfinite(z) || !std::isfinite(radius)) return;
  const int32_t centre = GetCellIndex(x, z);
  if (centre < 0) return;
  cells_[centre].state = state;
  // Cells in the window up to this far from the centre on both axes are set with no distance test:
  // 10 units each way for radius 100.
  const float s = std::sqrt(radius);
  const int32_t r0 = CellOf(z - radius, cellDepth_, rows_), r1 = CellOf(z + radius, cellDepth_, rows_);
  const int32_t c0 = CellOf(x - radius, cellWidth_, columns_), c1 = CellOf(x + radius, cellWidth_, columns_);
  const int32_t ic0 = CellOf(x - s, cellWidth_, columns_), ic1 = CellOf(x + s, cellWidth_, columns_);
  const int32_t ir0 = CellOf(z - s, cellDepth_, rows_), ir1 = CellOf(z + s, cellDepth_, rows_);
  // A cell counts as touched when its centre or a corner is within this distance. With cells of 10
  // units the half diagonal is 7.07, so radius 100 reaches 107.07.
  const float reach = radius + halfDiagonal_;
  for (int32_t r = r0; r <= r1; ++r) {
    // CellOf clamps to -1 and to the row count, so a window that crosses the edge can include one
    // index outside the grid on either side.
    if (r < 0 || r >= rows_) continue;
    for (int32_t c = c0; c <= c1; ++c) {
      if (c < 0 || c >= columns_) continue;
      MAP_INFO& cell = cells_[r * columns_ + c];
      if (cell.state == state) continue;
      if (c >= ic0 && c <= ic1 && r >= ir0 && r <= ir1) {
        cell.state = state;
        continue;
      }
      auto within = [&](float px, float pz) {
        const float dx = px - x, dz = pz - z;
        return std::sqrt(dx * dx + dz * dz) <= reach;
      };
      if (within(cell.x, cell.z) || within(cell.x - halfWidth_, cell.z - halfDepth_) ||
          within(cell.x + halfWidth_, cell.z - halfDepth_) || within(cell.x - halfWidth_, cell.z + halfDepth_) ||
          within(cell.x + halfWidth_, cell.z + halfDepth_))
        cell.state = state;
    }
  }
}

void CAStar::PushFree(NODE* n) {
  n->where = kPool;
  pool_.PushFront(n);
}

// The list and the per-cell table change together; FindOpen reads only the table, so a stale entry
// would give the search a node that is no longer open.
void CAStar::PushOpen(NODE* n) {
  n->where = kOpen;
  openByCell_[n->cell] = n;
  open_.PushFront(n);
}

// Pushing to the front makes the node closed last the list head. A successful search closes the
// goal last, and PathNode starts from that head.
void CAStar::PushClose(NODE* n) {
  n->where = kClosed;
  closedByCell_[n->cell] = n;
  closed_.PushFront(n);
}

CAStar::NODE* CAStar::PopFree() {
  NODE* n = static_cast<NODE*>(pool_.PopHead());
  if (n) n->where = kNowhere;
  return n;
}

CAStar::NODE* CAStar::PopClose() {
  NODE* n = static_cast<NODE*>(closed_.PopHead());
  if (n) {
    closedByCell_[n->cell] = nullptr;
    n->where = kNowhere;
  }
  return n;
}

void CAStar::RemoveClose(NODE* n) {
  closed_.Remove(n);
  closedByCell_[n->cell] = nullptr;
  n->where = kRetired;
  retired_.PushFront(n);
}

// Cell and centre are not copied, as both nodes stand for the same cell. The open node keeps its
// place in the list, and with it its rank among equal costs.
void CAStar::UpdateOpen(NODE* into, const NODE* from) {
  into->g = from->g;
  into->h = from->h;
  into->f = from->f;
  into->parent = from->parent;
}

// Returns the nodes of all three lists to the pool, which ends the stored route. Retired nodes
// need no table update, because RemoveClose has already cleared their entry.
void CAStar::ResetLists() {
  while (NODE* n = static_cast<NODE*>(open_.PopHead())) {
    openByCell_[n->cell] = nullptr;
    PushFree(n);
  }
  while (NODE* n = PopClose()) PushFree(n);
  while (NODE* n = static_cast<NODE*>(retired_.PopHead())) PushFree(n);
}

CAStar::NODE* CAStar::PopBestOpen() {
  NODE* best = nullptr;
  for (CListItem* i = open_.GetHead(); i; i = i->GetNext()) {
    NODE* n = static_cast<NODE*>(i);
    // The scan runs from the head, where new nodes go, and replaces only on a strictly lower f, so
    // the newest of equal nodes is expanded first.
    if (!best || n->f < best->f) best = n;
  }
  if (best) {
    open_.Remove(best);
    openByCell_[best->cell] = nullptr;
    best->where = kNowhere;
  }
  return best;
}

float CAStar::GetCellDistance(int32_t a, int32_t b) const {
  const float dx = cells_[a].x - cells_[b].x, dz = cells_[a].z - cells_[b].z;
  return std::sqrt(dx * dx + dz * dz);
}

float CAStar::GetMoveCost(const NODE* from, const NODE* to) const {
  const float dx = to->x - from->x, dz = to->z - from->z;
  const float d = std::sqrt(dx * dx + dz * dz);
  const NODE* parent = from->parent;
  if (!parent) return d;
  float ux = from->x - parent->x, uz = from->z - parent->z;
  const float u = std::sqrt(ux * ux + uz * uz);
  if (u > 0.0f) {
    ux /= u;
    uz /= u;
  }
  const float vx = d > 0.0f ? dx / d : 0.0f, vz = d > 0.0f ? dz / d : 0.0f;
  // The factor runs from 1 straight on, through 2 at a right angle, to 3 straight back. A diagonal
  // step of 141.42 after a straight one costs 141.42 x (2 - 0.7071) = 182.84.
  return d * (2.0f - (ux * vx + uz * vz));
}

// Hands out one free neighbour per call, in a node taken from the pool that the caller must place
// in a list or give back. The position is kept in cursor_ between calls and returns to 0 once all
// eight directions are done, so the caller keeps calling until it gets null.
CAStar::NODE* CAStar::NextNeighbour(const NODE* current, int32_t goal) {
  static constexpr int8_t kRow[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
  static constexpr int8_t kColumn[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
  const int32_t column = current->cell % columns_, row = current->cell / columns_;
  while (cursor_ < 8) {
    const int32_t r = row + kRow[cursor_], c = column + kColumn[cursor_];
    // Only the target cell is tested, so a diagonal step may pass between two blocked cells.
    if (r < 0 || r >= rows_ || c < 0 || c >= columns_ || cells_[r * columns_ + c].state != 0) {
      ++cursor_;
      continue;
    }
    NODE* n = PopFree();
    if (!n) return nullptr;
    ++cursor_;
    n->cell = r * columns_ + c;
    n->x = cells_[n->cell].x;
    n->z = cells_[n->cell].z;
    n->parent = nullptr;
    // The cost reads the current node's parent for the turn, so that parent must already be set.
    n->g = current->g + GetMoveCost(current, n);
    n->h = 0.0f;
    n->f = n->g;
    (void)goal;
    return n;
  }
  cursor_ = 0;
  return nullptr;
}

bool CAStar::Search(int32_t start, int32_t goal) {
  // Comes before the reset, so a refused request leaves the previous route readable.
  if (!IsValidCell(start) || !IsValidCell(goal) || cells_[start].state != 0 || cells_[goal].state != 0) return false;
  ResetLists();
  NODE* first = PopFree();
  if (!first) {
    ResetLists();
    return false;
  }
  first->cell = start;
  first->x = cells_[start].x;
  first->z = cells_[start].z;
  first->g = 0.0f;
  first->h = GetCellDistance(start, goal);
  first->f = first->h;
  first->parent = nullptr;
  PushOpen(first);
  while (open_.GetCount() != 0) {
    NODE* current = PopBestOpen();
    // The goal is tested when it is taken out, not when it is first reached, so a cheaper way into
    // it can still replace the first one.
    if (current->cell == goal) {
      PushClose(current);
      return true;
    }
    while (NODE* n = NextNeighbour(current, goal)) {
      // The straight-line distance to the goal does not exceed the remaining cost, as the turn
      // factor only lengthens a step.
      n->h = GetCellDistance(n->cell, goal);
      n->parent = current;
      n->f = n->g + n->h;
      if (NODE* o = FindOpen(n->cell)) {
        if (o->f > n->f) UpdateOpen(o, n);
        PushFree(n);
      } else if (NODE* c = FindClose(n->cell)) {
        // On equal cost the existing node stays. A cheaper one reopens the cell, and the old node
        // is unlinked first so that the cell is never in both lists.
        if (c->f > n->f) {
          RemoveClose(c);
          PushOpen(n);
        } else {
          PushFree(n);
        }
      } else {
        PushOpen(n);
      }
    }
    PushClose(current);
  }
  // The open list ran empty, so the goal cannot be reached; the reset leaves a path count of 0.
  ResetLists();
  return false;
}

// Follows parent links from the closed head, since the closed list also holds expanded cells that
// are not on the route. Index 0 is the goal, and an index past the start gives null.
const CAStar::NODE* CAStar::PathNode(uint32_t i) const {
  const NODE* n = static_cast<const NODE*>(closed_.GetHead());
  for (uint32_t k = 0; n && k < i; ++k) n = n->parent;
  return n;
}

uint32_t CAStar::GetPathCount() const {
  uint32_t count = 0;
  for (const NODE* n = static_cast<const NODE*>(closed_.GetHead()); n; n = n->parent) ++count;
  return count;
}

int32_t CAStar::GetPathCell(uint32_t i) const {
  const NODE* n = PathNode(i);
  return n ? n->cell : -1;
}

// Past the end this gives (0, 0), which no cell centre equals, as centres lie half a cell inside
// the grid.
void CAStar::GetPathPos(float* x, float* z, uint32_t i) const {
  const NODE* n = PathNode(i);
  *x = n ? n->x : 0.0f;
  *z = n ? n->z : 0.0f;
}

}  // namespace BTL
