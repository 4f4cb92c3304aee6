// Downloadable content from "sim:\DLC": one key=value info text per item in
// "DLCINFO" and the items' data files in "DLCDATA". A scan reads every info
// text into the item list; the wiring then makes the costume and skit files
// reachable (file redirections through the bridge list) and registers the
// costumes' character packs; the task "NetWrok" grants the items every
// frame. Info texts are outside input: a text of 16384 bytes or more, or
// with a line that is not one KEY=VALUE pair, is refused; file values that
// would leave their folder are refused before any path is built.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"

namespace game::online {

inline constexpr size_t kDLCInfoMax = 16384;
inline constexpr size_t kDLCArenaSize = 262144;
inline constexpr char kDLCRoot[] = "sim:\\DLC";

struct DLCItem {
  std::vector<std::pair<std::string, std::string>> rows;
  // The first value of a key, null when absent.
  const char* Find(const char* key) const;
};

// Parses one info text of `size` bytes.
base::Result<DLCItem> ParseDLCInfo(const char* text, size_t size);
// A file value that stays inside its folder: no separators, no "..", not
// absolute, not empty.
bool IsSafeDLCFileName(const char* value);
// The data-file path of a value: "sim:\DLC/DLCDATA/<value>" with its
// extension (from the last ".") replaced by ".dat"; false when refused.
bool MakeDLCDataPath(const char* value, char* out, size_t size);

// A costume's character pack definition.
struct DLCCharaPack {
  std::string name, base, bone;
  std::vector<std::string> parts;  // 24 at most
  struct Attachment {
    std::string gadget;
    int32_t bone;
  };
  std::vector<Attachment> attachments;  // 16 at most
};
DLCCharaPack BuildCharaPack(const DLCItem& item);

// What the wiring and applying reach in other subsystems; the start-up
// installs them, missing ones do nothing.
struct DLCHooks {
  void (*registerCharaPack)(const DLCCharaPack& pack) = nullptr;
  // A redirection of `path` (as the game opens it) through DLCBridge with
  // the bridge index.
  void (*registerRedirect)(const char* path, int32_t bridge) = nullptr;
  // The title record of a costume.
  void (*applyTitle)(int32_t fame, int32_t chara, const char* nameJ, const char* name, const char* explJ,
                     const char* expl, const char* packName) = nullptr;
  int32_t (*textLanguage)() = nullptr;
};
void SetDLCHooks(const DLCHooks& hooks);
const DLCHooks& GetDLCHooks();

// Test and tool use: the items as listed.
size_t DLCItemCount();
// The bridge list of the last wiring.
struct DLCBridgeEntry {
  int32_t item;
  std::string key;
};
const std::vector<DLCBridgeEntry>& DLCBridges();

}  // namespace game::online

class DLItemHandleBase {
 public:
  virtual ~DLItemHandleBase() = default;
  virtual bool IsValid() const = 0;
  virtual const char* GetRow(int32_t index, const char** key) const = 0;
  virtual const char* Find(const char* key) const = 0;
  virtual int32_t GetRowCount() const = 0;
};

class DLItemHandle : public DLItemHandleBase {
 public:
  explicit DLItemHandle(int32_t number = 0) : number_(number) {}
  bool IsValid() const override;
  const char* GetRow(int32_t index, const char** key) const override;
  const char* Find(const char* key) const override;
  int32_t GetRowCount() const override;
  int32_t number() const { return number_; }

 private:
  int32_t number_;
};

class DLItemIterator {
 public:
  DLItemIterator(const char* key, const char* value) : key_(key ? key : ""), value_(value), hasValue_(value) {}
  bool IsEnd() const;
  DLItemHandle Get() const { return DLItemHandle(IsEnd() ? 0 : position_); }
  void Next();
  // Moves to the first match at or after the position.
  void Seek();

 private:
  std::string key_;
  std::string value_;
  bool hasValue_;
  int32_t position_ = 1;
};

// Empties the list and scans: at once on the calling thread, or as the busy
// task "TaskBusyUpdate".
void UpdateDLC(bool synchronous);
bool IsDLCScanRunning();
DLItemIterator FindDLItems(const char* key, const char* value);
// The redirection callback: phase 0 writes the data path of bridge
// `bridge` into `buffer` (true: load from there), phase 1 closes.
bool DLCBridge(char* buffer, size_t size, int32_t phase, int32_t bridge);
// Registers / removes the task "NetWrok" that applies the items.
void StartNetworkTask();
void StopNetworkTask();
// One run of "NetWrok" (grants the items).
void ApplyDLCItems();
// Every downloaded item granted in the loaded image is installed.
bool AreSaveDLCItemsInstalled();
