// The key codes of the event path under a real keyboard map: on an X
// display of the test's own set to the Japanese layout, the layout is read
// from the display's map, not assumed.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/InputEvents.h"
#include "support/XServer.h"

namespace {

// Sets an environment variable for a scope and puts the old value back.
class cEnvScope {
public:
    cEnvScope(const char* pszName, const std::string& strValue) : m_strName(pszName) {
        if (const char* p = std::getenv(pszName)) {
            m_bHad = true;
            m_strOld = p;
        }
        setenv(pszName, strValue.c_str(), 1);
    }
    ~cEnvScope() {
        if (m_bHad) setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        else unsetenv(m_strName.c_str());
    }
    cEnvScope(const cEnvScope&) = delete;
    cEnvScope& operator=(const cEnvScope&) = delete;

private:
    std::string m_strName, m_strOld;
    bool m_bHad = false;
};

// The Japanese layout has ':' on a key of its own, so its ';' key is the
// code the key file stores for it there, 0xBB (0xBA is the ':' key's).
TEST(KeyLayoutOnX, TheJapaneseLayoutsSemicolonKeyIsStoredAsItsOwnCode) {
    constexpr const char* SETXKBMAP = "/usr/bin/setxkbmap";
    if (access(SETXKBMAP, X_OK) != 0) GTEST_SKIP() << "no setxkbmap (it comes with Xvfb)";
    cXServer x(false);
    if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    const std::string strDisplay = x.DisplayEnv().substr(sizeof("DISPLAY=") - 1);
    std::string strCommand = SETXKBMAP;
    strCommand.append(" -display ").append(strDisplay).append(" jp");
    ASSERT_EQ(std::system(strCommand.c_str()), 0);
    cEnvScope display("DISPLAY", strDisplay), driver("SDL_VIDEODRIVER", "x11");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_EQ(SDL_GetKeyFromScancode(SDL_SCANCODE_APOSTROPHE), SDLK_COLON);
    SDL_KeyboardEvent key{};
    key.keysym.scancode = SDL_SCANCODE_SEMICOLON;
    key.keysym.sym = SDL_GetKeyFromScancode(SDL_SCANCODE_SEMICOLON);
    key.keysym.mod = KMOD_NUM;
    EXPECT_EQ(key.keysym.sym, SDLK_SEMICOLON);
    EXPECT_EQ(VirtualKeyOfEvent(key), 0xBB);
    // The ':' key itself.
    key.keysym.scancode = SDL_SCANCODE_APOSTROPHE;
    key.keysym.sym = SDLK_COLON;
    EXPECT_EQ(VirtualKeyOfEvent(key), 0xBA);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
