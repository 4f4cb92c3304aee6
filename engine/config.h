// Ini configuration files: an ini document with the file's path, a file
// version and typed getters and setters, plus the paths of the per-user
// configuration files and the process-wide key-binding file.
#pragma once
#include <cstdint>
#include <string>

#include <SimpleIni.h>

#include "base/result.h"

namespace engine {

// The maker's and the product's folders under the user's local
// application-data folder.
inline constexpr const char kMakerFolderName[] = "KOTEMI RUVAL Entertainment";
inline constexpr const char kProductFolderName[] = "Zandu of Quorvane";
inline constexpr const char kKeyBindingFileName[] = "ZanduOfQuorvaneKeys.ini";
inline constexpr int32_t kKeyBindingFileVersion = 13;

}  // namespace engine

// An ini document (narrow text, one value per key, no multi-line values).
// In file mode (0) every setter except SetUInt writes the whole file back
// at once; in memory mode (1 or 2) the document is exchanged with an
// in-memory text instead and nothing is saved.
class ConfigFile : public CSimpleIniA {
 public:
  // File mode over the file at `path` (UTF-8).
  ConfigFile(const std::string& path, int32_t version);
  // Memory mode, no path, empty text.
  ConfigFile(int32_t version, int32_t mode);

  std::string* GetPath(std::string* out) const;

  // Reads the file at the path into the document (added to what is already
  // there). status() is then the library's result: 0 on success, negative
  // on failure, -3 when the file cannot be opened or read, is not a plain
  // file (a device or pipe) or holds more than 1 MiB.
  void Load();
  // Load, giving the reason of a failure (what, where, which file) to the
  // caller, which reports it.
  base::Status LoadChecked();
  // File mode: writes the whole document to the path, replacing the file
  // safely. False when the document could not be written (or in memory
  // mode, which has no file).
  bool Save();

  // The key's value text, empty when the section or key is missing.
  std::string* GetValue(std::string* out, const char* section, const char* key) const;
  // The default when the text is empty or exactly "0", else atoi of it.
  void GetInt(const char* section, const char* key, int32_t* out, int32_t def) const;
  // The default when the text is empty, else atof of it.
  void GetDouble(const char* section, const char* key, double* out, double def) const;
  // The text when not empty, else the default.
  void GetString(const char* section, const char* key, std::string* out, const std::string& def) const;
  // Empty: the default; "on" or "true": true; "off" or "false": false;
  // anything else: atoi of the text is non-zero.
  void GetBool(const char* section, const char* key, bool* out, bool def) const;
  // The first character of the text, or the default when it is empty.
  void GetChar(const char* section, const char* key, uint16_t* out, uint16_t def) const;
  uint16_t GetChar(const char* section, const char* key, uint16_t def) const;

  // Setters replace the key's value or append the key (and its section).
  void SetInt(const char* section, const char* key, int32_t value);
  // Like SetInt for an unsigned value, but never saves.
  void SetUInt(const char* section, const char* key, uint32_t value);
  // Stores "on" or "off".
  void SetBool(const char* section, const char* key, bool value);
  void SetString(const char* section, const char* key, const std::string& text);
  // Stores the text of "%f".
  void SetFloat(const char* section, const char* key, float value);
  void SetCString(const char* section, const char* key, const char* text);
  // Stores the decimal text of the character value.
  void SetCharValue(const char* section, const char* key, uint16_t value);

  // Memory mode only: loads the document from the text and returns the
  // integer "FILE_VERSION" of the section "META" (0 when missing). File
  // mode does nothing and returns 0.
  int32_t CheckVersion();
  // Memory mode only: replaces the text with the document written out.
  void SaveToText();

  const std::string& text() const { return text_; }
  void set_text(const std::string& text) { text_ = text; }
  int32_t mode() const { return mode_; }
  int32_t version() const { return version_; }
  int32_t status() const { return status_; }

 private:
  // Stores a value text and saves in file mode when `save` is set.
  void Store(const char* section, const char* key, const char* value, bool save);

  std::string text_;
  int32_t mode_;
  std::string path_;
  int32_t version_;
  int32_t status_ = 0;
};

// The full path of a per-user configuration file: the local
// application-data folder, '/', and `relative` ('\' counts as '/'). With
// `split` the folder part of `relative` (up to its last separator) is made
// when missing and the file part is appended; without it the whole of
// `relative` is the folder and "/config.ini" is appended.
std::string* MakeConfigPath(std::string* out, const std::string& relative, bool split);
std::string* MakeConfigPathSplit(std::string* out, const std::string& relative);

// The value in hexadecimal digits without prefix.
std::string IntToString(uint32_t value, bool uppercase);

namespace engine {

// The process-wide key-binding and player-settings file, version 13, made
// (and its folders created) on first use; it lives until the process ends.
ConfigFile& KeyBindingFile();

}  // namespace engine
