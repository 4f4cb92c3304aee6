// The "IS14" entry keeps its place in the decoder registry; until the speech
// codec is built its open refuses every image, so no channel plays it.
#include "sound/library/mixer/is14_decoder.h"

#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/mix_result.h"

namespace sound::library::mixer {
namespace {

int32_t Is14Open(DecoderState*, const void*, uint32_t, void*, uint32_t, bool, DecoderInfo*) {
  return AsOpenCode(kMixBadFormat);
}
void Is14Close(DecoderState*) {}
uint32_t Is14Decode(DecoderState*, DecodeTarget, int32_t*) { return 0; }
uint32_t Is14FreeSpace(DecoderState*) { return 0; }
uint32_t Is14Submit(DecoderState*, const void*, uint32_t, uint32_t) { return 0; }

}  // namespace

const DecoderEntry& Is14Decoder() {
  static const DecoderEntry entry = {ChunkId("IS14"), 120, 32, Is14Open, Is14Close, Is14Decode, Is14FreeSpace,
                                     Is14Submit, {nullptr, nullptr}};
  return entry;
}

}  // namespace sound::library::mixer
