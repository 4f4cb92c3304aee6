// Test aid: stream file callbacks over files held in memory, with an
// optional random delay before each read (a slow disk), for the stream
// player tests, benchmarks and fuzz targets.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sound/library/stream_file.h"

namespace sound::library::test {

// Serves the stream library's file callbacks from byte vectors held in a map, so a test controls
// both content and timing. Install registers the private static functions, which reach the one
// instance through Get. Open ties a free slot to the map's own vector and returns a handle, which
// Read and Seek turn back into the slot until Close empties it. Because a slot points into the
// map, a file must be closed before Clear, or before a Put under its name.
class MemoryStreamFiles {
 public:
  static constexpr int32_t kFirst = 100;
  static constexpr int32_t kSlots = 16;

  static MemoryStreamFiles& Get() {
    static MemoryStreamFiles files;
    return files;
  }
  // Installs the five callbacks.
  static void Install() {
    woStreamSetOpenFunc(Open);
    woStreamSetCloseFunc(Close);
    woStreamSetReadFunc(Read);
    woStreamSetSeekFunc(Seek);
    woStreamSetCancelFunc(Cancel);
  }
  void Put(const std::string& name, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> g(lock_);
    files_[name] = std::move(bytes);
  }
  void Clear() {
    std::lock_guard<std::mutex> g(lock_);
    files_.clear();
  }
  // Each read first sleeps a random time in [0, us] microseconds.
  void SetMaxDelay(uint32_t us) { maxDelay_.store(us); }
  // The next read on every open file sleeps `us` microseconds once (a
  // stall of the disk).
  void StallOnce(uint32_t us) {
    std::lock_guard<std::mutex> g(lock_);
    for (Slot& s : slots_)
      if (s.file) s.stall = us;
  }
  int32_t OpenCount() const { return opens_.load(); }
  int32_t CancelCount() const { return cancels_.load(); }

 private:
  struct Slot {
    const std::vector<uint8_t>* file = nullptr;
    int64_t pos = 0;
    uint32_t stall = 0;
  };

  // Takes the lock itself, so a caller already holding the mutex would deadlock. Read and Seek
  // move the returned slot's position outside the lock, so one handle must be used by one thread
  // at a time.
  static Slot* SlotOf(int32_t h) {
    MemoryStreamFiles& m = Get();
    int32_t i = h - kFirst;
    if (i < 0 || i >= kSlots) return nullptr;
    std::lock_guard<std::mutex> g(m.lock_);
    return m.slots_[i].file ? &m.slots_[i] : nullptr;
  }
  // The error codes have the top bit set, so as int32_t they are negative and cannot collide with
  // handles 100 to 115.
  static int32_t Open(const char* name, uint64_t) {
    MemoryStreamFiles& m = Get();
    std::lock_guard<std::mutex> g(m.lock_);
    auto it = m.files_.find(name);
    if (it == m.files_.end()) return int32_t(0x80000001u);
    for (int32_t i = 0; i < kSlots; ++i)
      if (m.slots_[i].file == nullptr) {
        m.slots_[i] = Slot{&it->second, 0, 0};
        m.opens_.fetch_add(1);
        return kFirst + i;
      }
    return int32_t(0x80000004u);
  }
  static int32_t Close(int32_t h) {
    MemoryStreamFiles& m = Get();
    int32_t i = h - kFirst;
    if (i < 0 || i >= kSlots) return int32_t(0x80000005u);
    std::lock_guard<std::mutex> g(m.lock_);
    m.slots_[i] = Slot{};
    return 0;
  }
  static int64_t Read(int32_t h, void* dst, uint64_t n) {
    MemoryStreamFiles& m = Get();
    // Both sleeps happen with no lock held, so a slow read on one file does not hold up the
    // others.
    if (uint32_t d = m.maxDelay_.load()) {
      thread_local std::mt19937 rng(std::hash<std::thread::id>()(std::this_thread::get_id()));
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % (d + 1)));
    }
    Slot* s = SlotOf(h);
    if (s == nullptr) return -5;
    uint32_t stall = 0;
    {
      std::lock_guard<std::mutex> g(m.lock_);
      std::swap(stall, s->stall);
    }
    if (stall) std::this_thread::sleep_for(std::chrono::microseconds(stall));
    const std::vector<uint8_t>& f = *s->file;
    if (s->pos >= int64_t(f.size())) return 0;
    // A read near the end is cut short: with 100 bytes, position 90 and n = 20 it returns 10, and
    // the next call returns 0.
    uint64_t take = std::min<uint64_t>(n, f.size() - uint64_t(s->pos));
    std::memcpy(dst, f.data() + s->pos, take);
    s->pos += int64_t(take);
    return int64_t(take);
  }
  // A position past the end is accepted; the next Read then returns 0.
  static int64_t Seek(int32_t h, int64_t offset) {
    Slot* s = SlotOf(h);
    if (s == nullptr || offset < 0) return -7;
    s->pos = offset;
    return offset;
  }
  static int32_t Cancel(int32_t) {
    Get().cancels_.fetch_add(1);
    return 0;
  }

  std::mutex lock_;
  std::map<std::string, std::vector<uint8_t>> files_;
  Slot slots_[kSlots];
  std::atomic<uint32_t> maxDelay_{0};
  std::atomic<int32_t> opens_{0}, cancels_{0};
};

}  // namespace sound::library::test
