#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/assets/field_type_of.h"
#include "engine/base/function_ref.h"
#include "engine/base/text.h"

namespace engine {

class Component;

/// What a class's `Describe` lists its members to. That one list loads the class from JSON,
/// copies it with its template, and writes and reads it as an object graph or a JSON body.
///
/// List data members themselves, always the same ones, in the same order.
class Fields {
public:
    template <class T>
    void operator()(std::string_view name, T& member) {
        Visit(name, &member, FieldTypeOf<T>());
    }

    /// Offers a `Call` a function that takes nothing, an int or a text.
    template <class Function>
    void Operation(std::string_view name, Function function) {
        VisitOperation(name, [&](const std::string& argument) {
            if constexpr (std::is_invocable_v<Function>) {
                function();
            } else if constexpr (std::is_invocable_v<Function, int>) {
                function(ParseNumber<int>(argument).value_or(0));
            } else {
                function(argument);
            }
        });
    }
    template <class Self, class Owner, class Result, class... Argument>
    void Operation(std::string_view name, Self* self, Result (Owner::*method)(Argument...)) {
        Operation(name, [=](Argument... argument) { (self->*method)(argument...); });
    }

protected:
    ~Fields() = default;

    virtual void Visit(std::string_view name, void* value, const FieldType& type) = 0;
    virtual void VisitOperation(std::string_view, FunctionRef<void(const std::string&)>) {}
};

/// Hands each member that is listed to a function.
class FieldVisitor final : public Fields {
public:
    using Function = FunctionRef<void(std::string_view name, void* value, const FieldType& type)>;

    /// `function` must outlive the visitor.
    explicit FieldVisitor(Function function) : function(function) {}

private:
    void Visit(std::string_view name, void* value, const FieldType& type) override {
        function(name, value, type);
    }

    Function function;
};

/// Walks the members of a value whose type's kind is Record.
inline void ForEachField(void* record, const FieldType& type, FieldVisitor::Function function) {
    FieldVisitor visitor(function);
    type.describe(record, visitor);
}

/// A named operation of a component, bound by a designer: "Menu.OnClickLoad" or, with an argument,
/// "Menu.OnClickSlot(2)". The target is the nearest component of that class; "Name:Class.Operation"
/// takes the one on the object of that name.
class Call {
public:
    /// Does nothing when unbound or when the target is gone.
    void operator()() const;
    explicit operator bool() const { return static_cast<bool>(target); }

    static bool Offers(Component& component, std::string_view operation);

    Ref<Component> target;
    std::string operation;
    std::string argument;
};

}  // namespace engine
