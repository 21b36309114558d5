#pragma once

#include <string>

#include "core/save/unique_id.h"

namespace Thistlewake {

/// Empty for an object without a `UniqueID`.
inline const std::string& UidOf(const UniqueID* id) {
    static const std::string kNone;
    return id ? id->unique_id : kNone;
}

/// The first of the list with that uid. The empty uid names nothing.
template <class T>
T* FindByUid(const engine::LiveList<T>& list, const std::string& uid) {
    if (uid.empty()) return nullptr;
    return list.Find([&](const T& object) { return object.GetUID() == uid; });
}

}  // namespace Thistlewake
