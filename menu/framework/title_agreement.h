// The title's end-user agreement step: until the agreement has been
// accepted, the title shows the end-user agreement and then the privacy
// policy, each in an agreement window (system window kind 6) holding the
// document of the display language ("language/EULA/EULA_ENG.txt",
// "language/EULA/PP_ENG.txt" and their siblings). Accepting both stores
// the agreement flag; declining shows the agreement again. A document that
// cannot be read, is empty or is larger than 1 MiB shows the dictionary's
// fallback text instead.
#pragma once
#include <cstdint>
#include <string>

#include "base/result.h"

namespace menu::framework {

constexpr uint32_t kAgreementDocumentMax = 1024 * 1024;

// The document file of a language: 0 the agreement, 1 the privacy policy.
std::string AgreementDocumentPath(int document, int language);
// The document's text, or why it cannot be shown.
base::Result<std::string> LoadAgreementDocument(int document, int language);

// Starts the step (its task "TaskWorkTitleAgreement" on queue 1); nothing
// while it runs.
void StartTitleAgreement();
// True while the step runs.
bool IsTitleAgreementRunning();
// The window the step shows, -1 for none.
int32_t GetTitleAgreementWindowId();

// The language the title's language button moves to: the next index, 6
// going straight to 8 and 10 (or anything outside 0-10) back to 0.
int NextTitleLanguage(int language);
// The language button (the item-symbol action, or a mouse confirm inside
// (750, 590)-(840, 640)): the display language moves on, the shown window
// takes the document of the new language and its size; false without a
// window.
bool CycleTitleAgreementLanguage();

}  // namespace menu::framework

// Marks the title's agreement window for rebuilding in the display language
// (the window factory calls it when the display language follows the text
// language).
void TitleSetLanguageChanged();
