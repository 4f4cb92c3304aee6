#include "engine/config.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/win32/shell.h"

namespace {

constexpr bool kStoreIsUtf8 = false;
constexpr bool kMultiKey = false;
constexpr bool kMultiLine = false;

// A settings or key-binding file is a few hundred bytes; anything over
// this is not one.
constexpr size_t kMaxFileBytes = 1 << 20;

bool IsIniSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Whether one line (without its line break) is ini text: blank, a comment,
// a section header closed on its line, or "key=value" with a key. Any other
// line would leave the ini reader in a state where the keys after it land
// in a section named by the rest of the text, so it is dropped instead.
bool IsIniLine(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && IsIniSpace(line[i])) ++i;
  if (i == line.size() || line[i] == ';' || line[i] == '#') return true;
  if (line[i] == '[') return line.find(']', i + 1) != std::string_view::npos;
  const size_t eq = line.find('=', i);
  if (eq == std::string_view::npos) return false;
  size_t end = eq;
  while (end > i && IsIniSpace(line[end - 1])) --end;
  return end > i;
}

// The text with every line that is not ini text left out (a leading UTF-8
// byte-order mark kept for the reader). Lines end at '\n', '\r' or "\r\n",
// as the reader takes them.
std::string IniTextOnly(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) {
    out.append(kBom);
    text.remove_prefix(kBom.size());
  }
  while (!text.empty()) {
    const size_t cut = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, cut);
    if (IsIniLine(line)) {
      out.append(line);
      out.push_back('\n');
    }
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + (text.compare(cut, 2, "\r\n") == 0 ? 2 : 1));
  }
  return out;
}

}  // namespace

ConfigFile::ConfigFile(const std::string& path, int32_t version)
    : CSimpleIniA(kStoreIsUtf8, kMultiKey, kMultiLine), mode_(0), path_(path), version_(version) {}

ConfigFile::ConfigFile(int32_t version, int32_t mode)
    : CSimpleIniA(kStoreIsUtf8, kMultiKey, kMultiLine), mode_(mode), version_(version) {}

std::string* ConfigFile::GetPath(std::string* out) const {
  *out = path_;
  return out;
}

void ConfigFile::Load() { (void)LoadChecked(); }

base::Status ConfigFile::LoadChecked() {
  base::Result<std::string> data = platform::win32::ReadRegularFile(path_, kMaxFileBytes);
  if (!data) {
    status_ = SI_FILE;
    return std::move(data.error());
  }
  const std::string text = IniTextOnly(*data);
  status_ = LoadData(text.data(), text.size());
  if (status_ < 0) return base::Error::At("not an ini document (error " + std::to_string(status_) + ")", 0, path_);
  return {};
}

bool ConfigFile::Save() {
  if (mode_ != 0) return false;
  std::string data;
  if (CSimpleIniA::Save(data, true) < 0) return false;
  return platform::win32::WriteFileAtomic(path_, data.data(), data.size());
}

std::string* ConfigFile::GetValue(std::string* out, const char* section, const char* key) const {
  const char* v = CSimpleIniA::GetValue(section, key, nullptr);
  out->assign(v ? v : "");
  return out;
}

void ConfigFile::GetInt(const char* section, const char* key, int32_t* out, int32_t def) const {
  std::string v;
  GetValue(&v, section, key);
  // strtol's long narrowed like atoi's result, without atoi's undefined
  // behaviour on out-of-range text.
  *out = (v.empty() || v == "0") ? def : static_cast<int32_t>(std::strtol(v.c_str(), nullptr, 10));
}

void ConfigFile::GetDouble(const char* section, const char* key, double* out, double def) const {
  std::string v;
  GetValue(&v, section, key);
  *out = v.empty() ? def : std::strtod(v.c_str(), nullptr);
}

void ConfigFile::GetString(const char* section, const char* key, std::string* out, const std::string& def) const {
  std::string v;
  GetValue(&v, section, key);
  *out = v.empty() ? def : v;
}

void ConfigFile::GetBool(const char* section, const char* key, bool* out, bool def) const {
  std::string v;
  GetValue(&v, section, key);
  if (v.empty()) {
    *out = def;
  } else if (v == "on" || v == "true") {
    *out = true;
  } else if (v == "off" || v == "false") {
    *out = false;
  } else {
    *out = static_cast<int32_t>(std::strtol(v.c_str(), nullptr, 10)) != 0;
  }
}

void ConfigFile::GetChar(const char* section, const char* key, uint16_t* out, uint16_t def) const {
  std::string v;
  GetValue(&v, section, key);
  *out = v.empty() ? def : static_cast<uint16_t>(static_cast<unsigned char>(v[0]));
}

uint16_t ConfigFile::GetChar(const char* section, const char* key, uint16_t def) const {
  uint16_t c;
  GetChar(section, key, &c, def);
  return c;
}

void ConfigFile::Store(const char* section, const char* key, const char* value, bool save) {
  SetValue(section, key, value);
  if (save && mode_ == 0) Save();
}

void ConfigFile::SetInt(const char* section, const char* key, int32_t value) {
  Store(section, key, std::to_string(value).c_str(), true);
}

void ConfigFile::SetUInt(const char* section, const char* key, uint32_t value) {
  Store(section, key, std::to_string(value).c_str(), false);
}

void ConfigFile::SetBool(const char* section, const char* key, bool value) {
  Store(section, key, value ? "on" : "off", true);
}

void ConfigFile::SetString(const char* section, const char* key, const std::string& text) {
  Store(section, key, text.c_str(), true);
}

void ConfigFile::SetFloat(const char* section, const char* key, float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", static_cast<double>(value));
  Store(section, key, buf, true);
}

void ConfigFile::SetCString(const char* section, const char* key, const char* text) { Store(section, key, text, true); }

void ConfigFile::SetCharValue(const char* section, const char* key, uint16_t value) {
  Store(section, key, std::to_string(value).c_str(), true);
}

int32_t ConfigFile::CheckVersion() {
  if (mode_ == 0) return 0;
  const std::string text = IniTextOnly(text_);
  LoadData(text.data(), text.size());
  int32_t fileVersion = 0;
  GetInt("META", "FILE_VERSION", &fileVersion, 0);
  return fileVersion;
}

void ConfigFile::SaveToText() {
  if (mode_ == 0) return;
  std::string data;
  if (CSimpleIniA::Save(data, true) >= 0) text_ = std::move(data);
}

std::string* MakeConfigPath(std::string* out, const std::string& relative, bool split) {
  std::string rel = relative;
  for (char& c : rel) {
    if (c == '\\') c = '/';
  }
  const std::string folder = platform::win32::GetLocalAppDataFolder();
  std::string tail;
  if (split) {
    // A relative path without a folder part names a file directly in the
    // application-data folder.
    const size_t cut = rel.find_last_of('/');
    if (cut == std::string::npos) {
      *out = folder;
      tail = "/" + rel;
    } else {
      *out = cut == 0 ? folder : folder + "/" + rel.substr(0, cut);
      tail = rel.substr(cut);
    }
  } else {
    *out = folder + "/" + rel;
    tail = "/config.ini";
  }
  // Made once per path build; a failure shows later when the file is used.
  if (!platform::win32::PathExists(*out)) platform::win32::CreateDirectories(*out);
  *out += tail;
  return out;
}

std::string* MakeConfigPathSplit(std::string* out, const std::string& relative) {
  return MakeConfigPath(out, relative, true);
}

std::string IntToString(uint32_t value, bool uppercase) {
  char buf[16];
  std::snprintf(buf, sizeof buf, uppercase ? "%X" : "%x", static_cast<unsigned>(value));
  return buf;
}

namespace engine {

ConfigFile& KeyBindingFile() {
  static ConfigFile file = [] {
    std::string path;
    MakeConfigPathSplit(&path, std::string(kMakerFolderName) + "/" + kProductFolderName + "/" + kKeyBindingFileName);
    return ConfigFile(path, kKeyBindingFileVersion);
  }();
  return file;
}

}  // namespace engine
