#pragma once
// The routes of the application commands the game server sends: for each
// command text, the side effect the session applies and the class-wide event
// of `ServerManager` it raises with the parameter object.
//
// Matching is exact and case-sensitive on the whole text; a command not in
// the table has no route. `sessionEvents` lists every event that carries a
// parameter object, with its name, for tools that listen to all of them.
// Read-only tables; main thread only, like the events they point to.

#include <span>
#include <string_view>

#include "net/VNObject.h"
#include "platform/core/Event.h"

namespace LudoGame {

enum class CommandEffect {
    None,
    OnlinePlayerOn,   // preference ONLINE_PLAYER = 1
    OnlinePlayerOff,  // preference ONLINE_PLAYER = 0
    StoreUser,        // App.user = the parameters read as a User
    Redirect,         // the session moves to the game server the parameters name
};

struct CommandRoute {
    std::string_view command;
    CommandEffect effect;
    std::string_view eventName;
    platform::Event<const VNT::VNObject&>* event;
};

struct NamedEvent {
    std::string_view name;
    platform::Event<const VNT::VNObject&>* event;
};

std::span<const CommandRoute> commandRoutes();
// The route of `command`, nullptr when there is none.
const CommandRoute* findCommand(std::string_view command);
std::span<const NamedEvent> sessionEvents();

}  // namespace LudoGame
