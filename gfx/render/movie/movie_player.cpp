// The movie player: kit start-up and shut-down, the per-frame step with the
// audio-device rebuild, and the copy of pictures into the plane textures.
#include "gfx/render/movie/movie_player.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/file/sim_file.h"

namespace gfx::render::movie {

std::string MovieSimPath(const char* name) {
  // Null has to be turned away before the std::string is built from it. The ".." search matches a
  // substring, not a path component, so "x..y" is refused too.
  if (!name || !*name) return {};
  const std::string n(name);
  if (n.find_first_of("/\\") != std::string::npos || n.find("..") != std::string::npos) return {};
  return "sim:/movie/" + n + ".dat";
}

}  // namespace gfx::render::movie

namespace {
using namespace platform::criware;
using gfx::render::movie::MovieTextureStore;

void* AlignedAlloc(void*, uint32_t size) {
  // std::aligned_alloc wants a size that is a multiple of the alignment, so 33 becomes 64 and 32
  // stays 32. Widening to size_t first keeps a size near the top of uint32_t from wrapping to 0.
  const size_t rounded = (static_cast<size_t>(size) + 31) & ~size_t{31};
  return std::aligned_alloc(32, rounded ? rounded : 32);
}
void AlignedFree(void*, void* mem) { std::free(mem); }

// The kit's error callback: the message is formatted and nothing more.
void OnKitError(const char* errorId, uint64_t, uint64_t, uint32_t*) {
  if (ManaKit* kit = GetManaKit()) (void)kit->FormatErrorMessage(errorId);
}

// States outside the four named, such as kManaWaitPrep and kManaError, share 6. GetStatus
// therefore cannot tell a preparing movie from a failed one, which is why UpdateRenderFrame tests
// status_ itself.
int32_t MapStatus(int32_t state) {
  switch (state) {
    case kManaStop: return 4;
    case kManaReady: return 1;
    case kManaPlaying: return 2;
    case kManaPlayEnd: return 5;
    default: return 6;
  }
}

// Copies `rows` rows of one plane into a locked texture, never past the
// texture's `height` rows or its pitch. The lock discards the texture's
// contents, so whatever a smaller picture leaves of the texture's `width` x
// `height` is filled with `fill` (black), as a set never written shows.
void CopyPlane(const ManaPlane& src, uint32_t rows, const MovieTextureStore::Locked& dst, uint32_t width,
               uint32_t height, uint8_t fill) {
  if (!dst.bits) return;
  // A missing plane counts as zero rows, so the last loop paints the whole texture with the fill.
  if (!src.data) rows = 0;
  rows = std::min(rows, height);
  width = std::min(width, dst.pitch);
  // Bytes taken from each source line. A 64-wide picture in a 1920-wide texture gives 64, and the
  // memset below adds the other 1856.
  const uint32_t row = rows ? std::min({src.rowWidth, src.pitch, width}) : 0;
  // One block copy needs equal pitches and a picture as wide as the texture, since a narrower one
  // must have each line's tail filled.
  if (rows && src.pitch == dst.pitch && row == src.rowWidth && row == width) {
    std::memcpy(dst.bits, src.data, static_cast<size_t>(dst.pitch) * rows);
  } else {
    for (uint32_t i = 0; i < rows; ++i) {
      uint8_t* line = dst.bits + static_cast<size_t>(i) * dst.pitch;
      std::memcpy(line, src.data + static_cast<size_t>(i) * src.pitch, row);
      std::memset(line + row, fill, width - row);
    }
  }
  for (uint32_t i = rows; i < height; ++i) std::memset(dst.bits + static_cast<size_t>(i) * dst.pitch, fill, width);
}
}  // namespace

MoviePlayer::MoviePlayer(std::unique_ptr<MovieTextureStore> store) : store_(std::move(store)) {}

MoviePlayer::~MoviePlayer() {
  Close();
  // Close returns early when the player is not alive and otherwise has already released the
  // textures, so a store must accept Release more than once per index.
  for (int i = 0; i < 9; ++i) store_->Release(i);
}

bool MoviePlayer::Init() {
  kit_ = GetManaKit();
  // Without a kit nothing can play: the movie task sees the player closed.
  stopped_.store(true);
  if (!kit_) return false;
  kit_->SetErrorCallback(&OnKitError);
  kit_->SetAtomAllocator(&AlignedAlloc, &AlignedFree, nullptr);
  kit_->SetManaAllocator(&AlignedAlloc, &AlignedFree, nullptr);
  // The short circuit keeps the order Atom, Mana, player. A failure at any step finalizes both
  // libraries and leaves stopped_ true and alive_ false, which GetStatus reports as 6.
  if (!kit_->InitializeAtom() || !kit_->InitializeMana() || !(player_ = kit_->CreatePlayer())) {
    kit_->FinalizeMana();
    kit_->FinalizeAtom();
    return false;
  }
  stopped_.store(false);
  player_->SetBufferingTime(5.0f);
  player_->SetSecondBuffering(2);
  // Stored before alive_, so a thread that sees the player alive does not read a status left by an
  // earlier one.
  status_.store(player_->GetStatus());
  seekFrame_ = 0;
  alive_.store(true);
  CreateTextures();
  return true;
}

void MoviePlayer::CreateTextures() {
  for (int set = 0; set < 3; ++set) {
    // Texture index is set plus 3 per plane, so set 2 owns 2, 5 and 8. Luma 16 with chroma 128 is
    // video black; zeros in all three planes would show green.
    const struct {
      KW::CTextureSystem* wrapper;
      int index;
      uint32_t width, height;
      uint8_t fill;
    } planes[3] = {{&y_[set], set, kLumaWidth, kLumaHeight, 16},
                   {&u_[set], 3 + set, kChromaWidth, kChromaHeight, 128},
                   {&v_[set], 6 + set, kChromaWidth, kChromaHeight, 128}};
    for (const auto& p : planes) {
      store_->Create(p.index, p.width, p.height);
      p.wrapper->Set(store_->Texture(p.index), p.width, p.height);
      MovieTextureStore::Locked locked;
      if (!store_->Lock(p.index, &locked)) continue;
      std::memset(locked.bits, p.fill, static_cast<size_t>(locked.pitch) * p.height);
      store_->Unlock(p.index);
    }
  }
}

void MoviePlayer::SelectAudioTrack() {
  if (audioType_ == 2) player_->SetAudioTrack(0);
  if (audioType_ == 1) player_->SetAudioTrack(1);
}

int32_t MoviePlayer::Open(const char* path, int32_t audioType) {
  if (!path || std::strncmp(path, "sim:", 4) != 0 || std::strstr(path, "..")) return 0;
  char native[512];
  // The path is rewritten in place and may grow: "sim:/movie/op.dat" has 17 characters and
  // "Data64\movie\op.dat" 19. The longest accepted path, 509, then still fits with its terminator.
  if (std::strlen(path) >= sizeof native - 2) return 0;
  std::strcpy(native, path);
  if (!SimPathToNative(native, sizeof native, true)) return 0;
  if (!alive_.load() && !Init()) return 0;
  path_ = native;
  player_->SetFile(path_.c_str());
  player_->DecodeHeader();
  status_.store(player_->GetStatus());
  audioType_ = audioType;
  SelectAudioTrack();
  player_->SetVolume(volume_);
  frame_.frameNo = -1;
  seekFrame_ = 0;
  stopped_.store(false);
  // A kit error answers 0 but leaves the player alive with its black textures, and a later Open
  // reuses both.
  return status_.load() == kManaError ? 0 : 1;
}

int32_t MoviePlayer::Start(int32_t loopMode) {
  if (!alive_.load()) return 0;
  loopMode_ = loopMode;
  player_->Loop(loopMode == 1);
  player_->Start();
  return 1;
}

int32_t MoviePlayer::Pause() {
  if (alive_.load()) player_->Pause(true);
  return 1;
}

int32_t MoviePlayer::Resume() {
  if (!alive_.load()) return 0;
  // A movie still waiting for its start has nothing to unpause, so it is started first.
  if (status_.load() == kManaWaitPrep) player_->Start();
  player_->Pause(false);
  return 1;
}

int32_t MoviePlayer::Stop() {
  if (!alive_.load()) return 0;
  player_->Stop();
  return 1;
}

void MoviePlayer::StopAndClose() {
  if (!alive_.load()) return;
  StopAndWait(*kit_, *player_);
  // Close leaves stopped_ alone. Without this store GetStatus would fall through to the last kit
  // state instead of answering 6.
  stopped_.store(true);
  Close();
}

void MoviePlayer::Close() {
  if (!alive_.load()) return;
  timeCount_.store(0);
  alive_.store(false);
  frame_.frameNo = -1;
  timeUnit_.store(1);
  // Reverse of Init: the player goes before the libraries that made it, and Mana before Atom.
  player_.reset();
  kit_->FinalizeMana();
  kit_->FinalizeAtom();
  for (int i = 0; i < 9; ++i) store_->Release(i);
  for (int i = 0; i < 3; ++i) {
    y_[i].Set(nullptr, 0, 0);
    u_[i].Set(nullptr, 0, 0);
    v_[i].Set(nullptr, 0, 0);
  }
}

int32_t MoviePlayer::UpdateFrame() {
  if (!alive_.load()) return 0;
  Update();
  // A failed rebuild inside Update leaves no player. This call still answers 1; the next finds
  // alive_ false and answers 0.
  if (!player_) return 1;
  // A picture that is offered but not yet due is neither copied nor released, so the set on show
  // stays.
  if (player_->ReferFrame(&frame_) && !stopped_.load() && player_->IsFrameOnTime(frame_)) {
    CopyPicture();
    player_->ReleaseFrame(frame_);
  }
  return 1;
}

int32_t MoviePlayer::UpdateRenderFrame() {
  if (!UpdateFrame()) return 0;
  if (status_.load() == kManaError) return 0;
  const int32_t status = GetStatus();
  return status == 4 || status == 5 ? 0 : 1;
}

void MoviePlayer::RebuildPlayer() {
  // Other threads read 6 while the player is replaced. If the kit does not come back, the early
  // return leaves these flags as they are and the movie counts as closed.
  alive_.store(false);
  stopped_.store(true);
  // The position must be read before the player is destroyed. In any other state seekFrame_ keeps
  // its earlier value, which is 0 after Open.
  if (status_.load() == kManaPlaying) {
    uint64_t count = 0, unit = 1;
    player_->GetTime(&count, &unit);
    seekFrame_ = player_->CalcFrameNoFromTime(count, unit);
  }
  StopAndWait(*kit_, *player_);
  player_.reset();
  kit_->FinalizeMana();
  kit_->FinalizeAtom();
  if (!kit_->InitializeAtom() || !kit_->InitializeMana() || !(player_ = kit_->CreatePlayer())) return;
  player_->SetMetaDataWorkAllocator(&AlignedAlloc, &AlignedFree, nullptr, 3);
  player_->SetBufferingTime(5.0f);
  player_->SetSecondBuffering(2);
  player_->SetFile(path_.c_str());
  player_->DecodeHeader();
  ServeUntilMovieInfo(*kit_, *player_);
  status_.store(player_->GetStatus());
  SelectAudioTrack();
  player_->SetVolume(volume_);
  alive_.store(true);
  stopped_.store(false);
  player_->SetSeekPosition(seekFrame_);
  player_->Loop(loopMode_ == 1);
  if (paused_) {
    player_->Pause(true);
  } else {
    player_->Start();
  }
}

int32_t MoviePlayer::Update() {
  // The rebuild comes first because it may replace or drop player_, which everything below uses.
  if (alive_.load() && kit_->IsAudioDeviceInvalidated()) RebuildPlayer();
  if (!alive_.load() || !player_) return 0;
  kit_->ExecuteCommonServer();
  kit_->SyncMasterTimer();
  kit_->ExecuteManaServer();
  status_.store(player_->GetStatus());
  paused_ = player_->IsPaused();
  uint64_t count = 0, unit = 1;
  player_->GetTime(&count, &unit);
  timeCount_.store(count);
  timeUnit_.store(unit ? unit : 1);
  const int32_t s = status_.load();
  if (s == kManaStop || s == kManaPlayEnd) return 0;
  if (s == kManaError) {
    // status_ keeps kManaError until the next Update, and UpdateRenderFrame relies on that to end
    // the movie.
    player_->Stop();
    return 0;
  }
  return 1;
}

void MoviePlayer::CopyPicture() {
  // Writes the set after the one on show (2 wraps to 0). currentSet_ moves only after the unlocks,
  // so readers keep the old picture until the new one is complete.
  const uint32_t set = (currentSet_.load() + 1) % 3;
  MovieTextureStore::Locked y, u, v;
  const bool haveY = store_->Lock(set, &y), haveU = store_->Lock(3 + set, &u), haveV = store_->Lock(6 + set, &v);
  // Rounded up so that an odd height keeps its last chroma row: 35 rows give 18.
  const uint32_t chromaRows = (frame_.height + 1) / 2;
  if (haveY) CopyPlane(frame_.y, frame_.height, y, kLumaWidth, kLumaHeight, 16);
  if (haveU) CopyPlane(frame_.u, chromaRows, u, kChromaWidth, kChromaHeight, 128);
  if (haveV) CopyPlane(frame_.v, chromaRows, v, kChromaWidth, kChromaHeight, 128);
  if (haveY) store_->Unlock(set);
  if (haveU) store_->Unlock(3 + set);
  if (haveV) store_->Unlock(6 + set);
  currentSet_.store(set);
}

int32_t MoviePlayer::GetStatus() const {
  const bool alive = alive_.load(), stopped = stopped_.load();
  if (!alive && stopped) return 6;
  if (alive && stopped) return 4;
  return MapStatus(status_.load());
}

uint64_t MoviePlayer::GetTimeMs() const {
  const uint64_t unit = timeUnit_.load();
  // Multiplying first keeps the fraction: count 3 at unit 30 gives 100 ms, while 3 / 30 would
  // already be 0.
  return unit ? timeCount_.load() * 1000 / unit : 0;
}

void MoviePlayer::SetVolume(float volume) {
  // Kept even without a player, because Open and RebuildPlayer apply it to the player they set up.
  volume_ = volume;
  if (alive_.load() && player_) player_->SetVolume(volume);
}
