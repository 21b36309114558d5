/*
 * Carries requests from the HTTP listener's threads to the scene's frame and the answers back.
 * RunListen wraps a request in a WebExchange, queues it and waits on a future; OnFrame takes it
 * from the queue, raises onReceive and calls the handler for its path. Answering the exchange
 * fulfils the promise behind that future. The queue and the closing flag are all that RunListen
 * shares with the rest of the server.
 */
#include "net/web/web_server.h"

#include <chrono>
#include <future>

namespace Tarnwire {

REGISTER_TYPE(WebServer);

void WebServer::OnCreate() {
    engine::Instance<WebServer>() = this;
}

void WebServer::OnFrame() {
    // Counted first, so that a flood of requests cannot keep the frame from ending.
    for (size_t count = pending.Size(); count > 0; --count) {
        const auto exchange = pending.TryPop();
        if (!exchange) return;  // a handler stopped the server
        WebContext context = WebContext::Create(*exchange);
        const bool handled = engine::Guarded("a web request", [&] {
            onReceive.Raise(context);
            TriggerRequest(context.path, context);
        });
        // This reaches the client only if nothing was answered before the failure; otherwise the
        // first answer stands.
        if (!handled) context.http->Answer({engine::http_status::kServerError});
    }
}

void WebServer::StartServer(uint16_t port, std::string address, size_t body_limit) {
    // Clear leaves `closing` true, so the flag is reset after it. Otherwise RunListen would give
    // up on a request after its first 50 ms wait.
    Clear();
    closing = false;
    try {
        listener = std::make_unique<engine::HttpServer>(
            engine::HttpServerOptions{.address = std::move(address),
                                      .port = port,
                                      .body_limit = [body_limit](auto&) { return body_limit; }},
            [this](engine::HttpRequest request) { return RunListen(std::move(request)); });
        engine::LogInfo("Web Server Started");
    } catch (const engine::HttpError& error) {
        engine::LogError("Cannot start the web server: {}", error.what());
    }
}

void WebServer::Clear() {
    // Set first, so that threads waiting in RunListen see it at their next check, within about 50
    // ms, and need no further frame to let them go.
    closing = true;
    listener.reset();
    while (pending.TryPop()) {
    }
}

void WebServer::RegisterRequest(const std::string& path, Handler callback) {
    triggers[path] = std::move(callback);
}

void WebServer::TriggerRequest(const std::string& path, WebContext& context) {
    const auto trigger = triggers.find(path);
    if (trigger == triggers.end()) {
        context.http->Answer({engine::http_status::kNotFound});
        return;
    }
    const Handler handler = trigger->second;  // it may unregister itself
    handler(context);
}

engine::HttpResponse WebServer::RunListen(engine::HttpRequest request) {
    // The promise is shared because std::function needs a callable that can be copied, and because
    // the exchange may still answer after this thread has stopped waiting.
    const auto promise = std::make_shared<std::promise<engine::HttpResponse>>();
    std::future<engine::HttpResponse> answer = promise->get_future();
    pending.Push(std::make_shared<WebExchange>(
        std::move(request),
        [promise](engine::HttpResponse response) { promise->set_value(std::move(response)); }));
    while (answer.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (closing) return {};
    }
    return answer.get();
}

}  // namespace Tarnwire
