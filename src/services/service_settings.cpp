/*
 * Finds the services' address on first use and keeps it in ChosenUrl: the command line wins over
 * the asset. An empty address is kept as well, so the search is not repeated.
 */
#include "services/service_settings.h"

#include "engine/assets/fields.h"
#include "engine/assets/type_table.h"
#include "engine/os/command_line.h"
#include "engine/scene/runtime.h"

namespace services {
namespace {

struct ChosenUrl {
    std::optional<std::string> url;
};

std::string ConfiguredUrl() {
    const engine::CommandLine command_line(engine::Runtime::Current().options.arguments);
    if (const auto given = command_line.Text("services")) return *given;
    const auto* settings = engine::TryLoad<ServiceSettings>("data/services");
    return settings ? settings->url : "";
}

}  // namespace

REGISTER_TYPE(ServiceSettings);

void ServiceSettings::Describe(engine::Fields& fields) {
    fields("url", url);
}

const std::string& ServiceUrl() {
    const std::optional<std::string>& url = engine::Local<ChosenUrl>().url;
    // SetServiceUrl fills the same optional that `url` refers to, so it holds a value below.
    if (!url) SetServiceUrl(ConfiguredUrl());
    return *url;
}

// Callers append paths directly; "host//" becomes "host".
void SetServiceUrl(std::string url) {
    while (url.ends_with('/')) url.pop_back();
    engine::Local<ChosenUrl>().url = std::move(url);
}

}  // namespace services
