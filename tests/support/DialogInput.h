#pragma once
// Input events pushed to a window as the player's keyboard or mouse would
// send them, for tests of dialogs and boxes drawn in a real window.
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

// A left click at the pointer's place (the dialogs read where the pointer
// is from the server: it is put there first).
inline void PushClick(Uint32 nWin, int x, int y) {
    for (Uint32 t : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = t;
        e.button.windowID = nWin;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = t == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}
