// Test aid: a draw sink that records what the transition queues, with
// copies of the data handed over.
#pragma once
#include <string>
#include <vector>

#include "battle/present/encount/encount_shatter.h"

namespace BTL::test {

// Turns the sink's callbacks into plain data that a test can compare after a draw has run. Each
// callback appends one name to a shared log, so the log gives the order in which the stages were
// queued. The geometry callbacks also copy their arrays, so a test does not depend on the caller's
// pointers staying valid. A second call replaces those copies, while the log keeps growing.
class RecordingEncountSink : public EncountDrawSink {
 public:
  std::vector<std::string> calls;
  std::vector<EncountShardVertex> shardVertices;
  std::vector<uint16_t> shardIndices;
  std::vector<EncountShard> shards;
  std::vector<EncountLineVertex> lineVertices;
  std::vector<uint16_t> lineIndices;
  // Still -1 when no such call has arrived.
  float backdropAlpha = -1, filterProgress = -1;
  int captures = 0;

  void Begin(int32_t key) override { calls.push_back("begin " + std::to_string(key)); }
  void Backdrop(const float*, float alpha) override {
    calls.push_back("backdrop");
    backdropAlpha = alpha;
  }
  void Picture() override { calls.push_back("picture"); }
  void Shards(const EncountShardVertex* v, uint32_t n, const uint16_t* idx, uint32_t m, const EncountShard* s,
              uint32_t count, const float*) override {
    calls.push_back("shards");
    shardVertices.assign(v, v + n);
    shardIndices.assign(idx, idx + m);
    shards.assign(s, s + count);
  }
  void ShardGlow(const EncountPhase&, float) override { calls.push_back("glow"); }
  void Lines(const EncountLineVertex* v, uint32_t n, const uint16_t* idx, uint32_t m, const EncountPhase&,
             bool direct) override {
    calls.push_back(direct ? "lines direct" : "lines");
    lineVertices.assign(v, v + n);
    lineIndices.assign(idx, idx + m);
  }
  void FinalFilter(const EncountConfig&, float progress) override {
    calls.push_back("filter");
    filterProgress = progress;
  }
  void End() override { calls.push_back("end"); }
  void RequestCapture() override {
    calls.push_back("capture");
    ++captures;
  }
  // Empties only the log: captures, the two floats and the copied geometry keep their last values.
  void Clear() { calls.clear(); }
};

}  // namespace BTL::test
