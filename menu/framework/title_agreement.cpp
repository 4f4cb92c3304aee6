// The title's agreement step: loads the documents, opens the agreement and
// privacy-policy windows in turn and stores the flag once both are accepted.
#include "menu/framework/title_agreement.h"

#include <cstdio>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/task.h"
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

constexpr const char* kSuffixes[] = {"JPN", "ENG", "BRA", "FRA", "ITA", "DEU", "ESP", "ESN", "RUS", "KOR", "ZHT"};

TaskHandle gTask = 0;
int gDocument = 0;
int32_t gWindowId = -1;
bool gRebuild = false;

int DocumentLanguage() {
  const int language = GetDisplayLanguage();
  return language >= 0 && language < 11 ? language : GetTextLanguage();
}

// The shown document in the display language, or the fallback text.
std::string DocumentText() {
  base::Result<std::string> text = menu::framework::LoadAgreementDocument(gDocument, DocumentLanguage());
  if (text) return std::move(*text);
  DebugPrintf("title: %s, showing the fallback text\n", text.error().ToString().c_str());
  const char* fallback =
      GetTextById(gDocument == 0 ? ui::window::kAgreementTitleTextId : ui::window::kPrivacyTitleTextId);
  return fallback ? fallback : "";
}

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
  const std::string body = DocumentText();
  CWindowManager& manager = GetWindowManager();
  const int32_t id = manager.GetFreeWindowId(0);
  manager.Entry(CreateSystemWindow(6, 0x1, body.c_str(), nullptr, gDocument == 0 ? "E" : "P"), id);
  gWindowId = id;
  manager.SetLastSelectResult(-1);
}

void Stop(TaskHandle self) {
  TaskKill(&self);
  gTask = 0;
  gWindowId = -1;
}

void TitleAgreementTask(TaskHandle self) {
  CWindowManager& manager = GetWindowManager();
  CWindowBase* window = gWindowId != -1 ? manager.GetWindowById(gWindowId) : nullptr;
  // Accepted elsewhere (a test aid): the step ends.
  if (IsAgreementAccepted()) {
    if (window) manager.Remove(window);
    Stop(self);
    return;
  }
  if (window && gRebuild) {
    manager.Remove(window);
    window = nullptr;
    gWindowId = -1;
  }
  gRebuild = false;
  if (gWindowId == -1) {
    OpenDocument();
    return;
  }
  if (window) {
    if (LanguageButtonPressed()) menu::framework::CycleTitleAgreementLanguage();
    return;
  }
  // The window closed: its answer is the last select result.
  const int answer = manager.GetLastSelectResult();
  if (answer == 0 && gDocument == 0) {
    gDocument = 1;
    OpenDocument();
    return;
  }
  if (answer == 0) {
    SetAgreementAccepted(true);
    DebugPrintf("title: end-user agreement %s\n", WritePlayerSettings() ? "accepted" : "could not be stored");
    Stop(self);
    return;
  }
  DebugPrintf("title: end-user agreement %s\n", answer == 1 ? "declined" : "not answered");
  gDocument = 0;
  OpenDocument();
}

}  // namespace

std::string menu::framework::AgreementDocumentPath(int document, int language) {
  const char* suffix = language >= 0 && language < 11 ? kSuffixes[language] : "ENG";
  char path[64];
  std::snprintf(path, sizeof path, "language/EULA/%s_%s.txt", document == 1 ? "PP" : "EULA", suffix);
  return path;
}

base::Result<std::string> menu::framework::LoadAgreementDocument(int document, int language) {
  const std::string path = AgreementDocumentPath(document, language);
  uint32_t size = 0;
  base::Result<void*> data = LoadFileWithReason(path.c_str(), &size, false, false);
  if (!data) return base::Error(data.error()).In(path);
  if (size == 0 || size > kAgreementDocumentMax) {
    MemFree(*data);
    return base::Error::At(size == 0 ? "empty" : "larger than 1 MiB", 0, path);
  }
  std::string text(static_cast<const char*>(*data), size);
  MemFree(*data);
  return text;
}

void menu::framework::StartTitleAgreement() {
  if (TaskIsAlive(&gTask)) return;
  gDocument = 0;
  gWindowId = -1;
  gRebuild = false;
  TaskCreate(&gTask, 1, TitleAgreementTask, 127, nullptr, "TaskWorkTitleAgreement");
}

bool menu::framework::IsTitleAgreementRunning() { return TaskIsAlive(&gTask); }
int32_t menu::framework::GetTitleAgreementWindowId() { return gWindowId; }

int menu::framework::NextTitleLanguage(int language) {
  if (language < 0 || language >= 10) return 0;
  return language == 6 ? 8 : language + 1;
}

bool menu::framework::CycleTitleAgreementLanguage() {
  auto* window = gWindowId != -1 ? dynamic_cast<CWindowEULA*>(GetWindowManager().GetWindowById(gWindowId)) : nullptr;
  if (!window) return false;
  ApplyDisplayLanguage(NextTitleLanguage(GetDisplayLanguage()));
  window->SetString(0, DocumentText().c_str(), GetTextLanguage(), true, false);
  window->ApplyDocumentSize();
  return true;
}

void TitleSetLanguageChanged() { gRebuild = true; }
