/*
 * Builds an object template from JSON in two passes. AddNode recurses over the tree and appends
 * nodes and default-made prototypes to the result, with their JSON and paths under the same
 * indices in node_sources and component_sources. When the whole tree is known, Read sizes the
 * placeholders and FillComponent reads the fields, so a reference can name an object that comes
 * later. References are looked up from `holder` and stored as handles to placeholder slots, which
 * ObjectTemplate later swaps for real ones.
 */
#include "engine/assets/template_reader.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

constexpr int kDeepestTree = 48;

std::string_view WithoutSuffix(std::string_view key) {
    // Lets one object hold several members of a kind: "Box#1" and "Box#2" both give "Box". Without
    // a '#', find returns npos and the whole key is kept.
    return key.substr(0, key.find('#'));
}

const Json::object_t& Members(const Json& json, const Place& place) {
    if (!json.is_object()) place.Reject("expected an object");
    return json.get_ref<const Json::object_t&>();
}

}  // namespace

struct TemplateReader::NodeSource {
    Json extended;  ///< Holds the node's JSON when it had a base to merge.
    std::string_view key;
    std::string path;
    std::vector<int> children;
    std::vector<int> components;
};

struct TemplateReader::ComponentSource {
    // Points into the JSON given to Read or into some node's `extended`. Both last until the
    // component is filled.
    const Json* json;
    // Kept as text because the Place objects of the tree walk are gone when the fields are read.
    std::string keys;
};

TemplateReader::TemplateReader(ObjectTemplate& result) : result(result) {}
TemplateReader::~TemplateReader() = default;

void TemplateReader::Read(const Json& json) {
    const Place place{result.Path()};
    AddNode(json, result.Name(), -1, place, 0);
    const bool is_scene =
        result.Path().starts_with("scenes/") && result.Path().find('#') == std::string::npos;
    // Counts the components that were really added, so a missing, null or empty group passes.
    if (is_scene && !node_sources[0].components.empty()) {
        place.Below("components").Reject("a scene has only children");
    }
    // Must come after the whole tree and before the first FillComponent: handles keep the
    // addresses of slots, and a later resize could move them. Nodes come first, so 3 nodes and 2
    // prototypes use slots 0 to 2 and 3 to 4.
    result.placeholders.resize(result.nodes.size() + result.prototypes.size());
    for (std::size_t i = 0; i < result.prototypes.size(); ++i) FillComponent(i);
}

void TemplateReader::AddNode(const Json& written, std::string_view key, int parent,
                             const Place& place, int depth) {
    // The root has depth 0. A template that extends itself through a child would otherwise recurse
    // without end.
    if (depth > kDeepestTree)
        Place{result.Path()}.Below(key).Reject("the template contains itself");
    const int index = static_cast<int>(result.nodes.size());
    // A deque does not move its elements when it grows at the end, so `source`, and the views and
    // pointers into its `extended`, survive the nodes that the recursion adds.
    NodeSource& source = node_sources.emplace_back();
    source.key = key;
    source.path = parent < 0 ? result.Path() : Format("{}/{}", node_sources[parent].path, key);
    if (parent >= 0) node_sources[parent].children.push_back(index);

    auto& library = Local<AssetLibrary>();
    // A bare text is short for an object that only extends it. `contains` is false for a text, so
    // at most one of these two lines merges.
    if (written.is_string()) source.extended = library.Extended({{"extends", written}}, place);
    if (written.contains("extends")) source.extended = library.Extended(written, place);
    const Json& json = source.extended.is_null() ? written : source.extended;

    ObjectTemplate::Node node;
    node.name = WithoutSuffix(key);
    node.parent = parent;
    // The path is made of keys below the root, so a "name" member does not change the id.
    node.id = StableHash(source.path);
    for (const auto& [name, value] : Members(json, place)) {
        const Place at = place.Below(name);
        const auto read = [&, &value = value](auto& field) { FieldReader::Read(value, field, at); };
        if (name == "name") {
            // A child goes by its key, whatever the template that it extends is called.
            if (parent < 0 || written.contains("name")) read(node.name);
        } else if (name == "tag") {
            read(node.tag);
        } else if (name == "layer") {
            read(node.layer);
            if (node.layer < 0 || node.layer > 31) at.Reject("a layer is 0 to 31");
        } else if (name == "static") {
            read(node.is_static);
        } else if (name == "active") {
            read(node.active);
        } else if (name == "position") {
            read(node.transform.position);
        } else if (name == "rotation") {
            read(node.transform.rotation);
        } else if (name == "scale") {
            read(node.transform.scale);
        } else if (name != "components" && name != "children") {
            at.Reject("unknown key");
        }
    }
    // Pushed before its children are added, so a parent has a lower index than its children and
    // `index`, taken on entry, is this node's position.
    result.nodes.push_back(std::move(node));

    const auto for_each = [&](const char* group, auto add) {
        const auto members = json.find(group);
        if (members == json.end() || members->is_null()) return;
        const Place at = place.Below(group);
        for (const auto& [name, value] : Members(*members, at)) {
            if (!value.is_null()) add(value, name, at.Below(name));
        }
    };
    // Components go before children. That keeps the prototypes in the order of their nodes, which
    // ObjectTemplate::Find needs because it stops at the first prototype beyond the root.
    for_each("components", [&](const Json& value, std::string_view name, const Place& at) {
        AddComponent(value, name, index, at);
    });
    for_each("children", [&](const Json& value, std::string_view name, const Place& at) {
        AddNode(value, name, index, at, depth + 1);
    });
}

void TemplateReader::AddComponent(const Json& json, std::string_view key, int node,
                                  const Place& place) {
    const TypeEntry* type = FindType(WithoutSuffix(key));
    // A registered type that has no new_component is refused just like an unknown name.
    if (!type || !type->new_component) place.Reject("unknown component");
    // The size before the push is the index that the new prototype gets.
    node_sources[node].components.push_back(static_cast<int>(result.prototypes.size()));
    result.prototypes.push_back({node, type, type->MakeComponent()});
    component_sources.push_back({&json, place.Keys()});
}

void TemplateReader::FillComponent(std::size_t index) {
    ObjectTemplate::Prototype& prototype = result.prototypes[index];
    const Json& json = *component_sources[index].json;
    const Place place{result.Path(), nullptr, component_sources[index].keys};
    Component& values = *prototype.values;
    // Set before the fields are read, because ReadRef and ReadCall search from it.
    holder = prototype.node;

    // The complete object can start before its Component base. The range check needs that true
    // start, while the stored offset counts from the base, as Fill does.
    const auto start = reinterpret_cast<std::uintptr_t>(dynamic_cast<void*>(&values));
    const auto remember = [&](std::string_view name, void* value, const FieldType& type) {
        const auto address = reinterpret_cast<std::uintptr_t>(value);
        // The subtraction is unsigned, so an address before the start wraps to a huge number and
        // one comparison covers both ends. With a size of 64, distances of 64 and -8 are both
        // refused.
        if (address - start >= prototype.type->size || !type.copy) {
            place.Below(name).Reject("Describe must list a copyable member of the component");
        }
        const auto offset = address - reinterpret_cast<std::uintptr_t>(&values);
        // Takes the flag that Placeholder raises and clears it, so one member's reference does not
        // mark the next. Fill redirects only marked members.
        prototype.fields.push_back(
            {static_cast<std::ptrdiff_t>(offset), &type, std::exchange(met_reference, false)});
    };
    ReadMembers(
        json, [&](Fields& fields) { values.Describe(fields); }, place, "enabled", remember);
    // This belongs to the prototype and not to the component's described members, so it is read
    // apart.
    if (json.contains("enabled")) {
        FieldReader::Read(json["enabled"], prototype.enabled, place.Below("enabled"));
    }
}

void TemplateReader::ReadRef(std::string_view path, void* value, const FieldType& type,
                             const Place& place) {
    const int node = FindPath(path, place);
    if (*type.id == typeid(SceneObject)) {
        type.handle(value) = Placeholder(node);
        return;
    }
    const int component = FindComponent(node, [&](const Component& c) { return type.accepts(c); });
    if (component < 0) place.Reject(Format("\"{}\" has no {}", path, ShortName(*type.id)));
    type.handle(value) = Placeholder(result.nodes.size() + component);
}

void TemplateReader::ReadCall(std::string_view text, Call& call, const Place& place) {
    // For "Menu.OnClickSlot(2)" `open` is 16 and the size 19, so one character from 17 on, "2", is
    // the argument and "Menu.OnClickSlot" remains.
    if (const std::size_t open = text.find('('); open != text.npos && text.ends_with(')')) {
        call.argument = text.substr(open + 1, text.size() - open - 2);
        text = text.substr(0, open);
    }
    // Without a colon this is npos, and npos + 1 wraps to 0, so the whole text is split.
    const std::size_t colon = text.find(':');
    const std::vector<std::string_view> names = Split(text.substr(colon + 1), '.');
    if (names.size() != 2) place.Reject("expected \"Class.Operation\"");
    call.operation = names[1];

    const TypeEntry* type = FindType(names[0]);
    // Matches the exact class, not classes derived from it. An unknown class name leaves `type`
    // null, matches nothing and is rejected below.
    const auto of_class = [&](const Component& c) { return type && typeid(c) == *type->id; };
    const int node = colon != text.npos
                         ? FindPath(text.substr(0, colon), place)
                         : FindNearest([&](int n) { return FindComponent(n, of_class) >= 0; });
    const int component = node < 0 ? -1 : FindComponent(node, of_class);
    if (component < 0) place.Reject(Format("there is no {} for \"{}\"", names[0], text));
    // Checked while loading because Call::operator() silently does nothing for an operation that
    // it cannot find.
    if (!Call::Offers(*result.prototypes[component].values, call.operation)) {
        place.Reject(Format("{} has no operation {}", names[0], call.operation));
    }
    call.target.handle = Placeholder(result.nodes.size() + component);
}

int TemplateReader::FindBelow(int top, NodeTest test) const {
    std::vector<int> queue = node_sources[top].children;  // breadth first: the shallowest wins
    // Goes by index because the insert can reallocate the queue. `top` itself is not tested.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (test(queue[i])) return queue[i];
        const std::vector<int>& children = node_sources[queue[i]].children;
        queue.insert(queue.end(), children.begin(), children.end());
    }
    return -1;
}

int TemplateReader::FindNearest(NodeTest test) const {
    // Tries the holder, then all below it, then the same from each parent up to the root.
    for (int top = holder; top >= 0; top = result.nodes[top].parent) {
        if (test(top)) return top;
        if (const int found = FindBelow(top, test); found >= 0) return found;
    }
    return -1;
}

int TemplateReader::FindPath(std::string_view path, const Place& place) const {
    int node = holder;
    bool first = true;
    // Only the first name may be searched for upwards; later ones must lie below the node reached
    // so far, at any depth. "Door/Handle" takes the nearest Door, then the shallowest Handle under
    // it.
    for (const std::string_view name : Split(path, '/')) {
        const auto named = [&](int n) {
            return node_sources[n].key == name || result.nodes[n].name == name;
        };
        if (name == "..") {
            node = result.nodes[node].parent;
        } else if (name != ".") {
            node = FindBelow(node, named);
            if (node < 0 && first) node = FindNearest(named);
        }
        // Checked after each name, since the next step would use -1 as an index. This also catches
        // ".." at the root.
        if (node < 0) place.Reject(Format("there is no object \"{}\"", path));
        first = false;
    }
    return node;
}

int TemplateReader::FindComponent(int node, FunctionRef<bool(const Component&)> test) const {
    for (const int index : node_sources[node].components) {
        if (test(*result.prototypes[index].values)) return index;
    }
    return -1;
}

// The slot's address carries the index, which Redirect gets back by subtracting the start of
// `placeholders`.
Handle TemplateReader::Placeholder(std::size_t index) {
    met_reference = true;
    return {&result.placeholders[index], 0};
}

}  // namespace engine
