// Writer of the attachment table ("ATCH"): "ATCH", the record count, a
// table of record offsets (0 for an id without record), the records (20
// bytes of other fields, the entry count, 28-byte entries with three string
// offsets and the child value) and a string area, little-endian.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct AttachEntryDesc {
  std::string effectFile;
  std::string namePattern;
  int32_t child = 0;  // a record id below 4096, else a leaf's bone id
  std::string gadgetName;
};

struct AttachRecordDesc {
  bool present = true;
  std::vector<AttachEntryDesc> entries;
};

// Record i of the list has id i.
Bytes WriteAttachTable(const std::vector<AttachRecordDesc>& records);

}  // namespace tools
