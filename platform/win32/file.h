// Files, folders and folder searches of the host, on POSIX calls.
//
// Every path argument may use '\' or '/' as separators. When a path does not
// exist as written, each of its parts is matched against the folder's entries
// without regard to case, so names written as on a case-insensitive file
// system ("Data64\UI\...") still find "data64/ui/...".
//
// The calls return 0 on success or the errno value of the failing call.
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::win32 {

// What a failure means to the callers.
enum class FileErrorKind { kNone, kNotFound, kExists, kNotAFile, kOther };
// FileOpen's error for a path that names neither a plain file nor a folder
// (a device, pipe or socket).
constexpr int kErrNotAFile = ENODEV;
FileErrorKind ClassifyFileError(int err);

// Access bits of FileOpen.
constexpr int kFileAccessRead = 1;
constexpr int kFileAccessWrite = 2;

// Creation dispositions of FileOpen (the Windows numbering).
enum FileDisposition : int {
  kFileCreateNew = 1,        // fails when the file exists
  kFileCreateAlways = 2,     // creates or truncates
  kFileOpenExisting = 3,     // fails when the file is missing
  kFileOpenAlways = 4,       // opens or creates
  kFileTruncateExisting = 5  // opens and truncates; fails when missing
};

// Opens a plain file (never a folder, device, pipe or socket: EISDIR or
// kErrNotAFile); *outFd receives the descriptor. Never blocks on the path.
int FileOpen(const char* path, int access, int disposition, int* outFd);
int FileClose(int fd);
// Reads up to size bytes at pos; fewer only at the end of the file.
int FileReadAt(int fd, int64_t pos, void* buf, size_t size, size_t* outRead);
// Writes size bytes at pos. A write that makes no progress stops with the
// bytes done so far (no endless retry).
int FileWriteAt(int fd, int64_t pos, const void* buf, size_t size, size_t* outWritten);
// whence: 0 start, 1 current, 2 end (of the file's own offset).
int FileSeek(int fd, int64_t offset, int whence, int64_t* outPos);
int FileGetSize(int fd, int64_t* outSize);

// A broken-down local time.
struct LocalTime {
  int year;    // e.g. 2024
  int month;   // 1-12
  int day;     // 1-31
  int hour;    // 0-23
  int minute;  // 0-59
  int second;  // 0-60
};

struct PathInfo {
  uint64_t size;
  LocalTime creation;  // the status-change time stands in for it
  LocalTime lastAccess;
  LocalTime lastWrite;
  bool isFolder;
  bool isFile;
  bool writable;
  bool isSystem;  // neither a plain file nor a folder (device, socket, ...)
};

int PathGetInfo(const char* path, PathInfo* out);
int PathSetTimes(const char* path, const LocalTime& lastAccess, const LocalTime& lastWrite);
int PathDelete(const char* path);
// Copies a file, replacing an existing target.
int PathCopy(const char* from, const char* to);
// Renames, replacing an existing target; across file systems it copies and
// deletes the source.
int PathMove(const char* from, const char* to);
int FolderCreate(const char* path);
int FolderRemove(const char* path);

// Folder search: every entry of one folder, "." and ".." included.
struct FolderSearch;
int FolderSearchOpen(const char* folder, FolderSearch** out);
// Next entry: 0 with its name and information, ENOENT when none is left.
int FolderSearchNext(FolderSearch* s, std::string* name, PathInfo* info);
void FolderSearchClose(FolderSearch* s);

// The host path for a path as the game writes it (see above). Parts that do
// not exist in any case are kept as written.
std::string ResolvePath(const char* path);

}  // namespace platform::win32
