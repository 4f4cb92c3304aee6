// The decoder registry: nine places filled in registration order.
#include <array>

#include "sound/library/mixer/decoder.h"
#include "sound/library/mixer/is14_decoder.h"
#include "sound/library/mixer/pcm_decoder.h"
#include "sound/library/mixer/vag_decoder.h"

namespace sound::library::mixer {
namespace {

// The first count places are in use; lookups never read past them.
struct Registry {
  std::array<DecoderEntry, kMaxDecoders> entries{};
  uint32_t count = 0;
};
Registry gDecoders;

}  // namespace

// With a tag registered twice the earlier entry wins. The pointer leads into the registry itself,
// so clearing or refilling changes what it shows.
const DecoderEntry* FindDecoder(uint32_t tag) {
  for (uint32_t i = 0; i < gDecoders.count; ++i)
    if (gDecoders.entries[i].tag == tag) return &gDecoders.entries[i];
  return nullptr;
}

void ClearDecoders() { gDecoders = Registry{}; }

uint32_t DecoderCount() { return gDecoders.count; }

void RegisterBuiltInDecoders() {
  // Clearing first lets this be called again without using up places; the six built-ins leave
  // three free.
  ClearDecoders();
  RegisterDecoder(PcmBigEndianDecoder());
  RegisterDecoder(PcmLittleEndianDecoder());
  RegisterDecoder(WavDecoder());
  RegisterDecoder(AiffDecoder());
  RegisterDecoder(VagDecoder());
  RegisterDecoder(Is14Decoder());
}

}  // namespace sound::library::mixer

uint32_t RegisterDecoder(const sound::library::mixer::DecoderEntry& entry) {
  using namespace sound::library::mixer;
  // Testing before the write keeps count within the array.
  if (gDecoders.count >= kMaxDecoders) return 0;
  gDecoders.entries[gDecoders.count++] = entry;
  return entry.tag;
}
