#pragma once
#include <SDL2/SDL.h>

#include <string>

namespace parapet {

class Input;

/// The engine's name of an SDL key ("A", "Alpha1", "Space", "F11", "Left" ...), or empty for a
/// key the game does not know.
std::string KeyName(SDL_Keycode key);

/// Feeds one SDL event into the engine's input: the left mouse button and motion as the primary
/// pointer, touch events as touches with phases (SDL reports fingers in 0..1 of the window),
/// keys by name. Mouse events that SDL synthesises from touches are skipped, so a touch is not
/// counted twice. Returns true when the event was input.
bool FeedSdlEvent(Input& input, const SDL_Event& event, int windowWidth, int windowHeight);

}  // namespace parapet
