#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/os/concurrent_queue.h"
#include "engine/os/http_server.h"
#include "engine/scene/component.h"
#include "net/web/web_context.h"

namespace Tarnwire {

/// Serves HTTP from a scene. Other threads only queue the requests; their handlers run in the
/// frame, in order of arrival, and may use any game state.
class WebServer : public engine::Component {
public:
    using Handler = std::function<void(WebContext&)>;

    /// Raised for every request, before its handler runs.
    engine::Event<WebContext&> onReceive;

    static WebServer* Get() { return engine::Instance<WebServer>(); }

    /// Listens on `address` of this machine, or on every one when it is empty; port 0 takes a free
    /// one. A request's body over `body_limit` bytes is answered 413. Logs why when it cannot.
    void StartServer(uint16_t port, std::string address = {},
                     size_t body_limit = engine::HttpServerOptions::kUsualBodyLimit);
    /// Closes the requests that wait, and stops listening.
    void Clear();
    bool IsListening() const { return listener != nullptr; }
    /// 0 when not listening.
    uint16_t Port() const { return listener ? listener->Port() : 0; }

    /// `path` has no leading slash, and must match exactly.
    void RegisterRequest(const std::string& path, Handler callback);
    void UnRegisterRequest(const std::string& path) { triggers.erase(path); }
    /// A path without a handler is answered 404.
    void TriggerRequest(const std::string& path, WebContext& context);

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnEnd() override { Clear(); }

    /// On the listener's threads: queues a request and waits for its answer.
    engine::HttpResponse RunListen(engine::HttpRequest request);

    std::unordered_map<std::string, Handler> triggers;
    engine::ConcurrentQueue<std::shared_ptr<WebExchange>> pending;
    std::atomic<bool> closing = false;
    std::unique_ptr<engine::HttpServer> listener;
};

}  // namespace Tarnwire
