// The cameras a full-screen mode freezes and later lets go: Capture records
// every camera in use with its frozen flag and freezes it; Restore writes
// the recorded flags back on the cameras still live. Nothing is captured
// while no camera exists; a capture while one is pending restores that one
// first.
#pragma once
#include <cstdint>
#include <vector>

struct CameraFreezeList {
  struct Entry {
    uint64_t camera = 0;
    uint8_t frozen = 0;
  };
  std::vector<Entry> entries;
  bool captured = false;

  static void Init(CameraFreezeList* list);
  static void Clear(CameraFreezeList* list);
  static void Capture(CameraFreezeList* list);
  static void Restore(CameraFreezeList* list);
};
