// The machine's run loop (decoded form) against the general path as it was
// before it (fuzz/drema_reference.h): the input becomes a program of
// instructions picked from the whole set, with operands that reach the data
// area, handles, the stack's edges, zero divisors and values with the
// handle bits; both run it on the same memory from the same state in
// bounded steps, resumed after every suspension, and must give the same
// results, error lines, host calls, context, stack and image bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file/load_file.h"
#include "fuzz/drema_reference.h"
#include "fuzz/fuzz_check.h"
#include "script/drema/drema_decode.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_machine.h"
#include "tools/drema_writer.h"

namespace {

std::string gLog;  // error lines and host calls of one run

void Sink(const char* text) { gLog += text; }

// Host: status and result from the id; the arguments go to the log.
uint64_t Host(uint32_t id, int32_t count, uint64_t* cells, int32_t* status, DremaContext*) {
  gLog += "host " + std::to_string(id) + " " + std::to_string(count);
  for (int32_t i = 0; i < (count & 15) && i < 4; ++i) {
    uint64_t v;  // cells need not be aligned
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(cells) + 8 * i, 8);
    gLog += " " + std::to_string(v);
  }
  gLog += "\n";
  *status = int32_t((id >> 4) % 6);
  return uint64_t(id) * 3 + uint64_t(count);
}

constexpr int64_t kValues[] = {0,
                               1,
                               -1,
                               3,
                               7,
                               16,
                               63,
                               64,
                               -8,
                               0x7FFFFFFF,
                               0x80000000ll,
                               0x80808083ll,
                               0x80808085ll,
                               0xFFFFFFFFll,
                               INT64_MIN,
                               INT64_MAX,
                               0x40E00000ll,
                               100000};
constexpr uint8_t kTypes[] = {0, 1, 12, 13, 4, 5, 8, 9, 16, 17, 2, 14, 18, 6, 10, 3, 20};
constexpr int kOffsets[] = {0, 4, 8, 12, 16, 2, 1, -4, 40, 48, 60, 64, 200};

// One instruction of the program from three input bytes; labels L0..Ln
// stand before every instruction.
std::string Instruction(const uint8_t* b, size_t count) {
  const uint8_t k = b[0], x = b[1], y = b[2];
  auto value = [](uint8_t v) { return std::to_string(kValues[v % std::size(kValues)]); };
  auto type = [](uint8_t v) { return std::to_string(kTypes[v % std::size(kTypes)]); };
  auto label = [&](uint8_t v) { return "L" + std::to_string(v % (count + 1)); };
  switch (k % 24) {
    case 0:
    case 1: return "push " + value(x);
    case 2: return "push.9 " + value(x);
    case 3:
    case 4: return "pushreg " + std::to_string(x % 9);
    case 5: return "pop " + std::to_string(x % 9);
    case 6:
    case 7: return "pushaddr " + std::to_string(x % 9) + " " + std::to_string(kOffsets[y % std::size(kOffsets)]);
    case 8: return "load " + type(x);
    case 9:
    case 10:
    case 11: return "op " + std::to_string(x % 40) + " " + type(y) + " " + type(y >> 4);
    case 12: return "op " + std::to_string(x % 40) + " 0 0";
    case 13: return "op " + std::to_string(23 + x % 14) + " " + type(y) + " 0";
    case 14: return "adjust " + std::to_string(int(x % 5) * 8 - 16 + (y % 7 == 0 ? 3 : 0));
    case 15: return "jmp " + label(x);
    case 16: return (y & 1 ? "bnz " : "bz ") + label(x);
    case 17: return "native " + std::to_string(x % 4);
    case 18: return "conv " + type(x) + " " + type(y);
    case 19: return "call " + std::to_string(x % 3);
    case 20: return "ret";
    case 21: return "push L" + std::to_string(x % (count + 1));
    case 22: return ".raw " + std::to_string(x) + " " + std::to_string(y);
    default: return "push " + std::to_string(int(x) * 16 + (y & 15));
  }
}

struct Outcome {
  std::vector<uint32_t> results;
  std::string log;
  std::vector<uint8_t> image, stack;
  DremaContext context;
  size_t handles;
};

Outcome Run(bool decoded, const std::vector<uint8_t>& original, std::vector<uint8_t>& image,
            std::vector<uint8_t>& stack, uint32_t stackSize, uint64_t budget) {
  script::drema::ResetHandles();
  script::drema::SetDecodedRuns(decoded);
  std::memcpy(image.data(), original.data(), original.size());
  std::memset(stack.data(), 0, stack.size());
  Outcome o;
  std::memset(&o.context, 0, sizeof o.context);
  DremaContext& c = o.context;
  gLog.clear();
  const uint32_t bound = DremaBind(&c, image.data(), image.size(), true, 0, stack.data(), stackSize, Host);
  o.results.push_back(bound);
  if (bound == 0) {
    const uint64_t args[2] = {7, 0x80808083};
    o.results.push_back(DremaSetArgs(&c, 2, args));
    for (int round = 0; round < 8 && budget != 0; ++round) {
      const uint32_t r = decoded ? script::drema::DremaRunSteps(&c, &budget) : reference::RunSteps(&c, &budget);
      o.results.push_back(r);
      if (r != kDremaStopped) break;
    }
  }
  o.log = gLog;
  o.image = image;
  o.stack = stack;
  o.handles = script::drema::HandleCount();
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    engine::file::SetDebugPrintSink(Sink);
    return true;
  }();
  (void)ready;
  if (size < 2 || size > 3 * 400 + 2) return 0;
  const uint32_t stackSize = 32 + uint32_t(data[0]) * 8;
  const uint64_t budget = 1 + uint64_t(data[1]) * 64;
  const size_t count = (size - 2) / 3;
  std::string text = data[1] & 1 ? ".big\n" : "";
  text += ".entry 0 main\nmain:\n";
  for (size_t i = 0; i < count; ++i)
    text += "L" + std::to_string(i) + ": " + Instruction(data + 2 + 3 * i, count) + "\n";
  text += "L" + std::to_string(count) + ": ret\n";
  text += ".data\nv: .be32 0x11223344 5 -3 0x80808083\nw: .be32 0 0 0 0\np: .ptr v\n.ptr w\n.be32 7 9\n.space 32\n";
  base::Result<tools::DremaImage> img = tools::AssembleDrema(text);
  if (!img.ok()) return 0;
  const std::vector<uint8_t>& original = img->bytes;
  std::vector<uint8_t> image(original.size()), stack(stackSize);
  const Outcome a = Run(false, original, image, stack, stackSize, budget);
  const Outcome b = Run(true, original, image, stack, stackSize, budget);
  CHECK(a.results == b.results);
  CHECK(a.log == b.log);
  CHECK(a.image == b.image);
  CHECK(a.stack == b.stack);
  CHECK(a.handles == b.handles);
  CHECK(std::memcmp(&a.context, &b.context, sizeof a.context) == 0);
  script::drema::DropAllDecoded();
  return 0;
}
