// The title's consent stage: when the title script asks for it, the title
// shows the end-user agreement and then the privacy policy, each in an
// agreement window (system window kind 6) holding the document of the
// display language. Accepting both stores the flag "EULAPPaccepted" in the
// player settings; declining either ends the stage without touching them.
//
// The documents ("language/EULA/EULA_ENG.txt", "language/EULA/PP_ENG.txt"
// and their siblings) are read once, when the title first runs: UTF-16 (by
// its byte-order mark, either order) becomes UTF-8 that keeps the mark as
// U+FEFF, a UTF-8 mark is dropped, carriage returns go and long lines are
// broken at a space. A document that cannot be read, is empty or is larger
// than 1 MiB shows the dictionary's fallback text instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/result.h"

namespace menu::framework {

constexpr uint32_t kAgreementDocumentMax = 1024 * 1024;
// A line is broken at its last space once it reaches this many bytes.
constexpr int kConsentWrapColumn = 200;

// The document file of a language: 0 the agreement, 1 the privacy policy.
std::string AgreementDocumentPath(int document, int language);
// A document's file image as UTF-8 (see above); only the `size` bytes are
// read, an odd last byte of UTF-16 is dropped, an unpaired surrogate becomes
// U+FFFD and the text ends at its first zero character.
std::string DecodeConsentText(const uint8_t* data, size_t size);
// Breaks every line that reaches 200 bytes at its last space or tab (which
// becomes the new line); tabs and carriage returns become spaces. A line
// with no space stays whole however long it is.
void WrapConsentText(std::string* text);
// The document's text, decoded and wrapped, or why it cannot be shown.
base::Result<std::string> LoadAgreementDocument(int document, int language);

// Read every language's agreement or privacy policy into its table (a
// document that cannot be read leaves its language without an entry, with
// one log line naming it and the reason).
void LoadEulaTexts();
void LoadPrivacyTexts();
// The table's text of a language; empty when it has none.
std::string GetEulaText(int language);
std::string GetPrivacyText(int language);
// Empties both tables (tests).
void ClearConsentTexts();

// Sets the display language and the font row of its script: with m the
// settings' font variant modulo 3, row m for Japanese (0), m + 3 for Korean
// (9), m + 9 for Traditional Chinese (10) and m + 6 for the rest.
void SetTitleLanguage(int language);

// What one run of the consent stage ended in.
enum class ConsentOutcome { kRunning, kAccepted, kDeclined };
// Back to the agreement with no window (the title's start).
void ResetConsentStage();
// One frame of the stage (the title task's consent state): opens the
// agreement window, then the privacy-policy window once the agreement is
// accepted; moves the language on with the language button; ends accepted
// (the flag set and written) once the privacy policy is accepted, declined
// when either is declined. The font set of the text language is selected
// again at the end.
ConsentOutcome RunConsentStage();
// True from the stage's first run until its end.
bool IsTitleAgreementRunning();
// The window the stage shows, -1 for none.
int32_t GetTitleAgreementWindowId();
// 1 while the privacy policy is asked for, 0 for the agreement.
int GetConsentDocument();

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
