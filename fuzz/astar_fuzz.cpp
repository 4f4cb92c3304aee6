// Random grids, blocks, circles and searches: lookups stay inside the grid,
// a found route joins neighbouring free cells from the goal back to the
// start, a failed search leaves the lists empty, and the pool never loses
// a node.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdlib>

#include "battle/unit/astar.h"
#include "fuzz/fuzz_input.h"

namespace {

// Aborting in any build makes a broken rule show up as a crash, which is how the fuzzer notices
// it.
void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  BTL::CAStar a;
  const int32_t columns = 1 + in.Byte() % 40, rows = 1 + in.Byte() % 40;
  // Both sides stay positive, from 10 up to 10 + 255 * 20 = 5110.
  const float width = 10.0f + float(in.Byte()) * 20.0f, depth = 10.0f + float(in.Byte()) * 20.0f;
  Check(a.Setup(width, depth, columns, rows));
  const int32_t nodes = a.GetNodeCount();
  while (in.size > 0) {
    const uint8_t op = in.Byte() % 7;
    switch (op) {
      case 0: a.SetBlock(in.Int()); break;
      case 1: a.ClearBlock(in.Int()); break;
      case 2: a.SetBlockCircle(in.Float(), in.Float(), in.Float()); break;
      case 3: a.ClearBlockCircle(float(in.Int() % 2000), float(in.Int() % 2000), float(in.Byte()) * 4.0f); break;
      case 4: {
        const int32_t c = a.GetCellIndex(in.Float(), in.Float());
        Check(c == -1 || a.IsValidCell(c));
        const int32_t nearest = a.FindNearestCell(in.Float(), in.Float());
        Check(nearest == -1 || a.IsValidCell(nearest));
        break;
      }
      case 5:
      case 6: {
        // Op 5 keeps the start within one step of the valid range: on a 4 by 3 grid, % 14 and - 1
        // give -1 to 12 around cells 0 to 11. Op 6 takes the integer unreduced. The unsigned cast
        // keeps the remainder from going negative.
        const int32_t s = op == 5 ? int32_t(uint32_t(in.Int()) % uint32_t(columns * rows + 2)) - 1 : in.Int();
        const int32_t g = int32_t(uint32_t(in.Int()) % uint32_t(columns * rows + 2)) - 1;
        if (a.Search(s, g)) {
          const uint32_t n = a.GetPathCount();
          Check(n >= 1 && a.GetPathCell(0) == g && a.GetPathCell(n - 1) == s);
          for (uint32_t i = 0; i + 1 < n; ++i) {
            const int32_t p = a.GetPathCell(i), q = a.GetPathCell(i + 1);
            // Columns and rows are compared separately because indices run on across row ends:
            // with 10 columns, cells 9 and 10 are consecutive but nine columns apart. Diagonal
            // steps pass.
            Check(!a.IsBlocked(p) && std::abs(p % columns - q % columns) <= 1 &&
                  std::abs(p / columns - q / columns) <= 1);
          }
        } else if (a.IsValidCell(s) && a.IsValidCell(g) && !a.IsBlocked(s) && !a.IsBlocked(g)) {
          // Applies only when both ends were valid and unblocked.
          Check(a.GetOpenCount() == 0 && a.GetCloseCount() == 0);
        }
        break;
      }
    }
    // A node counted in two lists could push this sum past the pool size.
    Check(int32_t(a.GetFreeCount() + a.GetOpenCount() + a.GetCloseCount()) <= nodes);
  }
  a.ClearAllBlocks();
  Check(int32_t(a.GetFreeCount()) == nodes);
  a.Release();
  return 0;
}
