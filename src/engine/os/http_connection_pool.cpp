#include "engine/os/http_connection_pool.h"

#include "engine/base/log.h"

namespace engine::http_connection {

ConnectionPool::~ConnectionPool() {
    for (const Client& client : clients) client.connection.StopReceiving();
}

void ConnectionPool::Admit(Descriptor accepted) {
    clients.remove_if([](const Client& client) { return client.done.load(); });
    Client& client = clients.emplace_back(std::move(accepted), options.patience);
    if (!MakeRoomFor(client)) {
        clients.pop_back();
        return;
    }
    client.thread = std::jthread([this, &client, log = LogScope::Current()] {
        const LogScope log_scope(log);
        Guarded("an HTTP request", [&] { serve(client.connection); });
        client.connection.Finish();
        client.done = true;
    });
}

/// Whether a newcomer may stay. When the server, or the share of the newcomer's party, is full, it
/// may at the cost of the one among them that is furthest behind the slowest rate, if one is:
/// - a connection whose answer has been sent is behind from then on, since it is owed nothing;
/// - one whose request is arriving, or whose answer is on its way, is behind when the client has
///   sent us less, or taken less from us, than the slowest rate since it came (the handler's time
///   aside). So a client that sends its request, and takes its answer, at a fair rate is never
///   dropped, however long the transfer;
/// - one whose request is whole and with its handler is never dropped: that time is ours.
/// What a client sends counts from when it reaches us, not from when a thread of ours reads it,
/// which under a flood of connections may be much later; what we send counts once it has left us.
bool ConnectionPool::MakeRoomFor(const Client& newcomer) {
    const std::string& party = newcomer.connection.Party();
    const bool has_share = options.has_share(newcomer.connection.Remote());
    size_t open = 0;
    size_t of_party = 0;
    for (const Client& client : clients) {
        if (&client == &newcomer || client.connection.IsHungUp() || client.done) continue;
        ++open;
        of_party += client.connection.Party() == party;
    }
    const bool share_full = has_share && of_party >= kConnectionsPerParty;
    if (!share_full && open < kMaxConnections) return true;

    Connection* slowest = nullptr;
    double slowest_paid = Now();
    bool passed_a_silent_one = false;
    for (Client& client : clients) {  // oldest first
        Connection& connection = client.connection;
        if (&client == &newcomer || connection.IsHungUp() || client.done) continue;
        if (share_full && connection.Party() != party) continue;
        double paid = connection.PaidUntil();
        switch (connection.GetStage()) {
            case Connection::Stage::kReceiving: {
                if (connection.HasBeenRead()) break;
                // Until it is read a client has paid from the time that it came, and a newer one
                // is never behind an older one that has sent nothing.
                if (passed_a_silent_one) continue;
                const size_t waiting = connection.Waiting();
                passed_a_silent_one = waiting == 0;
                paid += waiting / kSlowestRate;
                break;
            }
            case Connection::Stage::kHandling: continue;
            case Connection::Stage::kAnswering: paid -= connection.Unsent() / kSlowestRate; break;
            case Connection::Stage::kLingering: break;
        }
        if (paid < slowest_paid) {
            slowest = &connection;
            slowest_paid = paid;
        }
    }
    if (slowest) slowest->HangUp();
    return slowest != nullptr;
}

}  // namespace engine::http_connection
