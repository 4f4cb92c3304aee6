// The file sink: where no audio device opens, a thread plays blocks at real-
// time pace and, with a capture path, writes them to a WAV file of 32-bit
// float samples (temporary name, flushed, then moved into place on close).
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/xaudio2/xaudio2.h"

namespace platform::xaudio2 {
namespace {

void Put16(uint8_t* at, uint32_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
  Put16(at, v & 0xFFFF);
  Put16(at + 2, v >> 16);
}

constexpr size_t kHeaderBytes = 58;

// The header of a WAVE_FORMAT_IEEE_FLOAT file with a "fact" chunk.
std::array<uint8_t, kHeaderBytes> WavHeader(uint32_t channels, uint32_t dataBytes) {
  std::array<uint8_t, kHeaderBytes> h{};
  std::memcpy(&h[0], "RIFF", 4);
  Put32(&h[4], 50 + dataBytes);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  Put32(&h[16], 18);
  Put16(&h[20], 3);
  Put16(&h[22], channels);
  Put32(&h[24], kRate);
  Put32(&h[28], kRate * channels * 4);
  Put16(&h[32], channels * 4);
  Put16(&h[34], 32);
  Put16(&h[36], 0);
  std::memcpy(&h[38], "fact", 4);
  Put32(&h[42], 4);
  Put32(&h[46], dataBytes / (channels * 4));
  std::memcpy(&h[50], "data", 4);
  Put32(&h[54], dataBytes);
  return h;
}

class FileSink final : public Device {
 public:
  FileSink(uint32_t channels, std::string path) : channels_(channels), path_(std::move(path)) {}
  ~FileSink() override { Close(); }
  uint32_t Channels() const override { return channels_; }

  bool Open(BlockSource* source) override {
    if (!path_.empty()) {
      temp_ = path_ + ".part";
      file_ = std::fopen(temp_.c_str(), "wb");
      if (file_ == nullptr) return false;
      auto h = WavHeader(channels_, 0);
      std::fwrite(h.data(), 1, h.size(), file_);
    }
    stop_.store(false);
    thread_ = std::thread([this, source] { Run(source); });
    return true;
  }

  void Close() override {
    if (thread_.joinable()) {
      stop_.store(true);
      thread_.join();
    }
    if (file_ == nullptr) return;
    // Sizes go in once the data is complete; the file appears whole or not at all.
    auto h = WavHeader(channels_, dataBytes_);
    bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h.data(), 1, h.size(), file_) == h.size() &&
              std::fflush(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok || std::rename(temp_.c_str(), path_.c_str()) != 0) std::remove(temp_.c_str());
  }

 private:
  void Run(BlockSource* source) {
    std::vector<float> block(size_t(kBlockFrames) * channels_);
    auto period = std::chrono::duration<double>(double(kBlockFrames) / kRate);
    auto next = std::chrono::steady_clock::now();
    while (!stop_.load()) {
      source->Pull(block.data());
      if (file_) {
        size_t bytes = block.size() * sizeof(float);
        if (std::fwrite(block.data(), 1, bytes, file_) == bytes) dataBytes_ += uint32_t(bytes);
      }
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
      std::this_thread::sleep_until(next);
    }
  }

  uint32_t channels_;
  std::string path_, temp_;
  std::FILE* file_ = nullptr;
  uint32_t dataBytes_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Device> MakeFileSink(uint32_t channels, const char* capturePath) {
  if (channels < 1 || channels > kMaxChannels) return nullptr;
  return std::make_unique<FileSink>(channels, capturePath ? capturePath : "");
}

}  // namespace platform::xaudio2
