// The window factory: window kinds by number with their frame style, the
// system windows of the title, menus and notices, and the openers that
// create, fill and enter a window under an id (-1: the largest free id).
#pragma once
#include <cstdint>
#include <memory>

#include "ui/window/craft_window.h"
#include "ui/window/item_window.h"
#include "ui/window/window_base.h"

// Kind 0 talk, 1 select, 2 info, 3 number, 4 item, 5 craft; null for a kind
// not built here. The style comes from the style record's shape and is
// attached after the window's creation.
std::unique_ptr<CWindowBase> CreateWindowByKind(int kind, const WindowCreateParams& window,
                                                const WindowStyleParams& style);

// A system window (0 talk on a balloon at placement 4, 1 select, 2 info, 6
// the end-user agreement with the document as text 0 and "E" (agreement) or
// "P" (privacy policy) as extra, on the system frame), its texts stored in
// the current text language and laid out; not entered. Null for other kinds.
std::unique_ptr<CWindowBase> CreateSystemWindow(int kind, uint32_t createFlags, const char* text0, const char* text1,
                                                const char* extra);

// Sets the display language and the font row of that language (the settings'
// font option within its set).
void ApplyDisplayLanguage(int language);

// What the factory asks of the title screen: marks its agreement window for
// rebuilding when the display language follows the text language.
void SetTitleLanguageChangedHook(void (*hook)());

// The openers (each writes the id used, or -1 when the window went to the
// pending list because the id was busy).
bool OpenMessageWindow(int32_t* outId, int32_t id, int frameKind, int placement, int tail, uint32_t createFlags,
                       uint32_t options, uint64_t chara, const char* text0, const char* text1);
bool OpenSelectWindow(int32_t* outId, int32_t id, uint32_t createFlags, const char* text, const char* options,
                      const char* third);
bool OpenInfoWindow(int32_t* outId, int32_t id, uint32_t createFlags, const char* text0, const char* text1);
// Nothing without items.
bool OpenItemWindow(int32_t* outId, int32_t id, uint32_t createFlags, const char* text, const char* header,
                    const char* footer, const char* separator, const WindowItemEntry* items, int count);
// Nothing without records.
bool OpenCraftWindow(int32_t* outId, int32_t id, uint32_t createFlags, const char* text, const CraftRecord* list,
                     int count);
