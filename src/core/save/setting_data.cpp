/*
 * Holds a single set of sound settings in a shared slot, as a file name paired with the data, and
 * moves it to and from disk through SaveSystem. Loading, starting afresh and saving all put their
 * result into that slot, and the other calls read it from there. The name of the last successful
 * save is remembered separately, and LoadLast and the nameless NewGame start from it.
 */
#include "core/save/setting_data.h"

#include "core/save/save_slot.h"
#include "core/version.h"
#include "engine/assets/fields.h"

namespace Thistlewake {
namespace {

using Slot = SaveSlot<SettingData>;

}  // namespace

SettingData::SettingData(std::string name)
    : filename(std::move(name)), version(kApplicationVersion), last_save(engine::DateTime::Now()) {}

// The slot keeps ownership. The pointer is null when nothing is loaded, and must not be kept
// across a call that refills the slot.
SettingData* SettingData::Get() {
    return Slot::Get().loaded_data.get();
}

bool SettingData::IsLoaded() {
    return Slot::Get().IsLoaded();
}

void SettingData::Unload() {
    Slot::Get() = {};
}

std::shared_ptr<SettingData> SettingData::NewGame() {
    return NewGame(GetLastSave());
}

std::shared_ptr<SettingData> SettingData::NewGame(std::string filename) {
    // The constructor gets a copy of the name, because the next line moves the original into the
    // slot.
    auto settings = std::make_shared<SettingData>(filename);
    Slot::Get() = {std::move(filename), settings};
    return settings;
}

std::shared_ptr<SettingData> SettingData::Load(std::string filename) {
    Slot& slot = Slot::Get();
    if (slot.Holds(filename)) return slot.loaded_data;
    slot.loaded_data = SaveSystem::LoadFile<SettingData>(filename + extension);
    if (slot.loaded_data) slot.loaded_file = std::move(filename);
    return slot.loaded_data;
}

std::shared_ptr<SettingData> SettingData::LoadLast() {
    return AutoLoad(GetLastSave());
}

std::shared_ptr<SettingData> SettingData::AutoLoad(std::string filename) {
    // Stops at the first step that gives settings: the file is read only when nothing is loaded,
    // and defaults are made only when that read returns null.
    if (!Get() && !Load(filename)) NewGame(filename);
    return Slot::Get().loaded_data;
}

bool SettingData::Save() {
    return Save(Slot::Get().loaded_file);
}

bool SettingData::Save(std::string name) {
    // shared_from_this() needs an object that a shared_ptr already owns, as those from NewGame
    // are. On any other it throws std::bad_weak_ptr.
    return Save(std::move(name), shared_from_this());
}

bool SettingData::Save(std::string filename, std::shared_ptr<SettingData> data) {
    // Refused before anything changes, so neither the slot nor the stamps in `data` are touched.
    if (!data || filename.empty()) return false;
    data->filename = filename;
    data->last_save = engine::DateTime::Now();
    data->version = kApplicationVersion;
    Slot::Get() = {filename, data};
    if (!SaveSystem::SaveFile(filename + extension, *data)) return false;
    // Reached only after a successful write, so a failed save leaves the remembered name as it
    // was.
    SetLastSave(filename);
    return true;
}

void SettingData::Delete(std::string filename) {
    // Deleting the loaded settings first puts defaults under the same name in the slot. NewGame
    // writes no file, so nothing is left on disk afterwards.
    if (Slot::Get().loaded_file == filename) NewGame(filename);
    SaveSystem::DeleteFile(filename + extension);
}

bool SettingData::HasSave(const std::string& filename) {
    return SaveSystem::DoesFileExist(filename + extension);
}

bool SettingData::HasLastSave() {
    return HasSave(GetLastSave());
}

void SettingData::SetLastSave(const std::string& filename) {
    Slot::SetLastSave(filename);
}

std::string SettingData::GetLastSave() {
    return Slot::GetLastSave("player");
}

bool SettingData::IsVersionValid() const {
    // Only an exact match counts: settings from an older and from a newer application both fail.
    return version == kApplicationVersion;
}

void SettingData::Describe(engine::Fields& fields) {
    fields("filename", filename);
    fields("version", version);
    fields("last_save", last_save);
    fields("master_volume", master_volume);
    fields("music_volume", music_volume);
    fields("sfx_volume", sfx_volume);
}

}  // namespace Thistlewake
