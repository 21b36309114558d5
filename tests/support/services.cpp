/*
 * Runs the services for tests, inside this process or as a child program, and speaks to them as a
 * bare HTTP client on loopback. The account's requests share one path: dial, send a head that asks
 * for the connection to be closed, then read the answer's head and take what follows as its body.
 * File contents are computed from a seed and an offset, so uploads and checks work on parts of any
 * length. Services hands its current address to the devices at every start, and Program collects a
 * child's error output to search it. The remaining functions measure memory and disk use with the
 * help of /proc.
 */
#include "support/services.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/assets/json_record.h"
#include "engine/os/descriptor.h"
#include "engine/os/secrets.h"
#include "services/account.h"
#include "services/cloud/cloud_records.h"
#include "services/service_settings.h"
#include "support/own_mounts.h"
#include "support/own_network.h"

namespace test {
namespace {

constexpr size_t kPart = 64 * 1024;

/// A connection to the services on loopback, from `from` when it is given.
engine::Descriptor Dial(uint16_t port, const std::string& from) {
    // Only an IPv6 address has a colon. The target must be of the same family as the socket, so
    // this also chooses between the two loopback addresses; an empty `from` means IPv4.
    const bool v6 = from.find(':') != from.npos;
    engine::Descriptor socket =
        from.empty() ? engine::Descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
                     : SocketFrom(from, SOCK_STREAM);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 address_v6{.sin6_family = AF_INET6, .sin6_port = htons(port)};
    address_v6.sin6_addr = in6addr_loopback;
    const int connected =
        v6 ? connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address_v6),
                     sizeof address_v6)
           : connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (connected != 0) throw std::runtime_error("cannot reach the services");
    return socket;
}

bool SendAll(const engine::Descriptor& socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
        // connection closed by the other side into an error here, where SIGPIPE would end the
        // whole test.
        const ssize_t sent = send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(sent);
    }
    return true;
}

std::string Head(std::string_view path, const std::string& authorization, uint64_t length) {
    // Connection: close is what lets ReadAnswer take everything up to the end of the stream as the
    // body. SignIn relies on the head ending in an empty line.
    return engine::Format(
        "POST {} HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: {}\r\nContent-Length: {}\r\n"
        "Connection: close\r\n\r\n",
        path, authorization, length);
}

/// Reads an answer's head, and leaves in `rest` what came after it.
CloudAccount::Answer ReadHead(const engine::Descriptor& socket, std::string& rest) {
    char part[4096];
    size_t end = 0;
    while ((end = rest.find("\r\n\r\n")) == rest.npos) {
        const ssize_t count = recv(socket.Get(), part, sizeof part, 0);
        // The status stays 0, which the callers that test for 200 take as a refusal.
        if (count <= 0) return {};  // hung up without an answer
        rest.append(part, count);
    }
    // In "HTTP/1.1 200 OK" the number starts after the first space, and stoi stops at the next
    // one.
    CloudAccount::Answer answer{std::stoi(rest.substr(rest.find(' ') + 1))};
    rest.erase(0, end + 4);
    return answer;
}

CloudAccount::Answer ReadAnswer(const engine::Descriptor& socket) {
    std::string rest;
    CloudAccount::Answer answer = ReadHead(socket, rest);
    char part[4096];
    // Both the end of the stream and an error end the body; Content-Length is not looked at.
    for (ssize_t count; (count = recv(socket.Get(), part, sizeof part, 0)) > 0;) {
        rest.append(part, count);
    }
    answer.body = std::move(rest);
    return answer;
}

uint64_t StatusField(int process_id, std::string_view field) {
    std::ifstream status(engine::Format("/proc/{}/status", process_id));
    for (std::string line; std::getline(status, line);) {
        // The field is given with its colon. "VmRSS: 1234 kB" is read as 1234, since stoull skips
        // the blanks before the number and stops after it, and gives 1263616 bytes.
        if (line.starts_with(field)) return std::stoull(line.substr(field.size() + 1)) * 1024;
    }
    throw std::runtime_error(engine::Format("no {} for process {}", field, process_id));
}

/// The bytes of a made-up file from `offset` on, to fill `into`.
void MadeUpBytes(uint64_t seed, uint64_t offset, std::span<char> into) {
    for (size_t i = 0; i < into.size();) {
        // A word depends only on the seed and on its index in the file, so a file cut into parts
        // at any place has the same bytes as one made whole. The shift keeps the low 24 bits of
        // the seed; seeds that differ only above those give the same file.
        uint64_t word = (seed << 40) + (offset + i) / 8 + 0x9e3779b97f4a7c15;  // splitmix64
        word = (word ^ (word >> 30)) * 0xbf58476d1ce4e5b9;
        word = (word ^ (word >> 27)) * 0x94d049bb133111eb;
        word ^= word >> 31;
        // A part may begin inside a word: offset 13 starts at byte 5 of word 1, takes three bytes
        // and goes on with word 2.
        for (size_t byte = (offset + i) % 8; byte < 8 && i < into.size(); ++byte, ++i) {
            into[i] = static_cast<char>(word >> (byte * 8));
        }
    }
}

}  // namespace

std::string MadeUpFile(uint64_t size, uint64_t seed) {
    std::string bytes(size, '\0');
    MadeUpBytes(seed, 0, bytes);
    return bytes;
}

Services::Services(Devices& devices)
    : devices(devices),
      subscription(devices.onStart.Subscribe([this](Device&) { services::SetServiceUrl(url); })) {
    Start();
}

void Services::Start() {
    // A host that still runs is destroyed by emplace before the new one is made. The database file
    // lies in `folder`, which outlives both, and so the saves stay.
    host.emplace(services::ServiceHostOptions{.database = DatabaseFile(),
                                              .http_address = "127.0.0.1",
                                              .relay_address = "127.0.0.1",
                                              .http_port = 0,
                                              .relay_port = 0});
    // Port 0 lets the system choose a free one, so the address is known only once the host exists.
    url = engine::Format("http://127.0.0.1:{}", host->HttpPort());
    for (const auto& device : devices.All()) {
        // Devices that are already on get no further start event and would keep the old address.
        if (device->IsOn()) (*device)([this] { services::SetServiceUrl(url); });
    }
}

Program::Program(std::string_view name, std::vector<std::string> arguments, const TempFolder& home)
    : Program(ProgramPath(name), {.arguments = std::move(arguments),
                                  .environment = {"XDG_DATA_HOME=" + home.Path()},
                                  .capture_output = true}) {}

Program::Program(const std::string& path, engine::ProcessOptions options)
    : process(path, options) {}

Program Program::OnSmallDisk(std::string_view name, std::vector<std::string> arguments,
                             const TempFolder& home, int mib) {
    // The program's path becomes the first of the shell's arguments, so that "$@" is the whole
    // command line. The mount has to come before it, and exec puts the program in the shell's
    // place.
    arguments.insert(arguments.begin(), ProgramPath(name));
    return Program(
        kUnshare,
        InOwnMounts(engine::Format("mount -t tmpfs -o size={}m,mode=0700 small \"$XDG_DATA_HOME\" "
                                   "&& exec \"$@\"",
                                   mib),
                    {.arguments = std::move(arguments),
                     .environment = {"XDG_DATA_HOME=" + home.Path()},
                     .capture_output = true}));
}

uint64_t ResidentBytes(int process_id) {
    return StatusField(process_id, "VmRSS:");
}

uint64_t PeakResidentBytes(int process_id) {
    return StatusField(process_id, "VmHWM:");
}

CloudAccount::CloudAccount(uint16_t port, std::string from)
    : CloudAccount(port, {engine::SecretToken(16), engine::SecretToken(32)}, std::move(from)) {}

CloudAccount::CloudAccount(uint16_t port, const services::Credentials& credentials,
                           std::string from)
    : port(port), from(std::move(from)), authorization(credentials.ToHeader()) {
    // Signing in is part of construction, so an account that exists has been accepted once. A
    // connection closed without an answer shows up here as status 0.
    if (const Answer answer = SignIn(); answer.status != 200) {
        throw std::runtime_error(engine::Format("sign-in: {} {}", answer.status, answer.body));
    }
}

CloudAccount::Answer CloudAccount::SignIn() const {
    return SignIn(port, from, authorization);
}

CloudAccount::Answer CloudAccount::SignInAnew(uint16_t port, const std::string& from,
                                              const std::string& forwarded_for) {
    return SignIn(
        port, from,
        services::Credentials{engine::SecretToken(16), engine::SecretToken(32)}.ToHeader(),
        forwarded_for);
}

CloudAccount::Answer CloudAccount::SignIn(uint16_t port, const std::string& from,
                                          const std::string& authorization,
                                          const std::string& forwarded_for) {
    const engine::Descriptor socket = Dial(port, from);
    const std::string body = engine::ToJson(services::SignInRequest{"Player"});
    std::string head = Head(services::kSignInPath, authorization, body.size());
    if (!forwarded_for.empty()) {
        // Two characters before the end is just ahead of the empty line that closes the head, so
        // the new header becomes its last.
        head.insert(head.size() - 2, "X-Forwarded-For: " + forwarded_for + "\r\n");
    }
    SendAll(socket, head + body);
    return ReadAnswer(socket);
}

CloudAccount::Answer CloudAccount::Upload(const std::string& name, uint64_t size, uint64_t seed,
                                          double bytes_per_second,
                                          const std::function<void()>& midway) const {
    // The body is one line of JSON, then the file's bytes straight after the line break. The
    // length in the head covers both.
    const std::string line = engine::ToJson(services::StoreRequest{
                                 .name_space = "Worlds", .name = name, .has_file = true}) +
                             '\n';
    const engine::Descriptor socket = Dial(port, from);
    SendAll(socket, Head(services::cloud_paths::kStore, authorization, line.size() + size) + line);
    std::vector<char> part(kPart);
    uint64_t sent = 0;
    auto start = std::chrono::steady_clock::now();
    // Without a callback the middle counts as passed from the start. An empty file never enters
    // the loop, so `midway` does not run for it.
    bool past_midway = !midway;
    while (sent < size) {
        if (!past_midway && sent >= size / 2) {
            past_midway = true;
            const auto paused = std::chrono::steady_clock::now();
            midway();
            start += std::chrono::steady_clock::now() - paused;  // the pace goes on from here
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // How many seconds the upload is ahead of its pace: at 1000 bytes a second, 500 bytes sent
        // after 0.2 s are 0.3 s early. Without a limit it is never early.
        const double early = bytes_per_second > 0 ? sent / bytes_per_second - elapsed.count() : 0;
        // While early, only an answer is waited for; a socket with room to write would end the
        // poll at once and make the loop spin.
        pollfd wait{socket.Get(), static_cast<short>(early > 0 ? POLLIN : POLLIN | POLLOUT), 0};
        // The added millisecond rounds the wait up, so that a tiny rest does not become a poll of
        // 0 ms. A timeout goes back to work out the pace again.
        if (poll(&wait, 1, early > 0 ? static_cast<int>(early * 1000) + 1 : -1) == 0) continue;
        if (wait.revents & (POLLIN | POLLHUP | POLLERR)) break;  // answered before the end
        // After a send that took only part, this shortens the next one to end on a 64 KiB
        // boundary: at 70000 bytes sent, 61072 follow.
        const size_t count = std::min<uint64_t>(part.size() - sent % kPart, size - sent);
        MadeUpBytes(seed, sent, {part.data(), count});
        const ssize_t taken = send(socket.Get(), part.data(), count, MSG_NOSIGNAL | MSG_DONTWAIT);
        // A full socket buffer counts as nothing taken and is tried again. Any other error ends
        // the sending, but the answer is still read, as it may tell why.
        if (taken < 0 && errno != EAGAIN) break;
        sent += std::max<ssize_t>(taken, 0);
    }
    Answer answer = ReadAnswer(socket);
    answer.file_bytes_sent = sent;
    return answer;
}

bool CloudAccount::Holds(const std::string& save_id, uint64_t size, uint64_t seed,
                         const std::function<void()>& midway) const {
    const engine::Descriptor socket = Dial(port, from);
    SendAll(socket,
            Head(services::cloud_paths::kDownload, authorization, save_id.size()) + save_id);
    std::string rest;
    if (ReadHead(socket, rest).status != 200) return false;
    std::vector<char> part(kPart);
    std::vector<char> expected(kPart);
    uint64_t offset = 0;
    const auto check = [&](std::string_view bytes) {
        // Too long a file fails here, before it is compared. `expected` is large enough for any
        // piece: `rest` holds less than one read of 4096 bytes, and later pieces are at most
        // kPart.
        if (offset + bytes.size() > size) return false;
        MadeUpBytes(seed, offset, {expected.data(), bytes.size()});
        offset += bytes.size();
        return std::equal(bytes.begin(), bytes.end(), expected.begin());
    };
    // The first bytes of the file may have come together with the head, so they are checked before
    // more is read.
    if (!check(rest)) return false;
    if (midway) midway();
    for (ssize_t count; (count = recv(socket.Get(), part.data(), part.size(), 0)) > 0;) {
        if (!check({part.data(), static_cast<size_t>(count)})) return false;
    }
    // Every byte matched, but a download that ended early is caught only by this.
    return offset == size;
}

uint64_t CloudAccount::ReadSlowly(const std::string& save_id, double bytes_per_second,
                                  const std::stop_token& stop, std::atomic<uint64_t>& read) const {
    const engine::Descriptor socket = Dial(port, from);
    const int small = 16 * 1024;  // so that the pace is the reader's, not the system's buffers'
    // Set before the request goes out, so that no part of the answer arrives into a larger buffer.
    setsockopt(socket.Get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    SendAll(socket,
            Head(services::cloud_paths::kDownload, authorization, save_id.size()) + save_id);
    std::string rest;
    if (ReadHead(socket, rest).status != 200) return read;
    read = rest.size();
    const auto start = std::chrono::steady_clock::now();
    std::vector<char> part(4096);
    while (!stop.stop_requested()) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // The rate must be above zero; unlike in Upload, 0 does not stand for no limit.
        const double early = read / bytes_per_second - elapsed.count();
        if (early > 0) {
            // Sleeps in pieces of at most 0.1 s, so that a stop is noticed soon even at a very
            // slow pace.
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(early, 0.1)));
            continue;
        }
        const ssize_t count = recv(socket.Get(), part.data(), part.size(), 0);
        if (count <= 0) break;
        read += count;
    }
    return read;
}

uint64_t DiskBytesOf(const std::string& folder, int process_id) {
    namespace fs = std::filesystem;
    uint64_t bytes = 0;
    std::set<std::pair<dev_t, ino_t>> counted;  // a file named since it was opened is seen twice
    const auto add = [&](const std::string& path) {
        struct stat status {};
        if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            counted.emplace(status.st_dev, status.st_ino).second) {
            // st_blocks counts units of 512 bytes whatever the file system's block size, so a
            // sparse file adds only what it occupies.
            bytes += static_cast<uint64_t>(status.st_blocks) * 512;
        }
    };
    std::error_code error;
    // With an error code, a folder that is missing or changes during the walk ends the walk
    // instead of throwing.
    for (fs::recursive_directory_iterator entry(folder, error), end; entry != end;
         entry.increment(error)) {
        add(entry->path());
    }
    const std::string open_files = engine::Format("/proc/{}/fd", process_id);
    for (fs::directory_iterator entry(open_files, error), end; entry != end;
         entry.increment(error)) {
        const std::string target = fs::read_symlink(entry->path(), error);
        // Linux adds " (deleted)" to the link of an open file that has lost its name. The entry's
        // own path is passed on, because stat still reaches the file through it, while the target
        // no longer exists.
        if (target.starts_with(folder) && target.ends_with(" (deleted)")) add(entry->path());
    }
    return bytes;
}

bool Program::HasLogged(std::string_view text) {
    // New lines are added to what was read before, so text that was found once is found again by
    // later calls.
    for (const std::string& line : process.ReadErrorLines()) log += line + '\n';
    return log.find(text) != log.npos;
}

uint16_t Program::PortAfter(std::string_view text) {
    constexpr double kPause = 0.02;
    for (double waited = 0; !HasLogged(text); waited += kPause) {
        // Wait gives the program time to log and also tells whether it has ended. Only the pauses
        // are counted, so the limit is about 60 s.
        if (process.Wait(kPause) || waited > 60) {
            // Collects the last lines for the message.
            HasLogged(text);
            throw std::runtime_error(engine::Format("no \"{}\" in the log:\n{}", text, log));
        }
    }
    // Takes the first place where the text stands: with "HTTP port " and a line "HTTP port 8080"
    // it gives 8080. Lines are added to the log whole, so the number is there as soon as the text
    // is.
    return static_cast<uint16_t>(std::stoi(log.substr(log.find(text) + text.size())));
}

}  // namespace test
