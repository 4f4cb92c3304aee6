#include "tools/demodata/demo_skit.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/bytes.h"
#include "tools/cscript_writer.h"
#include "tools/demo_skit_movie.h"
#include "tools/packed_writer.h"
#include "tools/skit_list_writer.h"

namespace tools::demodata {

namespace {

// The skit script: task 0 waits for ever; the end routine (interrupt 9)
// waits one tick and ends.
constexpr const char kSkitScript[] = R"(
  .interrupt irq
  loop:
    const 7 60
    calc pop
    push
    native 1 wait
    drop 8
    calc pop
    br loop
  irq:
    const 7 1
    calc pop
    push
    native 1 wait
    drop 8
    calc pop
    end
)";

// Packed, as the game's own: the player and the list load them unpacking.
// VC001-VC003 are offered anywhere; VC004 only in a square of the town map
// east of its start (x 560-740, z 30-210), where it comes first (kind 3,
// order 0) while the leader stands there.
constexpr const char kDemoSkitList[] = R"(
  skit VC001 seen=1 kind=3 order=1 title=14
    set 10 3 -1 ; 8 5 0
  skit VC002 seen=2 kind=0 order=2 title=15
    set 10 3 -1 ; 8 5 0
  skit VC003 seen=3 kind=2 order=3 title=16
    set 10 3 -1 ; 8 5 0
  skit VC004 seen=4 kind=3 order=0 title=17
    set 3 0 dmap00 ; 5 5 560 ; 5 4 740 ; 7 5 30 ; 7 4 210
  schedule 0 9999998 : 0 1 2 3
)";

Fps4Entry Entry(const std::string& name, const Bytes& data) {
  Fps4Entry e;
  e.name = name;
  e.data = WriteKwzcZlib(data);
  return e;
}

}  // namespace

bool AddDemoSkitEntries(std::vector<Fps4Entry>* entries, bool damaged) {
  // Conditions that hold from the start: 0 > -1, and money >= 0.
  base::Result<SkitListDesc> list = ParseSkitListDesc(kDemoSkitList);
  if (!list.ok()) {
    std::fprintf(stderr, "demodata: skit list: %s\n", list.error().what.c_str());
    return false;
  }
  Bytes image = WriteSkitList(*list);
  if (damaged) base::StoreU32LE(image.data() + 56 + 40, 0x7FFF);
  entries->push_back(Entry("chat.dat", image));
  const char* const labels[4] = {"VC001", "VC002", "VC003", "VC004"};
  for (int i = 0; i < 4; ++i) {
    std::vector<SkitLineDesc> lines(2);
    lines[0].name = "Zandu";
    lines[0].texts[0] = "\xE3\x81\x95\xE3\x81\x82\xE8\xA1\x8C\xE3\x81\x93\xE3\x81\x86";
    lines[0].texts[1] = std::string("Let us go on. (") + labels[i] + ")";
    lines[1].name = "Quorvane";
    lines[1].texts[0] = "\xE3\x81\xAF\xE3\x81\x84";
    lines[1].texts[1] = "Right behind you.";
    for (SkitLineDesc& l : lines)
      for (size_t k = 2; k < 11; ++k) l.texts[k] = l.texts[1];
    entries->push_back(Entry(std::string(labels[i]) + "J.dat", WriteSkitPack(WriteSkitSubtitles(lines), {})));
  }
  base::Result<CScriptImage> script = AssembleCScript(kSkitScript);
  if (!script.ok()) {
    std::fprintf(stderr, "demodata: skit script: %s\n", script.error().what.c_str());
    return false;
  }
  entries->push_back(Entry("chat.so", script->bytes));
  return true;
}

bool WriteDemoSkitMovies(const std::string& folder) {
  const std::string dir = folder + "/chat_swf";
  mkdir(dir.c_str(), 0755);
  for (int skit = 1; skit <= kDemoSkitCount; ++skit)
    for (int language = 0; language < 2; ++language) {
      const DemoSkitMovieFiles files = WriteDemoSkitMovie(skit, language);
      const std::string base = dir + "/" + DemoSkitMovieName(skit, language);
      if (!WriteFileBytes(base + ".swf", files.swf) || !WriteFileBytes(base + ".tof", files.tof)) {
        std::fprintf(stderr, "demodata: cannot write %s\n", base.c_str());
        return false;
      }
    }
  if (!WriteFileBytes(dir + "/SkitSoundFiles.awb", WriteDemoSkitVoiceBank())) {
    std::fprintf(stderr, "demodata: cannot write the skit voice bank\n");
    return false;
  }
  return true;
}

}  // namespace tools::demodata
