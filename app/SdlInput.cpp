#include "app/SdlInput.h"

#include <fmt/format.h>
#include "engine/input/Input.h"

namespace parapet {

std::string KeyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return fmt::format("Alpha{}", key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return fmt::format("F{}", key - SDLK_F1 + 1);
    switch (key) {
        case SDLK_SPACE: return "Space";
        case SDLK_RETURN: return "Return";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_TAB: return "Tab";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_DELETE: return "Delete";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_LSHIFT: return "LeftShift";
        case SDLK_RSHIFT: return "RightShift";
        case SDLK_LCTRL: return "LeftControl";
        case SDLK_RCTRL: return "RightControl";
        case SDLK_LALT: return "LeftAlt";
        case SDLK_RALT: return "RightAlt";
        default: return "";
    }
}

bool FeedSdlEvent(Input& input, const SDL_Event& event, int windowWidth, int windowHeight) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            input.InjectPointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerKind::Down : PointerKind::Up,
                                Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            input.InjectPointer(PointerKind::Move, Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchPhase phase = event.type == SDL_FINGERDOWN   ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
            Vec2 at(event.tfinger.x * static_cast<float>(windowWidth), event.tfinger.y * static_cast<float>(windowHeight));
            input.InjectTouch(static_cast<int>(event.tfinger.fingerId & 0x7fffffff), phase, at);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) return true;
            std::string name = KeyName(event.key.keysym.sym);
            if (name.empty()) return false;
            input.InjectKey(name, event.type == SDL_KEYDOWN);
            return true;
        }
        default: return false;
    }
}

}  // namespace parapet
