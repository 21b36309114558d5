#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/assets/fields.h"
#include "engine/assets/type_table.h"

// An asset is named by its path under the asset folder, without the extension: "data/items/axe".
// docs/assets.md describes the files.
namespace engine {

/// Why an asset was refused: "data/items/axe.json: damage: expected a whole number".
class AssetError : public std::runtime_error {
public:
    /// The file may carry the key of an inline asset: "data/items/axe#item_prefab".
    AssetError(std::string_view path, std::string_view key, std::string_view reason);
};

/// Something that a designer made. The runtime loads it once and owns it.
class Asset {
public:
    virtual ~Asset() = default;

    virtual void Describe(Fields&) {}

    /// For an asset written inline, its file's path, "#" and its key.
    const std::string& Path() const { return asset_path; }
    /// The file's name.
    std::string_view Name() const;

protected:
    /// Refuses the asset, from `OnLoaded`.
    [[noreturn]] void Reject(std::string_view key, std::string_view reason) const {
        throw AssetError(asset_path, key, reason);
    }

private:
    friend class AssetLibrary;

    /// Checks and prepares. Every asset that it refers to has its fields by now.
    virtual void OnLoaded() {}

    std::string asset_path;
};

/// An asset that is a file of another format. The class names the format by
/// `static constexpr std::string_view kExtension = ".wav"`.
class FileAsset : public Asset {
public:
    /// Where the file lies on disk.
    const std::string& File() const { return file; }

private:
    friend class AssetLibrary;

    std::string file;
};

/// Whether there is such a JSON file. Safe for a path from outside.
bool AssetExists(std::string_view path);
/// The paths of the JSON assets under a folder, sorted, without those marked "abstract".
std::vector<std::string> ListAssets(std::string_view folder);

/// `wanted` is a field type of kind Asset; `pointer` is such a field. Throws `AssetError`.
void LoadInto(void* pointer, const FieldType& wanted, std::string_view path);
/// Loads an asset that says its own class, and logs why not if it is broken.
Asset* TryLoadAny(std::string_view path);

/// Throws `AssetError`.
template <class T>
const T& Load(std::string_view path) {
    const T* asset = nullptr;
    LoadInto(&asset, FieldTypeOf<const T*>(), path);
    return *asset;
}

void LogAssetError(const AssetError& error);

/// Logs the error and gives none.
template <class T>
const T* TryLoad(std::string_view path) {
    try {
        return &Load<T>(path);
    } catch (const AssetError& error) {
        LogAssetError(error);
        return nullptr;
    }
}

/// Every asset under a folder that is a `T`, in the order of their paths. Each file there must
/// say its class. A broken one is logged and left out.
const std::vector<Asset*>& LoadFolder(std::string_view folder);

template <class T>
std::vector<const T*> LoadAll(std::string_view folder) {
    std::vector<const T*> matches;
    for (const Asset* asset : LoadFolder(folder)) {
        if (const T* match = dynamic_cast<const T*>(asset)) matches.push_back(match);
    }
    return matches;
}

}  // namespace engine
