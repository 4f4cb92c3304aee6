/*
 * Turns a kind number and a set of texts into a ready window. The openers build through
 * CreateWindowByKind, store each text for two languages and pass the window to Enter, which hands
 * it to the window manager. CreateSystemWindow instead returns the window to its caller, after
 * bringing the display language and font in line with the text language. The title hook is the one
 * piece of state kept here.
 */
#include "ui/window/window_factory.h"

#include "game/state/config_data.h"
#include "gfx/model/chara_ops.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/agreement_window.h"
#include "ui/window/craft_window.h"
#include "ui/window/info_window.h"
#include "ui/window/item_window.h"
#include "ui/window/number_window.h"
#include "ui/window/select_window.h"
#include "ui/window/talk_window.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_style.h"
#include "ui/window/window_text_block.h"

namespace {

// May stay null; it is tested before the call.
void (*gTitleLanguageChanged)() = nullptr;

WindowStyleParams SystemStyle() {
  WindowStyleParams style;
  style.shape = 1;
  style.placement = 4;
  return style;
}

// Stores a text for language 0 and the second language, laying out the one
// the window shows.
void StoreBoth(CWindowBase* w, int slot, const char* text) {
  // With 0 shown and 3 as the second language, the first call lays the text out and the second
  // only stores it.
  const int second = GetSecondTextLanguage();
  const int shown = GetTextLanguage();
  w->SetString(slot, text, 0, shown == 0, false);
  w->SetString(slot, text, second, shown == second, false);
}

// Returns true whenever there was a window to hand over, even if the manager did not enter it at
// once. Callers learn that from outId, which then holds -1.
bool Enter(std::unique_ptr<CWindowBase> window, int32_t* outId, int32_t id) {
  if (!window) return false;
  CWindowManager& m = GetWindowManager();
  if (id == -1) id = m.GetFreeWindowId(0);
  // Ownership passes to the manager here, so the window must not be touched afterwards.
  const bool entered = m.Entry(std::move(window), id);
  if (outId) *outId = entered ? id : -1;
  return true;
}

// The agreement window: the document as text 0, "E" or "P" choosing the
// agreement or the privacy policy.
std::unique_ptr<CWindowBase> CreateAgreementWindow(uint32_t createFlags, const char* text, const char* extra) {
  auto w = std::make_unique<CWindowEULA>();
  // The style is attached before Create here, the reverse of the order in CreateWindowByKind.
  w->SetStyle(CreateWindowStyle(SystemStyle()).release());
  WindowCreateParams params;
  params.flags = createFlags;
  w->Create(&params);
  w->SetString(0, text, GetTextLanguage(), true, false);
  // Only the first character counts; a null or different extra leaves the window's document choice
  // alone.
  if (extra && extra[0] == 'E') w->SetDocument(0);
  if (extra && extra[0] == 'P') w->SetDocument(1);
  return w;
}

}  // namespace

void SetTitleLanguageChangedHook(void (*hook)()) { gTitleLanguageChanged = hook; }

std::unique_ptr<CWindowBase> CreateWindowByKind(int kind, const WindowCreateParams& params,
                                                const WindowStyleParams& styleParams) {
  std::unique_ptr<CWindowBase> window;
  switch (kind) {
    case 0: window = std::make_unique<CWindowTalk>(); break;
    case 1: window = std::make_unique<CWindowSelect>(); break;
    case 2: window = std::make_unique<CWindowInfo>(); break;
    case 3: window = std::make_unique<CWindowNumber>(); break;
    case 4: window = std::make_unique<CWindowItem>(); break;
    case 5: window = std::make_unique<CWindowCraft>(); break;
    // Leaves before a style is made. Kind 6 ends here too, as the agreement window is built by its
    // own function.
    default: return nullptr;
  }
  std::unique_ptr<IWindowStyle> style = CreateWindowStyle(styleParams);
  window->Create(&params);
  window->SetStyle(style.release());
  return window;
}

void ApplyDisplayLanguage(int language) {
  SetDisplayLanguage(language);
  // The remainder keeps the option inside a set of three rows: option 4 picks row 1 counted from
  // the language's base row.
  GetFontManager().SetFontLanguage(CConfigData::Get()->c.fontOption % 3 + game::state::FontBaseRow(language));
}

std::unique_ptr<CWindowBase> CreateSystemWindow(int kind, uint32_t createFlags, const char* text0, const char* text1,
                                                const char* extra) {
  // Kinds 3 to 5 are refused although CreateWindowByKind can build them.
  if ((kind < 0 || kind > 2) && kind != 6) return nullptr;
  const int language = GetTextLanguage();
  // The agreement returns before the language check below, so opening it neither calls the hook
  // nor changes the font.
  if (kind == 6) return CreateAgreementWindow(createFlags, text0, extra);
  if (language != GetDisplayLanguage()) {
    // The hook runs before the switch and still sees the old display language. It is skipped while
    // that language is -1, but the new language is applied either way.
    if (GetDisplayLanguage() != -1 && gTitleLanguageChanged) gTitleLanguageChanged();
    ApplyDisplayLanguage(language);
  }
  WindowStyleParams style = SystemStyle();
  if (kind == 0) style.shape = 0;
  WindowCreateParams params;
  params.flags = createFlags;
  std::unique_ptr<CWindowBase> w = CreateWindowByKind(kind, params, style);
  if (!w) return nullptr;
  switch (kind) {
    case 0:
      w->SetString(0, text0, language, true, false);
      w->SetString(1, text1, language, true, false);
      w->RestartVoice();
      break;
    case 1:
      w->SetString(0, text0, language, true, false);
      if (extra) w->SetString(2, extra, language, true, false);
      // Slot 1 is filled from the string dictionary, and text1 plays no part for this kind.
      w->SetString(1, GetTextById(10063), language, true, false);
      break;
    case 2:
      w->SetString(0, text0, language, true, false);
      // Without an extra, slot 1 keeps whatever the window put there itself.
      if (extra) w->SetString(1, extra, language, true, false);
      break;
  }
  return w;
}

bool OpenMessageWindow(int32_t* outId, int32_t id, int frameKind, int placement, int tail, uint32_t createFlags,
                       uint32_t options, uint64_t chara, const char* text0, const char* text1) {
  CharaHandle handle{chara};
  // A zero chara skips the lookup and counts as person 0.
  const int32_t person = chara ? GetCharaPersonId(&handle) : 0;
  WindowStyleParams style;
  style.shape = 0;
  style.kind = uint32_t(frameKind);
  style.options = options;
  style.placement = uint32_t(placement);
  style.tail = uint32_t(tail);
  style.personId = uint32_t(person);
  WindowCreateParams params;
  params.flags = createFlags;
  // Having no person is passed on in two ways: the style gets 0, the creation parameters INT_MAX.
  params.personId = person ? uint32_t(person) : uint32_t(INT_MAX);
  std::unique_ptr<CWindowBase> w = CreateWindowByKind(0, params, style);
  StoreBoth(w.get(), 0, text0);
  StoreBoth(w.get(), 1, text1);
  // The character is set and both texts are stored before the voice is restarted.
  w->SetChara(chara);
  w->RestartVoice();
  return Enter(std::move(w), outId, id);
}

bool OpenSelectWindow(int32_t* outId, int32_t id, uint32_t createFlags, const char* text, const char* options,
                      const char* third) {
  WindowCreateParams params;
  params.flags = createFlags;
  std::unique_ptr<CWindowBase> w = CreateWindowByKind(1, params, SystemStyle());
  StoreBoth(w.get(), 0, text);
  StoreBoth(w.get(), 1, options);
  StoreBoth(w.get(), 2, third);
  return Enter(std::move(w), outId, id);
}

bool OpenInfoWindow(int32_t* outId, int32_t id, uint32_t createFlags, const char* text0, const char* text1) {
  WindowCreateParams params;
  params.flags = createFlags;
  std::unique_ptr<CWindowBase> w = CreateWindowByKind(2, params, SystemStyle());
  StoreBoth(w.get(), 0, text0);
  StoreBoth(w.get(), 1, text1);
  return Enter(std::move(w), outId, id);
}

bool OpenItemWindow(int32_t* outId, int32_t id, uint32_t createFlags, const char* text, const char* header,
                    const char* footer, const char* separator, const WindowItemEntry* items, int count) {
  // Refused before anything is built, so outId keeps its earlier value; callers must look at the
  // return value first.
  if (!items || count <= 0) return false;
  WindowCreateParams params;
  params.flags = createFlags;
  std::unique_ptr<CWindowBase> w = CreateWindowByKind(4, params, SystemStyle());
  StoreBoth(w.get(), 2, text);
  StoreBoth(w.get(), 4, header);
  StoreBoth(w.get(), 5, footer);
  StoreBoth(w.get(), 3, separator);
  // The cast is unchecked and relies on kind 4 always being built as CWindowItem. Changing that
  // case in CreateWindowByKind means changing this line.
  static_cast<CWindowItem*>(w.get())->SetItems(items, count);
  return Enter(std::move(w), outId, id);
}

bool OpenCraftWindow(int32_t* outId, int32_t id, uint32_t createFlags, const char* text, const CraftRecord* list,
                     int count) {
  // As in OpenItemWindow, a refusal leaves outId unwritten.
  if (!list || count <= 0) return false;
  WindowCreateParams params;
  params.flags = createFlags;
  std::unique_ptr<CWindowBase> w = CreateWindowByKind(5, params, SystemStyle());
  StoreBoth(w.get(), 0, text);
  // Valid only because kind 5 is built as CWindowCraft.
  static_cast<CWindowCraft*>(w.get())->SetRows(list, count);
  return Enter(std::move(w), outId, id);
}
