// Menu: bringing the local worlds and the cloud's together, once in a run.

#include <algorithm>
#include <map>
#include <vector>

#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "core/version.h"
#include "engine/os/preferences.h"
#include "engine/os/workers.h"
#include "engine/scene/scene.h"
#include "frontend/cloud/cloud_save_component.h"
#include "frontend/menu/menu.h"
#include "ui/toolkit/black_panel.h"

namespace Thistlewake {
namespace {

// How long the curtain waits. After that the work goes on behind the open menu.
constexpr double kSignInPatience = 0.5;
constexpr double kDownloadPatience = 4;

struct Reconciliation {
    bool is_done = false;
    /// The worlds that another program held when their turn came, for a later visit; by name.
    std::map<std::string, services::SaveItem> passed_over;
};

CloudSaveMergeTask MakeMergeTask(std::shared_ptr<SaveData> download) {
    const std::string& folder = engine::Runtime::Current().options.data_folder;
    const int local_version = engine::Preferences::Get().GetInt(download->filename);
    return {folder, std::move(download), local_version, std::string(kApplicationVersion), folder};
}

engine::Routine WaitAtMost(double seconds, std::function<bool()> is_busy) {
    const double deadline = engine::RealTime() + seconds;
    while (is_busy() && engine::RealTime() < deadline) co_await engine::NextFrame();
}

}  // namespace

void Menu::FindOrCreateCloudSave() {
    if (!CloudSaveComponent::Get() && cloudSaveTemplate) {
        engine::Instantiate(*cloudSaveTemplate).name = CloudSaveComponent::kObjectName;
    }
    cloudSaveComponent = CloudSaveComponent::Get();
}

engine::Routine Menu::SyncBehindCurtain() {
    if (cloudSaveComponent && !engine::Local<Reconciliation>().is_done) {
        const CloudSaveComponent& cloud = *cloudSaveComponent;
        const engine::RoutineHandle sync = StartRoutine(AttemptSyncCloudSaveInBackground());
        auto sign_in = WaitAtMost(kSignInPatience, [&] { return cloud.IsInitializing(); });
        co_await sign_in;
        auto downloads = WaitAtMost(kDownloadPatience, [&] {
            return !cloud.IsInitializing() && (sync.IsRunning() || cloud.IsUpdatingVersions());
        });
        co_await downloads;
    } else if (cloudSaveComponent) {
        const engine::RoutineHandle merges = StartRoutine(MergePassedOver(""));
        auto downloads = WaitAtMost(kDownloadPatience, [&] { return merges.IsRunning(); });
        co_await downloads;
    }
    BlackPanel::Get()->Hide();
}

engine::Routine Menu::AttemptSyncCloudSaveInBackground() {
    CloudSaveComponent& cloud = *cloudSaveComponent;
    while (cloud.IsInitializing()) co_await engine::NextFrame();
    // A copy, since the cloud's own list may change while the merges wait.
    std::vector<services::SaveItem> pending;
    if (cloud.HasAnyCloudSavesPendingSync()) pending = cloud.PendingSyncSaveItems();
    for (const services::SaveItem& item : pending) worlds_to_merge.insert(item.name);
    has_compared = true;
    for (const services::SaveItem& item : pending) {
        co_await Reconcile(item);
        worlds_to_merge.erase(item.name);
    }
    engine::Local<Reconciliation>().is_done = true;
    // The list held back the unreadable worlds that the cloud might have restored.
    if (load_panel->IsVisible() && !is_leaving) OnClickGoToLoad();
}

// A world that is opened before its newer copy has been merged into it would be played from the
// older file, and its next save would replace the cloud's copy.
bool Menu::IsInStepWithCloud(const std::string& world) const {
    if (!cloudSaveComponent) return true;
    // Until then, any world may be about to change.
    if (!has_compared && !engine::Local<Reconciliation>().is_done) return false;
    return world.empty() ? worlds_to_merge.empty() : !worlds_to_merge.contains(world);
}

engine::Routine Menu::UntilInStepWithCloud(std::string world) {
    while (!IsInStepWithCloud(world)) co_await engine::NextFrame();
    co_await MergePassedOver(world);  // it may be free by now
}

engine::Routine Menu::MergePassedOver(std::string world) {
    std::vector<services::SaveItem> items;
    std::erase_if(engine::Local<Reconciliation>().passed_over, [&](const auto& entry) {
        if (!world.empty() && entry.first != world) return false;
        items.push_back(entry.second);
        return true;
    });
    for (const services::SaveItem& item : items) worlds_to_merge.insert(item.name);
    for (const services::SaveItem& item : items) {
        co_await Reconcile(item);
        worlds_to_merge.erase(item.name);
    }
}

engine::Routine Menu::Reconcile(const services::SaveItem& item) {
    CloudSaveComponent& cloud = *cloudSaveComponent;
    const bool local_is_newer =
        co_await cloud.UploadIfNewerThan(item.name, CloudSaveComponent::VersionOf(item));
    if (local_is_newer) co_return;
    // A world is written only by its holder. Another program that plays this one would save over
    // the merge, and its player would never know what the cloud had brought.
    const SaveSystem::WorldHold hold = SaveData::HoldForWriting(item.name);
    if (!hold) {
        engine::LogInfo("[Menu] {} is merged with its copy from the cloud later: {}", item.name,
                        hold.why_not);
        engine::Local<Reconciliation>().passed_over.insert_or_assign(item.name, item);
        co_return;
    }

    auto transfer = cloud.DownloadSaveFromCloudAsync<SaveData>(item.save_id);
    const std::shared_ptr<SaveData> download = co_await transfer;
    if (!download) co_return;
    download->filename = item.name;  // which was checked, unlike the one inside

    // Whatever opens this world waits until the merge is done. The worker holds the world until
    // then, even should the menu end first.
    const auto merge = engine::RunOnWorker([task = MakeMergeTask(download), &cloud, hold] {
        engine::Guarded("merging a cloud save", [&] { HandleCloudSaveDownloaded(task, cloud); });
    });
    co_await merge;
    if (load_panel->IsVisible() && !is_leaving) OnClickGoToLoad();
}

void Menu::HandleCloudSaveDownloaded(const CloudSaveMergeTask& task, CloudSaveComponent& cloud) {
    const std::shared_ptr<SaveData>& download = task.saveData;
    const std::string file = download->filename + SaveData::extension;
    download->FixData();

    std::shared_ptr<SaveData> world = SaveSystem::LoadFile_AnyThread<SaveData>(file, task.dataPath);
    if (world) {
        world->FixData();
        world->filename = download->filename;
        world->MergeFrom(download.get(), cloud.m_CloudSaveConfig);
    } else {
        world = download;  // whole: a merge leaves out what has been removed, and more
        if (world->version.empty()) world->version = task.localSaveVersion;
    }
    world->versionCode = std::max(download->versionCode, task.localSaveVersionCode);
    world->last_save = engine::DateTime::Now();
    if (!SaveSystem::SaveFile_AnyThread(file, *world, task.basePathToSave)) return;

    engine::LogInfo(
        "[Menu.HandleCloudSaveDownloaded] Local save for {} completed. Final local version: {}. "
        "Queuing for cloud metadata update.",
        world->filename, world->versionCode);
    cloud.SyncAllSaveFilesVersion_AnyThread(world->filename, world->versionCode);
}

}  // namespace Thistlewake
