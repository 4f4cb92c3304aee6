// The sound commands with random argument slots from CScript and DREMA
// callers: labels and vectors pointing into, before and after the caller's
// data area or at native memory nobody opened, random ids, indices, volumes
// and fades, with sound frames and the wait on a playing label in between.
// Nothing outside the caller's memory may change and the request table must
// stay consistent.
#include <cstddef>
#include <cstdint>

#include "fuzz/script_hosts_fuzz.h"
#include "script/sound_commands/sound_commands.h"
#include "sound/game/footsteps.h"
#include "sound/game/music_selection.h"
#include "sound/game/script_se.h"
#include "sound/game/sound_waits.h"

namespace {

// Every sound command but those that open streams, packs or bank files.
constexpr int kCommands[] = {237, 271, 272, 273, 655, 277, 284, 400, 401, 402, 403, 404, 405, 406, 407,
                             457, 408, 725, 434, 435, 436, 437, 458, 473, 474, 478, 479, 595, 596, 639};
constexpr int kCommandCount = int(sizeof kCommands / sizeof kCommands[0]);

struct Hosts : fuzz::ScriptHosts {
  Hosts() {
    script::sound_commands::RegisterSoundCommands();
    sound::game::SetWaitLabelReader(script::sound_commands::ReadWaitLabel);
    InitScriptSe();
    InitFootsteps();
    ResetMusicSelection();
  }
};

void CheckTable() {
  for (int i = 0; i < kSeRequests; ++i) {
    const SeRequest* r = GetSeRequest(i);
    CHECK(r->index == i);
    CHECK(r->label[kSeRequestLabelBytes - 1] == '\0' && r->playLabel[kSeRequestLabelBytes - 1] == '\0');
    CHECK(r->kind >= kSeRequestFree && r->kind <= kSeRequestLine);
    CHECK(r->inUse || (r->kind == kSeRequestFree && r->playId == 0));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Hosts s;
  StopAllSe(0);
  EndSeSceneSetup();
  fuzz::RunCalls(s, data, size, 17, 8, [](const uint8_t* r, const fuzz::CallMemory& m, uint64_t* args) {
    for (int k = 0; k < 8; ++k) {
      const uint16_t v = uint16_t(r[1 + 2 * k] | (r[2 + 2 * k] << 8));
      if (v == 0)
        args[k] = 0;
      else if (v < 0x8000)  // a pointer from 32 bytes before the area to 32 past it
        args[k] = reinterpret_cast<uint64_t>(m.area) + (v % (fuzz::kArea + 64)) - 32;
      else if (v < 0xC000)
        args[k] = v & 0x3FFF;  // an id, index, kind or fade
      else if (v < 0xE000)
        args[k] = uint64_t(int64_t(int16_t(v << 3)));  // negative and large values
      else
        args[k] = reinterpret_cast<uint64_t>(m.native) + (v & 15);  // native memory nobody opened
    }
    // Between calls: a sound frame and the wait on a label in the area.
    if (r[0] & 0x80) {
      UpdateScriptSe();
      uint64_t kind = 27, param = args[0];
      IsSeLabelPlaying(&kind, &param);
    }
    return kCommands[(r[0] & 0x7F) % kCommandCount];
  });
  CheckTable();
  return 0;
}
