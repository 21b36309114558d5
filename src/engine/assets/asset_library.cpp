/*
 * Finds, reads and keeps the assets of a runtime. Load looks among the assets already made, then
 * either makes a file asset or goes through Open, which parses a JSON file, merges in what it
 * extends and caches the result as a document. Make picks the class and Keep registers the new
 * asset, has it filled and runs the checks. Filling may lead back into Load for the assets it
 * refers to, so `opening`, `depth` and `unchecked` carry state across nested calls. The free
 * functions at the end reach the library through Local.
 */
#include "engine/assets/asset_library.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/field_reader.h"
#include "engine/assets/object_template.h"
#include "engine/assets/template_reader.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJson = ".json";

// Every name between slashes must be non-empty and must not start with a dot. "data/items/axe"
// passes; "/data", "data//axe" and "data/../axe" do not. A zero character is refused because it
// would end the path early for the system.
bool StaysInside(std::string_view path) {
    return path.find('\0') == path.npos &&
           std::ranges::all_of(Split(path, '/'), [](std::string_view name) {
               return !name.empty() && !name.starts_with('.');
           });
}

/// A null is kept, so that it still removes a key of a base that is only merged in later.
void Merge(Json& base, const Json& changes, bool are_children = false) {
    for (const auto& [key, value] : changes.items()) {
        // A key that the base lacks is created as null here, and then replaced by the new value.
        Json& old = base[key];
        // A child written as a path is short for extending it, and can be changed like any other.
        if (are_children && old.is_string() && value.is_object()) old = Json{{"extends", old}};
        // Only two objects are merged key by key; everything else, lists included, is replaced
        // whole. {"a": {"x": 1, "y": 2}} changed by {"a": {"y": 3}} gives {"a": {"x": 1, "y": 3}}.
        if (old.is_object() && value.is_object()) {
            Merge(old, value, key == "children");
        } else {
            old = value;
        }
    }
}

// When another asset asked for the path, the error names the field that did so, as that is where
// the mistake can be found.
[[noreturn]] void RejectMissing(std::string_view path, const Place* from) {
    if (from) from->Reject(Format("there is no asset \"{}\"", path));
    throw AssetError(path, "", "there is no such asset");
}

Json Parse(const std::string& file, const Place& place) {
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    try {
        Json json = Json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
        if (!json.is_object()) place.Reject("expected an object");
        return json;
    } catch (const Json::exception& error) {
        const std::string_view reason = error.what();
        // The library's messages begin with a tag in square brackets, which is cut off.
        place.Reject(reason.substr(reason.find("] ") + 2));
    }
}

}  // namespace

struct AssetLibrary::Document {
    Json json;  ///< With its base merged in.
    bool is_abstract = false;
};

// Joins the keys from the outermost down, as in "states.walk.duration". An empty key above adds no
// dot.
std::string Place::Keys() const {
    const std::string above = parent ? parent->Keys() : "";
    return above.empty() ? std::string(key) : Format("{}.{}", above, key);
}

void Place::Reject(std::string_view reason) const {
    throw AssetError(asset, Keys(), reason);
}

AssetLibrary::AssetLibrary() = default;
AssetLibrary::~AssetLibrary() = default;

Asset& AssetLibrary::Load(std::string_view path, const std::type_info& wanted, const Place* from) {
    std::string name(path);
    // A known asset is returned whatever its class, without a look at `wanted`. LoadInto checks
    // the class afterwards.
    if (const auto known = by_path.find(name); known != by_path.end()) return *known->second;

    // A class with an extension of its own is a file in another format: it is only located here,
    // and no JSON is opened for it.
    if (const TypeEntry* type = FindType(wanted); type && !type->extension.empty()) {
        const std::string file = Locate(path, type->extension);
        if (file.empty()) RejectMissing(path, from);
        return Keep(type->MakeAsset(), std::move(name),
                    [&](Asset& asset) { static_cast<FileAsset&>(asset).file = file; });
    }
    const Document& document = Open(name, from);
    if (document.is_abstract) {
        (from ? *from : Place{path}).Reject(Format("\"{}\" is abstract: extend it", path));
    }
    return Make(document.json, wanted, std::move(name));
}

Asset& AssetLibrary::LoadInline(const Json& json, const std::type_info& wanted,
                                const Place& place) {
    constexpr int kDeepest = 16;  // an inline asset may extend the file that holds it
    // Each level of inline assets adds one "#" to the path, so counting them measures the depth
    // and ends a circle that would otherwise go on for ever.
    if (std::ranges::count(place.asset, '#') > kDeepest) place.Reject("the asset contains itself");
    return Make(Extended(json, place), wanted, Format("{}#{}", place.asset, place.Keys()));
}

const std::vector<Asset*>& AssetLibrary::LoadFolder(std::string_view folder) {
    // The list is kept after the first call, so files that are added to the folder later are not
    // seen.
    const auto [entry, is_new] = folders.try_emplace(std::string(folder));
    std::vector<Asset*>& loaded = entry->second;
    if (!is_new) return loaded;
    for (const std::string& path : ListAssets(folder)) {
        if (Asset* asset = TryLoadAny(path)) loaded.push_back(asset);
    }
    return loaded;
}

Json AssetLibrary::Extended(const Json& json, const Place& place) {
    const auto base = json.find("extends");
    if (base == json.end()) return json;
    const Place at = place.Below("extends");
    if (!base->is_string()) at.Reject("expected the path of an asset");
    // Open gives the base with its own bases merged in already, so one merge covers the whole
    // chain. This is a copy, and the cached document stays as it is.
    Json merged = Open(base->get<std::string>(), &at).json;
    Merge(merged, json);
    // Merge has carried the key over from `json`; it has done its work and is no field of the
    // asset.
    merged.erase("extends");
    return merged;
}

std::string AssetLibrary::PaletteColor(const std::string& name, const Place& place) {
    // The palette is read as a plain document, and no asset is made of it.
    const Json& palette = Open("palette", &place).json;
    const auto colors = palette.find("colors");
    if (colors == palette.end() || !colors->contains(name) || !(*colors)[name].is_string()) {
        place.Reject(Format("the palette has no colour \"{}\"", name));
    }
    return (*colors)[name].get<std::string>();
}

bool AssetLibrary::IsAbstract(const std::string& path) {
    try {
        // This parses the file and its bases, but makes no asset. The document stays cached for a
        // later load.
        return Open(path, nullptr).is_abstract;
    } catch (const AssetError&) {
        return false;  // whoever loads it will hear why it is broken
    }
}

std::string AssetLibrary::Locate(std::string_view path, std::string_view extension) {
    if (!StaysInside(path)) return {};
    // The folders are tried in order and the first that has the file wins, so an earlier folder
    // can replace an asset of a later one.
    for (const std::string& folder : Runtime::Current().options.asset_folders) {
        std::string file = Format("{}/{}{}", folder, path, extension);
        if (std::error_code error; fs::is_regular_file(file, error)) return file;
    }
    return {};
}

const AssetLibrary::Document& AssetLibrary::Open(const std::string& path, const Place* from) {
    if (const auto known = documents.find(path); known != documents.end()) return *known->second;
    const std::string file = Locate(path, kJson);
    if (file.empty()) RejectMissing(path, from);
    // A path is in `opening` while its bases are being merged. If a extends b and b extends a, the
    // second request for a ends here. `from` is set then, as only Extended calls Open in that
    // time.
    if (std::ranges::count(opening, path) > 0) from->Reject(Format("\"{}\" extends itself", path));

    const Place place{path};
    auto document = std::make_unique<Document>();
    Json json = Parse(file, place);
    if (json.contains("abstract")) {
        FieldReader().Read(json["abstract"], document->is_abstract, place.Below("abstract"));
        // Removed before anything extends this document, so that being abstract is not inherited.
        json.erase("abstract");
    }
    opening.push_back(path);
    try {
        document->json = json.contains("extends") ? Extended(json, place) : std::move(json);
    } catch (const AssetError&) {
        // Without this, a later try at the same file would be taken for a circle.
        opening.pop_back();
        throw;
    }
    opening.pop_back();
    // Only a document that was read in full is cached; a broken one is read again at the next
    // request.
    return *(documents[path] = std::move(document));
}

Asset& AssetLibrary::Make(const Json& json, const std::type_info& wanted, std::string path) {
    const Place place{path};
    std::string class_name;
    if (json.contains("class")) FieldReader().Read(json["class"], class_name, place.Below("class"));
    // A class named in the JSON goes before the wanted one, so a field for a base class can hold a
    // derived asset.
    const TypeEntry* type = class_name.empty() ? FindType(wanted) : FindType(class_name);
    // A class that cannot be made, or that belongs to a file of another format, is refused like an
    // unknown one.
    if (!type || !type->new_asset || !type->extension.empty()) {
        place.Below("class").Reject(class_name.empty()
                                        ? Format("missing: say which {} this is", ShortName(wanted))
                                        : Format("unknown class of asset \"{}\"", class_name));
    }
    return Keep(type->MakeAsset(), path, [&](Asset& asset) {
        if (auto* object_template = dynamic_cast<ObjectTemplate*>(&asset)) {
            TemplateReader(*object_template).Read(json);
        } else {
            FieldReader().ReadMembers(
                json, [&](Fields& fields) { asset.Describe(fields); }, place, "class");
        }
    });
}

Asset& AssetLibrary::Keep(std::unique_ptr<Asset> made, std::string path,
                          FunctionRef<void(Asset&)> fill) {
    // Assets may refer to each other in a circle, so one is known before it is filled, and the
    // checks wait until the outermost load has filled everything.
    const std::size_t first_new = assets.size();
    const std::size_t first_unchecked = unchecked.size();
    Asset& asset = *assets.emplace_back(std::move(made));
    asset.asset_path = std::move(path);
    // From here on a reference back to this path finds the asset, still unfilled, instead of
    // loading it again without end.
    by_path[asset.asset_path] = &asset;
    ++depth;
    try {
        fill(asset);
        unchecked.push_back(&asset);
        if (depth == 1) {
            // Walked by index because OnLoaded may itself load assets. Those calls run at a depth
            // of 2, so they only add to `unchecked`, and this loop reaches them as well.
            for (std::size_t i = 0; i < unchecked.size(); ++i) unchecked[i]->OnLoaded();
            unchecked.clear();
        }
    } catch (...) {
        --depth;
        // Everything made since this call began goes, also assets that were filled without error,
        // since they may refer to the broken one. Each path leaves `by_path` before its asset is
        // destroyed, and can then be loaded anew.
        unchecked.resize(first_unchecked);
        for (; assets.size() > first_new; assets.pop_back()) by_path.erase(assets.back()->Path());
        throw;
    }
    --depth;
    return asset;
}

// For the path "data/items/axe#item_prefab" and the key "health" the text starts with
// "data/items/axe.json: item_prefab.health: ". Without an inline part and a key, the reason
// follows the file directly.
AssetError::AssetError(std::string_view path, std::string_view key, std::string_view reason)
    : std::runtime_error([&] {
          std::vector<std::string_view> keys = Split(path, '#');
          std::string text = Format("{}{}: ", keys.front(), kJson);
          if (keys.size() > 1) text.append(path.substr(keys.front().size() + 1));
          if (keys.size() > 1 && !key.empty()) text += '.';
          text.append(key);
          if (keys.size() > 1 || !key.empty()) text += ": ";
          return text.append(reason);
      }()) {}

std::string_view Asset::Name() const {
    // An inline asset has the name of the file that holds it: "data/items/axe#item_prefab" gives
    // "axe". A path without a slash is returned whole.
    const std::string_view file = std::string_view(asset_path).substr(0, asset_path.find('#'));
    return file.substr(file.rfind('/') + 1);
}

bool AssetExists(std::string_view path) {
    return !AssetLibrary::Locate(path, kJson).empty();
}

std::vector<std::string> ListAssets(std::string_view folder) {
    while (folder.ends_with('/')) folder.remove_suffix(1);
    // The set sorts the paths and lists one only once when several asset folders have it.
    std::set<std::string> paths;
    for (const std::string& root : Runtime::Current().options.asset_folders) {
        // With an error code, a root that lacks the folder gives an empty walk instead of an
        // exception.
        std::error_code missing;
        for (const auto& file :
             fs::recursive_directory_iterator(fs::path(root) / folder, missing)) {
            if (file.path().extension() != kJson) continue;
            // The path is taken relative to the root and loses its extension, which makes it the
            // name that Load expects.
            paths.insert(file.path().lexically_relative(root).replace_extension().string());
        }
    }
    std::erase_if(paths, [](const auto& path) { return Local<AssetLibrary>().IsAbstract(path); });
    return {paths.begin(), paths.end()};
}

void LoadInto(void* pointer, const FieldType& wanted, std::string_view path) {
    // `set_asset` reports whether the asset fits the field. It may not, as the file can name
    // another class or the asset may be known already.
    if (!wanted.set_asset(pointer, &Local<AssetLibrary>().Load(path, *wanted.id, nullptr))) {
        throw AssetError(path, "class", Format("expected a {}", ShortName(*wanted.id)));
    }
}

Asset* TryLoadAny(std::string_view path) {
    try {
        return &Local<AssetLibrary>().Load(path, typeid(Asset), nullptr);
    } catch (const AssetError& error) {
        LogAssetError(error);
        return nullptr;
    }
}

void LogAssetError(const AssetError& error) {
    LogError("Broken asset: {}", error.what());
}

const std::vector<Asset*>& LoadFolder(std::string_view folder) {
    return Local<AssetLibrary>().LoadFolder(folder);
}

}  // namespace engine
