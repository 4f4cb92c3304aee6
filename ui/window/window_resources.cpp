/*
 * Keeps two append-only lists, one per resource kind, in which an entry's position is the index
 * that callers use later. Add tries the load at once and appends an entry whether or not it
 * succeeded, so the getters can return null for a valid index as well as for one out of range.
 * Clearing a kind releases the loaded objects before dropping the entries, and indices for that
 * kind start again at 0. LoadWindowResources fills the process-wide set from the name table.
 */
#include "ui/window/window_resources.h"

#include "engine/file/load_file.h"

// Position here becomes the model index when loading starts from an empty set, so reordering or
// inserting a name shifts what callers get: index 4 is WindowFukidashi10, because the 20 and 21
// names come before it.
const char* const kWindowModelNames[29] = {
    "WindowFukidashi00",
    "WindowFukidashi01",
    "WindowFukidashi20",
    "WindowFukidashi21",
    "WindowFukidashi10",
    "WindowFukidashi11",
    "WindowFukidashi30",
    "WindowFukidashi31",
    "WindowMoya00",
    "WindowMoya01",
    "WindowSankaku00",
    "WindowSankaku01",
    "EB00",
    "EB01",
    "EB02",
    "EB03",
    "EB04",
    "EB05",
    "EB06",
    "EB07",
    "EB08",
    "EB09",
    "EB10",
    "EB11",
    "EB12",
    "EB13",
    "EB14",
    "MenuParticle1",
    "MenuParticle4",
};

int WindowResourceSet::Add(int kind, const char* headerPath, const char* dataPath) {
  // A null path becomes an empty string, since std::string must not be built from a null pointer.
  const std::string header = headerPath ? headerPath : "";
  const std::string data = dataPath ? dataPath : "";
  if (kind == kTextureDictionary) {
    auto dic = std::make_unique<CSysTexDic>();
    dic->Load(header.c_str(), data.c_str(), true);
    if (!dic->IsLoaded()) {
      DebugPrintf("window resource not loaded: %s\n", header.c_str());
      dic->Release();
      dic.reset();
    }
    // Appended even when the pointer was reset above; skipping it would move the index of every
    // later dictionary down by one.
    textures_.push_back({header, std::move(dic)});
    return int(textures_.size()) - 1;
  }
  if (kind == kModelData) {
    auto model = std::make_unique<CSysModelData>();
    if (base::Status st = model->Load(header.c_str(), data.c_str()); !st) {
      DebugPrintf("window resource not loaded: %s: %s\n", header.c_str(), st.error().ToString().c_str());
      model->Release();
      model.reset();
    }
    models_.push_back({header, std::move(model)});
    return int(models_.size()) - 1;
  }
  return -1;
}

CSysTexDic* WindowResourceSet::GetTextureDictionary(int index) const {
  return IsTextureIndexValid(index) ? textures_[size_t(index)].dictionary.get() : nullptr;
}

CSysModelData* WindowResourceSet::GetModelData(int index) const {
  return IsModelIndexValid(index) ? models_[size_t(index)].data.get() : nullptr;
}

int WindowResourceSet::GetCount(int kind) const {
  return kind == kTextureDictionary ? int(textures_.size()) : kind == kModelData ? int(models_.size()) : 0;
}

std::string WindowResourceSet::GetPath(int kind, int index) const {
  if (kind == kTextureDictionary && IsTextureIndexValid(index)) return textures_[size_t(index)].path;
  if (kind == kModelData && IsModelIndexValid(index)) return models_[size_t(index)].path;
  return {};
}

void WindowResourceSet::ClearKind(int kind) {
  if (kind == kTextureDictionary) {
    // Entries whose load failed hold null, so the pointer is tested before Release.
    for (TextureEntry& e : textures_)
      if (e.dictionary) e.dictionary->Release();
    textures_.clear();
  } else if (kind == kModelData) {
    for (ModelEntry& e : models_)
      if (e.data) e.data->Release();
    models_.clear();
  }
}

void WindowResourceSet::Clear() {
  ClearKind(kTextureDictionary);
  ClearKind(kModelData);
}

// Kept to the end of the process, like the windows that draw from it.
WindowResourceSet& GetWindowResourceSet() {
  // Allocated once and not deleted, so the destructor does not release resources during static
  // destruction.
  static WindowResourceSet* set = new WindowResourceSet;
  return *set;
}

// Appends without clearing first: a second call on a filled set would put the same models at 29 to
// 57.
void LoadWindowResources() {
  WindowResourceSet& set = GetWindowResourceSet();
  for (const char* name : kWindowModelNames) {
    const std::string base = std::string("sim:/UI/") + name;
    set.Add(WindowResourceSet::kModelData, (base + ".dat").c_str(), (base + ".dav").c_str());
  }
  set.Add(WindowResourceSet::kTextureDictionary, "sim:/UI/WindowFukidashiTexture.txm",
          "sim:/UI/WindowFukidashiTexture.txv");
}
