// DREMA machine tests: image check and conversion, handles, the machine,
// typed operations, the runtime and the host, on images from the assembler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "script/command_table.h"
#include "script/drema/drema.h"
#include "script/drema/drema_image.h"
#include "script/drema/drema_machine.h"
#include "tools/drema_writer.h"

namespace {

std::vector<std::string> gLines;
void Sink(const char* text) { gLines.push_back(text); }

std::vector<uint8_t> Build(const std::string& text) {
  base::Result<tools::DremaImage> img = tools::AssembleDrema(text);
  EXPECT_TRUE(img.ok()) << (img.ok() ? "" : img.error().ToString());
  return img.ok() ? img->bytes : std::vector<uint8_t>{};
}

struct Machine {
  std::vector<uint8_t> image;
  alignas(16) uint8_t stack[2048];
  DremaContext c{};
  uint32_t Bind(const std::string& text, DremaHost host = nullptr) {
    image = Build(text);
    return DremaBind(&c, image.data(), image.size(), true, 0, stack, sizeof stack, host);
  }
};

class Drema : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    DremaInit();
    gLines.clear();
    engine::file::SetDebugPrintSink(Sink);
  }
  void TearDown() override {
    engine::file::SetDebugPrintSink(nullptr);
    script::drema::DremaShutdown();
  }
};

TEST_F(Drema, CheckCodes) {
  std::vector<uint8_t> img = Build("ret\n");
  EXPECT_EQ(DremaCheckImage(nullptr), 8);
  EXPECT_EQ(DremaCheckImage(img.data()), 0);
  for (uint32_t version : {30099u, 30100u}) {
    base::StoreU32LE(img.data() + 8, version);
    EXPECT_EQ(DremaCheckImage(img.data()), version == 30099 ? 10 : 0);
  }
  for (int i = 0; i < 8; ++i) {
    std::vector<uint8_t> bad = img;
    bad[i] ^= 1;
    EXPECT_EQ(DremaCheckImage(bad.data()), 9);
  }
}

const char* kSwapProgram =
    ".big\n.entry 0 main\n.entry 7 other\n.entry 0xFFFF ev\n"
    "main: push.2 5\npush.3 0x1234\npush.5 0x12345678\npush.9 0x1122334455667788\n"
    "pushaddr.3 1 4\npushaddr.4 1 0x1234\npushaddr.6 1 0x12345\nadjust.3 56\njmp other\n"
    "other: push 0\nbz ev\nev: ret\n.data\nv: .be32 0x11223344\n.ptr v\n.be32 0\n";

TEST_F(Drema, ByteOrderConversion) {
  std::vector<uint8_t> big = Build(kSwapProgram);
  std::vector<uint8_t> little = Build(std::string(kSwapProgram).substr(5));
  std::vector<uint8_t> img = big;
  ASSERT_TRUE(DremaSwapImage(img.data(), img.size()));
  // Header, code operands and entry rows are native; the data stays as stored.
  EXPECT_EQ(img, little);
  ASSERT_TRUE(DremaSwapImage(img.data(), img.size()));
  EXPECT_EQ(img, big);
  // Short push immediate and push address have no multi-byte operand.
  std::vector<uint8_t> s = Build(".big\npush.2 -3\npushaddr.3 1 -1\nret\n");
  std::vector<uint8_t> code(s.begin() + 96, s.begin() + 101);
  ASSERT_TRUE(DremaSwapImage(s.data(), s.size()));
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + 96, s.begin() + 101), code);
}

TEST_F(Drema, BindingConvertsOnceAndRelocates) {
  Machine m;
  ASSERT_EQ(m.Bind(kSwapProgram), 0u);
  EXPECT_EQ(m.image[44], 0);
  const uint32_t dataStart = base::LoadU32LE(m.image.data() + 36);
  const uint32_t slot = base::LoadU32LE(m.image.data() + dataStart + 4);
  EXPECT_TRUE(DremaIsHandle(slot));
  EXPECT_EQ(DremaGetHandlePtr(slot), reinterpret_cast<uint64_t>(m.image.data() + dataStart));
  EXPECT_EQ(base::LoadU32LE(m.image.data() + dataStart + 8), 0u);  // a zero slot stays zero
  std::vector<uint8_t> once = m.image;
  DremaContext again{};
  ASSERT_EQ(DremaBind(&again, m.image.data(), m.image.size(), true, 0, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(m.image, once);  // no second conversion or relocation
  EXPECT_EQ(DremaFindEntry(&again, 7), again.codeBase + 41);
  EXPECT_EQ(DremaFindEntry(&again, 0), again.codeBase);
  EXPECT_EQ(DremaFindEntry(&again, 8), nullptr);
  EXPECT_EQ(again.error, 18u);
  // A native image is never converted.
  Machine n;
  ASSERT_EQ(n.Bind("push 1\nadjust 8\nret\n"), 0u);
  std::vector<uint8_t> fresh = Build("push 1\nadjust 8\nret\n");
  EXPECT_TRUE(std::equal(fresh.begin() + 96, fresh.end(), n.image.begin() + 96));
}

TEST_F(Drema, MalformedImagesAreRefused) {
  const std::vector<uint8_t> good = Build(kSwapProgram);
  struct Case {
    const char* what;
    uint32_t offset;
    uint32_t value;
  } cases[] = {
      {"total size past the bytes", 12, 0x10000},   {"code past the image", 16, 0x10000},
      {"data end past the image", 32, 0x10000},     {"data start after its end", 36, 0x7FFFFFF0},
      {"entry table outside", 68, 0xFFFFFFF0},      {"pointer table outside", 72, 0xFFFFFF00},
      {"byte-order table outside", 88, 0xFFFFFFF0}, {"extra past the image", 20, 0x10000},
  };
  for (const Case& k : cases) {
    std::vector<uint8_t> img = good;
    base::StoreU32BE(img.data() + k.offset, k.value);
    DremaHandle h;
    EXPECT_FALSE(DremaLoadProgram(&h, img.data(), img.size(), false)) << k.what;
    EXPECT_FALSE(DremaProgramIsValid(h));
  }
  // Zero-length instruction, instruction past the code end, bad layout child,
  // a slot pointing outside the image, and fewer bytes than stated.
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back(Build("ret\n.raw 0\nret\n"));
  bad.push_back(Build("ret\n.raw 0x56\n"));
  std::vector<uint8_t> child = good;
  const uint32_t ptr = base::LoadU32BE(child.data() + 76);
  base::StoreU32BE(child.data() + ptr + 20 + 4, 9);
  bad.push_back(child);
  std::vector<uint8_t> far = good;
  base::StoreU32BE(far.data() + base::LoadU32BE(far.data() + 36) + 4, 0x7FFF0000);
  bad.push_back(far);
  for (auto& img : bad) {
    DremaHandle h;
    EXPECT_FALSE(DremaLoadProgram(&h, img.data(), img.size(), false));
  }
  DremaHandle h;
  EXPECT_FALSE(DremaLoadProgram(&h, good.data(), good.size() - 1, false));
  EXPECT_EQ(script::drema::HandleCount(), 0u);
  EXPECT_EQ(script::drema::LoadedProgramCount(), 0u);
}

// The machine's error lines go to standard output, each with its leading
// space and line break and its closing line break.
TEST_F(Drema, ErrorLinesGoToStandardOutput) {
  struct Case {
    const char* program;
    uint32_t error;
    const char* line;
  } cases[] = {
      {"push 0\npush 0\npush 0\nret\n", 11, " \n!!![DREMA] error DREMA_ERROR_LASTSTACKPOS\n"},
      {"push 0x7FFFFFFF\ncall 0\nret\n", 12, " \n!!![DREMA] error DREMA_ERROR_CODEPOS\n"},
  };
  for (const Case& k : cases) {
    Machine m;
    ASSERT_EQ(m.Bind(k.program), 0u) << k.program;
    testing::internal::CaptureStdout();
    const uint32_t result = DremaRun(&m.c, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, k.error) << k.program;
    EXPECT_EQ(out, k.line) << k.program;
  }
}

// An entry row whose code offset lies outside the code is refused at load
// with its reason, in either byte order; no lookup hands out its address.
TEST_F(Drema, EntryRowsOutsideTheCodeAreRefused) {
  for (bool big : {true, false}) {
    const std::vector<uint8_t> good = Build(big ? std::string(kSwapProgram) : std::string(kSwapProgram).substr(5));
    auto load = [&](uint32_t at, uint32_t value) {
      return [=](std::vector<uint8_t>& img) {
        big ? base::StoreU32BE(img.data() + at, value) : base::StoreU32LE(img.data() + at, value);
      };
    };
    auto field = [&](uint32_t offset) {
      return big ? base::LoadU32BE(good.data() + offset) : base::LoadU32LE(good.data() + offset);
    };
    const uint32_t codeSize = field(16), rows = field(68);
    struct Case {
      const char* what;
      uint32_t at, value;
    } cases[] = {
        {"row just past the code", rows + 4, codeSize},
        {"row far past the code", rows + 4, 0x7FFFFFF0},
        {"last row past the code", rows + 8 + 4, codeSize + 1},
        {"default entry past the code", 40, codeSize + 2},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + (big ? ", big-endian" : ", little-endian"));
      std::vector<uint8_t> img = good;
      load(k.at, k.value)(img);
      gLines.clear();
      DremaHandle h;
      EXPECT_FALSE(DremaLoadProgram(&h, img.data(), img.size(), false));
      EXPECT_FALSE(DremaProgramIsValid(h));
      ASSERT_FALSE(gLines.empty());
      EXPECT_NE(gLines.back().find("entry"), std::string::npos) << gLines.back();
      Machine m;
      m.image = img;
      EXPECT_NE(DremaBind(&m.c, m.image.data(), m.image.size(), true, 0, m.stack, sizeof m.stack, nullptr), 0u);
    }
    // The unchanged image loads.
    DremaHandle h;
    ASSERT_TRUE(DremaLoadProgram(&h, good.data(), good.size(), false));
    DremaReleaseProgram(&h);
  }
  EXPECT_EQ(script::drema::LoadedProgramCount(), 0u);
}

// A layout whose members hold no elements, repeated many times over a long
// table: the walk's budget counts the members too, so the image is settled
// at once instead of reading its table for minutes.
TEST_F(Drema, LayoutWalkBudgetCountsEmptyMembers) {
  std::ifstream in(std::string(KW_TEST_DATA_DIR) + "/member_walk.bin", std::ios::binary);
  const std::vector<uint8_t> img{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(img.empty());
  DremaHandle h;
  ASSERT_TRUE(DremaLoadProgram(&h, img.data(), img.size(), false));
  DremaReleaseProgram(&h);
  EXPECT_EQ(script::drema::LoadedProgramCount(), 0u);

  // Forty empty members repeated 40,000 times: few repetitions, but every
  // member read counts, so the walk runs out of budget and the image is refused.
  std::string text = ".data\nv: .be32 1\n";
  for (int i = 0; i < 40; ++i) text += ".order 0 4 0\n";
  std::vector<uint8_t> wide = Build(text + ".code\nret\n");
  ASSERT_FALSE(wide.empty());
  const uint32_t root = base::LoadU32LE(wide.data() + 88);
  ASSERT_EQ(base::LoadU32LE(wide.data() + root + 12), 40u);
  base::StoreU32LE(wide.data() + root + 16, 40000);
  EXPECT_FALSE(DremaLoadProgram(&h, wide.data(), wide.size(), false));
  base::StoreU32LE(wide.data() + root + 16, 20000);
  ASSERT_TRUE(DremaLoadProgram(&h, wide.data(), wide.size(), false));
  DremaReleaseProgram(&h);
}

// The assembler takes the most negative 64-bit value (negating its
// magnitude as a signed number would overflow).
TEST_F(Drema, AssemblerTakesTheMostNegativeValue) {
  base::Result<tools::DremaImage> img = tools::AssembleDrema(".data\nv: .be64 -9223372036854775808\n.code\nret\n");
  ASSERT_TRUE(img.ok());
  const uint8_t* v = img->bytes.data() + img->dataStart + img->Data("v");
  EXPECT_EQ(base::LoadU64BE(v), 0x8000000000000000ull);
}

TEST_F(Drema, Handles) {
  int a = 0, b = 0;
  EXPECT_EQ(DremaRegisterPtr(reinterpret_cast<uint64_t>(&a)), 0x80808083u);
  EXPECT_EQ(DremaRegisterPtr(reinterpret_cast<uint64_t>(&b)), 0x80808085u);
  EXPECT_EQ(DremaRegisterPtr(reinterpret_cast<uint64_t>(&a)), 0x80808083u);
  EXPECT_EQ(DremaRegisterPtr(0), 0u);
  EXPECT_EQ(DremaGetHandlePtr(0), 0u);
  EXPECT_EQ(DremaGetHandlePtr(0x80818181u), 0xD0D0D0DDEADBEEFull);
  EXPECT_FALSE(DremaIsHandle(0xFFFFFFFFu));
  std::vector<uint32_t> seen;
  for (uint64_t i = 1; i <= 600; ++i) {
    const uint32_t h = DremaRegisterPtr(0x10000 + i * 8);
    EXPECT_EQ(h & 0x80808081u, 0x80808081u);
    seen.push_back(h);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}

uint64_t gArgs[4];
int32_t gCount;
int32_t gStatusToGive;
uint64_t RecordingHost(uint32_t id, int32_t count, uint64_t* cells, int32_t* status, DremaContext*) {
  gCount = count;
  for (int i = 0; i < 3; ++i) gArgs[i] = cells[i];
  gArgs[3] = id;
  *status = gStatusToGive;
  gStatusToGive = 0;
  return 99;
}

TEST_F(Drema, StackCallsAndNativeCalls) {
  Machine m;
  ASSERT_EQ(m.Bind("ret\n"), 0u);
  for (int i = 0; i < 252; ++i) ASSERT_TRUE(script::drema::Push(&m.c, i));
  uint8_t* sp = m.c.sp;
  EXPECT_FALSE(script::drema::Push(&m.c, 1));
  EXPECT_EQ(m.c.error, 13u);
  EXPECT_EQ(m.c.sp, sp);

  // Three arguments in push order; status 2 runs the call again with the same order.
  Machine n;
  gStatusToGive = 2;
  ASSERT_EQ(n.Bind("push 42\npush 1\npush 2\npush 3\nnative 3\nadjust 32\nret\n", RecordingHost), 0u);
  EXPECT_EQ(DremaRun(&n.c, false), 1u);
  EXPECT_EQ(gArgs[0], 1u);
  EXPECT_EQ(gArgs[2], 3u);
  EXPECT_EQ(gArgs[3], 42u);
  EXPECT_EQ(gCount, 3);
  gArgs[0] = 0;
  EXPECT_EQ(DremaRun(&n.c, false), 0u);
  EXPECT_EQ(gArgs[0], 1u);
  EXPECT_EQ(gArgs[2], 3u);

  // Unbalanced outermost return.
  Machine u;
  ASSERT_EQ(u.Bind("push 0\npush 0\npush 0\nret\n"), 0u);  // a second frame: the outermost one stays
  EXPECT_EQ(DremaRun(&u.c, false), 11u);
  ASSERT_FALSE(gLines.empty());
  EXPECT_EQ(gLines.back(), " \n!!![DREMA] error DREMA_ERROR_LASTSTACKPOS\n");

  // Branch pops its cell either way; adjust +8 drops one cell.
  for (int v : {0, 5}) {
    Machine b;
    ASSERT_EQ(b.Bind("push " + std::to_string(v) + "\nbz z\npush 1\npop 2\nz: push 7\nadjust 8\nret\n"), 0u);
    EXPECT_EQ(DremaRun(&b.c, false), 0u);
    EXPECT_EQ(b.c.r[2], v ? 1u : 0u);
  }
  // Invalid opcodes, zero length, a call outside both ranges.
  for (const char* bad : {".raw 0x1D\nret\n", ".raw 0x1E\nret\n", ".raw 0x1F\nret\n"}) {
    Machine x;
    ASSERT_EQ(x.Bind(bad), 0u);
    EXPECT_EQ(DremaRun(&x.c, false), 8u);
  }
  Machine call;
  ASSERT_EQ(call.Bind("push 0x7FFFFFFF\ncall 0\nret\n"), 0u);
  EXPECT_EQ(DremaRun(&call.c, false), 12u);
  EXPECT_EQ(call.c.pc, nullptr);
  EXPECT_EQ(call.c.depth, 2u);
  EXPECT_EQ(DremaRun(&call.c, false), 8u);
}

uint32_t F32(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

TEST_F(Drema, TypedOperations) {
  struct Case {
    const char* what;
    std::string code;
    uint64_t want;
    uint32_t error;
  } cases[] = {
      {"s7 + 0.5f", "push 7\npush " + std::to_string(F32(0.5f)) + "\nop 0 0 2\n", F32(7.5f), 0},
      {"u7 + 0.5f", "push 7\npush " + std::to_string(F32(0.5f)) + "\nop 0 1 2\n", 7, 0},
      {"7 / 0", "push 7\npush 0\nop 3 0 0\n", 7, 16},
      {"1 << 64", "push 1\npush 64\nop 9 0 0\n", 1, 0},
      {"-8 >> 1 arithmetic", "push -8\npush 1\nop 10 0 0\n", uint64_t(-4), 0},
      {"-8 >> 0 arithmetic", "push -8\npush 0\nop 10 0 0\n", uint64_t(-8), 0},
      {"!1e-9f", "push " + std::to_string(F32(1e-9f)) + "\nop 14 2 0\n", 1, 0},
      {"!1e-4f", "push " + std::to_string(F32(1e-4f)) + "\nop 14 2 0\n", 0, 0},
      {"-1 to double", "push -1\nconv 0 18\n", F32(-1.f), 0},
      {"7 % -1", "push 7\npush -1\nop 4 0 0\n", 0, 0},
      {"-1 < 1 signed, unsigned", "push -1\npush 1\nop 22 1 0\n", 0, 0},
      {"NaN != NaN", "push 0x7FC00000\npush 0x7FC00000\nop 18 2 2\n", 1, 0},
      {"300 to u8", "push 300\nconv 0 5\n", 44, 0},
      {"2.5f to s32", "push " + std::to_string(F32(2.5f)) + "\nconv 2 12\n", 2, 0},
  };
  for (const Case& k : cases) {
    Machine m;
    ASSERT_EQ(m.Bind(k.code + "pop 1\nret\n"), 0u) << k.what;
    DremaRun(&m.c, false);
    EXPECT_EQ(k.error ? *reinterpret_cast<uint64_t*>(m.c.sp) : m.c.r[1], k.want) << k.what;
    EXPECT_EQ(m.c.error, k.error) << k.what;
  }
}

TEST_F(Drema, LoadsAndStoresKeepScriptDataBigEndian) {
  Machine m;
  // Load a word of the image data (reversed), store a float into it (reversed),
  // copy 6 bytes from the stack into data (one reversed group).
  ASSERT_EQ(m.Bind("pushaddr 1 0\nload 13\npop 1\n"
                   "pushaddr 1 4\npush " +
                   std::to_string(F32(2.f)) +
                   "\nop 23 14 2\nadjust 8\n"
                   "push 0x0403020100\npushaddr 1 8\npushaddr 3 8\npush 6\nop 24 0 0\nadjust 16\n"
                   "pushaddr 1 16\nload 13\npop 3\n"
                   "pushaddr 1 0x7000\nload 13\npop 2\nret\n.data\nv: .be32 0x11223344\n.be32 0\n.space 8\n.ptr v\n"),
            0u);
  DremaRun(&m.c, false);
  EXPECT_EQ(m.c.r[1], 0x11223344u);
  EXPECT_EQ(base::LoadU32BE(m.c.dataStart + 4), F32(2.f));
  EXPECT_EQ(base::LoadU32LE(m.c.dataStart + 8), 0x00010203u);
  EXPECT_EQ(m.c.dataStart[12], 0);
  EXPECT_EQ(DremaGetHandlePtr(uint32_t(m.c.r[3])), reinterpret_cast<uint64_t>(m.c.dataStart));  // a handle word stays
  EXPECT_EQ(m.c.error, 17u);  // a load outside every known block
}

TEST_F(Drema, RuntimeProgramsAndInstances) {
  std::vector<uint8_t> img = Build(".entry 0 main\nmain: push 0\nadjust 8\nret\n");
  DremaHandle p;
  ASSERT_TRUE(DremaLoadProgram(&p, img.data(), img.size(), false));
  EXPECT_EQ(p.key, 2u);
  DremaHandle stale = p;
  DremaReleaseProgram(&p);
  ASSERT_TRUE(DremaLoadProgram(&p, img.data(), img.size(), false));
  EXPECT_FALSE(DremaProgramIsValid(stale));
  EXPECT_EQ(DremaCallEntry(p, 1, nullptr).record, nullptr);  // no entry 0xFFFF
  EXPECT_EQ(DremaGetStatus(p), 0);
  std::vector<DremaHandle> more;
  for (int i = 1; i < 256; ++i) {
    DremaHandle h;
    ASSERT_TRUE(DremaLoadProgram(&h, img.data(), img.size(), false));
  }
  DremaHandle extra;
  EXPECT_FALSE(DremaLoadProgram(&extra, img.data(), img.size(), false));
  DremaHandle inst;
  for (int i = 0; i < 384; ++i) ASSERT_TRUE(DremaCreateInstance(&inst, p, 0, 0, nullptr));
  EXPECT_FALSE(DremaCreateInstance(&inst, p, 0, 0, nullptr));
  // Paused: only instances with flag bit 0 run; the last end releases the program (bit 0).
  DremaInstanceIterator it(p);
  DremaHandle keep = it.Get();
  DremaSetInstanceFlags(keep, 1, true);
  SetSystemFlag(9, 1);
  DremaUpdateProgram(p, 1, 1, false);
  SetSystemFlag(9, 0);
  EXPECT_FALSE(DremaInstanceIsValid(keep));
  EXPECT_EQ(DremaGetStatus(p), 383);
  DremaUpdateProgram(p, 1, 1, false);
  EXPECT_FALSE(DremaProgramIsValid(p));
}

TEST_F(Drema, HostSuspendsAndStartsInstances) {
  script::drema::RegisterDremaCommands();
  // suspend kind 0: the run ends with 1 and goes on next update.
  std::vector<uint8_t> img = Build(
      ".entry 0 main\nmain: push 15\npush 0\npush 0\nnative 2\nadjust 24\n"
      "push 15\npush 99\npush 0\nnative 2\nadjust 24\n"
      "push 968\npush 0\nnative 1\nadjust 16\nret\n");
  DremaHandle p, i;
  ASSERT_TRUE(DremaLoadProgram(&p, img.data(), img.size(), false));
  ASSERT_TRUE(DremaCreateInstance(&i, p, 0, 0, nullptr));
  DremaUpdateProgram(p, 1, 1, false);
  EXPECT_EQ(DremaGetRunCount(i), 1u);
  EXPECT_TRUE(DremaInstanceIsValid(i));
  DremaUpdateProgram(p, 1, 1, false);  // kind 99 is not a wait: the run goes on to the end
  EXPECT_FALSE(DremaInstanceIsValid(i));
  // Task in queue 1 at priority 128.
  EXPECT_EQ(TaskQueueGetTaskCount(1), 1);
}

}  // namespace
