#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Asset;
class Component;

/// A class of component or asset that files can name.
struct TypeEntry {
    std::string_view name;
    const std::type_info* id = nullptr;
    std::size_t size = 0;
    Component* (*new_component)() = nullptr;
    Asset* (*new_asset)() = nullptr;
    /// Set for a `FileAsset`.
    std::string_view extension = {};

    std::unique_ptr<Component> MakeComponent() const;
    std::unique_ptr<Asset> MakeAsset() const;
};

const TypeEntry* FindType(std::string_view name);
const TypeEntry* FindType(const std::type_info& id);
bool AddType(const TypeEntry& entry);

template <class T>
bool RegisterType(std::string_view name) {
    TypeEntry entry{name, &typeid(T), sizeof(T)};
    if constexpr (std::is_base_of_v<Component, T>) {
        entry.new_component = []() -> Component* { return new T(); };
    } else {
        entry.new_asset = []() -> Asset* { return new T(); };
        if constexpr (requires { T::kExtension; }) entry.extension = T::kExtension;
    }
    return AddType(entry);
}

/// Goes into the class's source file, inside its namespace.
#define REGISTER_TYPE(Type) \
    [[maybe_unused]] static const bool kRegistered##Type = ::engine::RegisterType<Type>(#Type)

}  // namespace engine
