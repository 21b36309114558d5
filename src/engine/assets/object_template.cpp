/*
 * Copies the members that a file set from a prototype to a new component, then points the copied
 * references into the new tree. Fill works by byte offset and leaves the prototype's own
 * placeholder handles alone; Redirect walks lists, maps, optionals and records to reach the
 * handles inside them.
 */
#include "engine/assets/object_template.h"

namespace engine {

REGISTER_TYPE(ObjectTemplate);

void ObjectTemplate::Fill(std::size_t prototype, Component& copy,
                          std::span<Tracked* const> copies) const {
    // Offsets count from the Component base, so the copy must be of the prototype's own class.
    const auto* from = reinterpret_cast<const std::byte*>(prototypes[prototype].values.get());
    auto* to = reinterpret_cast<std::byte*>(&copy);
    for (const SetField& field : prototypes[prototype].fields) {
        field.type->copy(to + field.offset, from + field.offset);
        if (field.holds_references) Redirect(to + field.offset, *field.type, copies);
    }
}

void ObjectTemplate::Redirect(void* value, const FieldType& type,
                              std::span<Tracked* const> copies) const {
    const auto redirect = [&](Handle& handle) {
        if (!handle.slot) return;
        // The slot's position is the index: with 3 nodes, slot 4 stands for the second prototype
        // and becomes copies[4]. A null entry there makes the reference null.
        const Tracked* copy = copies[handle.slot - placeholders.data()];
        handle = copy ? copy->GetHandle() : Handle{};
    };
    switch (type.kind) {
        case FieldKind::Ref: return redirect(type.handle(value));
        case FieldKind::Call: return redirect(static_cast<Call*>(value)->target.handle);
        case FieldKind::List:
            for (std::size_t i = 0; i < type.size(value); ++i) {
                Redirect(type.at(value, i), type.element(), copies);
            }
            return;
        case FieldKind::Map:
            return type.for_each(
                value, [&](void*, void* element) { Redirect(element, type.element(), copies); });
        case FieldKind::Optional:
            if (void* held = type.get(value)) Redirect(held, type.element(), copies);
            return;
        case FieldKind::Record:
            return ForEachField(value, type, [&](auto, void* member, const FieldType& member_type) {
                Redirect(member, member_type, copies);
            });
        default: return;
    }
}

}  // namespace engine
