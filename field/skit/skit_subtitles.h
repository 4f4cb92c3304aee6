// Skit subtitles: the subtitle data of a skit pack (entry 3: L lines of
// 100 bytes, each with a speaker name, the line in the eleven text
// languages and a speaker id), ChatSubtitleData behind the
// IChatSubtitleObject null-object interface, and the ChatSubtitleView that
// shows up to three rows over a black band as the movie's cues fire.
//
// The data is outside input: every offset must lie inside the entry and
// every text end inside it, else nothing is loaded.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "field/skit/movie/chat_movie.h"
#include "ui/text/font/font_string.h"

namespace Chat {

inline constexpr size_t kSubtitleHeaderSize = 24;
inline constexpr size_t kSubtitleLineSize = 100;
inline constexpr int kSubtitleLanguages = 11;

class IChatSubtitleObject {
 public:
  virtual ~IChatSubtitleObject() = default;
  virtual void Load(IChatMovieObject*, const void*, size_t) {}
  virtual void Release() {}
  virtual bool IsReady() { return false; }
  virtual int GetLineCount() { return 0; }
  virtual int GetCueCount() { return 0; }
  virtual int GetLineSpeaker(int) { return 0; }
  virtual const char* GetLineName(int) { return nullptr; }
  virtual const char* GetLineText(int, int) { return nullptr; }
  virtual int GetCueFirstFrame(int) { return -1; }
  virtual int GetCueLastFrame(int) { return -1; }
  virtual int GetCueKind(int) { return 0; }
  virtual const char* GetCueText(int) { return nullptr; }
  virtual bool IsCueShown(int) { return false; }
  virtual void SetCueShown(int) {}
};

struct ChatSubtitleLine {
  int32_t index = 0;
  int32_t speaker = 0;
  std::string name;
  std::array<std::string, kSubtitleLanguages> texts;
};

// Reads the lines of a subtitle entry, or says why it cannot.
base::Result<std::vector<ChatSubtitleLine>> ParseChatSubtitles(const void* data, size_t size);

class ChatSubtitleData : public IChatSubtitleObject {
 public:
  void Load(IChatMovieObject* movie, const void* data, size_t size) override;
  bool IsReady() override { return loaded_; }
  int GetLineCount() override { return lineCount_; }
  int GetCueCount() override { return cueCount_; }
  int GetLineSpeaker(int i) override;
  const char* GetLineName(int i) override;
  const char* GetLineText(int i, int language) override;
  int GetCueFirstFrame(int i) override;
  int GetCueLastFrame(int i) override;
  int GetCueKind(int i) override;
  const char* GetCueText(int i) override;
  // Cue indexes outside the cues answer false and change nothing.
  bool IsCueShown(int i) override;
  void SetCueShown(int i) override;

 private:
  bool LineOk(int i) const { return loaded_ && i >= 0 && i < lineCount_; }
  bool CueOk(int i) const { return loaded_ && cues_ != nullptr && i >= 0 && i < cueCount_; }
  int32_t cueCount_ = 0;
  int32_t lineCount_ = 0;
  std::vector<ChatSubtitleLine> lines_;
  bool loaded_ = false;
  SkitMovieCue* cues_ = nullptr;
};

}  // namespace Chat

// The speaker name of an id: party characters 1-9 (character 2 by the
// name window of the skit values), 255 and 254 fixed texts, else text 0.
std::string ChatSpeakerName(int32_t id);

class ChatSubtitleView {
 public:
  static constexpr float kNameMaxWidth = 202.0f;
  static constexpr float kTextMaxWidth = 844.0f;
  // How wide a string is drawn; tests put a fake in its place.
  using Measure = float (*)(const CFontString& s);
  static void SetMeasure(Measure measure);

  void Attach(Chat::IChatSubtitleObject* data);
  // Releases and deletes the held data.
  void Detach();
  bool IsReady();
  void Update(int32_t frame, int32_t frameCount);
  void Draw();

  Chat::IChatSubtitleObject* Data() { return data_ != nullptr ? data_ : &default_; }
  bool IsRowVisible(int r) const { return r >= 0 && r < 3 && visible_[r]; }
  const CFontString& Name(int r) const { return names_[r]; }
  const CFontString& Colon(int r) const { return colons_[r]; }
  const CFontString& Text(int r) const { return texts_[r]; }
  int32_t LineCounter() const { return lineCounter_; }
  int32_t CurrentCue() const { return currentCue_; }
  bool Hidden() const { return hidden_; }

 private:
  void FillRow(int r, int line);
  Chat::IChatSubtitleObject* data_ = nullptr;
  Chat::IChatSubtitleObject default_;
  bool visible_[3] = {};
  CFontString names_[3], colons_[3], texts_[3];
  int32_t lineCounter_ = -1, currentCue_ = -1, lastFrame_ = -1, frame_ = 0, frameCount_ = 0;
  bool hidden_ = false;
};
