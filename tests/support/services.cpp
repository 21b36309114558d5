#include "support/services.h"

#include "services/service_settings.h"

namespace test {

Services::Services(Devices& devices)
    : devices(devices),
      subscription(devices.onStart.Subscribe([this](Device&) { services::SetServiceUrl(url); })) {
    Start();
}

void Services::Start() {
    host.emplace(services::ServiceHostOptions{.database = DatabaseFile(),
                                              .http_address = "127.0.0.1",
                                              .relay_address = "127.0.0.1",
                                              .http_port = 0,
                                              .relay_port = 0});
    url = engine::Format("http://127.0.0.1:{}", host->HttpPort());
    for (const auto& device : devices.All()) {
        if (device->IsOn()) (*device)([this] { services::SetServiceUrl(url); });
    }
}

Program::Program(std::string_view name, std::vector<std::string> arguments, const TempFolder& home)
    : process(ProgramPath(name), {.arguments = std::move(arguments),
                                  .environment = {"XDG_DATA_HOME=" + home.Path()},
                                  .capture_output = true}) {}

bool Program::HasLogged(std::string_view text) {
    for (const std::string& line : process.ReadErrorLines()) log += line + '\n';
    return log.find(text) != log.npos;
}

uint16_t Program::PortAfter(std::string_view text) {
    constexpr double kPause = 0.02;
    for (double waited = 0; !HasLogged(text); waited += kPause) {
        if (process.Wait(kPause) || waited > 60) {
            HasLogged(text);
            throw std::runtime_error(engine::Format("no \"{}\" in the log:\n{}", text, log));
        }
    }
    return static_cast<uint16_t>(std::stoi(log.substr(log.find(text) + text.size())));
}

}  // namespace test
