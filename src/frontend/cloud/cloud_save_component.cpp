// CloudSaveComponent: signing in, comparing versions and keeping them in step.

#include "frontend/cloud/cloud_save_component.h"

#include <algorithm>
#include <set>

#include "core/save/cloud_save_config.h"
#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "core/the_game.h"
#include "engine/os/preferences.h"
#include "engine/os/workers.h"
#include "frontend/cloud/cloud_internals.h"
#include "services/account.h"
#include "services/cloud/cloud_client.h"
#include "services/service_settings.h"

namespace Thistlewake {

using engine::LogError;
using engine::LogInfo;
using services::SaveItem;
using namespace CloudInternals;

namespace {

// An empty service URL means the game plays offline: OnCreate then starts no sign-in, and
// OnGameStart subscribes to no saves, so nothing is uploaded.
bool PlaysWithoutServices() {
    return services::ServiceUrl().empty();
}

// No value means the listing failed, while an empty vector means it succeeded and found nothing.
// It does not look at m_IsInitialized, so StartLate can call it before that flag is set;
// ListAllCloudSavesAsync adds the check for the normal start.
engine::Task<std::optional<std::vector<SaveItem>>> ListItems(
    std::string user, CloudSaveComponent::ErrorCallback onError) {
    try {
        LogInfo("Attempting to list all cloud saves for user: {}", user);
        const auto items = services::CloudClient::ListAll({CloudSaveComponent::kNamespace});
        co_return co_await items;
    } catch (const std::exception& error) {
        co_return Fail(engine::Format("List All Cloud Saves Error ({})", KindOf(error)), error,
                       onError);
    }
}

/// Those of the listed worlds whose local file is there but cannot be read, which count as gone.
engine::Future<std::set<std::string>> FindUnreadableLocalWorlds(
    const std::vector<SaveItem>& items) {
    std::vector<std::string> names;
    for (const SaveItem& item : items) {
        if (IsWorldName(item.name) && SaveData::HasSave(item.name)) names.push_back(item.name);
    }
    return engine::RunOnWorker([names, folder = engine::Runtime::Current().options.data_folder] {
        std::set<std::string> unreadable;
        for (const std::string& name : names) {
            if (!SaveSystem::LoadFile_AnyThread<SaveData>(name + SaveData::extension, folder)) {
                unreadable.insert(name);
            }
        }
        return unreadable;
    });
}

// Tells whether an item needs merging, in either direction: cloud 5 against local 7 differs just
// as cloud 9 against local 7 does, and only equal versions count as in step. Items without a
// usable world name are dropped first, so they do not reach the comparison.
bool DiffersFromLocalWorld(const SaveItem& item, const std::set<std::string>& unreadable) {
    constexpr std::string_view kTag = "GetPendingSyncSaveItems:";
    if (item.name.empty()) {
        LogInfo("{} Encountered a null or unnamed cloud save item in m_SaveItems. Skipping.", kTag);
        return false;
    }
    if (!IsWorldName(item.name)) {
        LogInfo("{} Invalid cloud save filename: '{}'. Drop it.", kTag, item.name);
        return false;
    }
    const std::string* text = item.properties.Find(kVersionProperty);
    if (text && !engine::ParseNumber<int>(*text)) {
        LogInfo("{} Could not parse cloud version '{}' for save '{}'. Assuming version 0.", kTag,
                *text, item.name);
    }

    const int cloud = CloudSaveComponent::VersionOf(item);
    // Checked ahead of the version codes, because a damaged file may still have a recorded version
    // equal to the cloud's, and the item would then pass as in step.
    if (unreadable.contains(item.name)) {
        LogInfo(
            "{} Cloud save '{}' (Cloud Ver: {}) is missing locally: the local file cannot be "
            "read.",
            kTag, item.name, cloud);
        return true;
    }
    const int local = SaveSystem::GetLocalSaveVersionCode(item.name);
    if (local == SaveSystem::kNoLocalSave) {
        LogInfo("{} Cloud save '{}' (Cloud Ver: {}) is missing locally.", kTag, item.name, cloud);
        return true;
    }
    if (local == cloud) return false;
    LogInfo("{} Version mismatch for '{}'. Cloud: {}, Local: {}.", kTag, item.name, cloud, local);
    return true;
}

}  // namespace

REGISTER_TYPE(CloudSaveComponent);

void CloudSaveComponent::Describe(engine::Fields& fields) {
    fields("m_CloudSaveConfig", m_CloudSaveConfig);
}

int CloudSaveComponent::VersionOf(const SaveItem& item) {
    // A property of "12" gives 12, while "abc" or no property gives 0, so such an item compares as
    // older than a local world with a version above 0.
    const std::string* text = item.properties.Find(kVersionProperty);
    return text ? engine::ParseNumber<int>(*text).value_or(0) : 0;
}

void CloudSaveComponent::OnCreate() {
    engine::Instance<CloudSaveComponent>() = this;
    Object().KeepAcrossScenes();
    // Without services Initialize does not run and onCloudSaveInitialized is not raised, so
    // whoever waits for the event must look at IsInitializing first.
    if (PlaysWithoutServices()) {
        m_IsInitializing = false;
        return;
    }
    m_CloudUserId = services::DeviceId();
    StartRoutine(Initialize());
}

// A merge on a worker reports back to this component.
void CloudSaveComponent::OnEnd() {
    engine::WaitForWorkers();
}

// Starting

engine::Routine CloudSaveComponent::Initialize() {
    // Set before the listing, because both ListAllCloudSavesAsync and GetPendingSyncSaveItems give
    // up while it is false. It stays true when the listing then fails, so saves are still
    // uploaded, with no listed ids to fall back on.
    m_IsInitialized = co_await SignIn();
    if (m_IsInitialized) {
        LogInfo("CloudSaveComponent initialized successfully.");
        auto listing = ListAllCloudSavesAsync();
        auto items = co_await listing;
        if (items) {
            LogInfo("Found {} cloud saves. Proceeding with version synchronization and population.",
                    items->size());
            m_SaveItems = std::move(*items);
            // Emplace keeps the first id when two items share a name, and an id that an upload has
            // already stored.
            for (const SaveItem& item : m_SaveItems) m_KnownIds.emplace(item.name, item.save_id);
            const auto reading = FindUnreadableLocalWorlds(m_SaveItems);
            const std::set<std::string> unreadable = co_await reading;
            m_PendingSyncSaveItems = GetPendingSyncSaveItems(unreadable);
            StartRoutine(UploadUnlistedWorlds());
        }
    }
    // Cleared before the event, so a listener that asks IsInitializing gets the final state. Both
    // steps are reached after a failed sign-in or listing too.
    m_IsInitializing = false;
    onCloudSaveInitialized.Raise();
}

engine::Task<bool> CloudSaveComponent::SignIn() {
    LogInfo("Initializing Cloud Save SDK...");
    services::Account& account = services::Account::Get();
    LogInfo("Cloud Save SDK Initialized.");
    if (m_CloudUserId.empty()) {
        engine::LogWarning(
            "CloudSaveComponent: The user id is not set. The external sign-in is skipped, and "
            "operations that need it may fail.");
        co_return true;
    }
    try {
        LogInfo("Attempting external login for userId: {}", m_CloudUserId);
        const auto answer = account.SignIn(m_CloudUserId, "Player");
        co_await answer;
        LogInfo("User authenticated with Cloud Save.");
        co_return true;
    } catch (const std::exception& error) {
        Fail(engine::Format("CloudSaveComponent: {}",
                            ByKind(error, "Failed to initialize SDK (Client Exception)",
                                   "Failed to initialize SDK (Server Exception)",
                                   "An unexpected error occurred during initialization")),
             error, {});
        co_return false;
    }
}

engine::Task<std::optional<std::vector<SaveItem>>> CloudSaveComponent::ListAllCloudSavesAsync(
    ErrorCallback onError) {
    if (!m_IsInitialized) co_return Refuse(kNotInitialized, onError);
    co_return co_await ListItems(m_CloudUserId, std::move(onError));
}

// The menu opened without the services, so it compared nothing. Now that they answer, what they
// hold is compared for the uploads of this run, while the merges wait for the next start.
engine::Task<bool> CloudSaveComponent::StartLate() {
    // A retry after a failed listing finds the account signed in already and goes straight on to
    // list.
    if (!services::Account::Get().IsSignedIn() && !co_await SignIn()) co_return false;
    auto listing = ListItems(m_CloudUserId, {});
    auto items = co_await listing;
    if (!items) co_return false;
    LogInfo("The services answer: found {} cloud saves.", items->size());
    m_SaveItems = std::move(*items);
    for (const SaveItem& item : m_SaveItems) {
        m_KnownIds.emplace(item.name, item.save_id);
        // With the cloud at 9 and the local world at 7 the name is held back, and UploadAsync
        // sends nothing for it in this run, because that would overwrite the newer copy. At 7
        // against 7 uploads go ahead.
        if (IsWorldName(item.name) &&
            VersionOf(item) > SaveSystem::GetLocalSaveVersionCode(item.name)) {
            m_MergedAtNextStart.insert(item.name);
        }
    }
    // Set last: until then UploadAsync only queues a world, so no save can go out before the
    // held-back names are known.
    m_IsInitialized = true;
    co_return true;
}

std::vector<SaveItem> CloudSaveComponent::GetPendingSyncSaveItems(
    const std::set<std::string>& unreadable) const {
    std::vector<SaveItem> pending;
    if (!m_IsInitialized) {
        LogInfo(
            "GetPendingSyncSaveItems: CloudSaveComponent is not initialized. Returning empty "
            "list.");
        return pending;
    }
    std::ranges::copy_if(m_SaveItems, std::back_inserter(pending), [&](const SaveItem& item) {
        return DiffersFromLocalWorld(item, unreadable);
    });
    return pending;
}

CloudSaveComponent::OnlineCopy CloudSaveComponent::OnlineCopyOf(const std::string& name) const {
    const auto copy = m_OnlineCopies.find(name);
    return copy == m_OnlineCopies.end() ? OnlineCopy::None : copy->second;
}

bool CloudSaveComponent::HasAnyCloudSavesPendingSync() const {
    return m_IsInitialized && !m_PendingSyncSaveItems.empty();
}

// During a game

void CloudSaveComponent::OnGameStart() {
    // Dropping an earlier subscription first means that two starts in a row do not upload each
    // save twice.
    OnGameEnd();
    TheGame* game = TheGame::Get();
    if (!game || PlaysWithoutServices()) return;
    game->OnPostSave.Subscribe(*this, [this](SaveData& world) { OnPostSave(&world); });
}

void CloudSaveComponent::OnGameEnd() {
    if (TheGame* game = TheGame::Get()) game->OnPostSave.Unsubscribe(*this);
}

void CloudSaveComponent::OnPostSave(const SaveData* saveData) {
    // Upload takes its own copies of the name and version, so the routine does not depend on the
    // world staying loaded.
    if (saveData) StartRoutine(Upload(saveData->filename, saveData->versionCode));
}

// Version updates

void CloudSaveComponent::SyncAllSaveFilesVersion_AnyThread(const std::string& filename,
                                                           int versionCode) {
    constexpr std::string_view kTag = "[CloudSaveComponent.EnqueueCloudSaveUpdateTask_AnyThread]";
    if (filename.empty()) return LogError("{} Filename cannot be null or empty.", kTag);
    // Apart from logging, only the queue is touched here, as the caller may be on a worker;
    // OnFrame takes the tasks out and sends them.
    s_CloudSaveUpdateQueue.Push({filename, versionCode});
    LogInfo("{} Enqueued update task for {}, version {}.", kTag, filename, versionCode);
}

bool CloudSaveComponent::IsUpdatingVersions() const {
    return m_UpdatesInFlight > 0 || s_CloudSaveUpdateQueue.Size() > 0;
}

void CloudSaveComponent::OnFrame() {
    // Tasks queued before the sign-in stay in the queue and are sent once it succeeds.
    if (!m_IsInitialized) return;
    while (auto task = s_CloudSaveUpdateQueue.TryPop()) StartRoutine(SendVersionUpdate(*task));
}

engine::Routine CloudSaveComponent::SendVersionUpdate(CloudSaveUpdateTask task) {
    // With two updates under way and none queued, the first to end brings the count from 2 to 1
    // and raises nothing; the second brings it to 0 and raises the event. A failed request counts
    // down too, since UpdateCloudSaveMetadataAsync catches its exception.
    ++m_UpdatesInFlight;
    co_await UpdateCloudSaveMetadataAsync(task.Filename, task.VersionCode);
    --m_UpdatesInFlight;
    if (!IsUpdatingVersions()) onCloudSveMetadataUpdateCompleted.Raise();
}

engine::Routine CloudSaveComponent::UpdateCloudSaveMetadataAsync(std::string name, int version) {
    constexpr std::string_view kTag = "[CloudSaveComponent.UpdateCloudSaveMetadataAsync]";
    // This iterator is used again after the await, so m_SaveItems must not be replaced or grow
    // while an answer is on its way.
    const auto item = std::ranges::find(m_SaveItems, name, &SaveItem::name);
    if (item == m_SaveItems.end()) {
        co_return LogError(
            "{} SaveItem with name '{}' not found in m_SaveItems. Cannot update metadata. You may "
            "need to refresh the list of cloud saves.",
            kTag, name);
    }
    LogInfo("{} Found SaveItem '{}' (ID: {}) for metadata update. New version: {}.", kTag, name,
            item->save_id, version);
    services::SaveChanges changes;
    // Starting from the item's own properties keeps the others in what is sent, with just the
    // version replaced.
    changes.properties = item->properties;
    (*changes.properties)[kVersionProperty] = std::to_string(version);
    engine::Preferences& preferences = engine::Preferences::Get();
    // If this reads 5 and a save made during the request raises it to 6, the answer for version 7
    // leaves the 6 alone.
    const int local_before = preferences.GetInt(name);
    try {
        const auto answer = services::CloudClient::Update(item->save_id, changes);
        co_await answer;
    } catch (const std::exception& error) {
        const std::string line =
            engine::Format("{} {} while updating metadata for '{}': {}", kTag,
                           ByKind(error, "ClientException", "ServerException", "Unexpected error"),
                           name, error.what());
        // An unreachable service is only warned about. After either kind of failure the listed
        // item and the local version stay as they were.
        co_return IsUnreachable(error) ? engine::LogWarning("{}", line) : LogError("{}", line);
    }
    LogInfo("{} Successfully updated metadata for SaveItem '{}' (ID: {}) to version {}.", kTag,
            name, item->save_id, version);
    item->properties = *changes.properties;
    // A slow answer must not take back the count of a save that was made meanwhile.
    if (preferences.GetInt(name) != local_before) co_return;
    preferences.SetInt(name, version);
    preferences.Flush();
}

}  // namespace Thistlewake
