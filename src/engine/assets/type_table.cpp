/*
 * Keeps the registered types in one table by name. AddType fills it and FindType searches it,
 * while the Make functions hand over what an entry's factory returns as a unique_ptr.
 */
#include "engine/assets/type_table.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/assets/asset.h"
#include "engine/scene/component.h"

namespace engine {
namespace {

/// Filled before `main`, and only read afterwards.
std::unordered_map<std::string_view, TypeEntry>& Types() {
    // Made on first use, so types can register during static initialisation whatever the order of
    // the source files.
    static std::unordered_map<std::string_view, TypeEntry> types;
    return types;
}

}  // namespace

std::unique_ptr<Component> TypeEntry::MakeComponent() const {
    return std::unique_ptr<Component>(new_component());
}

std::unique_ptr<Asset> TypeEntry::MakeAsset() const {
    return std::unique_ptr<Asset>(new_asset());
}

const TypeEntry* FindType(std::string_view name) {
    const auto found = Types().find(name);
    return found == Types().end() ? nullptr : &found->second;
}

const TypeEntry* FindType(const std::type_info& id) {
    const TypeEntry* entry = FindType(ShortName(id));
    // Another type can have the same short name, so the id has to match too.
    return entry && *entry->id == id ? entry : nullptr;
}

bool AddType(const TypeEntry& entry) {
    if (!Types().emplace(entry.name, entry).second) {
        throw std::logic_error(Format("two registered types are named {}", entry.name));
    }
    return true;
}

}  // namespace engine
