#pragma once
// Input events pushed to a window as the player's keyboard would send them,
// for tests of dialogs and boxes drawn in a real window.
#include <SDL2/SDL.h>

#include <cstring>

// Typed text, as the input method hands it over.
inline void PushText(Uint32 nWin, const char* psz) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = nWin;
    std::strncpy(e.text.text, psz, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

// One key event; bRepeat marks the key's auto-repeat.
inline void PushKeyEvent(Uint32 nWin, Uint32 nType, SDL_Scancode sc, SDL_Keycode sym, bool bRepeat) {
    SDL_Event e{};
    e.type = nType;
    e.key.windowID = nWin;
    e.key.state = nType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = bRepeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

// A key pressed and released.
inline void PushKey(Uint32 nWin, SDL_Scancode sc, SDL_Keycode sym) {
    PushKeyEvent(nWin, SDL_KEYDOWN, sc, sym, false);
    PushKeyEvent(nWin, SDL_KEYUP, sc, sym, false);
}

// The window's close box clicked.
inline void PushWindowClose(Uint32 nWin) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = nWin;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}
