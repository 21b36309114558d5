/*
 * Plays a multiplayer game with a bot on every device and collects what goes wrong. Run()
 * alternates spells of play, mixed with random absences, saves and journeys, with calls of
 * Check(), which rests the bots, lets the devices settle and then compares their worlds, the
 * ledger and the logs. Time moves on through Step(), where the ledger looks at the host before the
 * bots act. Faults gather in one list until Check() hands it over.
 */
#include "support/simulation/simulation.h"

#include <algorithm>

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/scene/scene_nav.h"
#include "core/the_game.h"
#include "net/the_network.h"
#include "player/player_character.h"
#include "support/simulation/agreement.h"
#include "support/wilds.h"
#include "world/building/construction.h"
#include "world/environment/exit_zone.h"

namespace test {

using namespace Thistlewake;
using engine::Format;

namespace {

constexpr double kFrameTime = 1.0 / 30;
// At 30 frames a second this makes five thoughts a second.
constexpr int kFramesPerThought = 6;
/// Longer than the host takes to notice a dead device.
constexpr float kShortestAbsence = 10;
constexpr double kSecondsToSettle = 60;
constexpr double kSecondsToQuiet = 3;
constexpr int kLooks = 8;

constexpr int kStartingGold = 60;
constexpr std::pair<const char*, int> kKit[] = {
    {"axe", 1},   {"spear", 1}, {"backpack", 1}, {"wood", 10},
    {"stick", 9}, {"fiber", 9}, {"flint", 3},    {"plank", 8},
};

std::string NameOf(int guest) {
    return Format("guest{}", guest);
}

void Append(Simulation::Faults& faults, const std::string& prefix, const auto& lines) {
    for (const std::string& line : lines) faults.push_back(prefix + line);
}

/// The bots would stray through it every few seconds, and drag everyone along.
void CloseGates() {
    for (ExitZone& gate : engine::Live<ExitZone>()) gate.SetEnabled(false);
}

}  // namespace

Simulation::Simulation(int seed, int guests) : game(kWeakLink, seed), random(seed) {
    game.frame_time = kFrameTime;
    Device& host = HostWilds(game, seed);
    // The host has seat 0, so a guest's number is also its index in `seats`.
    seats.push_back({host, Bot(random.Next(), host, ledger)});
    for (int guest = 1; guest <= guests; ++guest) {
        seats.push_back({game.Add(), Bot(random.Next(), host, ledger)});
        game.StartJoining(Guest(guest), NameOf(guest));
    }
    // Equip() goes through the players present on the host, so everyone has to be in by then.
    game.WaitUntilReady();
    host([this] { Equip(); });
}

void Simulation::Equip() {
    for (PlayerCharacter& player : PlayerCharacter::GetAll()) {
        // Not granted through the ledger, which books a purse as it stands when it first sees the
        // player. That happens in Step(), so the gold must be set before the first one.
        player.GetSData()->gold = kStartingGold;
        for (const auto& [id, quantity] : kKit) ledger.Grant(player, *ItemData::Get(id), quantity);
    }
}

// So that there is something to share from the first minute.
void Simulation::Furnish() {
    if (!TheGame::IsValid() || !Tarnwire::TheNetwork::Get()->IsReady()) return;
    const std::string& current = SceneNav::GetCurrentScene();
    // `scene` is still empty the first time, so arriving in the opening scene is not counted as a
    // journey.
    if (scene != current && !std::exchange(scene, current).empty()) ++ledger.deeds[Deed::Travel];
    // Remembered by name, so coming back to a scene does not furnish it twice.
    if (!furnished.insert(scene).second) return;
    Construction::Create(ConstructionData::Get("chest"), {1.5f, 0, -2.5f});
    Construction::Create(ConstructionData::Get("workbench"), {-1.5f, 0, -2.5f});
}

void Simulation::ForEachBot(void (Bot::*call)()) {
    for (Seat& seat : seats) {
        if (seat.away_until == 0) seat.device([&] { (seat.bot.*call)(); });
    }
}

void Simulation::Step() {
    // Before the bots and the next frame, so that the ledger sees what the last frame brought
    // while it is fresh.
    Host()([this] {
        ledger.Watch();
        Furnish();
    });
    // Done at every step, since a change of scene brings new gates.
    for (Seat& seat : seats) {
        if (seat.device.IsOn()) seat.device(CloseGates);
    }
    for (int guest = 1; guest < std::ssize(seats); ++guest) {
        if (seats[guest].away_until > 0 && game.Now() > seats[guest].away_until) Readmit(guest);
    }
    // Rest() is repeated for as long as the check lasts, which also halts avatars that come in
    // late.
    if (++frames % kFramesPerThought == 0) ForEachBot(resting ? &Bot::Rest : &Bot::Think);
    game.Step();
}

void Simulation::Play(double seconds) {
    for (const double end = game.Now() + seconds; game.Now() < end;) Step();
}

void Simulation::SendAway(int guest, bool crash, double seconds) {
    Seat& seat = seats[guest];
    // Asks for nothing from a guest who is away already, whose device may be off, or who is not in
    // a game yet.
    if (seat.away_until > 0 || !seat.device(TheGame::IsValid)) return;
    // Doubles as the mark of absence: 0 means that the seat is taken.
    seat.away_until = game.Now() + seconds;
    seat.bot.Forget();
    crash ? game.Kill(seat.device) : seat.device([] { TheGame::Get()->QuitToMenu(); });
}

void Simulation::Readmit(int guest) {
    Seat& seat = seats[guest];
    seat.away_until = 0;
    // Only a crash leaves the device off; after quitting to the menu it can join as it is.
    if (!seat.device.IsOn()) seat.device.Restart();
    game.StartJoining(seat.device, NameOf(guest));
    ++ledger.deeds[Deed::Return];  // the next check fails unless the guest got in
}

void Simulation::Travel() {
    Host()([this] {
        if (!TheGame::IsValid()) return;
        TheGame::Get()->TransitionToScene(scene == "Wilds" ? "Village" : "Wilds", "gate");
    });
}

void Simulation::Save() {
    Host()([this] {
        if (!TheGame::IsValid() || Tarnwire::TheNetwork::Get()->IsChangingScene()) return;
        // Brings the bookings up to date, or the file could hold goods that are not booked yet.
        ledger.Watch();
        // Read back from disk, so the audit covers both writing and reading.
        const auto file =
            TheGame::Get()->Save(Game::kWorld) ? SaveData::ReadFromFile(Game::kWorld) : nullptr;
        if (!file) return faults.push_back("the host could not save");
        Append(faults, "in the saved file ", ledger.Audit(*file));
        ++ledger.deeds[Deed::Save];
    });
}

bool Simulation::IsSettled() {
    return std::ranges::all_of(seats, [](Seat& seat) {
        // Absent guests do not hold up the others.
        return seat.away_until > 0 || seat.device([] {
            return PlayerCharacter::GetSelf() && Tarnwire::TheNetwork::Get()->IsReady();
        });
    });
}

// The creatures never rest, so something is always on its way. What counts is what stays wrong.
std::set<std::string> Simulation::FindLastingDisagreements() {
    std::set<std::string> lasting;
    for (int look = 0; look < kLooks; ++look) {
        std::set<std::string> seen;
        for (int guest = 1; guest < std::ssize(seats); ++guest) {
            if (seats[guest].away_until == 0) seen.merge(FindDisagreements(Host(), Guest(guest)));
        }
        // After the first look, a line survives only if it was there at every look before. One
        // that vanishes and returns is dropped, as it was not wrong all along.
        if (look > 0)
            std::erase_if(seen, [&](const auto& line) { return !lasting.contains(line); });
        lasting = std::move(seen);
        if (lasting.empty()) break;
        Play(1);
    }
    return lasting;
}

Simulation::Faults Simulation::Check() {
    resting = true;
    Play(kSecondsToQuiet);
    // If time runs out the check goes on regardless, and a guest who never got in is reported as a
    // disagreement.
    for (const double end = game.Now() + kSecondsToSettle; !IsSettled() && game.Now() < end;) {
        Play(kSecondsToQuiet);
    }
    Append(faults, "", FindLastingDisagreements());
    resting = false;

    Host()([this] {
        ledger.Watch();
        Append(faults, "", ledger.Audit(*SaveData::Get()));
    });
    for (const Seat& seat : seats) {
        Append(faults, seat.device.name + " logged: ", seat.device.log->UnexpectedErrors());
        // Each error is thus reported by one check only.
        seat.device.log->Clear();
    }
    return std::exchange(faults, {});
}

Simulation::Faults Simulation::Run(double minutes) {
    constexpr int kSpellsPerCheck = 4;
    const double end = game.Now() + minutes * 60;
    // In a run of 10 minutes, the first journey comes after 120 to 180 seconds.
    double next_journey = game.Now() + random.Range(0.2f, 0.3f) * minutes * 60;
    while (game.Now() < end) {
        for (int spell = 0; spell < kSpellsPerCheck; ++spell) {
            // One spell in ten sends a guest away, two in ten save, and the rest are plain play.
            const float roll = random.Value();
            if (roll < 0.1f) {
                const int guest = random.Range(1, static_cast<int>(seats.size()));
                const bool crash = random.Value() < 0.5f;
                SendAway(guest, crash, kShortestAbsence * random.Range(1.f, 4.f));
            } else if (roll < 0.3f) {
                Save();
            }
            if (game.Now() > next_journey) {
                Travel();
                // `scene` still names the place being left, as Furnish() updates it in a later
                // step. So the Village gets the short stay and the Wilds the long one: in 10
                // minutes, 60 to 78 seconds against 180 to 234.
                const float stay = scene == "Wilds" ? 0.1f : 0.3f;
                next_journey = game.Now() + random.Range(1.f, 1.3f) * stay * minutes * 60;
            }
            Play(random.Range(5.f, 20.f));
        }
        if (Faults found = Check(); !found.empty()) return found;
    }
    return {};
}

std::string Simulation::Summary() const {
    std::string text;
    for (const auto& [deed, count] : ledger.deeds) {
        text += Format("{}{} {}", text.empty() ? "" : ", ", engine::EnumName(deed), count);
    }
    return text;
}

Simulation::Faults Simulation::FindIdleness() const {
    Faults idle;
    // Travel has to remain the last Deed, or later kinds would go unchecked.
    for (int kind = 0; kind <= static_cast<int>(Deed::Travel); ++kind) {
        const auto deed = static_cast<Deed>(kind);
        if (!ledger.deeds.contains(deed)) idle.push_back(Format("no {}", engine::EnumName(deed)));
    }
    // Takes player ids to be seat numbers, with 0 for the host. Only deeds credited to a player
    // count here, such as crafting or trading, but not taking.
    for (int id = 0; id < std::ssize(seats); ++id) {
        if (!ledger.deeds_by_player.contains(id)) idle.push_back(Format("player {} idled", id));
    }
    return idle;
}

}  // namespace test
