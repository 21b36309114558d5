#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/nrbf/nrbf.h"
#include "engine/os/concurrent_queue.h"
#include "engine/scene/component.h"
#include "services/cloud/cloud_records.h"

namespace Thistlewake {

class CloudSaveConfig;
class SaveData;

struct CloudSaveUpdateTask {
    std::string Filename;  ///< the save's name
    int VersionCode = 0;
};

/// Mirrors this device's worlds in the cloud-save service, one item for each, with the world's
/// version code as the property "version". It signs in and lists the items once, uploads after
/// every save, and outlasts its scene. A save that the services did not take is sent again once
/// they answer, while the program runs; what is still unsent at its end differs at the next start,
/// when the main menu brings the two sides together. Downloads are not retried within a run.
class CloudSaveComponent : public engine::Component {
public:
    using SaveItem = services::SaveItem;
    using ErrorCallback = std::function<void(const std::string&)>;

    static constexpr char kObjectName[] = "CloudSave";
    static constexpr char kNamespace[] = "ThistlewakeOnline";

    const CloudSaveConfig* m_CloudSaveConfig = nullptr;
    /// The attempt to sign in and list the items has ended, well or not.
    engine::Event<> onCloudSaveInitialized;
    /// A queued version update has ended, and no other is waiting.
    engine::Event<> onCloudSveMetadataUpdateCompleted;

    void Describe(engine::Fields& fields) override;

    /// None until the main menu has been opened.
    static CloudSaveComponent* Get() { return engine::Instance<CloudSaveComponent>(); }
    /// 0 when the property is missing or no number.
    static int VersionOf(const SaveItem& item);

    /// Signed in.
    bool IsInitialized() const { return m_IsInitialized; }
    /// Until `onCloudSaveInitialized`.
    bool IsInitializing() const { return m_IsInitializing; }
    const std::vector<SaveItem>& SaveItems() const { return m_SaveItems; }
    /// Those whose world was missing here at the start, or of another version.
    const std::vector<SaveItem>& PendingSyncSaveItems() const { return m_PendingSyncSaveItems; }
    bool HasAnyCloudSavesPendingSync() const;
    bool IsUpdatingVersions() const;

    /// How the online copy of a world stands since it was last saved in this run.
    enum class OnlineCopy {
        None,  ///< none is to be made, or the world was not saved
        Sending,
        Made,
        Later,  ///< the services did not answer, and it is sent once they do
    };
    OnlineCopy OnlineCopyOf(const std::string& name) const;

    void OnGameStart();
    void OnGameEnd();
    void OnPostSave(const SaveData* saveData);

    /// Starts an upload, and gives true, when the local world is readable and of a higher version.
    engine::Task<bool> UploadIfNewerThan(std::string name, int cloud_version);
    /// Gives the item's id, or none after an error. The file's name has its extension.
    engine::Task<std::optional<std::string>> UploadAsync(std::string localSaveFilename, int version,
                                                         ErrorCallback onError = {});

    /// Of an item that was listed. Null after an error.
    template <class T>
    engine::Task<std::shared_ptr<T>> DownloadSaveFromCloudAsync(std::string cloudSaveId,
                                                                ErrorCallback onError = {}) {
        auto transfer = DownloadBytes(cloudSaveId, onError);
        const auto bytes = co_await transfer;
        if (!bytes) co_return nullptr;
        auto [record, error] = engine::nrbf::Decode<T>(*bytes);
        if (!record) ReportUndecodable(cloudSaveId, error, onError);
        co_return std::move(record);
    }

    /// Queues a change of the item's "version", which then also becomes the local version code.
    /// The component does not end while a worker runs.
    void SyncAllSaveFilesVersion_AnyThread(const std::string& filename, int versionCode);

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnEnd() override;

    engine::Routine Initialize();
    engine::Task<bool> SignIn();
    engine::Task<std::optional<std::vector<SaveItem>>> ListAllCloudSavesAsync(
        ErrorCallback onError = {});
    /// Those whose file is in `unreadable` count as missing here.
    std::vector<SaveItem> GetPendingSyncSaveItems(const std::set<std::string>& unreadable) const;
    engine::Routine UploadUnlistedWorlds();
    /// Keeps the world's save to be sent once the services answer.
    void SendLater(const std::string& name, int version);
    engine::Routine SendWhenTheServicesAnswer();
    engine::Task<bool> StartLate();
    engine::Routine Upload(std::string name, int version);
    engine::Task<std::optional<std::vector<uint8_t>>> DownloadBytes(std::string id,
                                                                    ErrorCallback onError);
    static void ReportUndecodable(const std::string& id, const std::string& reason,
                                  const ErrorCallback& onError);
    engine::Routine SendVersionUpdate(CloudSaveUpdateTask task);
    engine::Routine UpdateCloudSaveMetadataAsync(std::string name, int version);

    std::string m_CloudUserId;
    bool m_IsInitialized = false;
    bool m_IsInitializing = true;
    int m_UpdatesInFlight = 0;
    std::map<std::string, OnlineCopy> m_OnlineCopies;  ///< by world
    /// The worlds whose last save the services have not taken, with its version.
    std::map<std::string, int> m_Unsent;
    bool m_IsResending = false;
    /// Worlds of which the cloud had a newer copy when the services first answered, after the menu
    /// had opened without them. Their saves wait for the next start, which merges the two first.
    std::set<std::string> m_MergedAtNextStart;
    /// The item of each world, as far as the listing and the uploads have told.
    std::map<std::string, std::string> m_KnownIds;
    std::vector<SaveItem> m_SaveItems;
    std::vector<SaveItem> m_PendingSyncSaveItems;
    engine::ConcurrentQueue<CloudSaveUpdateTask> s_CloudSaveUpdateQueue;
};

}  // namespace Thistlewake
