#pragma once
// A pad made by SDL's virtual joystick driver (no device, no window needed),
// its SDL events passed to ProcessInputEvent as the main loop passes them.
// While it lives it is the game's joystick 0: the game's joysticks are
// closed first and only this pad's events are passed on.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

class cVirtualPad {
public:
    cVirtualPad(int nAxes, int nHats, int nButtons = 4);
    ~cVirtualPad();
    cVirtualPad(const cVirtualPad&) = delete;
    cVirtualPad& operator=(const cVirtualPad&) = delete;

    // Empty when the pad is ready, else what failed.
    const std::string& Error() const { return m_strError; }
    SDL_JoystickID InstanceId() const { return m_nId; }

    // Moves a stick axis (SDL's -32768..32767), the first hat (SDL_HAT_*
    // bits) or a button, then lets SDL read the pad and passes its events on.
    void SetAxis(int nAxis, int nValue);
    void SetHat(uint8_t nHat);
    void SetButton(int nButton, bool bDown);
    // Lets SDL read the pad and passes this pad's events to ProcessInputEvent;
    // the number of events passed.
    int Deliver();

private:
    std::string m_strError;
    std::string m_strOldHint;
    bool m_bHadHint = false;
    bool m_bSubsystem = false;
    SDL_Joystick* m_pJoy = nullptr;
    SDL_JoystickID m_nId = -1;
};
