// Seeds for sound_setup_fuzz: the demo set-up as a block (first byte 0) and
// as text (first byte 1), in both section orders.
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "tools/sound_setup_writer.h"

namespace {

std::vector<uint8_t> Tagged(uint8_t tag, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out{tag};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

fuzz::Register setup("sound_setup_fuzz", [](const fuzz::Emit& emit) {
  tools::MixerSetupDesc d = tools::DemoMixerSetup();
  emit("block", Tagged(0, tools::WriteMixerSetup(d)));
  std::string text = tools::WriteMixerSetupText(d);
  emit("text", Tagged(1, std::vector<uint8_t>(text.begin(), text.end())));
  d.reverseSections = true;
  emit("block_reverse", Tagged(0, tools::WriteMixerSetup(d)));
  d.buses[1].parent = 2;
  d.buses[2].parent = 1;  // a cycle
  emit("block_cycle", Tagged(0, tools::WriteMixerSetup(d)));
});

}  // namespace
