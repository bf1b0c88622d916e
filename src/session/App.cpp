/*
 * Registers the newest App as the shared instance; the destructor clears the pointer only if it
 * still points to that object.
 */
#include "session/App.h"

namespace LudoGame {

App::App() {
    instance = this;
}

App::~App() {
    if (instance == this) instance = nullptr;
}

}  // namespace LudoGame
