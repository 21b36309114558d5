// CloudSaveComponent: uploads and downloads.

#include <algorithm>

#include "core/save/save_data.h"
#include "engine/os/files.h"
#include "engine/os/preferences.h"
#include "engine/os/workers.h"
#include "frontend/cloud/cloud_internals.h"
#include "frontend/cloud/cloud_save_component.h"
#include "services/cloud/cloud_client.h"

namespace Thistlewake {

using engine::Format;
using engine::LogInfo;
using services::SaveItem;
using namespace CloudInternals;

namespace {

constexpr const char* kNamespace = CloudSaveComponent::kNamespace;
constexpr char kDownloadFailed[] = "An unexpected error occurred during download";
/// Services that are away are asked again, at first soon, and less often the longer they stay away.
constexpr float kFirstRetrySeconds = 5;
constexpr float kLongestRetrySeconds = 30;

const std::string& DataFolder() {
    return engine::Runtime::Current().options.data_folder;
}

// The last underscore must have text on both sides. In Bram_1f2e it stands at index 4 of 9
// characters, which passes; _1f2e has it at 0, Bram_ has it at the end, and Bram has none, so
// these three fail.
bool HasInnerUnderscore(std::string_view name) {
    const size_t underscore = name.rfind('_');
    return underscore != name.npos && underscore > 0 && underscore + 1 < name.size();
}

/// The item of that name, or the one that the listing at the start and the uploads since have
/// told when the service cannot tell now. None when it has none of that name: creating an item
/// replaces one of the same name.
engine::Task<std::optional<std::string>> FindItemId(std::string name,
                                                    std::optional<std::string> known) {
    // On the way out no frame will come to take an answer, while a change once sent is finished.
    if (engine::Runtime::Current().IsQuitting()) co_return known;
    try {
        // A listing that succeeds outranks the known id: when the name is not in it the result is
        // none, even if an id was known, and Store then creates the item anew.
        const auto answer = services::CloudClient::ListMultiSaves(kNamespace);
        const std::vector<SaveItem> items = co_await answer;
        LogInfo("Found {} existing multi-saves in namespace '{}'.", items.size(), kNamespace);
        const auto item = std::ranges::find(items, name, &SaveItem::name);
        co_return item == items.end() ? std::nullopt : std::optional(item->save_id);
    } catch (const services::ServiceError&) {
        if (!known) {
            LogInfo(
                "Namespace '{}' not found or no multi-saves in it. Will attempt to create a new "
                "save.",
                kNamespace);
        }
    } catch (const std::exception& error) {
        engine::LogWarning(
            "Could not list existing saves in namespace '{}': {}. Proceeding with create/update "
            "logic cautiously.",
            kNamespace, error.what());
    }
    co_return known;
}

/// Gives the item's id.
engine::Task<std::string> Store(std::string name, services::SaveChanges contents,
                                std::optional<std::string> known) {
    // Errors of the listing are settled in FindItemId, but those of Update and Create pass through
    // to UploadAsync, which turns them into the world's state.
    const std::optional<std::string> id = co_await FindItemId(name, std::move(known));
    if (id) {
        LogInfo("Found existing save with ID: {}, Name: {} in namespace {}. Updating...", *id, name,
                kNamespace);
        const auto answer = services::CloudClient::Update(*id, contents);
        co_await answer;
        LogInfo("Successfully updated multi-mode save. Namespace: '{}', Name: '{}', Save ID: {}",
                kNamespace, name, *id);
        co_return *id;
    }
    LogInfo(
        "No existing save found with Name: '{}' in namespace '{}'. Creating new multi-mode save...",
        name, kNamespace);
    const auto answer = services::CloudClient::Create(kNamespace, name, contents);
    const SaveItem item = co_await answer;
    LogInfo(
        "Successfully created new multi-mode save. Namespace: '{}', Name: '{}', New Save ID: {}",
        kNamespace, name, item.save_id);
    co_return item.save_id;
}

}  // namespace

// Uploads

engine::Routine CloudSaveComponent::Upload(std::string name, int version) {
    auto upload = UploadAsync(name + SaveData::extension, version);
    co_await upload;
}

engine::Task<std::optional<std::string>> CloudSaveComponent::UploadAsync(
    std::string localSaveFilename, int version, ErrorCallback onError) {
    const std::string& file = localSaveFilename;
    const std::string path = engine::JoinPath(DataFolder(), file);
    // Cut at the last dot, so earlier dots stay in the name: A.b_1.x becomes A.b_1. Without a dot
    // the whole text is kept.
    const std::string name = file.substr(0, file.rfind('.'));
    // Comes before the file checks, so a save with a usable name is queued whatever state its file
    // is in; SendWhenTheServicesAnswer calls back here, where the file is then looked at.
    if (!m_IsInitialized) {
        // The services did not answer at the start: a state to play on in, and no fault.
        if (HasInnerUnderscore(name)) SendLater(name, version);
        LogInfo("{} {} is sent once the services answer.", kNotInitialized, file);
        if (onError) onError(kNotInitialized);
        co_return std::nullopt;
    }
    if (file.empty()) co_return Refuse("Local save filename cannot be null or empty.", onError);
    if (!SaveSystem::DoesFileExist(file)) {
        co_return Refuse("Local save file not found: " + path, onError);
    }
    LogInfo("Reading local save file for multi-mode upload: {}", path);
    if (!HasInnerUnderscore(name)) {
        co_return Refuse(Format("Invalid localSaveFilename format for multi-mode: '{}'. Expected "
                                "'character_name_uuid' structure.",
                                file),
                         onError);
    }

    // These worlds are marked Later but not put in m_Unsent. In there they would keep the
    // resending loop going for the rest of the run, since each try would end here again. The error
    // callback is not called.
    if (m_MergedAtNextStart.contains(name)) {
        m_OnlineCopies[name] = OnlineCopy::Later;
        LogInfo("{} is sent after the next start has merged it with its newer copy from the cloud.",
                file);
        co_return std::nullopt;
    }

    LogInfo("Preparing for multi-mode upload. Namespace: '{}', Save Name: '{}'", kNamespace, name);
    services::SaveChanges contents;
    contents.file_path = path;
    contents.description =
        Format("Multi-mode cloud save for: {} in namespace {}", name, kNamespace);
    contents.properties.emplace()[kVersionProperty] = std::to_string(version);
    std::optional<std::string> known;
    if (const auto found = m_KnownIds.find(name); found != m_KnownIds.end()) known = found->second;
    // Set before the first suspension, so the resending loop can tell that an upload of this world
    // is already on its way.
    m_OnlineCopies[name] = OnlineCopy::Sending;
    try {
        auto store = Store(name, std::move(contents), std::move(known));
        std::string id = co_await store;
        m_KnownIds[name] = id;
        m_OnlineCopies[name] = OnlineCopy::Made;
        // An upload of version 7 leaves an unsent 8 in place, since that newer save still has to
        // go, while an upload of version 8 settles it.
        if (const auto unsent = m_Unsent.find(name); unsent != m_Unsent.end()) {
            if (unsent->second <= version) m_Unsent.erase(unsent);
        }
        co_return std::move(id);
    } catch (const std::exception& error) {
        m_OnlineCopies[name] = OnlineCopy::Later;
        // A refusal of what was sent would be the same at the next try.
        if (!dynamic_cast<const services::ClientError*>(&error)) SendLater(name, version);
        co_return Fail(Format("Multi-Mode Cloud Upload Error ({}) for '{}'", KindOf(error), file),
                       error, onError);
    }
}

void CloudSaveComponent::SendLater(const std::string& name, int version) {
    m_OnlineCopies[name] = OnlineCopy::Later;
    // Try_emplace adds a missing entry and otherwise gives the one there, which then only rises: 6
    // with a new 8 becomes 8, and 8 with a late 6 stays 8.
    int& unsent = m_Unsent.try_emplace(name, version).first->second;
    unsent = std::max(unsent, version);
    // One routine serves all worlds; the flag keeps a second from starting while it runs.
    if (!m_IsResending) StartRoutine(SendWhenTheServicesAnswer());
}

engine::Routine CloudSaveComponent::SendWhenTheServicesAnswer() {
    m_IsResending = true;
    float pause = kFirstRetrySeconds;
    while (!m_Unsent.empty()) {
        co_await engine::RealSeconds(pause);
        // The pauses run 5, 10, 20 and 30 seconds, then stay at 30 until the routine ends.
        pause = std::min(2 * pause, kLongestRetrySeconds);
        if (!m_IsInitialized) {
            auto start = StartLate();
            // A failed start leaves m_Unsent untouched, so the loop waits longer and asks again.
            if (!co_await start) continue;
        }
        // Each is taken off the list while it is sent, and put back when it fails again.
        const std::map<std::string, int> unsent = std::exchange(m_Unsent, {});
        // The loop walks its own copy, because UploadAsync may put entries into m_Unsent through
        // SendLater while this routine is suspended. Whatever lands there keeps the outer loop
        // going.
        for (const auto& [name, version] : unsent) {
            if (OnlineCopyOf(name) == OnlineCopy::Sending) {
                // Try_emplace does not overwrite a version queued meanwhile. If the running upload
                // carries 7 and this entry is 6, its success removes the entry.
                m_Unsent.try_emplace(name, version);  // that save's own upload tells
                continue;
            }
            auto upload = UploadAsync(name + SaveData::extension, version);
            co_await upload;
        }
    }
    m_IsResending = false;
}

// The file is read first: a damaged one must not replace the last sound copy, and a sound one
// knows its version even when the preferences have been lost.
engine::Task<bool> CloudSaveComponent::UploadIfNewerThan(std::string name, int cloud_version) {
    const auto read = engine::RunOnWorker([name, folder = DataFolder()] {
        const auto world =
            SaveSystem::LoadFile_AnyThread<SaveData>(name + SaveData::extension, folder);
        return world ? std::optional(world->versionCode) : std::nullopt;
    });
    const std::optional<int> in_file = co_await read;
    if (!in_file) co_return false;
    // The higher of the two counts wins: with 4 in the file and 6 recorded locally the world is
    // sent as 6. An equal version in the cloud then means there is nothing to send.
    const int version = std::max(*in_file, SaveSystem::GetLocalSaveVersionCode(name));
    if (version <= cloud_version) co_return false;
    engine::Preferences::Get().SetInt(name, version);
    // The routine runs on by itself: true means that the upload was started, not that it
    // succeeded.
    StartRoutine(Upload(name, version));
    co_return true;
}

// Worlds that were begun while the service was out of reach.
engine::Routine CloudSaveComponent::UploadUnlistedWorlds() {
    const std::vector<std::string> names = SaveSystem::GetAllSave(SaveData::extension);
    for (const std::string& name : names) {
        const bool is_listed = std::ranges::count(m_SaveItems, name, &SaveItem::name) > 0;
        // With -1 as the cloud's version, a readable world of version 0 or more counts as newer.
        // The worlds are read one after another, but their uploads may overlap.
        if (!is_listed && IsWorldName(name)) co_await UploadIfNewerThan(name, -1);
    }
}

// Downloads

engine::Task<std::optional<std::vector<uint8_t>>> CloudSaveComponent::DownloadBytes(
    std::string id, ErrorCallback onError) {
    if (!m_IsInitialized) co_return Refuse(kNotInitialized, onError);
    if (id.empty()) co_return Refuse("Cloud Save ID cannot be null or empty.", onError);
    // Only the listed items are searched. An item created by an upload in this run goes into
    // m_KnownIds and not into this list, so its id is refused here.
    const auto item = std::ranges::find(m_SaveItems, id, &SaveItem::save_id);
    if (item == m_SaveItems.end()) {
        co_return Refuse(Format("Save item with ID '{}' not found in m_SaveItems.", id), onError);
    }
    if (!IsWorldName(item->name)) {
        co_return Refuse(
            Format("Invalid save item name: '{}'. Expected format: 'character_name_uuid'.",
                   item->name),
            onError);
    }

    LogInfo("Attempting to download cloud save with ID: '{}' to local path: '{}'", id,
            engine::JoinPath(DataFolder(), item->name));
    try {
        const auto answer = services::CloudClient::Download(id);
        std::vector<uint8_t> bytes = co_await answer;
        // An empty answer gives no value, without a call to onError, so Decode is not handed an
        // empty buffer.
        if (!bytes.empty()) co_return std::move(bytes);
        engine::LogWarning(
            "File bytes for {} were empty after download, cannot deserialize for callback. "
            "Returning default(T).",
            id);
        co_return std::nullopt;
    } catch (const std::exception& error) {
        const std::string_view what = ByKind(error, "Client Exception during download",
                                             "Server Exception during download", kDownloadFailed);
        co_return Fail(Format("{} for cloud save ID '{}'", what, id), error, onError);
    }
}

// Decoding happens in the header's template, and its failure is reported here in the same words as
// a download that failed unexpectedly, so onError gets one kind of message.
void CloudSaveComponent::ReportUndecodable(const std::string& id, const std::string& reason,
                                           const ErrorCallback& onError) {
    Fail(Format("{} for cloud save ID '{}'", kDownloadFailed, id), reason, onError);
}

}  // namespace Thistlewake
