#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.h"

// The inside of the asset loader; everyone else uses asset.h.
namespace engine {

using Json = nlohmann::ordered_json;

/// Where in an asset a value stands: a chain of keys, spelled out only for an error.
struct Place {
    std::string_view asset;
    const Place* parent = nullptr;
    std::string_view key = {};

    Place Below(std::string_view child_key) const { return {asset, this, child_key}; }
    std::string Keys() const;
    [[noreturn]] void Reject(std::string_view reason) const;
};

/// A runtime's assets and the files that they come from.
class AssetLibrary {
public:
    AssetLibrary();
    ~AssetLibrary();

    /// `wanted` is the class to make when the file names none. If anything that the asset needs
    /// is broken, nothing of the attempt is kept.
    Asset& Load(std::string_view path, const std::type_info& wanted, const Place* from);
    Asset& LoadInline(const Json& json, const std::type_info& wanted, const Place& place);
    const std::vector<Asset*>& LoadFolder(std::string_view folder);

    /// `json` laid over the file that it extends.
    Json Extended(const Json& json, const Place& place);
    /// The "#rrggbb" that palette.json gives a name.
    std::string PaletteColor(const std::string& name, const Place& place);
    bool IsAbstract(const std::string& path);
    /// Empty when no asset folder has the file.
    static std::string Locate(std::string_view path, std::string_view extension);

private:
    struct Document;

    const Document& Open(const std::string& path, const Place* from);
    Asset& Make(const Json& json, const std::type_info& wanted, std::string path);
    Asset& Keep(std::unique_ptr<Asset> asset, std::string path, FunctionRef<void(Asset&)> fill);

    std::unordered_map<std::string, std::unique_ptr<Document>> documents;
    std::vector<std::string> opening;  ///< The chain of "extends" being followed.
    std::vector<std::unique_ptr<Asset>> assets;
    std::unordered_map<std::string, Asset*> by_path;
    std::unordered_map<std::string, std::vector<Asset*>> folders;
    std::vector<Asset*> unchecked;  ///< Filled, with `OnLoaded` still to run.
    int depth = 0;
};

}  // namespace engine
