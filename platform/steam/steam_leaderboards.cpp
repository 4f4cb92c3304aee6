// The stand-in's leaderboards over board files.
#include "platform/steam/steam_leaderboards.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "base/bytes.h"
#include "platform/win32/shell.h"

namespace {

using platform::steam::BoardEntry;

constexpr char kBoardMagic[4] = {'K', 'W', 'L', 'B'};
// User id, score and name field: 44 bytes per entry, after an 8-byte header of magic and count.
constexpr size_t kBoardEntrySize = 8 + 4 + 32;
constexpr size_t kMaxBoardFile = 1 << 20;

struct Downloaded {
  std::vector<LeaderboardEntry_t> entries;
};

struct Boards {
  std::mutex lock;
  std::string folder;
  uint32_t faults = 0;
  // Names are only appended until a reset, so a handle keeps meaning the same board and 0 stays
  // free for "no board".
  std::vector<std::string> names;  // handle = index + 1
  std::map<std::string, std::vector<BoardEntry>> memory;
  std::map<SteamLeaderboardEntries_t, Downloaded> downloads;
  std::map<uint64_t, std::string> personas;
  SteamLeaderboardEntries_t nextEntries = 1;
  platform::steam::BoardRequest lastRequest;
  base::Status lastFile;
};

Boards& B() {
  static Boards& boards = *new Boards;
  return boards;
}

ISteamFriends gFriends;

// Board names become file names: letters, digits and '_' only.
bool SafeName(const std::string& name) {
  // A space passes too. Separators and dots are refused, so the name stays a single file name
  // inside the board folder.
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' '))
      return false;
  return true;
}

std::string BoardPath(const Boards& b, const std::string& name) { return b.folder + "/" + name + ".board"; }

// Caller holds the lock.
std::vector<BoardEntry> LoadBoard(Boards& b, const std::string& name) {
  // Without a folder, the first look at a board creates it empty in memory.
  if (b.folder.empty()) return b.memory[name];
  const std::string path = BoardPath(b, name);
  // A board without a file yet is simply empty and leaves lastFile alone; only a failed read or
  // parse records a reason.
  if (!platform::win32::PathExists(path)) return {};
  auto text = platform::win32::ReadRegularFile(path, kMaxBoardFile);
  if (!text.ok()) {
    b.lastFile = text.error();
    return {};
  }
  auto parsed = platform::steam::ParseBoardFile(reinterpret_cast<const uint8_t*>(text->data()), text->size());
  if (!parsed.ok()) {
    b.lastFile = parsed.error().In(path);
    return {};
  }
  return std::move(*parsed);
}

bool StoreBoard(Boards& b, const std::string& name, const std::vector<BoardEntry>& entries) {
  if (b.folder.empty()) {
    b.memory[name] = entries;
    return true;
  }
  // The folder is made at the first store, so choosing one with SetLeaderboardFolder does not
  // touch the disk.
  platform::win32::CreateDirectories(b.folder);
  const std::vector<uint8_t> bytes = platform::steam::WriteBoardFile(entries);
  return platform::win32::WriteFileAtomic(BoardPath(b, name), bytes.data(), bytes.size());
}

void SortBoard(std::vector<BoardEntry>* entries) {
  // Highest score first, and ties keep their stored order, so equal scores do not trade ranks
  // between downloads. For 50, 80, 50 the ranks are 80, then the earlier 50, then the later one.
  std::stable_sort(entries->begin(), entries->end(),
                   [](const BoardEntry& x, const BoardEntry& y) { return x.score > y.score; });
}

// Posts a record under a new call handle. The caller holds the boards' lock, as the faults are
// read here; the registry's lock is taken inside it, so code holding the registry's lock must not
// call into the boards. The record is copied byte by byte, so P must be a plain struct without
// owned memory.
template <class P>
SteamAPICall_t Complete(const P& record) {
  const SteamAPICall_t call = platform::steam::NewCallHandle();
  const bool io = (B().faults & platform::steam::kBoardFaultIoFailure) != 0;
  platform::steam::PostCallResult(call, &record, sizeof record, io);
  return call;
}

const std::string* BoardName(Boards& b, SteamLeaderboard_t board) {
  // With two known boards, handles 1 and 2 resolve, while 0 and 3 give null.
  if (board == 0 || board > b.names.size()) return nullptr;
  return &b.names[board - 1];
}

}  // namespace

SteamAPICall_t ISteamUserStats::FindLeaderboard(const char* name) {
  Boards& b = B();
  std::lock_guard<std::mutex> g(b.lock);
  if (b.faults & platform::steam::kBoardFaultNoCallHandle) return k_uAPICallInvalid;
  // A refused name still gets a call handle; its completion says not found, with board 0.
  LeaderboardFindResult_t r{0, 0};
  if (name && SafeName(name)) {
    auto it = std::find(b.names.begin(), b.names.end(), name);
    // A well-formed name is always found: an unknown one is added here, and asking again gives the
    // same handle.
    if (it == b.names.end()) it = b.names.insert(b.names.end(), name);
    r.m_hSteamLeaderboard = SteamLeaderboard_t(it - b.names.begin() + 1);
    r.m_bLeaderboardFound = 1;
  }
  return Complete(r);
}

SteamAPICall_t ISteamUserStats::DownloadLeaderboardEntries(SteamLeaderboard_t board, ELeaderboardDataRequest kind,
                                                           int32_t first, int32_t last) {
  Boards& b = B();
  std::lock_guard<std::mutex> g(b.lock);
  // Recorded before the checks, so LastBoardRequest also shows a request that was refused.
  b.lastRequest = platform::steam::BoardRequest{int32_t(kind), first, last};
  const std::string* name = BoardName(b, board);
  if (!name || (b.faults & platform::steam::kBoardFaultNoCallHandle)) return k_uAPICallInvalid;
  std::vector<BoardEntry> entries = LoadBoard(b, *name);
  SortBoard(&entries);
  int32_t from = first, to = last;  // 1-based ranks
  // For these kinds the range is relative to the user's own rank, and friends are treated like the
  // ranks around the user. With own rank 5, first -2 and last 2 give ranks 3 to 7.
  if (kind == k_ELeaderboardDataRequestGlobalAroundUser || kind == k_ELeaderboardDataRequestFriends) {
    int32_t own = 0;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].user == platform::steam::kStandInUserId) own = int32_t(i + 1);
    if (own == 0)
      from = 1, to = 0;  // not ranked: nothing around
    else
      from = own + first, to = own + last;
  }
  if (b.faults & platform::steam::kBoardFaultWholeBoard) from = 1, to = int32_t(entries.size());
  Downloaded d;
  // Both ends are cut to the board: own rank 1 with -3 to 3 asks for -2 to 4 and gets 1 to 4. The
  // empty range 1 to 0 skips the loop, and the call still completes with a count of 0.
  for (int32_t rank = std::max(from, 1); rank <= to && size_t(rank) <= entries.size(); ++rank) {
    const BoardEntry& e = entries[size_t(rank - 1)];
    d.entries.push_back(LeaderboardEntry_t{CSteamID(e.user), rank, e.score, 0, 0});
    // Names are remembered here so that GetFriendPersonaName can answer for users seen in a
    // download.
    b.personas[e.user] = e.name;
  }
  const SteamLeaderboardEntries_t handle = b.nextEntries++;
  // Counted before the entries are moved into the map.
  const int32_t count = int32_t(d.entries.size());
  b.downloads[handle] = std::move(d);
  return Complete(LeaderboardScoresDownloaded_t{board, handle, count});
}

bool ISteamUserStats::GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int32_t index,
                                                    LeaderboardEntry_t* entry, int32_t*, int32_t) {
  Boards& b = B();
  std::lock_guard<std::mutex> g(b.lock);
  auto it = b.downloads.find(entries);
  // Entries stay stored after being read, so an index can be asked for again until a reset.
  if (!entry || it == b.downloads.end() || index < 0 || size_t(index) >= it->second.entries.size()) return false;
  *entry = it->second.entries[size_t(index)];
  return true;
}

SteamAPICall_t ISteamUserStats::UploadLeaderboardScore(SteamLeaderboard_t board, ELeaderboardUploadScoreMethod method,
                                                       int32_t score, const int32_t*, int32_t) {
  Boards& b = B();
  std::lock_guard<std::mutex> g(b.lock);
  const std::string* name = BoardName(b, board);
  if (!name || (b.faults & platform::steam::kBoardFaultNoCallHandle)) return k_uAPICallInvalid;
  std::vector<BoardEntry> entries = LoadBoard(b, *name);
  auto own = std::find_if(entries.begin(), entries.end(),
                          [](const BoardEntry& e) { return e.user == platform::steam::kStandInUserId; });
  bool changed = false;
  // A first score is stored whatever the method. Later ones replace it only when higher or forced:
  // against 100, an upload of 80 changes nothing unless the method is ForceUpdate, and an equal
  // score is no change.
  if (own == entries.end()) {
    entries.push_back(BoardEntry{platform::steam::kStandInUserId, score, platform::steam::kStandInUserName});
    changed = true;
  } else if (method == k_ELeaderboardUploadScoreMethodForceUpdate || score > own->score) {
    own->score = score;
    changed = true;
  }
  SortBoard(&entries);
  // An unchanged board is not written and counts as success. A failed store reports neither
  // success nor change. The record carries the score that was sent, not the one kept.
  const bool stored = !changed || StoreBoard(b, *name, entries);
  return Complete(LeaderboardScoreUploaded_t{uint8_t(stored), board, score, uint8_t(changed && stored), 0, 0});
}

const char* ISteamFriends::GetFriendPersonaName(CSteamID user) {
  Boards& b = B();
  std::lock_guard<std::mutex> g(b.lock);
  if (user.ConvertToUint64() == platform::steam::kStandInUserId) return platform::steam::kStandInUserName;
  auto it = b.personas.find(user.ConvertToUint64());
  return it == b.personas.end() ? "" : it->second.c_str();
}

void ISteamFriends::ActivateGameOverlayToUser(const char*, CSteamID) {}
void ISteamFriends::ActivateGameOverlayToStore(uint32_t, int32_t) {}

ISteamFriends* SteamFriends() { return &gFriends; }

namespace platform::steam {

base::Result<std::vector<BoardEntry>> ParseBoardFile(const uint8_t* data, size_t size) {
  base::ByteReader r(data, size);
  char magic[4];
  if (!r.Bytes(magic, 4, "board magic") || std::memcmp(magic, kBoardMagic, 4) != 0)
    return base::Error::At("not a board file", 0);
  const uint32_t count = r.U32("entry count");
  if (!r.ok()) return base::Error::From(r.error());
  // Checked before memory is reserved, and by division, so no product can overflow. A 100-byte
  // file has 92 bytes left after the header, room for 2 entries; a count of 3 is refused.
  if (count > r.remaining() / kBoardEntrySize) return base::Error::At("entry count beyond the file", 4);
  std::vector<BoardEntry> entries;
  entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    BoardEntry e;
    e.user = r.U64("user");
    e.score = r.I32("score");
    // One byte longer than the field and zeroed, so a name filling all 32 bytes still ends.
    char name[33] = {};
    r.Bytes(name, 32, "name");
    e.name = name;
    entries.push_back(std::move(e));
  }
  if (!r.ok()) return base::Error::From(r.error());
  return entries;
}

std::vector<uint8_t> WriteBoardFile(const std::vector<BoardEntry>& entries) {
  // Zero-filled, so the unused part of each name field is zero. Two entries take 8 + 2 * 44 = 96
  // bytes.
  std::vector<uint8_t> out(8 + entries.size() * kBoardEntrySize, 0);
  std::memcpy(out.data(), kBoardMagic, 4);
  base::StoreU32LE(&out[4], uint32_t(entries.size()));
  size_t at = 8;
  for (const BoardEntry& e : entries) {
    base::StoreU64LE(&out[at], e.user);
    base::StoreU32LE(&out[at + 8], uint32_t(e.score));
    // At most 31 bytes are copied, which leaves the field's last byte zero; a longer name is cut.
    std::memcpy(&out[at + 12], e.name.data(), std::min<size_t>(e.name.size(), 31));
    at += kBoardEntrySize;
  }
  return out;
}

void SetLeaderboardFolder(const std::string& folder) {
  std::lock_guard<std::mutex> g(B().lock);
  // Boards held in memory are neither moved nor dropped; they show again when the folder is set
  // back to empty.
  B().folder = folder;
}

void SetLeaderboardFaults(uint32_t faults) {
  std::lock_guard<std::mutex> g(B().lock);
  B().faults = faults;
}

BoardRequest LastBoardRequest() {
  std::lock_guard<std::mutex> g(B().lock);
  return B().lastRequest;
}

base::Status LastBoardFileStatus() {
  std::lock_guard<std::mutex> g(B().lock);
  return B().lastFile;
}

// The folder stays as set, and nextEntries runs on, so an entries handle from before the reset
// finds nothing rather than a newer download. Board handles start again from 1.
void ResetLeaderboardsForTest() {
  std::lock_guard<std::mutex> g(B().lock);
  B().names.clear();
  B().memory.clear();
  B().downloads.clear();
  B().personas.clear();
  B().faults = 0;
  B().lastRequest = {};
  B().lastFile = {};
}

}  // namespace platform::steam
