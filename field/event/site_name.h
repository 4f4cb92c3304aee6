// The site name display shown when the party reaches a town or landmark:
// a map picture of the site, its name element, a second picture and an
// animated model, fading in on their own schedules, holding while the
// model's animation runs, then fading out together. Control is locked
// while it shows. Scripts register the sites first (up to 49) and show one
// by index later. The name's letter pieces come from the letter table of
// the text language (field/event/site_letters.h) and fade in one by one.
//
// The model, the texture dictionary and the drawing belong to the layers
// above, which install the hooks below; without them nothing is loaded or
// drawn and the model counts as not animating.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/task.h"
#include "field/event/site_letters.h"

constexpr int32_t kSiteRecordsMax = 49;
constexpr size_t kSiteParamSize = 180;
constexpr size_t kSiteCodeSize = 32;
constexpr size_t kSiteExtraASize = 5 * 128;
constexpr size_t kSiteExtraBSize = 10 * 128;

// The parameter block: the site code (used in texture names) and its
// words 8-40.
struct SiteParams {
  char code[kSiteCodeSize] = {};
  int32_t words[kSiteParamSize / 4] = {};
  float Float(int word) const;
};

struct SiteRecord {
  SiteParams params;
  uint8_t extraA[kSiteExtraASize] = {};
  uint8_t extraB[kSiteExtraBSize] = {};
};

// Reads a parameter block (words in the given byte order); false when the
// code has no terminator within its 32 bytes.
bool ReadSiteParams(const uint8_t* block, bool bigEndian, SiteParams* out);

struct SiteNameHooks {
  // Loads "sim:/UI/Site00.dat"/".dav" and "sim:/UI/TownMap<code>" with
  // its texture "U_MAP_<code>"; releases them again.
  void (*load)(const char* code) = nullptr;
  void (*release)() = nullptr;
  bool (*modelAnimating)() = nullptr;
  void (*updateModel)() = nullptr;
  void (*setModelAlpha)(float alpha) = nullptr;
  // One frame's drawing with the display's state.
  void (*draw)(const struct SiteNameDisplay& display) = nullptr;
};
void SetSiteNameHooks(const SiteNameHooks& hooks);

struct SiteNameDisplay {
  std::vector<SiteRecord> records;
  int32_t current = 0;
  int32_t counter = 0;
  int32_t mapAlpha = 0;
  int32_t nameAlpha = 0;
  int32_t secondAlpha = 0;
  // The running alphas of the letter pieces, by piece of the language's
  // table.
  std::array<int32_t, kSiteLetterPiecesMax> letterAlpha{};
  bool shown = false;
  bool finishing = false;
  TaskHandle work = 0;
  TaskHandle draw = 0;
};
SiteNameDisplay* GetSiteNameDisplay();

// Appends a record; false for a 50th.
bool AddSiteRecord(const SiteRecord& record);
// Shows site `index` (or, while shown, makes it the current site); false
// for an index not registered.
bool ShowSiteName(int32_t index);
void HideSiteName();
// One run of the work task.
void SiteNameWorkFrame();
// Forgets the registered sites (hides the display first).
void ResetSiteNames();

// set_sitename_param (274), delete_sitename (275), set_town (316).
void RegisterSiteNameCommands();
