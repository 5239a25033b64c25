/*
 * Makes a pad through SDL's virtual joystick driver and passes only that pad's events to
 * ProcessInputEvent. The constructor saves and sets the background-events hint, starts the
 * joystick subsystem, closes the game's joysticks and drops queued joystick events. It then
 * attaches, opens and delivers the pad. Any failure sets Error and leaves m_pJoy null, so the
 * setters do nothing. Each setter changes the pad and then calls Deliver, and the destructor
 * undoes the steps in reverse order.
 */
#include "VirtualPad.h"

#include "platform/InputEvents.h"

namespace {

// A device-added event carries a device index, not an instance id, so the index is mapped to its
// id first; the other kinds already carry the instance id.
bool IsPadEvent(const SDL_Event& ev, SDL_JoystickID nId) {
    switch (ev.type) {
    case SDL_JOYDEVICEADDED: return SDL_JoystickGetDeviceInstanceID(ev.jdevice.which) == nId;
    case SDL_JOYDEVICEREMOVED: return ev.jdevice.which == nId;
    case SDL_JOYAXISMOTION: return ev.jaxis.which == nId;
    case SDL_JOYHATMOTION: return ev.jhat.which == nId;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: return ev.jbutton.which == nId;
    default: return false;
    }
}

// Detaching takes a device index, which shifts as other devices come and go, so it is looked up
// again from the instance id; -1 when no attached device has it.
int DeviceIndexOf(SDL_JoystickID nId) {
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (SDL_JoystickGetDeviceInstanceID(i) == nId) return i;
    return -1;
}

}  // namespace

cVirtualPad::cVirtualPad(int nAxes, int nHats, int nButtons) {
    // No window of the test has the focus: SDL passes a pad's motion on all
    // the same.
    if (const char* p = SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS)) {
        m_bHadHint = true;
        m_strOldHint = p;
    }
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        m_strError = std::string("SDL joystick: ") + SDL_GetError();
        return;
    }
    m_bSubsystem = true;
    CloseJoysticks();
    SDL_PumpEvents();
    // Events queued before the pad exists are dropped here, so Deliver never passes on anything
    // older than the pad.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYDEVICEREMOVED);
    // SDL takes the counts as axes, buttons, hats, an order unlike the constructor's.
    const int nDevice = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, nAxes, nButtons, nHats);
    if (nDevice < 0) {
        m_strError = std::string("attach: ") + SDL_GetError();
        return;
    }
    m_nId = SDL_JoystickGetDeviceInstanceID(nDevice);
    m_pJoy = SDL_JoystickOpen(nDevice);
    if (!m_pJoy) {
        m_strError = std::string("open: ") + SDL_GetError();
        return;
    }
    Deliver();   // the pad's arrival: the game opens it as joystick 0
}

cVirtualPad::~cVirtualPad() {
    CloseJoysticks();
    if (m_pJoy) SDL_JoystickClose(m_pJoy);
    // m_nId stays -1 when attaching failed, so nothing is detached then.
    const int nDevice = m_nId >= 0 ? DeviceIndexOf(m_nId) : -1;
    if (nDevice >= 0) SDL_JoystickDetachVirtual(nDevice);
    if (m_bSubsystem) {
        SDL_PumpEvents();
        // The pad's removal event is flushed instead of passed on.
        SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYDEVICEREMOVED);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    // A null value resets the hint when none was set before the pad.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, m_bHadHint ? m_strOldHint.c_str() : nullptr);
}

void cVirtualPad::SetAxis(int nAxis, int nValue) {
    if (!m_pJoy) return;
    // Values outside -32768..32767 wrap: 40000 becomes -25536.
    SDL_JoystickSetVirtualAxis(m_pJoy, nAxis, static_cast<Sint16>(nValue));
    Deliver();
}

void cVirtualPad::SetHat(uint8_t nHat) {
    if (!m_pJoy) return;
    SDL_JoystickSetVirtualHat(m_pJoy, 0, nHat);
    Deliver();
}

void cVirtualPad::SetButton(int nButton, bool bDown) {
    if (!m_pJoy) return;
    SDL_JoystickSetVirtualButton(m_pJoy, nButton, bDown ? SDL_PRESSED : SDL_RELEASED);
    Deliver();
}

int cVirtualPad::Deliver() {
    SDL_PumpEvents();
    SDL_Event aEv[64];
    int nPassed = 0;
    for (;;) {
        // Takes batches of 64 until the queue is empty: 70 pad events come as 64 then 6, and
        // Deliver returns 70. Events of other joysticks are taken off the queue and dropped, not
        // put back.
        const int n = SDL_PeepEvents(aEv, 64, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_JOYDEVICEREMOVED);
        if (n <= 0) break;
        for (int i = 0; i < n; i++) {
            if (!IsPadEvent(aEv[i], m_nId)) continue;
            ProcessInputEvent(aEv[i]);
            nPassed++;
        }
    }
    return nPassed;
}
