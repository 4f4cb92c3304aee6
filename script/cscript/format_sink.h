// Where the scripts' formatted text goes: standard output, or a bounded
// destination that is never written past its end (the terminator
// included). Shared by the CScript printf and sprintf and the DREMA
// printf_ and sprintf_ commands.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace script::cscript {

struct FormatSink {
  char* out = nullptr;  // null: standard output
  size_t room = 0;      // bytes left in the destination, the terminator included
  size_t used = 0;
  bool full = false;

  void Put(const char* s, size_t n) {
    if (out == nullptr) {
      std::fwrite(s, 1, n, stdout);
      return;
    }
    if (room == 0) {
      full = true;
      return;
    }
    if (n >= room - used) {
      n = room - used - 1;
      full = true;
    }
    std::memmove(out + used, s, n);
    used += n;
  }
  void Finish() {
    if (out != nullptr && room > 0) out[used] = 0;
  }
};

}  // namespace script::cscript
