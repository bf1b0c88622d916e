#pragma once
// Plays a scripted server message sequence from a fixture file against a
// board: each step is {"event": command, "param": {...}} (raised on the
// matching session event) or {"wait": seconds} (fake-clock time); and a
// fixture whose board those scripts drive.

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "BoardFixture.h"

namespace LudoGame::test {

inline ServerManager::ParamEvent* eventFor(const std::string& name) {
    using SM = ServerManager;
    if (name == "PLAYER_WAITING_STATE") return &SM::PlayerWaitingStateEventer;
    if (name == "GAME_WAITING_STATE") return &SM::GameWaitingEventer;
    if (name == "INIT_GAME_STATE") return &SM::InitGameEventer;
    if (name == "UPDATE_PLAYER_EVENT") return &SM::UpdatePlayerEventer;
    if (name == "DICE_TURN_EVENT") return &SM::DiceTurnEventer;
    if (name == "PIN_TURN_EVENT") return &SM::PinTrunEventer;
    if (name == "PinClickRequest") return &SM::pinClickEventer;
    if (name == "WINNER_EVENT") return &SM::WinnerEventer;
    if (name == "GAME_EXIT") return &SM::GameExitEventer;
    if (name == "ReconnectGameEvent") return &SM::ReconnectGameEventer;
    if (name == "_connection_lost") return &SM::OnConnectionLostEventer;
    if (name == "_leave_room") return &SM::RoomLeaveEventer;
    if (name == "_login_error") return &SM::OnLogInErrorEventer;
    if (name == "_logout") return &SM::OnLogoutEventer;
    return nullptr;
}

inline nlohmann::json loadScript(const std::string& name) {
    std::ifstream in(std::string(LUDO_FIXTURES) + "/board/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

// Plays steps [from, to) of a script's "steps".
inline void play(platform::FrameLoop& loop, const nlohmann::json& script, std::size_t from = 0,
                 std::size_t to = SIZE_MAX) {
    const auto& steps = script.at("steps");
    for (std::size_t i = from; i < steps.size() && i < to; ++i) {
        const auto& step = steps[i];
        if (step.contains("wait")) {
            loop.advance(platform::Seconds(step["wait"].get<double>()));
            continue;
        }
        auto* event = eventFor(step.at("event").get<std::string>());
        ASSERT_NE(event, nullptr) << step.dump();
        event->raise(VNT::VNObject(step.value("param", nlohmann::json::object()).dump()));
        loop.advanceFrames(1);
    }
}

// A board opened on the fixture, driven by scripts.
class ScriptedBoard : public BoardFixture {
  protected:
    void SetUp() override { open(); }
    // Plays steps [from, to) of a script file.
    void run(const std::string& file, std::size_t from = 0, std::size_t to = SIZE_MAX) {
        const auto script = loadScript(file);
        ASSERT_TRUE(script.is_object()) << file;
        play(loop, script, from, to);
    }
    PlayerView& seat(int i) { return *view->playerViews[i]; }
    PinView& pinById(int id) { return *view->findPin(id); }
};

}  // namespace LudoGame::test
