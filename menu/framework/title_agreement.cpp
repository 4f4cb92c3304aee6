// The title's consent stage: the documents read and converted once, the
// agreement and privacy-policy windows in turn, and the flag stored once
// both are accepted.
#include "menu/framework/title_agreement.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "game/state/player_settings.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/agreement_window.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"

namespace {

constexpr int32_t kActionItemSymbol = 60;
// The language button's area (right and bottom edges outside).
constexpr float kLanguageLeft = 750, kLanguageTop = 590, kLanguageRight = 840, kLanguageBottom = 640;

// Both tables are indexed by language 0 to 10 and must stay parallel. They differ at 6 and 7: ESP
// and ESN here, SPA and NSP for the privacy policy.
constexpr const char* kSuffixes[] = {"JPN", "ENG", "BRA", "FRA", "ITA", "DEU", "ESP", "ESN", "RUS", "KOR", "ZHT"};
constexpr const char* kPrivacySuffixes[] = {"JPN", "ENG", "BRA", "FRA", "ITA", "DEU",
                                            "SPA", "NSP", "RUS", "KOR", "ZHT"};
// The order the tables are read in.
constexpr int kLoadOrder[] = {1, 2, 5, 3, 4, 6, 7, 8, 9, 0, 10};

std::map<int, std::string> gTexts[2];  // agreement, privacy policy
int gDocument = 0;
int32_t gWindowId = -1;
// True from the first RunConsentStage call until End or ResetConsentStage.
bool gActive = false;
// A request to replace the open window, raised by TitleSetLanguageChanged and consumed by the next
// RunConsentStage.
bool gRebuild = false;

bool IsSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
bool IsHigh(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// UTF-16 units of the image in the given order, up to the first zero unit;
// an odd last byte is dropped and unpaired surrogates become U+FFFD. One
// pass straight into the reserved text: a document is read once, and a
// second full-size buffer costs more than the conversion itself.
std::string DecodeUtf16(const uint8_t* data, size_t size, bool bigEndian) {
  const size_t count = size / 2;
  const auto unit = [&](size_t i) -> uint32_t {
    const uint8_t* p = data + 2 * i;
    return bigEndian ? uint32_t(p[0]) << 8 | p[1] : uint32_t(p[1]) << 8 | p[0];
  };
  std::string text;
  // Three bytes per unit is the worst case: a single unit needs at most three and a surrogate pair
  // four for two units, so the text never reallocates.
  text.reserve(count * 3);
  for (size_t i = 0; i < count; ++i) {
    uint32_t c = unit(i);
    if (c == 0) break;
    if (IsHigh(c) && i + 1 < count && IsLow(unit(i + 1))) {
      // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and
      // the extra increment then skips the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (IsSurrogate(c)) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      if (c != '\r') text += char(c);
    } else if (c < 0x800) {
      // Two-byte form: U+00E9 becomes C3 A9.
      text += char(0xC0 | c >> 6);
      text += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += char(0xE0 | c >> 12);
      text += char(0x80 | (c >> 6 & 0x3F));
      text += char(0x80 | (c & 0x3F));
    } else {
      text += char(0xF0 | c >> 18);
      text += char(0x80 | (c >> 12 & 0x3F));
      text += char(0x80 | (c >> 6 & 0x3F));
      text += char(0x80 | (c & 0x3F));
    }
  }
  return text;
}

// The bytes from `from` up to the first zero byte or the end.
std::string ZeroTerminated(const uint8_t* data, size_t from, size_t size) {
  size_t end = from;
  while (end < size && data[end] != 0) ++end;
  return std::string(reinterpret_cast<const char*>(data) + from, end - from);
}

// A display language outside 0 to 10 has no document, so the text language stands in.
int DocumentLanguage() {
  const int language = GetDisplayLanguage();
  return language >= 0 && language < 11 ? language : GetTextLanguage();
}

std::string TableText(int document, int language) {
  auto& table = gTexts[document == 1 ? 1 : 0];
  return table[language];  // a missing entry is made empty
}

// The shown document in the display language, or the fallback text.
std::string DocumentText() {
  // An empty entry means the document was not loaded or held no text; the window then shows the
  // document's title text, or nothing if that is missing too.
  std::string text = TableText(gDocument, DocumentLanguage());
  if (!text.empty()) return text;
  const char* fallback =
      GetTextById(gDocument == 0 ? ui::window::kAgreementTitleTextId : ui::window::kPrivacyTitleTextId);
  return fallback ? fallback : "";
}

// Accepts the item-symbol action from any device, or a confirm while the mouse is the active
// device and the pointer lies in the button's area. A missing position callback or a failed read
// counts as not pressed.
bool LanguageButtonPressed() {
  namespace uw = ui::window;
  if (uw::ActionPressed(kActionItemSymbol)) return true;
  if (uw::ActiveDeviceKind() != uw::kDeviceMouse || !uw::ActionPressed(CWindowBase::kActionConfirm)) return false;
  float x = 0, y = 0;
  const uw::WindowInputSource& in = uw::GetWindowInputSource();
  return in.mousePosition && in.mousePosition(&x, &y) && x >= kLanguageLeft && x < kLanguageRight &&
         y >= kLanguageTop && y < kLanguageBottom;
}

void OpenDocument() {
  // Applied before the body is fetched, so the fallback lookup also runs with the title language
  // already set.
  menu::framework::SetTitleLanguage(DocumentLanguage());
  const std::string body = DocumentText();
  CWindowManager& manager = GetWindowManager();
  const int32_t id = manager.GetFreeWindowId(0);
  manager.Entry(CreateSystemWindow(6, 0x1, body.c_str(), nullptr, gDocument == 0 ? "E" : "P"), id);
  gWindowId = id;
  // Clears the previous window's answer. If this window closes without a choice, RunConsentStage
  // reads -1 and not a stale 0.
  manager.SetLastSelectResult(-1);
}

// One unreadable document does not stop the others; its entry is left untouched and the remaining
// languages still load.
void LoadTable(int document) {
  for (int language : kLoadOrder) {
    base::Result<std::string> text = menu::framework::LoadAgreementDocument(document, language);
    if (!text) {
      DebugPrintf("title: %s, showing the fallback text\n", text.error().ToString().c_str());
      continue;
    }
    gTexts[document][language] = std::move(*text);
  }
}

// Rewinds the stage so that a later run starts again at the agreement, and returns the display to
// the text language.
menu::framework::ConsentOutcome End(menu::framework::ConsentOutcome outcome) {
  gActive = false;
  gWindowId = -1;
  gDocument = 0;
  menu::framework::SetTitleLanguage(GetTextLanguage());
  return outcome;
}

}  // namespace

std::string menu::framework::AgreementDocumentPath(int document, int language) {
  // An unknown language reads the English file. For language 6, document 0 gives
  // language/EULA/EULA_ESP.txt and document 1 gives language/EULA/PP_SPA.txt.
  if (language < 0 || language >= 11) language = 1;
  char path[64];
  std::snprintf(path, sizeof path, "language/EULA/%s_%s.txt", document == 1 ? "PP" : "EULA",
                document == 1 ? kPrivacySuffixes[language] : kSuffixes[language]);
  return path;
}

// Picks the decoding from the leading byte order mark: FE FF is big-endian UTF-16, FF FE
// little-endian, EF BB BF is UTF-8 with the mark skipped. Other data is taken as it is, up to the
// first zero byte.
std::string menu::framework::DecodeConsentText(const uint8_t* data, size_t size) {
  if (data == nullptr) return {};
  std::string text;
  if (size >= 3 && data[0] == 0xFE && data[1] == 0xFF)
    text = DecodeUtf16(data, size, true);
  else if (size >= 3 && data[0] == 0xFF && data[1] == 0xFE)
    text = DecodeUtf16(data, size, false);
  else if (size > 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
    text = ZeroTerminated(data, 3, size);
  else
    text = ZeroTerminated(data, 0, size);
  std::erase(text, '\r');
  return text;
}

// Wraps in place by turning spaces into line breaks, so the length never changes. Columns count
// bytes, not characters: a three-byte character uses three columns.
void menu::framework::WrapConsentText(std::string* text) {
  constexpr size_t kNone = std::string::npos;
  int count = 0;
  size_t candidate = kNone;
  for (size_t i = 0; i < text->size(); ++i) {
    char& c = (*text)[i];
    if (c == '\n') {
      count = 0;
      candidate = kNone;
      continue;
    }
    if (c == '\r' || c == '\t') c = ' ';
    if (c == ' ') candidate = i;
    // Breaks at the last space seen on the line. A word longer than the column is not split; the
    // line runs on until its next space.
    if (++count >= kConsentWrapColumn && candidate != kNone) {
      (*text)[candidate] = '\n';
      // The bytes after the new break already belong to the next line: with the space at 70 and i
      // at 75, counting resumes from 5.
      count = int(i - candidate);
      candidate = kNone;
    }
  }
}

// The file buffer belongs to this function once the load succeeds, so both later exits free it.
// Decoding copies the bytes into a string first, which makes the early free possible.
base::Result<std::string> menu::framework::LoadAgreementDocument(int document, int language) {
  const std::string path = AgreementDocumentPath(document, language);
  uint32_t size = 0;
  base::Result<void*> data = LoadFileWithReason(path.c_str(), &size, false, false);
  if (!data) return base::Error(data.error()).In(path);
  if (size == 0 || size > kAgreementDocumentMax) {
    MemFree(*data);
    return base::Error::At(size == 0 ? "empty" : "larger than 1 MiB", 0, path);
  }
  std::string text = DecodeConsentText(static_cast<const uint8_t*>(*data), size);
  MemFree(*data);
  WrapConsentText(&text);
  return text;
}

void menu::framework::LoadEulaTexts() { LoadTable(0); }
void menu::framework::LoadPrivacyTexts() { LoadTable(1); }
std::string menu::framework::GetEulaText(int language) { return TableText(0, language); }
std::string menu::framework::GetPrivacyText(int language) { return TableText(1, language); }

void menu::framework::ClearConsentTexts() {
  gTexts[0].clear();
  gTexts[1].clear();
}

void menu::framework::SetTitleLanguage(int language) { ApplyDisplayLanguage(language); }

// Forgets the stage's progress without closing a window, changing the language or dropping the
// loaded texts.
void menu::framework::ResetConsentStage() {
  gDocument = 0;
  gWindowId = -1;
  gActive = false;
  gRebuild = false;
}

// Meant to be called every frame until it returns something other than kRunning. A call opens a
// window if none is tracked, waits while it exists, and acts on the answer once it is gone.
menu::framework::ConsentOutcome menu::framework::RunConsentStage() {
  CWindowManager& manager = GetWindowManager();
  if (!gActive) {
    gActive = true;
    DebugPrintf("title: end-user agreement shown\n");
  }
  // The window is removed before its id is forgotten. gDocument is kept, so the same document
  // reopens below in this call.
  if (gRebuild) {
    if (CWindowBase* window = gWindowId != -1 ? manager.GetWindowById(gWindowId) : nullptr) manager.Remove(window);
    gRebuild = false;
    gWindowId = -1;
  }
  if (gWindowId == -1) OpenDocument();
  if (manager.GetWindowById(gWindowId) != nullptr) {
    if (LanguageButtonPressed()) CycleTitleAgreementLanguage();
    return ConsentOutcome::kRunning;
  }
  // The window closed: its answer is the last select result.
  gWindowId = -1;
  const int answer = manager.GetLastSelectResult();
  if (answer == 0 && gDocument == 0) {
    gDocument = 1;  // the privacy policy opens in the next frame
    return ConsentOutcome::kRunning;
  }
  if (answer == 0) {
    // Reached only after both documents were answered with 0. A failed write changes just the log
    // line; the outcome is still kAccepted.
    SetAgreementAccepted(true);
    DebugPrintf("title: end-user agreement %s\n", WritePlayerSettings() ? "accepted" : "could not be stored");
    return End(ConsentOutcome::kAccepted);
  }
  // Answer 1 and no answer (-1) differ in the log but both end as kDeclined.
  DebugPrintf("title: end-user agreement %s\n", answer == 1 ? "declined" : "not answered");
  return End(ConsentOutcome::kDeclined);
}

bool menu::framework::IsTitleAgreementRunning() { return gActive; }
int32_t menu::framework::GetTitleAgreementWindowId() { return gWindowId; }
int menu::framework::GetConsentDocument() { return gDocument; }

// Steps 0 to 6, then 8, 9, 10 and back to 0, so language 7 is never offered. Out-of-range input
// also restarts at 0.
int menu::framework::NextTitleLanguage(int language) {
  if (language < 0 || language >= 10) return 0;
  return language == 6 ? 8 : language + 1;
}

// Swaps the text inside the open window instead of rebuilding it. Returns false, with the language
// unchanged, when no agreement window is open.
bool menu::framework::CycleTitleAgreementLanguage() {
  auto* window = gWindowId != -1 ? dynamic_cast<CWindowEULA*>(GetWindowManager().GetWindowById(gWindowId)) : nullptr;
  if (!window) return false;
  // Must come before DocumentText, which picks its table entry by the display language.
  SetTitleLanguage(NextTitleLanguage(GetDisplayLanguage()));
  window->SetString(0, DocumentText().c_str(), GetTextLanguage(), true, false);
  window->ApplyDocumentSize();
  return true;
}

// Only raises the request; the window is replaced when RunConsentStage next runs.
void TitleSetLanguageChanged() { gRebuild = true; }
