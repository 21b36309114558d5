#pragma once

#include <memory>
#include <string>

#include "core/save/save_system.h"
#include "engine/os/preferences.h"
#include "engine/scene/runtime.h"

namespace Thistlewake {

/// What worlds and settings have alike: a device has one of each loaded, and remembers the name of
/// the last one that it saved.
template <class Record>
struct SaveSlot {
    std::string loaded_file;
    std::shared_ptr<Record> loaded_data;

    static SaveSlot& Get() { return engine::Local<SaveSlot>(); }

    bool IsLoaded() const { return loaded_data && !loaded_file.empty(); }
    bool Holds(const std::string& filename) const { return loaded_data && loaded_file == filename; }

    static void SetLastSave(const std::string& filename) {
        if (!SaveSystem::IsValidFilename(filename)) return;
        engine::Preferences::Get().SetString(Record::last_save_id, filename);
    }
    static std::string GetLastSave(const char* fallback) {
        const std::string name = engine::Preferences::Get().GetString(Record::last_save_id);
        return name.empty() ? fallback : name;
    }
};

}  // namespace Thistlewake
