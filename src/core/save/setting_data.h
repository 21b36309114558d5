#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/date_time.h"

namespace engine {
class Fields;
}

namespace Thistlewake {

/// The user's sound settings, in a file of their own. A device has at most one set loaded.
class SettingData : public std::enable_shared_from_this<SettingData> {
public:
    static constexpr std::string_view kTypeName = "Thistlewake.SettingData";
    static constexpr char extension[] = ".settings";
    static constexpr char last_save_id[] = "last_save_settings";

    std::string filename;  ///< without the extension
    std::string version;   ///< of the application that last wrote it
    engine::DateTime last_save;
    float master_volume = 1;
    float music_volume = 1;
    float sfx_volume = 1;

    SettingData() = default;
    explicit SettingData(std::string name);

    static SettingData* Get();
    static bool IsLoaded();
    static void Unload();
    static std::shared_ptr<SettingData> NewGame();
    static std::shared_ptr<SettingData> NewGame(std::string filename);
    /// Reads nothing when that name is loaded already. On failure no settings are loaded.
    static std::shared_ptr<SettingData> Load(std::string filename);
    static std::shared_ptr<SettingData> LoadLast();
    /// The loaded settings whatever their name, or else the file, or else the defaults.
    static std::shared_ptr<SettingData> AutoLoad(std::string filename);

    bool Save();
    bool Save(std::string name);
    /// Makes `data` the loaded settings and tells whether its file was written.
    static bool Save(std::string filename, std::shared_ptr<SettingData> data);
    static void Delete(std::string filename);
    static bool HasSave(const std::string& filename);
    static bool HasLastSave();
    static void SetLastSave(const std::string& filename);
    static std::string GetLastSave();

    bool IsVersionValid() const;
    /// Any settings that can be read are complete, so there is nothing to mend.
    void FixData() {}
    void Describe(engine::Fields& fields);
};

}  // namespace Thistlewake
