// Feeds any bytes to the object-graph reader as each record that files and peers supply. Whatever
// it accepts must be fit to save: written again, it reads back as the very same.

#include <cstdlib>

#include "core/save/network_player_data.h"
#include "core/save/save_data.h"
#include "core/save/setting_data.h"
#include "net/client_records.h"
#include "net/record_encoding.h"

namespace {

using namespace Tarnwire::NetworkTool;

template <class Record>
void ReadAndWriteBack(std::span<const uint8_t> bytes) {
    const auto record = Deserialize<Record>(bytes);
    if (!record) return;
    if constexpr (requires { record->FixData(); }) record->FixData();
    const std::vector<uint8_t> written = Serialize(record);
    if (written.empty() || Serialize(Deserialize<Record>(written)) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAndWriteBack<Thistlewake::SaveData>({data, size});
    ReadAndWriteBack<Thistlewake::NetworkPlayerData>({data, size});
    ReadAndWriteBack<Thistlewake::SettingData>({data, size});
    ReadAndWriteBack<Tarnwire::ConnectionData>({data, size});
    return 0;
}
