#include "engine/os/http_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "engine/base/log.h"
#include "engine/os/http_body.h"
#include "engine/os/http_connection.h"
#include "engine/os/http_connection_pool.h"
#include "engine/os/http_framing.h"

// The library speaks the protocol, but the sockets are ours: left to itself it serves from a small
// pool that a few slow clients can fill, reads lines of any length, and shares its port.
namespace engine {
namespace {

using http_connection::Connection;

/// What the library reads from and writes to: the connection, as it is.
class LibraryStream final : public httplib::Stream {
public:
    explicit LibraryStream(Connection& connection) : connection(connection) {}

    bool is_readable() const override { return connection.IsReadable(); }
    bool is_writable() const override { return connection.IsWritable(); }
    socket_t socket() const override { return connection.Socket(); }
    void get_remote_ip_and_port(std::string&, int&) const override {}
    void get_local_ip_and_port(std::string&, int&) const override {}
    ssize_t read(char* into, size_t size) override { return connection.Read(into, size); }
    ssize_t write(const char* bytes, size_t size) override { return connection.Write(bytes, size); }

private:
    Connection& connection;
};

/// What chunks of a few bytes each may add to a body on the wire.
constexpr size_t kChunkingAllowance = 512 * 1024;

/// Takes one connection through its request and answer. The library reads the head and writes the
/// answer; the body we read ourselves, so that a handler may take it as it arrives.
class Exchange final : httplib::Server {
public:
    Exchange(Connection& connection, const HttpServerOptions& options,
             const HttpServer::Handler& handler)
        : connection(connection), stream(connection), options(options), handler(handler) {}

    void Run() {
        set_pre_routing_handler([this](const httplib::Request&, httplib::Response& out) {
            Respond(out);
            return HandlerResponse::Handled;
        });
        bool closed = false;
        process_request(stream, true, closed, [this](httplib::Request& in) { TakeHead(in); });
        if (later.writer) http_body::SendInParts(connection, later.writer, later.length);
    }

private:
    void TakeHead(httplib::Request& in) {
        request.method = in.method;
        request.target = in.target;
        request.remote_address = connection.Remote();
        std::optional<HttpHeaders> headers = http_framing::HeadersOf(connection.Head());
        has_plain_lines = headers.has_value();
        request.headers = std::move(headers).value_or(HttpHeaders{});
        body_limit = options.body_limit(request);
        connection.EndHead(body_limit + kChunkingAllowance);

        // Keep the library from cutting or packing the answer.
        in.ranges.clear();
        in.headers.erase("Accept-Encoding");
    }

    void Respond(httplib::Response& out) {
        if (!has_plain_lines) return Answer({http_status::kBadRequest}, out);
        const http_framing::BodyEnd end = http_framing::BodyEndOf(request.headers);
        if (end.refusal != 0) return Answer({end.refusal}, out);
        http_body::BodyReader body(connection, end.length, body_limit);
        if (body.Refusal() != 0) return Answer({body.Refusal()}, out);

        if (options.streams_body(request)) {
            request.body_reader = &body;
        } else {
            try {
                ReadWhole(body);
            } catch (const HttpError&) {
                return Answer({body.Refusal()}, out);
            }
        }
        HttpResponse response{http_status::kServerError};
        try {
            response = handler(std::move(request));
        } catch (const std::exception& error) {
            if (body.Refusal() == 0) LogError("Exception in an HTTP handler: {}", error.what());
        }
        if (body.Refusal() != 0) response = {body.Refusal()};
        Answer(std::move(response), out);
    }

    void ReadWhole(http_body::BodyReader& body) {
        char part[16 * 1024];
        while (const size_t count = body.Read(part)) request.body.append(part, count);
    }

    void Answer(HttpResponse response, httplib::Response& out) {
        connection.BeginAnswer();
        out.status = response.status;
        const bool in_parts = response.body_writer && response.body_length > 0;
        for (const auto& [name, value] : response.headers.list) out.set_header(name, value);
        if (!in_parts) {
            out.body = std::move(response.body);
            return;
        }
        // The library would send a body in parts only from a server that listens itself: we send
        // it once the library has sent the head.
        out.set_header("Content-Length", std::to_string(response.body_length));
        later = {std::move(response.body_writer), response.body_length};
    }

    struct Later {
        HttpResponse::BodyWriter writer;
        uint64_t length = 0;
    };

    Connection& connection;
    LibraryStream stream;
    const HttpServerOptions& options;
    const HttpServer::Handler& handler;
    HttpRequest request;
    size_t body_limit = 0;
    bool has_plain_lines = false;
    Later later;
};

}  // namespace

class HttpServer::Listener {
public:
    Listener(HttpServerOptions given, Handler handler)
        : options(std::move(given)),
          handler(std::move(handler)),
          socket(http_connection::Listen(options.address, options.port)),
          pool(options,
               [this](Connection& connection) {
                   Exchange(connection, options, this->handler).Run();
               }),
          thread([this](const std::stop_token& stop) { Run(stop); }) {}

    ~Listener() {
        thread.request_stop();
        shutdown(socket.Get(), SHUT_RDWR);
    }

    uint16_t Port() const { return http_connection::PortOf(socket); }

private:
    void Run(const std::stop_token& stop) {
        const LogScope log_scope(log);
        while (!stop.stop_requested()) {
            Descriptor accepted(accept4(socket.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (accepted) {
                Guarded("the HTTP listener", [&] { pool.Admit(std::move(accepted)); });
            } else if (errno == EMFILE || errno == ENFILE) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }

    const HttpServerOptions options;
    const Handler handler;
    const std::shared_ptr<LogSink> log = LogScope::Current();
    const Descriptor socket;
    http_connection::ConnectionPool pool;
    std::jthread thread;  ///< Ends first, so that nobody else is admitted.
};

HttpServer::HttpServer(HttpServerOptions options, Handler handler)
    : listener(std::make_unique<Listener>(std::move(options), std::move(handler))) {}

HttpServer::~HttpServer() = default;

uint16_t HttpServer::Port() const {
    return listener->Port();
}

}  // namespace engine
