#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/scene/component.h"

namespace engine {

/// A tree of objects and components to make copies of, with `Instantiate`. A scene is one too.
class ObjectTemplate final : public Asset {
public:
    struct Node {
        std::string name;
        std::string tag;
        int parent = -1;
        int layer = 0;
        bool is_static = false;
        bool active = true;
        Transform transform;
        std::uint64_t id = 0;
    };

    /// Derived from the path, so equal on every peer.
    std::uint64_t Id() const { return StableHash(Path()); }
    const Node& Root() const { return nodes.front(); }

    /// A component of the root, to read its designer-set fields. It has no object, and its
    /// references read as null.
    template <class T>
    const T* Find() const {
        for (const Prototype& prototype : prototypes) {
            if (prototype.node != 0) break;
            if (auto* match = dynamic_cast<const T*>(prototype.values.get())) return match;
        }
        return nullptr;
    }
    /// The same for the whole tree, depth first.
    template <class T>
    std::vector<const T*> FindAllInChildren() const {
        std::vector<const T*> matches;
        for (const Prototype& prototype : prototypes) {
            if (auto* match = dynamic_cast<const T*>(prototype.values.get()))
                matches.push_back(match);
        }
        return matches;
    }

private:
    friend class Scene;
    friend class TemplateReader;

    /// A member that the file sets. The others keep what the constructor gives them.
    struct SetField {
        std::ptrdiff_t offset;
        const FieldType* type;
        bool holds_references;
    };
    struct Prototype {
        int node = 0;
        const TypeEntry* type = nullptr;
        std::unique_ptr<Component> values;
        std::vector<SetField> fields;
        bool enabled = true;
    };

    /// Gives a copy the fields of a prototype. `copies` holds the copy's objects, then its
    /// components, in the template's order.
    void Fill(std::size_t prototype, Component& copy, std::span<Tracked* const> copies) const;
    void Redirect(void* value, const FieldType& type, std::span<Tracked* const> copies) const;

    std::vector<Node> nodes;            ///< Depth first.
    std::vector<Prototype> prototypes;  ///< In the order of their nodes.
    /// One empty slot for each node and prototype. A prototype's reference points at the one
    /// with its target's index.
    std::vector<HandleSlot> placeholders;
};

}  // namespace engine
