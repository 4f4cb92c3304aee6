// The skit list "chat/chat.dat": the skit records with their condition sets,
// conditions, schedule and candidate tables and string area; the label index
// FileMap over it, with the records added for downloadable skits; and the
// queries by label, the seen flags and the completion rate.
//
// The list is outside input. FileMap::Build checks every table, index,
// range and text before it keeps anything: a list that fails is refused as a
// missing one, with its reason. Labels that could not name a pack file
// (empty, longer than 63 bytes, or holding anything but letters, digits,
// "_" and "-") are not indexed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "base/result.h"

inline constexpr uint64_t kChatNone = 0xFFFFFFFFull;
inline constexpr size_t kChatHeaderSize = 56;
inline constexpr size_t kChatRecordSize = 72;
inline constexpr size_t kChatSetSize = 12;
inline constexpr size_t kChatConditionSize = 16;
inline constexpr size_t kChatScheduleSize = 20;
inline constexpr size_t kChatCandidateSize = 8;
inline constexpr uint32_t kChatProgressEnd = 9999999;
inline constexpr size_t kChatLabelMax = 63;

// Record flags.
inline constexpr uint32_t kChatFlagUnindexed = 0x1;
inline constexpr uint32_t kChatFlagNeverOffered = 0x2;
inline constexpr uint32_t kChatFlagOfferSeen = 0x4;
inline constexpr uint32_t kChatFlagMarked = 0x10;
inline constexpr uint32_t kChatFlagGameFlag0 = 0x20;
inline constexpr uint32_t kChatFlagSceneMask = 0x1C0;
inline constexpr uint32_t kChatFlagVehicle = 0x400;
inline constexpr uint32_t kChatFlagDownloaded = 0x100000;

// A view of one 72-byte skit record (in the list image or owned by a
// downloadable entry).
struct ChatRecord {
  const uint8_t* p = nullptr;
  explicit operator bool() const { return p != nullptr; }
  bool operator==(const ChatRecord& o) const { return p == o.p; }
  uint16_t Order() const;
  uint16_t SubNumber() const;
  uint32_t FirstProgress() const;
  uint32_t LastProgress() const;
  int32_t Kind() const;
  uint32_t PartyMask() const;
  uint32_t Flags() const;
  uint64_t FirstSet() const;
  uint32_t SetCount() const;
  int32_t SeenNumber() const;
  uint64_t LabelOffset() const;
  uint32_t TitleText() const;
  uint32_t ExplanationText() const;
};

// A 16-byte condition record.
struct ChatCondition {
  int16_t kind = 0;
  int16_t op = 0;
  int32_t a = 0, b = 0, c = 0;
};

// A valid label: 1-63 letters, digits, "_" or "-".
bool IsChatLabelUsable(const char* label);

class FileMap {
 public:
  struct Downloaded {
    uint8_t record[kChatRecordSize];
    std::string label;
    uint64_t item;
  };

  // Checks the image and, when it holds, takes it and indexes its labels;
  // on failure the map is left empty, without an image.
  base::Status Build(std::vector<uint8_t> image);
  void Clear();
  bool Loaded() const { return !image_.empty(); }
  ChatRecord Find(const char* label) const;
  // Appends an owned copy and indexes it; nothing when the label is
  // missing, unusable or already indexed.
  bool Insert(const char* label, const uint8_t* record, uint64_t item);
  void RemoveDownloaded();

  uint32_t RecordCount() const { return count_; }
  ChatRecord Record(uint64_t index) const;
  size_t SetCount() const { return sets_; }
  size_t ConditionCount() const { return conditions_; }
  size_t ScheduleCount() const { return schedules_; }
  size_t CandidateCount() const { return candidates_; }
  // Set i: its first condition and count (false outside the table).
  bool Set(uint64_t i, uint64_t* first, uint32_t* count) const;
  ChatCondition Condition(uint64_t i) const;
  // Schedule record i (false outside the table).
  bool Schedule(uint64_t i, uint32_t* first, uint32_t* last, uint64_t* candidate, uint32_t* count) const;
  uint64_t Candidate(uint64_t i) const;
  // A text of the string area; null unless terminated inside it.
  const char* Text(uint64_t offset) const;
  // The label of a record of the image or of a downloadable entry.
  const char* Label(ChatRecord record) const;

  size_t LabelCount() const { return index_.size(); }
  const std::list<Downloaded>& DownloadedList() const { return downloaded_; }
  const std::map<std::string, const uint8_t*>& Index() const { return index_; }

 private:
  std::vector<uint8_t> image_;
  uint32_t count_ = 0;
  size_t records_ = 0, setArea_ = 0, conditionArea_ = 0, scheduleArea_ = 0, candidateArea_ = 0, strings_ = 0;
  size_t sets_ = 0, conditions_ = 0, schedules_ = 0, candidates_ = 0;
  std::map<std::string, const uint8_t*> index_;
  std::list<Downloaded> downloaded_;
};

FileMap& GetChatFileMap();

// Set-up: loads "chat/chat.dat" (a failure is logged once, with its reason)
// and sets up on the image.
void ChatListLoad();
// Builds the index over an image and resets the selection; false (logged)
// when the image is refused.
bool ChatListSetup(std::vector<uint8_t> image);
void ChatListClear();

// Queries by label.
bool ChatExists(const char* label);
const char* GetChatTitleText(const char* label);
const char* GetChatExplanationText(const char* label);
int32_t GetChatSeenNumber(const char* label);
int32_t GetChatKind(const char* label);
int32_t GetChatOrder(const char* label);
int32_t GetChatSubNumber(const char* label);
uint32_t GetChatPartyMask(const char* label);
uint32_t GetChatFlags(const char* label);
uint32_t GetChatFirstProgress(const char* label);
uint32_t GetChatLastProgress(const char* label);
bool IsChatMarked(const char* label);
bool IsChatDownloaded(const char* label);

int32_t GetChatEntryCount();
int32_t GetDownloadedChatCount();
const char* GetDownloadedChat(int32_t i, uint64_t* handle);
// Seen flags 0-1023; -1 sets or clears all (without the achievement test);
// other numbers are ignored.
bool IsChatSeen(int32_t n);
void SetChatSeen(int32_t n, bool on);
float GetChatCompletionRate();
uint32_t GetChatStoryProgress();
const char* ChatPackSuffix(int32_t key);

// Downloadable skits: the items of kind "CHAT" as the skit list reads them.
struct ChatDLItem {
  uint64_t handle = 0;
  bool valid = false;
  std::string label, number, subNumber, uniqueId;
  std::string nameJ, nameE, explJ, explE;
};
struct ChatDLSource {
  bool (*scanRunning)() = nullptr;
  // Every item whose "FORMAT" is "CHAT", in list order.
  std::vector<ChatDLItem> (*items)() = nullptr;
};
void SetChatDLSource(const ChatDLSource& source);
const ChatDLSource& GetChatDLSource();
void GetDLContents();
