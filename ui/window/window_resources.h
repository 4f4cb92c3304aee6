// The window resource set: the texture dictionaries and model datas that
// frames, balloons, cursors and name plates draw from, addressed by index in
// the order they were added. A resource that fails to load keeps its index
// with no object there (users draw nothing); its file is named once in the
// log.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/sys_model.h"

class WindowResourceSet {
 public:
  static constexpr int kTextureDictionary = 0, kModelData = 1;

  WindowResourceSet() = default;
  ~WindowResourceSet() { Clear(); }
  WindowResourceSet(const WindowResourceSet&) = delete;
  WindowResourceSet& operator=(const WindowResourceSet&) = delete;

  // Loads synchronously and appends; the index of the new entry, -1 for an
  // unknown kind.
  int Add(int kind, const char* headerPath, const char* dataPath);
  CSysTexDic* GetTextureDictionary(int index) const;
  CSysModelData* GetModelData(int index) const;
  int GetCount(int kind) const;
  bool IsTextureIndexValid(int index) const { return index >= 0 && index < int(textures_.size()); }
  bool IsModelIndexValid(int index) const { return index >= 0 && index < int(models_.size()); }
  // The header path an entry was added with (empty outside the range).
  std::string GetPath(int kind, int index) const;
  void ClearKind(int kind);
  void Clear();

 private:
  struct TextureEntry {
    std::string path;
    std::unique_ptr<CSysTexDic> dictionary;
  };
  struct ModelEntry {
    std::string path;
    std::unique_ptr<CSysModelData> data;
  };
  std::vector<TextureEntry> textures_;
  std::vector<ModelEntry> models_;
};

WindowResourceSet& GetWindowResourceSet();
// The 29 model pairs, then texture dictionary 0.
void LoadWindowResources();
// File names (under "sim:/UI/", without extension) in load order.
extern const char* const kWindowModelNames[29];
