#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>

#include "engine/os/descriptor.h"
#include "engine/os/http_client.h"
#include "engine/os/workers.h"
#include "engine/scene/scene.h"
#include "net/lobby_records.h"
#include "net/network_addresses.h"
#include "net/the_network.h"
#include "net/web/web_client.h"
#include "net/web/web_server.h"
#include "support/open_files.h"
#include "support/own_network.h"
#include "support/services.h"

namespace Tarnwire {
namespace {

using testing::HasSubstr;
using testing::StartsWith;
using namespace std::chrono_literals;

/// From one of this machine's addresses, 127.0.0.1 unless told.
engine::Descriptor Dial(uint16_t port, std::string_view bytes, const char* from = nullptr) {
    engine::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (from) {
        sockaddr_in source{AF_INET, 0, {}};
        inet_pton(AF_INET, from, &source.sin_addr);
        EXPECT_EQ(bind(socket.Get(), reinterpret_cast<const sockaddr*>(&source), sizeof source), 0);
    }
    const timeval patience{.tv_sec = 60};  // so that a fault fails, and does not hang
    setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
    EXPECT_EQ(connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
              0);
    send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return socket;
}

std::string ReadToEnd(const engine::Descriptor& socket) {
    std::string answer;
    char chunk[4096];
    for (ssize_t count; (count = recv(socket.Get(), chunk, sizeof chunk, 0)) > 0;)
        answer.append(chunk, count);
    return answer;
}

engine::HttpResponse AnswerWithSize(const engine::HttpRequest& request) {
    return {200, engine::Format("got {}", request.body.size())};
}

TEST(Http, BodiesAreBoundedHoweverTheyComeAndNonsenseIsRefused) {
    const engine::HttpServer server({.address = "127.0.0.1"}, AnswerWithSize);
    const auto plain = [](size_t size) {
        return engine::Format("Content-Length: {}\r\n\r\n{}", size, std::string(size, 'x'));
    };
    const auto chunked = [](size_t size) {
        return engine::Format("Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n{:x}\r\n{}\r\n0\r\n\r\n",
                              size - 1, std::string(size - 1, 'x'));
    };
    const std::pair<std::string, const char*> cases[] = {
        {plain(65536), "got 65536"},
        {plain(65537), "HTTP/1.1 413"},
        {plain(2'000'000), "HTTP/1.1 413"},
        {chunked(65536), "got 65536"},
        {chunked(65537), "HTTP/1.1 413"},
        {"\r\n", "got 0"},
        {"Content-Type: multipart/form-data; boundary=b\r\n" + plain(3), "got 3"},
        {"Content-Length: -1\r\n\r\n", "HTTP/1.1 400"},
        {"Transfer-Encoding: chunked\r\n\r\nzz\r\n", "HTTP/1.1 400"},
        // Where a proxy in front might find another end of the body than we do.
        {"Content-Length: 3\r\n" + plain(3), "HTTP/1.1 400"},
        {"content-length: 1\r\n" + plain(3), "HTTP/1.1 400"},
        {"Content-Length: 9\r\n" + chunked(3), "HTTP/1.1 400"},
        // We decode chunks alone, and in any letter case.
        {engine::Replace(chunked(3), "chunked", "Chunked"), "got 3"},
        {"Transfer-Encoding: gzip\r\n\r\n", "HTTP/1.1 501"},
        {"Transfer-Encoding: identity\r\n\r\n", "HTTP/1.1 501"},
        {"Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 501"},
        {"Transfer-Encoding: chunked, chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 400"},
        {"Transfer-Encoding: \r\n\r\n", "HTTP/1.1 400"},
        // Where a proxy in front might find other headers than we do.
        {"Content-Length: 2\nContent-Length: 32\r\n\r\n" + std::string(32, 'x'), "HTTP/1.1 400"},
        {"Content-Length: 3\r\n\n\r\nxxx", "HTTP/1.1 400"},
        {"Content-Length: 3\r\r\n\r\nxxx", "HTTP/1.1 400"},
        {"X-Note: one\r\n two\r\n" + plain(3), "HTTP/1.1 400"},
        {"X-Note: one\r\n\ttwo\r\n" + plain(3), "HTTP/1.1 400"},
        {"Content-Length : 3\r\n\r\nxxx", "HTTP/1.1 400"},
        {"Transfer-Encoding\t: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 400"},
        {"No colon\r\n" + plain(3), "HTTP/1.1 400"},
        // A header's name is a token.
        {"X\x01Note: a\r\n" + plain(3), "HTTP/1.1 400"},
        {"X-N\xc3\xb6te: a\r\n" + plain(3), "HTTP/1.1 400"},
        {"(Note): a\r\n" + plain(3), "HTTP/1.1 400"},
        {"X-Note's~|#!: a\r\n" + plain(3), "got 3"},
        {"X-Note:\r\nX-Other:  a : b \r\n" + plain(3), "got 3"},
        {"Endless: " + std::string(100'000, 'x'), "HTTP/1.1 400"},
    };
    for (const auto& [rest, expected] : cases) {
        EXPECT_THAT(ReadToEnd(Dial(server.Port(), "POST /x HTTP/1.1\r\n" + rest)),
                    HasSubstr(expected))
            << rest.substr(0, 60);
    }
    EXPECT_THAT(
        ReadToEnd(Dial(server.Port(), "GET /x HTTP/1.1\r\nContent-Length: 1\r\n" + plain(1))),
        HasSubstr("HTTP/1.1 400"));
}

TEST(Http, AServerThatCannotListenSaysWhy) {
    const engine::HttpServer server({.address = "127.0.0.1"}, AnswerWithSize);
    const std::pair<engine::HttpServerOptions, std::string> cases[] = {
        {{.address = "127.0.0.1", .port = server.Port()},
         engine::Format("cannot open port {}: Address already in use", server.Port())},
        {{.address = "192.0.2.1"}, "cannot open port 0: Cannot assign requested address"},
        {{.address = "999.1.1.1"}, "\"999.1.1.1\" is not an IP address"},
        {{.address = "localhost"}, "\"localhost\" is not an IP address"},
    };
    for (const auto& [options, message] : cases) {
        try {
            const engine::HttpServer refused(options, AnswerWithSize);
            ADD_FAILURE() << options.address << " was taken";
        } catch (const engine::HttpError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(Http, AHandlerKnowsTheAddressThatARequestCameFrom) {
    const engine::HttpServer server({.address = "127.0.0.1"}, [](const engine::HttpRequest& in) {
        return engine::HttpResponse{200, in.remote_address};
    });
    const std::string url = engine::Format("http://127.0.0.1:{}", server.Port());
    EXPECT_EQ(engine::SendHttp({.target = url}, 60).body, "127.0.0.1");
}

TEST(Http, StalledClientsHoldUpNobodyAndAreLetGo) {
    const engine::HttpServer patient({.address = "127.0.0.1", .patience = 600}, AnswerWithSize);
    std::vector<engine::Descriptor> stalled;
    for (int i = 0; i < 300; ++i) stalled.push_back(Dial(patient.Port(), "POST /x HT"));
    const std::string url = engine::Format("http://127.0.0.1:{}", patient.Port());
    EXPECT_EQ(engine::SendHttp({.target = url}, 60).body, "got 0");

    const engine::HttpServer hasty({.address = "127.0.0.1", .patience = 0.1}, AnswerWithSize);
    EXPECT_THAT(ReadToEnd(Dial(hasty.Port(), "POST /x HTTP/1.1\r\nContent-Length: 9\r\n\r\nx")),
                testing::Not(HasSubstr("got")));
}

void SendMore(const engine::Descriptor& socket, std::string_view bytes) {
    EXPECT_EQ(send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
}

/// Waits, within reason, for something that another thread does.
bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 6000 && !done(); ++i) std::this_thread::sleep_for(10ms);
    return done();
}

/// A body whose every byte depends on its place, so that a part lost, doubled or moved shows.
std::string Pattern(size_t size) {
    std::string text(size, 0);
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 4099) % 26);
    return text;
}

struct StreamedUpload {
    explicit StreamedUpload(size_t limit = 4 << 20)
        : server({.address = "127.0.0.1",
                  .body_limit = [limit](auto&) { return limit; },
                  .streams_body = [](auto& in) { return in.target.starts_with("/stream"); }},
                 [this](const engine::HttpRequest& in) { return Take(in); }) {}

    engine::HttpResponse Take(const engine::HttpRequest& in) {
        if (!in.body_reader)
            return {200, engine::Format("whole {}", in.body == Pattern(in.body.size()))};
        called = true;
        std::string body;
        int parts = 0;
        char part[64 * 1024];
        try {
            while (const size_t count = in.body_reader->Read(part)) {
                body.append(part, count);
                ++parts;
            }
        } catch (const engine::HttpError&) {
            broke_off = true;
            throw;
        }
        if (in.Query("pause")) std::this_thread::sleep_for(1s);  // as a slow store would
        return {200, engine::Format("{} bytes {}, in {} parts", body.size(),
                                    body == Pattern(body.size()) ? "intact" : "damaged", parts)};
    }

    std::atomic<bool> called = false;
    std::atomic<bool> broke_off = false;
    const engine::HttpServer server;
};

TEST(Http, AStreamedBodyReachesItsHandlerAsItArrives) {
    StreamedUpload upload;
    const std::string body = Pattern(3 << 20);
    const engine::Descriptor socket =
        Dial(upload.server.Port(), engine::Format("POST /stream HTTP/1.1\r\nContent-Length: {}"
                                                  "\r\n\r\n{}",
                                                  body.size(), body.substr(0, 1 << 20)));
    ASSERT_TRUE(Eventually([&] { return upload.called.load(); }));
    SendMore(socket, std::string_view(body).substr(1 << 20));
    EXPECT_THAT(ReadToEnd(socket), HasSubstr("3145728 bytes intact"));

    std::string chunks;
    for (size_t at = 0; at < body.size(); at += 100'000) {
        const std::string_view chunk = std::string_view(body).substr(at, 100'000);
        chunks += engine::Format("{:X};note=1\r\n{}\r\n", chunk.size(), chunk);
    }
    const std::pair<std::string, const char*> cases[] = {
        {"Transfer-Encoding: chunked\r\n\r\n" + chunks + "0\r\nTrailer: x\r\n\r\n",
         "3145728 bytes intact"},
        {"Transfer-Encoding: chunked\r\n\r\n" + chunks + chunks + "0\r\n\r\n", "HTTP/1.1 413"},
        {engine::Format("Content-Length: {}\r\n\r\n", (4 << 20) + 1), "HTTP/1.1 413"},
        {"Transfer-Encoding: chunked\r\n\r\n3\r\nabcd\r\n0\r\n\r\n", "HTTP/1.1 400"},
    };
    for (const auto& [rest, expected] : cases) {
        EXPECT_THAT(ReadToEnd(Dial(upload.server.Port(), "POST /stream HTTP/1.1\r\n" + rest)),
                    HasSubstr(expected))
            << rest.substr(0, 40);
    }
    // A body that is not streamed is held whole, under the same limit.
    EXPECT_THAT(ReadToEnd(Dial(upload.server.Port(),
                               "POST /held HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                   chunks + "0\r\n\r\n")),
                HasSubstr("whole true"));

    upload.called = false;
    {
        const engine::Descriptor leaving = Dial(
            upload.server.Port(), "POST /stream HTTP/1.1\r\nContent-Length: 4000000\r\n\r\nab");
        ASSERT_TRUE(Eventually([&] { return upload.called.load(); }));
    }
    EXPECT_TRUE(Eventually([&] { return upload.broke_off.load(); }));
}

TEST(Http, ABodyWriterSendsItsPartsWholeAndStopsWhenTheClientLeaves) {
    const std::string body = Pattern(5'000'000);
    std::atomic<uint64_t> sent_to_leaver = 0;
    std::atomic<bool> writer_done = false;
    const engine::HttpServer server({.address = "127.0.0.1"}, [&](const engine::HttpRequest& in) {
        engine::HttpResponse out{200};
        out.headers.Add("Content-Type", "application/octet-stream");
        if (in.target == "/all") {
            out.body_length = body.size();
            out.body_writer = [&](const engine::HttpResponse::PartSender& send) {
                for (size_t at = 0; at < body.size(); at += 65'537) {
                    if (!send(std::string_view(body).substr(at, 65'537))) return;
                }
            };
        } else {
            out.body_length = uint64_t{1} << 40;
            out.body_writer = [&](const engine::HttpResponse::PartSender& send) {
                const std::string part(1 << 16, 'x');
                while (send(part)) sent_to_leaver += part.size();
                writer_done = true;
            };
        }
        return out;
    });
    const std::string url = engine::Format("http://127.0.0.1:{}", server.Port());
    const engine::HttpResponse whole = engine::SendHttp({.target = url + "/all"}, 60);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.headers.Find("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(whole.headers.Find("Content-Type"), "application/octet-stream");
    EXPECT_TRUE(whole.body == body);

    {
        const engine::Descriptor leaving = Dial(server.Port(), "GET /endless HTTP/1.1\r\n\r\n");
        char part[64 * 1024];
        for (size_t got = 0; got < (1 << 20);) {
            const ssize_t count = recv(leaving.Get(), part, sizeof part, 0);
            ASSERT_GT(count, 0);
            got += count;
        }
    }
    ASSERT_TRUE(Eventually([&] { return writer_done.load(); }));
    EXPECT_LT(sent_to_leaver, uint64_t{1} << 30);
}

/// How many of `sockets` have something to read, or have been closed by the server.
size_t CountReadable(const std::vector<engine::Descriptor>& sockets) {
    return std::ranges::count_if(sockets, [](const engine::Descriptor& socket) {
        pollfd readable{socket.Get(), POLLIN, 0};
        return poll(&readable, 1, 0) > 0;
    });
}

/// Strangers on three threads of their own, who open connections from this machine as fast as
/// they can, each of which sends `request` and is held until a thousand more have been opened.
class Flood {
public:
    Flood(uint16_t port, std::string request) {
        // Each holds its share of what this process may open, beside the server's own 256 and more.
        const size_t held_by_each = std::min<size_t>(1000, test::OpenFilesToSpare(512) / 3);
        for (int i = 0; i < 3; ++i) {
            strangers.emplace_back(
                [this, port, request, held_by_each](const std::stop_token& stop) {
                    std::deque<engine::Descriptor> held;
                    const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
                    while (!stop.stop_requested()) {
                        engine::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
                        if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address),
                                    sizeof address) != 0) {
                            continue;
                        }
                        send(socket.Get(), request.data(), request.size(), MSG_NOSIGNAL);
                        held.push_back(std::move(socket));
                        if (held.size() > held_by_each) held.pop_front();
                        ++opened;
                    }
                });
        }
    }

    /// Waits until the strangers have opened `count` more than they have now.
    bool OpenMore(int count) const {
        const int before = opened;
        return Eventually([&] { return opened >= before + count; });
    }

private:
    std::atomic<int> opened = 0;
    std::vector<std::jthread> strangers;
};

TEST(Http, AnUploadIsAnsweredWhileStrangersFloodWithEmptyConnectionsOrQuickRequests) {
    const std::string body = Pattern(64 << 20);
    const std::string_view first_half = std::string_view(body).substr(0, 32 << 20);
    // Quick requests are answered at once, and then linger until the client hangs up.
    for (const std::string flooding : {"", "GET /held HTTP/1.1\r\n\r\n"}) {
        StreamedUpload upload(65 << 20);
        const Flood flood(upload.server.Port(), flooding);
        ASSERT_TRUE(flood.OpenMore(3000)) << "the server is full, and churning";

        const engine::Descriptor socket =
            Dial(upload.server.Port(),
                 engine::Format("POST /stream HTTP/1.1\r\nContent-Length: {}\r\n\r\n{}",
                                body.size(), first_half));
        // Halfway, the upload waits for the flood to have taken every place a few times over.
        ASSERT_TRUE(flood.OpenMore(1000));
        SendMore(socket, std::string_view(body).substr(first_half.size()));
        EXPECT_THAT(ReadToEnd(socket), HasSubstr("67108864 bytes intact")) << flooding;

        // A small upload is as safe while its handler takes its time, and so is a quick request.
        const std::string small = Pattern(1000);
        EXPECT_THAT(
            ReadToEnd(Dial(upload.server.Port(), engine::Format("POST /stream?pause HTTP/1.1\r\n"
                                                                "Content-Length: 1000\r\n\r\n{}",
                                                                small))),
            HasSubstr("1000 bytes intact"))
            << flooding;
        EXPECT_THAT(ReadToEnd(Dial(upload.server.Port(), "GET /held HTTP/1.1\r\n\r\n")),
                    HasSubstr("whole true"))
            << flooding;
    }
}

TEST(Http, ClientsThatDoNotTakeTheirAnswersGiveTheirPlacesToANewcomer) {
    const engine::HttpServer server(
        {.address = "127.0.0.1", .patience = 600}, [](const engine::HttpRequest& in) {
            if (in.target != "/large") return AnswerWithSize(in);
            engine::HttpResponse out{200};
            out.body_length = 64 << 20;
            out.body_writer = [](const engine::HttpResponse::PartSender& send) {
                const std::string part(1 << 20, 'x');
                while (send(part)) {
                }
            };
            return out;
        });
    std::vector<engine::Descriptor> readers;
    for (int i = 0; i < 256; ++i) {
        engine::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const int small = 4096;  // so that what waits for them here is soon behind the rate
        setsockopt(socket.Get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        const sockaddr_in address{AF_INET, htons(server.Port()), {htonl(INADDR_LOOPBACK)}};
        ASSERT_EQ(
            connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        SendMore(socket, "GET /large HTTP/1.1\r\n\r\n");
        readers.push_back(std::move(socket));
    }
    // Every place is taken by an answer on its way, which nobody reads.
    ASSERT_TRUE(Eventually([&] { return CountReadable(readers) == 256; }));
    EXPECT_TRUE(Eventually([&] {
        return ReadToEnd(Dial(server.Port(), "GET /x HTTP/1.1\r\n\r\n")).find("got 0") !=
               std::string::npos;
    }));
}

TEST(Http, EightAddressesOfOneSlash64HoldOneShareAndADeviceElsewhereIsAnswered) {
    std::vector<std::string> addresses = test::AddressesOfOneSlash64(8);
    const std::string device = "2001:db8:65::1";
    addresses.push_back(device);
    if (const std::string why = test::InOwnNetwork(addresses); !why.empty()) GTEST_SKIP() << why;

    const engine::HttpServer server({.address = "::",
                                     .body_limit = [](auto&) { return 64 << 20; },
                                     .streams_body = [](auto& in) { return in.method == "POST"; },
                                     .patience = 600},
                                    [](const engine::HttpRequest& in) {
                                        char part[64 * 1024];
                                        while (in.body_reader && in.body_reader->Read(part) > 0) {
                                        }
                                        return engine::HttpResponse{200, "got it"};
                                    });
    const auto dial_from = [&](const std::string& address, std::string_view bytes) {
        engine::Descriptor socket = test::SocketFrom(address, SOCK_STREAM);
        sockaddr_in6 to{.sin6_family = AF_INET6, .sin6_port = htons(server.Port())};
        inet_pton(AF_INET6, "::1", &to.sin6_addr);
        EXPECT_EQ(connect(socket.Get(), reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        return socket;
    };

    // Each upload has sent what keeps it within the slowest rate for a minute, and goes on.
    const std::string upload =
        engine::Format("POST /store HTTP/1.1\r\nContent-Length: {}\r\n\r\n{}", 64 << 20,
                       std::string(1 << 20, 'x'));
    std::vector<engine::Descriptor> uploads;
    for (int i = 0; i < 32; ++i) {
        for (int of = 0; of < 8; ++of) uploads.push_back(dial_from(addresses[of], upload));
    }
    // The server sends nothing to an upload that it holds, and closes one that it does not.
    EXPECT_TRUE(Eventually([&] { return CountReadable(uploads) >= 256 - 32; }));
    EXPECT_EQ(CountReadable(uploads), 256 - 32) << "an upload within its share was dropped";

    const engine::Descriptor asking = dial_from(device, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_THAT(ReadToEnd(asking), HasSubstr("got it"));
}

TEST(Http, EachAddressHasAShareAndLosesItsOwnSilentConnectionsFirst) {
    const engine::HttpServer server(
        {.address = "127.0.0.1", .patience = 600, .has_share = [](auto&) { return true; }},
        AnswerWithSize);
    const engine::Descriptor bystander = Dial(server.Port(), "", "127.0.0.3");
    std::vector<engine::Descriptor> crowd;
    for (int i = 0; i < 40; ++i) crowd.push_back(Dial(server.Port(), "", "127.0.0.2"));

    const std::string request = "GET / HTTP/1.1\r\n\r\n";
    SendMore(bystander, request);
    EXPECT_THAT(ReadToEnd(bystander), HasSubstr("got 0"));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ReadToEnd(crowd[i]), "") << i;
    SendMore(crowd[8], request);
    EXPECT_THAT(ReadToEnd(crowd[8]), HasSubstr("got 0"));
}

class Web : public testing::Test {
protected:
    Web() {
        server.StartServer(0);
        client.SetDefaultUrl("127.0.0.1", server.Port());
    }

    WebResponse Ask(const std::function<void(WebCallback)>& send) {
        const engine::Future<WebResponse> answer;
        send([answer](const WebResponse& response) { answer.Resolve(response); });
        return test::Await(devices, answer);
    }
    WebResponse Get(const std::string& path) {
        return Ask([&](WebCallback done) { client.Send(path, done); });
    }

    test::Devices devices;
    test::Device& device = devices.Add();
    WebServer& server = engine::NewObject("Server").Add<WebServer>();
    WebClient& client = engine::NewObject("Client").Add<WebClient>();
};

TEST_F(Web, RecordsNumbersAndTheClientIdMakeTheRoundTrip) {
    server.RegisterRequest("chat", [](WebContext& context) {
        context.SendResponse(
            ChatMsg(std::to_string(context.GetClientID()), context.GetData<ChatMsg>().text));
    });
    server.RegisterRequest(
        "next", [](WebContext& context) { context.SendResponse(context.GetInt64() + 1); });
    server.RegisterRequest("upload",
                           [](WebContext& context) { context.SendResponse(context.data); });
    client.SetClientID(UINT64_MAX);

    EXPECT_EQ(Ask([&](auto done) { client.Send("chat", ChatMsg("", "héllo \"you\""), done); }).data,
              R"({"username":"18446744073709551615","text":"héllo \"you\""})");
    EXPECT_EQ(Ask([&](auto done) { client.Send("next", uint64_t{41}, done); }).GetInt64(), 42u);
    EXPECT_EQ(Ask([&](auto done) {
                  client.SendGetJsonRequest(client.Url() + "/next", "41", done);
              }).GetInt(),
              1);
    const uint8_t image[] = {'P', 'N', 'G'};
    EXPECT_THAT(Ask([&](auto done) {
                    client.SendUploadRequest(client.Url() + "/upload", "a", image, done);
                }).data,
                HasSubstr("filename=\"file.png\"\r\nContent-Type: image/png\r\n\r\nPNG\r\n--"));
}

TEST_F(Web, EveryFailureEndsInOneCallback) {
    server.RegisterRequest("no", [](WebContext& context) {
        context.SendError("never");
        context.SendResponse("well, perhaps");
    });
    std::optional<std::string> query;
    server.onReceive.Subscribe([&](WebContext& context) { query = context.GetQuery("a b"); });

    const WebResponse refusal = Get("no");
    EXPECT_EQ(std::tie(refusal.success, refusal.status, refusal.data),
              std::tuple(false, 400, "never"));
    EXPECT_TRUE(device.log->Contains("already answered"));
    EXPECT_EQ(Get("No").status, 404);
    EXPECT_EQ(Get("no?x&a+b=%c3%a9%2").status, 404);
    EXPECT_EQ(query, "é%2");

    // A server that speaks no TLS, and then none at all.
    EXPECT_EQ(Ask([&](auto done) {
                  WebTool::SendRequest(
                      WebRequest::Create(engine::Replace(client.Url(), "http:", "https:"), 1),
                      done);
              }).status,
              0);
    server.Clear();
    EXPECT_THAT(Get("no").error, StartsWith("Cannot connect"));
    EXPECT_TRUE(device.log->Contains("Cannot connect"));
}

TEST_F(Web, AnAnswerMayWaitButNotBeyondTheTimeOutOrTheServer) {
    std::vector<WebContext> kept;
    server.RegisterRequest("later", [&](WebContext& context) { kept.push_back(context); });
    EXPECT_THAT(Ask([&](auto done) {
                    WebTool::SendRequest(WebRequest::Create(client.Url() + "/later", 1), done);
                }).error,
                StartsWith("No answer"));

    EXPECT_EQ(Ask([&](auto done) {
                  client.Send("later", done);
                  devices.RunInRealTimeUntil([&] { return kept.size() == 2; });
                  server.Clear();
              }).status,
              200);
}

TEST_F(Web, ThePublicAddressIsAskedOnlyOfAServiceThatIsSet) {
    server.RegisterRequest("", [](WebContext& context) { context.SendResponse("203.0.113.9\n"); });
    NetworkData& settings = engine::Local<NetworkData>();
    engine::NewObject("Network").Add<TheNetwork>();
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {client.Url(), "203.0.113.9"}, {client.Url() + "/gone", ""}};
    for (const auto& [url, expected] : cases) {
        settings.public_ip_url = url;
        const engine::Future<std::string> address;
        NetworkTool::GetOnlineIp([&](const std::string& text) { address.Resolve(text); });
        EXPECT_EQ(test::Await(devices, address), expected);
    }
}

TEST(JsonBodies, HaveTheirFixedFormAndRefuseWhatDoesNotFit) {
    EXPECT_EQ(WebTool::ToJson(GameRefresh()),
              R"({"valid":false,"game":{"type":0,"game_id":"","server_url":"","server_port":0,)"
              R"("state":0,"last_update":0,"scene":"","save":"","title":"","join_code":"",)"
              R"("chats":[],"players":[],"players_max":8,"player_count":0}})");

    const auto game = engine::FromJson<LobbyGame>(
        R"({"new": [1], "title": null, "state": 20, "players": [{"client_id": 18446744073709551615}]})");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->state, RoomState::Playing);
    EXPECT_EQ(game->players_max, 8);
    EXPECT_TRUE(game->IsHost(UINT64_MAX));

    for (const std::string& bad : std::vector<std::string>{
             "", "[]", "{", R"({"server_port": 65536})", R"({"last_update": -1})",
             R"({"title": 3})", R"({"players": [null]})", std::string(60'000, '[')}) {
        EXPECT_FALSE(engine::FromJson<LobbyGame>(bad)) << bad.substr(0, 40);
    }
    EXPECT_EQ(WebTool::JsonToArray<ChatMsg>(R"([{"text": "a"}, {}])").list.size(), 2u);
    EXPECT_TRUE(WebTool::JsonToArray<ChatMsg>("nonsense").list.empty());
}

}  // namespace
}  // namespace Tarnwire
