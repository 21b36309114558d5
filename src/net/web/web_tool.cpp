/*
 * Runs requests on workers and calls back from OnReceive. The SendRequest forms all lead to
 * SendRequestAsync, which adds an entry to OpenRequests; it holds the future and the callback
 * together until the worker is done. The parsers stand apart from this and turn text into numbers,
 * with a fallback for what does not parse.
 */
#include "net/web/web_tool.h"

#include <list>

#include "engine/os/workers.h"
#include "engine/scene/runtime.h"
#include "net/web/web_request.h"

namespace Tarnwire::WebTool {
namespace {

/// The requests under way. They belong to no scene, so a scene change loses no callback.
class OpenRequests final : public engine::System {
public:
    void Add(WebRequest request, WebCallback callback) {
        // The worker owns the request while it runs and returns it through the future with its
        // outcome filled in, so the two threads never use it at once.
        auto finished = engine::RunOnWorker([request = std::move(request)]() mutable {
            request.Perform();
            return std::move(request);
        });
        open.push_back({std::move(finished), std::move(callback)});
    }

    void OnReceive() override {
        // Finished entries move to a list of their own before any callback runs, because a
        // callback may send a request and so change `open`. `next` advances before the splice,
        // which takes `entry` out of the list being walked.
        std::list<Entry> due;
        for (auto next = open.begin(); next != open.end();) {
            const auto entry = next++;
            if (entry->finished.IsReady()) due.splice(due.end(), open, entry);
        }
        for (const Entry& entry : due) engine::Guarded("a web callback", [&] { Finish(entry); });
    }

private:
    struct Entry {
        engine::Future<WebRequest> finished;
        WebCallback callback;
    };

    static void Finish(const Entry& entry) {
        const WebRequest request = entry.finished.Take();
        if (!request.answer) engine::LogInfo("{}", request.connection_error);
        if (entry.callback) entry.callback(WebRequest::GetResponse(request));
    }

    std::list<Entry> open;
};

}  // namespace

// " 42 " gives 42, and "abc" gives `default_val`.
int Parse(std::string_view int_str, int default_val) {
    return engine::ParseNumber<int>(engine::Trim(int_str)).value_or(default_val);
}

uint64_t ParseUInt64(std::string_view text) {
    return engine::ParseNumber<uint64_t>(engine::Trim(text)).value_or(0);
}

void SendRequestAsync(WebRequest request, WebCallback callback) {
    engine::Local<OpenRequests>().Add(std::move(request), std::move(callback));
}

void SendRequest(WebRequest request, WebCallback callback) {
    SendRequestAsync(std::move(request), std::move(callback));
}

void SendRequest(const std::string& url, WebCallback callback) {
    SendRequestAsync(WebRequest::Create(url, WebRequest::kUsualTimeout), std::move(callback));
}

}  // namespace Tarnwire::WebTool
