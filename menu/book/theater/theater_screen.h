// The sound theater screen, root 25 (scene 14): the main list browses the
// list's tracks entry by entry and plays them (music and a voice at once)
// with a timer panel, or, in program mode, shows the player's 99-position
// program with its track picker, entry grid, command list and program
// timer; a configuration panel holds two volumes. Browsing's back button
// enters program mode and its start button focuses the volume panel. The
// panels make no menu sounds of their own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"

class CFontString;
class CMenuObjComBG;
class CMenuObjComInfo;
class CMenuObjComName;
class CMenuObjHelpBar;
class CMenuObjMessageBoxEx;
class CMenuObjSoundTheater;
class TheaterProgram;
class TheaterTrackList;
struct TheaterPlaylist;

// Root 25's factory for the manager's root table.
CMenuObjBase* MakeMenuObjSoundTheater(CMenuObjManager* manager);

// The pad's bits the screen reads (the current pad's newly pressed and
// repeat bits).
namespace theater_pad {
constexpr uint32_t kLeft = 0x4, kRight = 0x8, kStart = 0x10, kBack = 0x20, kRightStick = 0x80, kLeftShoulder = 0x100,
                   kRightShoulder = 0x200, kA = 0x1000, kB = 0x2000, kX = 0x4000, kY = 0x8000, kFreeRun = 0x10000,
                   kFatalStrike = 0x20000;
}

// A timer panel's values.
struct TheaterTimer {
  uint32_t length = 0;
  uint32_t elapsed = 0;
  std::string text;
  int32_t state = 0;    // 0 idle, 1 paused, 2 playing
  int32_t number = -1;  // -1 none
  void Clear() { *this = TheaterTimer{}; }
};
// The fields of a track timer ("%02d" minutes at most 99 and seconds) and of
// the program timer (hours, minutes, seconds) of a count of frames.
std::string TheaterMinutes(uint32_t frames);
std::string TheaterSeconds(uint32_t frames);
std::string TheaterHours(uint32_t frames);

class CMenuObjSoundTheaterTitleList : public CMenuObjBaseListScr {
 public:
  static constexpr int32_t kStarting = -1, kBrowsing = 0, kProgram = 1;
  CMenuObjSoundTheaterTitleList(CMenuObjManager* manager, CMenuObjSoundTheater* root);
  ~CMenuObjSoundTheaterTitleList() override;
  const char* GetTypeName() const override { return "class CMenuObjSoundTheaterTitleList"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void UpdateTransition() override;
  void Draw() override;

  void SetMode(int32_t m);
  TheaterTrackList* browser() const { return browser_.get(); }
  TheaterProgram* program() const { return program_.get(); }

  int32_t mode = kStarting;
  int32_t drawnMode = kStarting;
  bool quitOpen = false;
  bool browserCursorSet = false;
  int32_t browserCursor = 0;
  bool programCursorSet = false;
  int32_t programCursor = 0;

 private:
  bool BrowsingInput();
  bool ProgramInput();
  void OpenQuit();
  void FreeModels();
  void Info(bool second, const char* name, const char* text);

  CMenuObjSoundTheater* root_;
  std::unique_ptr<TheaterTrackList> browser_;
  std::unique_ptr<TheaterProgram> program_;
  std::unique_ptr<CFontString> font_;
};

// Chooses a track for a program position.
class CMenuObjSoundTheaterTitleListSmall : public CMenuObjBaseListScr {
 public:
  using Callback = void (*)(int32_t track, uint64_t user);
  CMenuObjSoundTheaterTitleListSmall(CMenuObjManager* manager, CMenuObjSoundTheater* root);
  ~CMenuObjSoundTheaterTitleListSmall() override;
  const char* GetTypeName() const override { return "class CMenuObjSoundTheaterTitleListSmall"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  // Opens on a position's track (0 or below: none).
  void Request(int32_t track, Callback callback, uint64_t user);
  TheaterTrackList* browser() const { return browser_.get(); }

  int32_t mode = 0;

 private:
  void Close();

  CMenuObjSoundTheater* root_;
  std::unique_ptr<TheaterTrackList> browser_;
  std::unique_ptr<CFontString> font_;
  int32_t requested_ = 0;
  bool requestSet_ = false;
  Callback callback_ = nullptr;
  uint64_t user_ = 0;
};

// Chooses an entry of a title.
class CMenuObjSoundTheaterViewerList : public CMenuObjBaseListScr {
 public:
  using Callback = void (*)(int32_t entry, uint64_t user);
  CMenuObjSoundTheaterViewerList(CMenuObjManager* manager, CMenuObjSoundTheater* root);
  ~CMenuObjSoundTheaterViewerList() override;
  const char* GetTypeName() const override { return "class CMenuObjSoundTheaterViewerList"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  void Request(int32_t entry, Callback callback, uint64_t user);
  TheaterPlaylist* playlist() const { return playlist_.get(); }

  int32_t mode = 0;

 private:
  CMenuObjSoundTheater* root_;
  std::unique_ptr<TheaterPlaylist> playlist_;
  std::unique_ptr<CFontString> font_;
  int32_t requestedEntry_ = -1;
  Callback callback_ = nullptr;
  uint64_t user_ = 0;
};

// Chooses one of the seven commands.
class CMenuObjSoundTheaterCommandList : public CMenuObjBaseListScr {
 public:
  using Callback = void (*)(int32_t category, uint64_t user);
  CMenuObjSoundTheaterCommandList(CMenuObjManager* manager, CMenuObjSoundTheater* root);
  ~CMenuObjSoundTheaterCommandList() override;
  const char* GetTypeName() const override { return "class CMenuObjSoundTheaterCommandList"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  void Request(Callback callback, uint64_t user);

 private:
  CMenuObjSoundTheater* root_;
  std::unique_ptr<CFontString> font_;
  Callback callback_ = nullptr;
  uint64_t user_ = 0;
};

// The two volume rows (the configuration's rows 6 and 10).
class CMenuObjSoundTheaterConfig : public CMenuObjBaseListScr {
 public:
  CMenuObjSoundTheaterConfig(CMenuObjManager* manager, CMenuObjSoundTheater* root);
  ~CMenuObjSoundTheaterConfig() override;
  const char* GetTypeName() const override { return "class CMenuObjSoundTheaterConfig"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;

  int32_t values[2] = {0, 0};

 private:
  CMenuObjSoundTheater* root_;
  std::unique_ptr<CFontString> font_;
};

// The timer panels: the browser's current track, and the program's.
class CMenuObjSoundTheaterTimerOnce : public CMenuObjBase {
 public:
  explicit CMenuObjSoundTheaterTimerOnce(CMenuObjManager* manager);
  ~CMenuObjSoundTheaterTimerOnce() override;
  const char* GetTypeName() const override { return "class CMenuObjSoundTheaterTimerOnce"; }
  void Draw() override;
  TheaterTimer timer;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjSoundTheaterTimerTotal : public CMenuObjBase {
 public:
  explicit CMenuObjSoundTheaterTimerTotal(CMenuObjManager* manager);
  ~CMenuObjSoundTheaterTimerTotal() override;
  const char* GetTypeName() const override { return "class CMenuObjSoundTheaterTimerTotal"; }
  void Draw() override;
  TheaterTimer timer;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjSoundTheaterHelp : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjSoundTheaterHelp"; }
};

class CMenuObjSoundTheater : public CMenuObjBase {
 public:
  explicit CMenuObjSoundTheater(CMenuObjManager* manager);
  ~CMenuObjSoundTheater() override;
  const char* GetTypeName() const override { return "class CMenuObjSoundTheater"; }
  void BeginTransition() override;
  bool Input() override;
  void SetHelp(int32_t textId);

  CMenuObjComBG* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjSoundTheaterTitleList* list = nullptr;
  CMenuObjSoundTheaterTitleListSmall* picker = nullptr;
  CMenuObjSoundTheaterCommandList* commands = nullptr;
  CMenuObjSoundTheaterViewerList* grid = nullptr;
  CMenuObjSoundTheaterTimerOnce* trackTimer = nullptr;
  CMenuObjSoundTheaterTimerTotal* programTimer = nullptr;
  CMenuObjSoundTheaterConfig* config = nullptr;
  CMenuObjComInfo* info = nullptr;
  CMenuObjMessageBoxEx* messageBox = nullptr;
  CMenuObjSoundTheaterHelp* helpPanel = nullptr;
};
