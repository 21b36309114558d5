#pragma once

#include <deque>

#include "engine/assets/field_reader.h"
#include "engine/assets/object_template.h"

namespace engine {

/// Fills an object template from its JSON: first the whole tree, then the components' fields,
/// which may refer to any part of it.
class TemplateReader final : private FieldReader {
public:
    explicit TemplateReader(ObjectTemplate& result);
    ~TemplateReader() override;

    void Read(const Json& json);

private:
    struct NodeSource;
    struct ComponentSource;

    void AddNode(const Json& json, std::string_view key, int parent, const Place& place, int depth);
    void AddComponent(const Json& json, std::string_view key, int node, const Place& place);
    void FillComponent(std::size_t index);

    void ReadRef(std::string_view path, void* value, const FieldType& type,
                 const Place& place) override;
    void ReadCall(std::string_view text, Call& call, const Place& place) override;

    using NodeTest = FunctionRef<bool(int node)>;
    /// These give a node's index, or -1.
    int FindBelow(int top, NodeTest test) const;
    int FindNearest(NodeTest test) const;
    int FindPath(std::string_view path, const Place& place) const;
    /// A prototype's index, or -1.
    int FindComponent(int node, FunctionRef<bool(const Component&)> test) const;
    Handle Placeholder(std::size_t index);

    ObjectTemplate& result;
    std::deque<NodeSource> node_sources;
    std::deque<ComponentSource> component_sources;
    int holder = 0;  ///< The node whose component is being filled.
    bool met_reference = false;
};

}  // namespace engine
