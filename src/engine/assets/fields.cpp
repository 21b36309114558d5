/*
 * Runs or looks up a component's operation by its name. The component's Describe is walked with a
 * visitor that ignores data members and reacts to the one wanted operation; without an argument
 * the walk only tells whether it is offered.
 */
#include "engine/assets/fields.h"

#include "engine/scene/component.h"

namespace engine {
namespace {

/// Looks for one operation and, when given an argument, runs it.
class OperationFinder final : public Fields {
public:
    OperationFinder(std::string_view wanted, const std::string* argument)
        : wanted(wanted), argument(argument) {}

    bool found = false;

private:
    void Visit(std::string_view, void*, const FieldType&) override {}
    void VisitOperation(std::string_view name, FunctionRef<void(const std::string&)> run) override {
        // Describe cannot be stopped midway, so `found` also keeps a second operation of the same
        // name from running.
        if (found || name != wanted) return;
        found = true;
        if (argument) run(*argument);
    }

    std::string_view wanted;
    const std::string* argument;
};

}  // namespace

void Call::operator()() const {
    if (!target) return;
    OperationFinder finder(operation, &argument);
    target->Describe(finder);
}

bool Call::Offers(Component& component, std::string_view operation) {
    OperationFinder finder(operation, nullptr);
    component.Describe(finder);
    return finder.found;
}

}  // namespace engine
