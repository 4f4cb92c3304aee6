/*
 * Turns rows of a pack table into open stream channels and keeps in each slot what is needed to
 * close its channel again. LoadStreamPackTable replaces gTable with a parsed copy. LoadVoicePack
 * then empties the slot, finds a free channel and has OpenPack unpack the row's blocks, open the
 * channel and move the buffers into the slot. So the table has to be loaded first, and renamed
 * rows affect just the packs loaded afterwards.
 */
#include "sound/game/voice_pack.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/bytes.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "sound/game/game_sound.h"
#include "sound/game/label_dictionary.h"
#include "sound/game/stream_channel.h"

namespace {

constexpr const char* kTableFile = "snd/STRCONFIG.STP";

StreamPackTable gTable;
StreamPackSlot gSlots[kStreamPackSlots];
char gRoot[kStreamRootBytes] = "sim:/";
int32_t gFrameRate = 60;

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kStreamPackSlots; }

void UnloadSlot(StreamPackSlot* s) {
  // An empty slot has channel 0, which is also a valid channel number; without this return,
  // unloading it would close a channel that another slot may hold.
  if (!s->loaded) return;
  // The channel was opened with pointers into the slot's buffers, so it is closed before they are
  // freed.
  CloseStreamChannel(uint32_t(s->channel));
  s->pack = 0;
  s->channel = 0;
  s->header.Free();
  s->labels.Free();
  s->cues.Free();
  s->loaded = false;
}

// Checks a table of `count` rows at `offset` against the file.
bool TableFits(size_t size, uint32_t offset, uint32_t count) {
  // Dividing avoids a 32-bit product that could wrap: 0x08000000 rows of 32 bytes would come out
  // as 0 and pass. The offset is compared first so that the subtraction cannot go below zero.
  return offset <= size && count <= (size - offset) / kStreamPackRowSize;
}

bool HasTerminator(const char* name) { return std::memchr(name, 0, kStreamPackNameBytes) != nullptr; }

// The pack's blocks unpacked and opened on `channel`; the error says why not.
base::Status OpenPack(StreamPackSlot* s, const StreamPackRow& row, int32_t channel, int32_t capacity, bool categoryFlag,
                      const char* root, bool exempt) {
  using sound::game::PackBuffer;
  // The name is 16 raw bytes from the file, and the path is built from it with %s, which needs a
  // terminator.
  if (!HasTerminator(row.name)) return base::Error::At("pack name without terminator", 0);
  base::Result<PackBuffer> header = PackBuffer::Unpack(gTable.image, row.header, "header block");
  if (!header.ok()) return header.error();
  // Unpack reports a block of unpacked size 0 as success with null data, so the header needs this
  // extra test. Empty labels or cues are passed on to the channel.
  if (header->size == 0) return base::Error::At("header block is empty", row.header);
  base::Result<PackBuffer> labels = PackBuffer::Unpack(gTable.image, row.labels, "label table block");
  if (!labels.ok()) return labels.error();
  PackBuffer cues;
  if (row.cues != kNoCueBlock) {
    base::Result<PackBuffer> c = PackBuffer::Unpack(gTable.image, row.cues, "cue pack block");
    if (!c.ok()) return c.error();
    cues = std::move(*c);
  }
  char path[kStreamRootBytes];
  const int n = std::snprintf(path, sizeof path, "%s%s.wob", root ? root : gRoot, row.name);
  // snprintf returns the full length without the terminator, so 256 is already too long for the
  // 256-byte buffer. A root of 252 characters with "VOSCE01.wob" gives 263 and is refused.
  if (n < 0 || size_t(n) >= sizeof path) return base::Error::At("stream file path too long", 0);
  StreamPackBlocks blocks;
  blocks.header = header->data;
  blocks.headerSize = header->size;
  blocks.path = path;
  blocks.labels = labels->data;
  blocks.labelsSize = labels->size;
  blocks.cues = cues.data;
  blocks.cuesSize = cues.size;
  if (!OpenStreamChannel(uint32_t(channel), categoryFlag ? 4 : 1, capacity, blocks, exempt))
    return base::Error::At("stream channel refused the pack", 0);
  // Until here the buffers are locals, so each earlier return frees them and leaves the slot
  // untouched. Moving hands over the pointers, so the addresses given to the channel stay valid.
  s->header = std::move(*header);
  s->labels = std::move(*labels);
  s->cues = std::move(cues);
  return {};
}

}  // namespace

namespace sound::game {

base::Result<StreamPackTable> ParseStreamPackTable(const void* image, size_t size) {
  if (image == nullptr) return base::Error::At("no table", 0, kTableFile);
  base::ByteReader r(image, size, base::Endian::Big);
  // Read to step over it. The counts follow at bytes 4 and 8 and the table offsets at 12 and 16,
  // which are the positions named in the errors below.
  r.U32("table word 0");
  const uint32_t count = r.U32("pack count");
  const uint32_t secondCount = r.U32("second table count");
  const uint32_t packOffset = r.U32("pack table offset");
  const uint32_t secondOffset = r.U32("second table offset");
  if (!r.ok()) return base::Error::From(r.error(), kTableFile);
  if (!TableFits(size, packOffset, count)) return base::Error::At("pack table beyond the file", 12, kTableFile);
  if (!TableFits(size, secondOffset, secondCount))
    return base::Error::At("second table beyond the file", 16, kTableFile);
  StreamPackTable table;
  const uint8_t* bytes = static_cast<const uint8_t*>(image);
  // The copy is kept because the block offsets in the rows are resolved against it later, whenever
  // a pack loads.
  table.image.assign(bytes, bytes + size);
  table.secondCount = secondCount;
  // TableFits has limited count to the rows the file can hold, so a damaged count cannot cause a
  // huge allocation.
  table.packs.resize(count);
  r.Seek(packOffset);
  for (StreamPackRow& row : table.packs) {
    r.Bytes(row.name, sizeof row.name, "pack name");
    row.word4 = r.U32("pack word 4");
    row.header = r.U32("header block offset");
    row.labels = r.U32("label block offset");
    row.cues = r.U32("cue block offset");
  }
  if (!r.ok()) return base::Error::From(r.error(), kTableFile);
  return table;
}

PackBuffer::PackBuffer(PackBuffer&& other) noexcept : data(other.data), size(other.size) {
  other.data = nullptr;
  other.size = 0;
}

PackBuffer& PackBuffer::operator=(PackBuffer&& other) noexcept {
  // Without this test a self-move would free the block and lose it.
  if (this != &other) {
    Free();
    data = other.data;
    size = other.size;
    other.data = nullptr;
    other.size = 0;
  }
  return *this;
}

void PackBuffer::Free() {
  if (data) MemFree(data);
  data = nullptr;
  size = 0;
}

base::Result<PackBuffer> PackBuffer::Unpack(const std::vector<uint8_t>& image, uint32_t offset, const char* what) {
  // An offset equal to the size is refused too, so at least one byte is available below.
  if (offset >= image.size()) return base::Error::At(std::string(what) + " beyond the file", offset, kTableFile);
  const uint8_t* block = image.data() + offset;
  const size_t available = image.size() - offset;
  base::Result<uint64_t> size = CheckUnpackedSize(block, available);
  if (!size.ok()) return base::Error::At(std::string(what) + ": " + size.error().what, offset, kTableFile);
  PackBuffer out;
  if (*size == 0) return out;
  out.data = static_cast<uint8_t*>(MemAlloc(*size, 16));
  if (out.data == nullptr) return base::Error::At(std::string(what) + ": out of memory", offset, kTableFile);
  out.size = size_t(*size);
  const int result = Decompress(out.data, out.size, block, available);
  // On failure the destructor of out frees the block.
  if (result != engine::kPackedOk)
    return base::Error::At(std::string(what) + ": " + engine::PackedResultText(result), offset, kTableFile);
  return out;
}

}  // namespace sound::game

void LoadStreamPackTable(const void* image, uint32_t size) {
  if (image == nullptr) {
    gTable = StreamPackTable{};
    return;
  }
  base::Result<StreamPackTable> t = sound::game::ParseStreamPackTable(image, size);
  if (!t.ok()) {
    std::fprintf(stderr, "sound: %s; no stream packs\n", t.error().ToString().c_str());
    gTable = StreamPackTable{};
    return;
  }
  // Open packs own their unpacked buffers and are not affected by the new table. Names changed by
  // AddEnglishVoiceLabels are replaced with those of the file.
  gTable = std::move(*t);
}

const StreamPackTable& GetStreamPackTable() { return gTable; }

void SetStreamRoot(const char* path) {
  if (path == nullptr || std::strlen(path) >= sizeof gRoot) return;
  std::strcpy(gRoot, path);
}

const char* GetStreamRoot() { return gRoot; }

bool LoadVoicePack(int32_t slot, int32_t pack, int32_t capacity, bool categoryFlag, const char* root,
                   bool pauseExempt) {
  if (!ValidSlot(slot)) return false;
  StreamPackSlot* s = &gSlots[slot];
  // Emptying comes before the pack number is checked, so a bad number also leaves the slot empty.
  // It also gives the slot's old channel back before a free one is searched for.
  UnloadSlot(s);
  if (pack < 0 || uint32_t(pack) >= gTable.packs.size()) return false;
  const int32_t channel = FindFreeStreamChannel();
  if (channel < 0) return false;
  const StreamPackRow& row = gTable.packs[size_t(pack)];
  base::Status opened = OpenPack(s, row, channel, capacity, categoryFlag, root, pauseExempt);
  if (!opened.ok()) {
    std::fprintf(stderr, "sound: stream pack %d: %s\n", int(pack), opened.error().ToString().c_str());
    return false;
  }
  s->channel = int16_t(channel);
  s->loaded = true;
  s->category = categoryFlag;
  s->pack = pack;
  return true;
}

bool ChangeVoicePack(int32_t slot, int32_t pack, int32_t capacity, const char* root) {
  if (slot == 0) return false;
  return LoadVoicePack(slot, pack, capacity, true, root, false);
}

bool UnloadVoicePack(int32_t slot) {
  if (slot == 0 || !ValidSlot(slot)) return false;
  // Read first, because UnloadSlot clears the flag.
  const bool loaded = gSlots[slot].loaded;
  UnloadSlot(&gSlots[slot]);
  return loaded;
}

void AddEnglishVoiceLabels() {
  for (StreamPackRow& row : gTable.packs) {
    if (!HasTerminator(row.name)) continue;
    // A separate copy, since snprintf below writes into row.name and must not read from it at the
    // same time.
    const std::string name(row.name);
    if (name.find("VOSCE") == std::string::npos && name.find("VOBTL") == std::string::npos) continue;
    if (name.find("_us") != std::string::npos) continue;
    // The strict comparison leaves room for the terminator: 12 + 3 = 15 fits the 16 bytes, 13 + 3
    // = 16 does not.
    if (name.size() + 3 < sizeof row.name) std::snprintf(row.name, sizeof row.name, "%s_us", name.c_str());
  }
}

uint32_t GetVoiceLength(const char* label) {
  char copy[64];
  CopySoundLabel(copy, sizeof copy, label);
  // The prefix test is case-sensitive: "VB01_0001a" is looked up as "VB01_0001A", but "vb_low"
  // stays as passed.
  if (copy[0] == 'V' && copy[1] == 'B')
    for (char* c = copy; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
  const VoiceLabelEntry* entry = GetVoiceLabelDictionary()->Find(copy);
  // Negative numbers are turned away before the casts to unsigned, here for the channel and below
  // for the index.
  if (entry == nullptr || entry->channel < 0) return 0;
  StreamChannel* channel = GetStreamChannel(uint32_t(entry->channel));
  if (channel == nullptr || entry->index < 0) return 0;
  const uint8_t* cue = channel->GetCue(uint32_t(entry->index));
  if (cue == nullptr) return 0;
  LipSyncTrack track;
  // The track counts frames at gFrameRate: a cue of 30 entries at 30 per second lasts one second,
  // which is 60 frames at a rate of 60.
  LipSyncTrack::Attach(&track, cue, gFrameRate);
  return LipSyncTrack::GetFrameCount(&track);
}

const StreamPackSlot* GetStreamPackSlot(int32_t slot) { return ValidSlot(slot) ? &gSlots[slot] : nullptr; }

void InitStreamSystem(int32_t frameRate) {
  gFrameRate = frameRate;
  // Two music players with four 32 KiB blocks, six voice players with two
  // 8 KiB blocks.
  StreamPlayersInit(2, 0, 0, 6, 0, 0);
  StreamChannelsInit();
}

void TermStreamSystem() {
  // Slots go first, so their channels close before their buffers are freed. The next loop closes
  // channels opened outside the slots, and the players end last.
  for (StreamPackSlot& s : gSlots) UnloadSlot(&s);
  for (uint32_t i = 0; i < kStreamChannels; ++i) CloseStreamChannel(i);
  StreamPlayersTerm();
}

int64_t VoicePackChangeCommand(int32_t pack) {
  // A number outside the range leaves slot 1 as it is, while one inside it that fails to load
  // leaves the slot empty. The answer is 1 in both cases.
  if (pack >= 2 && pack <= 11) ChangeVoicePack(1, pack, 3, nullptr);
  return 1;
}
