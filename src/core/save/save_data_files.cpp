/*
 * Moves worlds between their files and the one slot that holds the loaded world of this device.
 * Loading reads a file, repairs its values and puts the result in the slot through Override and
 * Fill. Saving takes the write lock of the name, stamps the record, writes it and only then fills
 * the slot. The locks sit beside the slot, so a change of loaded world has to go through Fill,
 * which lets go of a lock that no longer fits.
 */
#include <map>
#include <tuple>

#include "core/save/save_data.h"
#include "core/save/save_slot.h"
#include "core/version.h"
#include "engine/base/log.h"

// Names are taken by value where the slot changes: callers pass those of the save it lets go of.
namespace Thistlewake {
namespace {

using Slot = SaveSlot<SaveData>;
using WorldLock = SaveSystem::WorldLock;
using WorldHold = SaveSystem::WorldHold;

/// The worlds that this device has open for writing, and the one of them that is loaded.
struct OpenWorlds {
    // Weak, so that this map keeps no world open: a lock ends with its last holder, and
    // HoldForWriting clears the dead entries.
    std::map<std::string, std::weak_ptr<const WorldLock>> held;
    std::shared_ptr<const WorldLock> loaded;
};

/// The loaded world stays open for writing for as long as it is the loaded one.
void Fill(std::string filename, std::shared_ptr<SaveData> data) {
    std::shared_ptr<const WorldLock>& loaded = engine::Local<OpenWorlds>().loaded;
    // Saving "a" under the name "b" ends the hold on "a", while saving "a" as "a" keeps it.
    if (loaded && (!data || loaded->name != filename)) loaded.reset();
    Slot::Get() = {std::move(filename), std::move(data)};
}

std::shared_ptr<SaveData> LoadOrStart(const std::string& filename, const std::string& scene) {
    if (auto loaded = SaveData::Load(filename)) return loaded;
    // Now, not at the first save: a file that failed for a passing reason would by then look
    // sound, and the new world would be written over it.
    const SaveSystem::Aside aside = SaveSystem::KeepAside(filename + SaveData::extension);
    // The path is also empty when the file could not be moved. SaveFile then tries again, and
    // refuses to write while the file stays in the way.
    if (!aside.path.empty()) {
        engine::LogError(
            "The world {} cannot be read. It is kept as {}, and a new world begins "
            "under its name.",
            filename, aside.path);
    }
    return SaveData::NewGame(filename, scene);
}

}  // namespace

SaveData* SaveData::Get() {
    // The slot still owns the record, so the pointer may dangle once another world is loaded. It
    // can be set while IsLoaded is false, as that asks for a name too.
    return Slot::Get().loaded_data.get();
}

bool SaveData::IsLoaded() {
    return Slot::Get().IsLoaded();
}

void SaveData::Unload() {
    Fill({}, nullptr);
}

void SaveData::Override(std::shared_ptr<SaveData> data) {
    // Null leaves the slot as it is. Emptying it is the work of Unload.
    if (!data) return;
    data->FixData();
    Fill(data->filename, data);
}

std::shared_ptr<SaveData> SaveData::NewGame() {
    return NewGame(GetLastSave());
}

std::shared_ptr<SaveData> SaveData::NewGame(std::string filename, std::string scene,
                                            std::shared_ptr<PlayerCharacterData> characterData,
                                            std::string version) {
    auto world = std::make_shared<SaveData>(std::move(filename), std::move(version));
    world->scene = std::move(scene);
    world->AddPlayerCharacter(std::move(characterData));
    // Without a runtime the world is only handed back, and no slot changes.
    if (engine::Runtime::HasCurrent()) Override(world);
    return world;
}

// Leaves the slot alone, so a stored world can be looked at while another is being played.
std::shared_ptr<SaveData> SaveData::ReadFromFile(const std::string& filename) {
    auto world = SaveSystem::LoadFile<SaveData>(filename + extension);
    if (!world) return nullptr;
    // A copy of a file still bears the name of the original, and must not be saved over it.
    world->filename = filename;
    world->FixData();
    return world;
}

std::shared_ptr<SaveData> SaveData::Load(std::string filename) {
    // A world that is already loaded is not read again, so its unsaved changes stay.
    if (!Slot::Get().Holds(filename)) {
        // Must come first: Override ignores the null of a failed read, and the previous world
        // would be returned under the wrong name.
        Unload();
        Override(ReadFromFile(filename));
    }
    return Slot::Get().loaded_data;
}

std::shared_ptr<SaveData> SaveData::LoadLast() {
    return AutoLoad(GetLastSave());
}

std::shared_ptr<SaveData> SaveData::AutoLoad(std::string filename) {
    if (!SaveSystem::IsValidFilename(filename)) return nullptr;
    // Any loaded world wins over the name: with "a" loaded, asking for "b" gives "a".
    return Get() ? Slot::Get().loaded_data : LoadOrStart(filename, "");
}

std::shared_ptr<SaveData> SaveData::NewOrLoad(std::string filename, std::string scene) {
    if (!SaveSystem::IsValidFilename(filename)) return nullptr;
    // Forces a fresh read even of the loaded world, whose unsaved changes are dropped. A bad name
    // has returned by now and costs nothing.
    Unload();
    return LoadOrStart(filename, scene);
}

bool SaveData::Save() {
    return Save(Slot::Get().loaded_file);
}

bool SaveData::Save(std::string name) {
    // The world must be owned by a shared_ptr, as those from NewGame and LoadFile are, or this
    // throws.
    return Save(std::move(name), shared_from_this());
}

bool SaveData::Save(std::string filename, std::shared_ptr<SaveData> data) {
    // A failed write leaves the slot and its name untouched.
    if (!data || !WriteToFile(filename, *data)) return false;
    Fill(std::move(filename), std::move(data));
    return true;
}

bool SaveData::WriteToFile(const std::string& filename, SaveData& data) {
    if (!SaveSystem::IsValidFilename(filename)) return false;
    // For the write alone, unless this device has the world open already.
    const WorldHold writing = HoldForWriting(filename);
    if (!writing) {
        if (writing.elsewhere) {
            engine::LogError("{} was not saved: another program has that world open", filename);
            SaveSystem::RememberWhySaveFailed(
                "another program on this computer has that world open");
        } else {
            engine::LogError("{} was not saved: {}", filename, writing.why_not);
            SaveSystem::RememberWhySaveFailed(writing.why_not);
        }
        return false;
    }

    // A tuple of references: assigning to it sets the four fields of the record, while `before`
    // holds copies.
    auto stamp = std::tie(data.filename, data.last_save, data.version, data.versionCode);
    const auto before =
        std::make_tuple(data.filename, data.last_save, data.version, data.versionCode);
    // Stamped ahead of the write because the file has to contain the new values. A versionCode of
    // 4 is stored as 5, and goes back to 4 if the write fails.
    stamp = std::make_tuple(filename, engine::DateTime::Now(), kApplicationVersion,
                            SaturatedSum(data.versionCode, 1));
    if (!SaveSystem::SaveFile(filename + extension, data)) {
        stamp = before;
        return false;
    }

    engine::Preferences& preferences = engine::Preferences::Get();
    // Recorded only after the write has succeeded, so GetLocalSaveVersionCode can answer without
    // opening the file.
    preferences.SetInt(filename, data.versionCode);
    SetLastSave(filename);
    preferences.Flush();
    engine::LogInfo("Save {} with version {}", filename, preferences.GetInt(filename));
    return true;
}

void SaveData::Delete(std::string filename) {
    // The loaded world gives way to a fresh one of the same name, which has no file until it is
    // saved.
    if (Slot::Get().Holds(filename)) NewGame(filename);
    engine::Preferences::Get().DeleteKey(filename);
    SaveSystem::DeleteFile(filename + extension);
}

bool SaveData::HasSave(const std::string& filename) {
    return SaveSystem::DoesFileExist(filename + extension);
}

WorldHold SaveData::HoldForWriting(const std::string& name) {
    auto& held = engine::Local<OpenWorlds>().held;
    // Has to precede the emplace below, which would leave a dead entry of the same name in place
    // and lose track of the new lock.
    std::erase_if(held, [](const auto& entry) { return entry.second.expired(); });
    // Shared, because a second attempt to lock the file would be refused even to this device.
    if (const auto found = held.find(name); found != held.end()) return {found->second.lock()};
    WorldHold hold = SaveSystem::OpenWorldForWriting(name);
    if (hold) held.emplace(name, hold.lock);
    return hold;
}

WorldHold SaveData::HoldLoadedForWriting() {
    if (!IsLoaded()) return {.why_not = "No world is loaded."};
    std::shared_ptr<const WorldLock>& loaded = engine::Local<OpenWorlds>().loaded;
    const std::string& name = Slot::Get().loaded_file;
    if (loaded && loaded->name == name) return {loaded};
    WorldHold hold = HoldForWriting(name);
    // Kept past the caller's own hold, so the world stays open between saves. After a refusal this
    // is null, and the hold says why.
    loaded = hold.lock;
    return hold;
}

bool SaveData::HasLastSave() {
    // With no name remembered, this asks about the fallback "world".
    return HasSave(GetLastSave());
}

void SaveData::SetLastSave(const std::string& filename) {
    Slot::SetLastSave(filename);
}

std::string SaveData::GetLastSave() {
    return Slot::GetLastSave("world");
}

}  // namespace Thistlewake
