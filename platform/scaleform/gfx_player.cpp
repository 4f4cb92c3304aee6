// Loader, definitions and the movie instance's timeline.
#include "platform/scaleform/gfx_player.h"

#include <algorithm>
#include <cmath>

#include "platform/scaleform/swf_reader.h"
#include "platform/win32/file.h"

namespace Scaleform::GFx {

// ---- loader -----------------------------------------------------------------------

bool FileOpener::ReadFile(const char* path, KitVector<uint8_t>* out, KitString* error) {
  int fd = -1;
  if (platform::win32::FileOpen(path, platform::win32::kFileAccessRead, platform::win32::kFileOpenExisting, &fd) != 0) {
    *error = "cannot be opened";
    return false;
  }
  int64_t size = 0;
  bool ok = platform::win32::FileGetSize(fd, &size) == 0;
  // A file over the limit is refused before the buffer is sized, so its length cannot drive a huge
  // allocation.
  if (ok && size > int64_t(Swf::kMaxMovieBytes)) {
    *error = "larger than 64 MB";
    ok = false;
  }
  // KitVector throws when the kit heap refuses. The exception is turned into a reason here because
  // the file is still open and must reach the close below.
  if (ok) {
    try {
      out->resize(size_t(size));
    } catch (const std::bad_alloc&) {
      *error = "out of kit memory for the file";
      ok = false;
    }
  }
  size_t got = 0;
  // A short read counts as a failure too, so the parser is not handed a buffer whose tail was not
  // filled.
  if (ok && (platform::win32::FileReadAt(fd, 0, out->data(), out->size(), &got) != 0 || got != out->size())) {
    *error = "cannot be read";
    ok = false;
  }
  platform::win32::FileClose(fd);
  return ok;
}

Loader::Loader(FileOpener* opener, ZlibSupport* zlib) {
  SetState(opener);
  SetState(zlib);
}

void Loader::SetState(State* state) {
  // The slot takes a reference of its own and lets go of the state it held before; the caller
  // keeps its reference. Definitions copy the whole bag, so a state set later reaches only movies
  // created afterwards.
  if (state != nullptr) states_.slots[state->GetStateKind()] = Ptr<State>(state);
}

void Loader::SetLog(Log* log) {
  // A new object already counts 1, so Adopt takes that over; the plain Ptr constructor would raise
  // it to 2 and the LogState would not be freed.
  if (log != nullptr) states_.slots[State::kLog] = Ptr<State>::Adopt(new LogState(log));
}

void Loader::LogError(const char* path, const KitString& what) {
  LogState* log = states_.Get<LogState>(State::kLog);
  if (log != nullptr && log->log) log->log->Printf(Log::kMessageError, "movie %s refused: %s\n", path, what.c_str());
}

bool Loader::ReadFile(const char* path, KitVector<uint8_t>* out) {
  FileOpener* opener = states_.Get<FileOpener>(State::kFileOpener);
  if (opener == nullptr) {
    LogError(path, "no file opener");
    return false;
  }
  KitString error;
  if (!opener->ReadFile(path, out, &error)) {
    LogError(path, error);
    return false;
  }
  // A leading 'C' marks a compressed movie. Only the presence of the zlib state matters here;
  // nothing is called on it.
  if (out->size() >= 3 && (*out)[0] == 'C' && states_.slots[State::kZlibSupport].get() == nullptr) {
    LogError(path, "compressed movie without zlib support");
    return false;
  }
  return true;
}

bool Loader::GetMovieInfo(const char* path, MovieInfo* info, bool getTagCount, uint32_t) {
  if (info == nullptr || path == nullptr) return false;
  KitVector<uint8_t> file;
  if (!ReadFile(path, &file)) return false;
  // Counting tags parses the whole movie, so a file with a good header and a bad body fails here
  // but passes without getTagCount. When no count is asked for, info->tagCount is left as it was.
  if (getTagCount) {
    auto movie = Swf::ReadMovie(file.data(), file.size());
    if (!movie) {
      LogError(path, KitString(movie.error().ToString().c_str()));
      return false;
    }
    info->tagCount = movie->tagCount;
  }
  auto header = Swf::ReadMovieInfo(file.data(), file.size());
  if (!header) {
    LogError(path, KitString(header.error().ToString().c_str()));
    return false;
  }
  info->version = header->version;
  info->flags = header->compressed ? 1 : 0;
  info->width = header->width;
  info->height = header->height;
  info->frameRate = header->frameRate;
  info->frameCount = header->frameCount;
  return true;
}

MovieDef* Loader::CreateMovie(const char* path, uint32_t) {
  if (path == nullptr) return nullptr;
  try {
    KitVector<uint8_t> file;
    if (!ReadFile(path, &file)) return nullptr;
    auto movie = Swf::ReadMovie(file.data(), file.size());
    if (!movie) {
      LogError(path, KitString(movie.error().ToString().c_str()));
      return nullptr;
    }
    auto holder = Ptr<MovieDataHolder>::Adopt(new MovieDataHolder(std::move(movie.value())));
    // The definition is returned with its initial count of 1, which the caller owns and must
    // Release.
    return new MovieDef(holder, states_);
  } catch (const std::bad_alloc&) {
    LogError(path, "out of kit memory");
    return nullptr;
  }
}

Movie* MovieDef::CreateInstance(const MemoryParams&, bool initFirstFrame, ActionControl* actionControl,
                                Render::ThreadCommandQueue* queue) {
  try {
    // Working on a copy keeps an instance's action control from replacing the one in the
    // definition or in its other instances.
    StateBag states = states_;
    if (actionControl != nullptr) states.slots[State::kActionControl] = Ptr<State>(actionControl);
    Movie* m = new Movie(data_, states, queue);
    // Shows frame 0 and runs its actions without capturing, so the display handle stays empty
    // until a later capture. Without this, the first Advance by the caller does the same work.
    if (initFirstFrame) m->Advance(0.0f, 0, false);
    return m;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// ---- movie ------------------------------------------------------------------------

Movie::Movie(Ptr<MovieDataHolder> data, const StateBag& states, Render::ThreadCommandQueue* queue)
    : data_(std::move(data)), states_(states), queue_(queue) {
  handle_ = Ptr<Render::DisplayHandleImpl>::Adopt(new Render::DisplayHandleImpl());
}

Movie::~Movie() {
  for (auto& c : channels_) c->Stop();
}

// Applies one frame's changes to list_, which stays sorted by depth with at most one entry per
// depth. The ops are differences from the frame before, so frames must be applied in order from an
// empty list.
void Movie::ApplyOps(uint32_t frame) {
  const Swf::MovieData& m = data_->data;
  for (const Swf::PlaceOp& op : m.frames[frame].ops) {
    auto it = std::lower_bound(list_.begin(), list_.end(), op.depth,
                               [](const Placed& p, uint16_t depth) { return p.depth < depth; });
    const bool here = it != list_.end() && it->depth == op.depth;
    switch (op.kind) {
      case Swf::PlaceOp::kPlace:
        // Placing on an occupied depth drops the old entry whole, including its matrix and colour.
        // With depths 1, 5, 9 and a place at 5, erase returns the position of 9 and the insert
        // before it keeps the order.
        if (here) it = list_.erase(it);
        list_.insert(it, Placed{op.depth, op.shape, op.hasMatrix ? op.matrix : Swf::Matrix(),
                                op.hasColor ? op.color : Swf::ColorTransform()});
        break;
      case Swf::PlaceOp::kReplace:
      case Swf::PlaceOp::kMove:
        // Replace and move change only what the op carries, so a replaced shape keeps its matrix
        // and colour unless new ones are given. On an empty depth they do nothing.
        if (!here) break;
        if (op.kind == Swf::PlaceOp::kReplace) it->shape = op.shape;
        if (op.hasMatrix) it->matrix = op.matrix;
        if (op.hasColor) it->color = op.color;
        break;
      case Swf::PlaceOp::kRemove:
        if (here) list_.erase(it);
        break;
    }
  }
}

// Runs a frame's actions and then starts its sounds. The caller must already have brought list_ to
// this frame, since nothing here applies ops.
void Movie::RunFrame(uint32_t frame) {
  const Swf::MovieData& m = data_->data;
  const Swf::Frame& f = m.frames[frame];
  current_ = frame;
  for (const Swf::Action& a : f.actions) {
    switch (a.kind) {
      case Swf::Action::kStop: playing_ = false; break;
      case Swf::Action::kPlay: playing_ = true; break;
      case Swf::Action::kGotoFrame:
      case Swf::Action::kNextFrame:
      case Swf::Action::kPrevFrame: {
        // A jump runs the target frame's actions; jumps inside jumps are
        // bounded so that two frames jumping to each other cannot hang.
        if (depthOfRun_ >= 16) break;
        uint32_t to = a.frame;
        // On the last frame this yields the same frame, and on frame 0 the previous-frame case
        // does too; GotoFrame then applies no ops and runs the frame's actions again.
        if (a.kind == Swf::Action::kNextFrame) to = std::min(current_ + 1, m.info.frameCount - 1);
        if (a.kind == Swf::Action::kPrevFrame) to = current_ > 0 ? current_ - 1 : 0;
        // Next and previous frame also stop the movie, while a plain goto leaves the playing state
        // alone.
        if (a.kind != Swf::Action::kGotoFrame) playing_ = false;
        ++depthOfRun_;
        GotoFrame(to);
        --depthOfRun_;
        return;  // the rest of this frame's actions belong to the frame left
      }
      case Swf::Action::kFSCommand:
        if (auto* h = states_.Get<FSCommandHandler>(State::kFSCommandHandler))
          h->HandleCommand(this, a.command.c_str(), a.args.c_str());
        break;
    }
  }
  // Reached only when no action jumped away, so a frame that is left by a jump starts none of its
  // own sounds.
  Audio* audio = states_.Get<Audio>(State::kAudio);
  Sound::SoundRenderer* renderer = audio != nullptr ? audio->GetRenderer() : nullptr;
  if (renderer == nullptr) return;
  for (int32_t s : f.sounds) {
    const Swf::Sound& snd = m.sounds[size_t(s)];
    // Bits 2 and 3 of the sound's flags pick the rate. Flags 0x0B give stereo (bit 0), 16 bit (bit
    // 1) and index 2, which is 22050 Hz.
    static const uint32_t kRates[4] = {5512, 11025, 22050, 44100};
    uint32_t flags = 0;
    if (snd.flags & 0x01) flags |= Sound::SoundData::kSampleStereo;
    if (snd.flags & 0x02) flags |= Sound::SoundData::kSample16Bit;
    auto data =
        Ptr<Sound::SoundData>::Adopt(new Sound::SoundData(flags, snd.sampleCount, kRates[(snd.flags >> 2) & 3]));
    Sound::SoundSample* sample = renderer->CreateSampleForSound(data.get());
    if (sample == nullptr) continue;
    Sound::SoundChannel* channel = renderer->PlaySample(sample, false);
    sample->Release();
    // Channels that have ended are let go, so a looping movie holds few.
    channels_.erase(std::remove_if(channels_.begin(), channels_.end(),
                                   [](const Ptr<Sound::SoundChannel>& c) { return !c->IsPlaying(); }),
                    channels_.end());
    if (channel != nullptr) channels_.push_back(Ptr<Sound::SoundChannel>::Adopt(channel));
  }
}

void Movie::GotoFrame(uint32_t frame) {
  const uint32_t count = data_->data.info.frameCount;
  if (frame >= count) frame = count - 1;
  // The ops cannot be undone, so going back rebuilds the list: from frame 10 to 7 it is cleared
  // and frames 0 to 7 are applied. From 7 to 10 only 8, 9 and 10 are. Actions and sounds of the
  // frames passed over do not run.
  if (!started_ || frame < current_) {
    list_.clear();
    for (uint32_t f = 0; f <= frame; ++f) ApplyOps(f);
  } else {
    for (uint32_t f = current_ + 1; f <= frame; ++f) ApplyOps(f);
  }
  // Set before the run, because an action in it may jump again and should then build on the
  // current list instead of starting over.
  started_ = true;
  RunFrame(frame);
}

void Movie::Step() {
  const uint32_t count = data_->data.info.frameCount;
  // Frame 0's ops assume an empty list, so the wrap clears it first. A movie of one frame wraps on
  // every step and runs frame 0 again.
  if (current_ + 1 >= count) {
    looped_ = true;
    list_.clear();
    ApplyOps(0);
    RunFrame(0);
  } else {
    ApplyOps(current_ + 1);
    RunFrame(current_ + 1);
  }
}

void Movie::UpdateSound() {
  Audio* audio = states_.Get<Audio>(State::kAudio);
  Sound::SoundRenderer* renderer = audio != nullptr ? audio->GetRenderer() : nullptr;
  if (renderer == nullptr) return;
  const uint64_t now = Timer::GetNanoseconds();
  if (now < nextSoundUpdateNs_) return;
  const float interval = renderer->Update();
  // The renderer's answer is the wait in seconds before its next update: 0.01 becomes 10,000,000
  // ns. A negative answer counts as 0, as it could not be converted to an unsigned number.
  nextSoundUpdateNs_ = now + uint64_t(std::max(0.0f, interval) * 1e9);
}

float Movie::Advance(float seconds, uint32_t catchUp, bool capture) {
  const double frameTime = 1.0 / double(data_->data.info.frameRate);
  if (!started_) {
    started_ = true;
    ApplyOps(0);
    RunFrame(0);
  } else if (playing_) {
    pending_ += std::max(0.0f, seconds);
    uint32_t steps = 0;
    // playing_ is tested on each pass because an action run by Step may stop the movie. At 25
    // frames a second with catchUp 2, a call with 0.2 s makes three steps of 0.04 s; the 0.08 s
    // left is then dropped.
    while (pending_ >= frameTime && playing_ && steps < 1 + catchUp) {
      pending_ -= frameTime;
      Step();
      ++steps;
    }
    if (pending_ >= frameTime || !playing_) pending_ = 0;
  }
  UpdateSound();
  if (capture) Capture();
  return float(frameTime - pending_);
}

void Movie::Capture() {
  const Swf::MovieData& m = data_->data;
  try {
    auto c = Ptr<Render::Capture>::Adopt(new Render::Capture());
    c->data = data_;
    c->stageWidth = m.info.width;
    c->stageHeight = m.info.height;
    c->view = {viewport_.left, viewport_.top, viewport_.width, viewport_.height};
    c->backgroundAlpha = backgroundAlpha_;
    // The first capture gets serial 1. The number is used up even if memory runs out below, so
    // serials rise but may skip.
    c->serial = ++captureSerial_;
    for (const Placed& p : list_) {
      // A negative index means no shape, and below no bitmap; such entries have nothing to draw.
      if (p.shape < 0) continue;
      const Swf::Shape& s = m.shapes[size_t(p.shape)];
      if (s.bitmap < 0) continue;
      const Swf::Bitmap& b = m.bitmaps[size_t(s.bitmap)];
      // The bitmap spread over the shape's bounds, placed, in stage pixels.
      const float sx = float(s.bounds.xMax - s.bounds.xMin) / float(b.width);
      const float sy = float(s.bounds.yMax - s.bounds.yMin) / float(b.height);
      const Swf::Matrix& pm = p.matrix;
      Render::DrawItem item;
      item.bitmap = &b;
      // Shape bounds and translations are in twips, 20 to a pixel. Bounds 2000 twips wide over a
      // bitmap of 50 texels give sx 40, so with pm.a at 1 each texel covers 2 stage pixels.
      item.matrix.a = pm.a * sx / 20.0f;
      item.matrix.b = pm.b * sx / 20.0f;
      item.matrix.c = pm.c * sy / 20.0f;
      item.matrix.d = pm.d * sy / 20.0f;
      // The bitmap's origin is the corner of the shape's bounds, taken through the placement and
      // then made relative to the stage's corner. With xMin 200, tx 400, no rotation or scaling
      // and a stage starting at 0, it lands at pixel 30.
      item.matrix.tx =
          (pm.a * float(s.bounds.xMin) + pm.c * float(s.bounds.yMin) + pm.tx - float(m.info.stage.xMin)) / 20.0f;
      item.matrix.ty =
          (pm.b * float(s.bounds.xMin) + pm.d * float(s.bounds.yMin) + pm.ty - float(m.info.stage.yMin)) / 20.0f;
      item.color = p.color;
      c->items.push_back(item);
    }
    // Stored only once complete, so the render thread cannot pick up a half-filled capture.
    handle_->Store(std::move(c));
  } catch (const std::bad_alloc&) {
    // The render thread keeps showing the last capture.
  }
}

}  // namespace Scaleform::GFx
