#pragma once

#include <string>

#include "engine/assets/asset.h"

namespace services {

/// The asset "data/services".
class ServiceSettings : public engine::Asset {
public:
    /// Where thistlewake-services runs, with http or https. Empty plays without it.
    std::string url = "http://127.0.0.1:7900";

    void Describe(engine::Fields& fields) override;
};

/// Where this device looks for the services: "-services=URL" on its command line, or else the
/// setting. Without a slash at its end.
const std::string& ServiceUrl();
void SetServiceUrl(std::string url);

}  // namespace services
