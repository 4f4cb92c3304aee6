// Seeds for gamepath_fuzz: game paths as the game writes them.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

static fuzz::Register r("gamepath_fuzz", [](const fuzz::Emit& emit) {
  const char* const paths[] = {
      "sim:/map/mapobject.dat", "sim:/UI/font.dat",  "SIM:/map/MAPOBJECT.DAT", "sim:/map/sub/mapobject.dat",
      "sim:\\map\\z.bin",       "sim:/movie/%s.dat", "/map/../../etc/passwd",  "sim:/../Data64/x",
      "data64\\chat_swf\\",     "sim: map  a",       "/a/b/./../c/...",        "nodevice",
  };
  int i = 0;
  // Seeds are numbered by position, path0 to path11, so inserting one in the middle renames those
  // after it. The bytes carry no terminator, because the target adds its own when it copies the
  // input.
  for (const char* p : paths) {
    std::string s = p;
    emit("path" + std::to_string(i++), std::vector<uint8_t>(s.begin(), s.end()));
  }
});
