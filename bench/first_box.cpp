// The first box of a run: how long from its request until its first frame
// is on the screen. The dialog font holds only the glyphs the dialogs have
// drawn, and the program prepares it beside its start-up, as here (half a
// second before the box; "--cold" leaves that out); for comparison, the
// time an atlas of the whole Japanese range takes to build. The aim is a
// first box within 100 ms. With an X display (DISPLAY set) the box is shown
// in a real window through the game's dialog host; without one only the
// atlas is measured.
#include <SDL2/SDL.h>
#include <imgui.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "platform/TextCodec.h"
#include "dialog/DialogFont.h"
#include "dialog/DialogOverlay.h"
#include "dialog/GameDialog.h"
#include "dialog/MessageDlg.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellState.h"

namespace {

// <chrono> cannot be used with the Shift-JIS execution character set.
double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

const char* const BOX_TEXT = "data\\System.dat の読み込みに失敗…";
const char* const BOX_CAPTION = "エラー";

double WholeJapaneseAtlasMs() {
    const double t0 = Now();
    ImFontAtlas atlas;
    atlas.AddFontFromFileTTF("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 16.0f, nullptr,
                             atlas.GetGlyphRangesJapanese());
    atlas.Build();
    return (Now() - t0) * 1000;
}

// The atlas a first box needs, without a window: the base glyphs and the
// box's own.
double SmallAtlasMs() {
    const double t0 = Now();
    GetDialogFontAtlas();
    const std::string strAll = SjisToUtf8(BOX_TEXT) + SjisToUtf8(BOX_CAPTION);
    if (NoteDialogText(strAll.c_str(), strAll.size())) RebuildDialogFont();
    return (Now() - t0) * 1000;
}

// From the request to the first presented frame, in a real window.
double FirstBoxOnScreenMs() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    SDL_Window* win = SDL_CreateWindow("first box", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    if (!win || !PresenterAttachWindow(win)) return -1;
    InstallDialogShell();
    hWndMain = win;
    double tShown = 0;
    SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
        if (nFrame == 0) tShown = Now();
        static_cast<cGameDialog&>(dlg).PressButton(IDOK);
    });
    const double t0 = Now();
    ShowWindowBox("都道府県の読み込みに失敗…※", "警告", MB_OK);
    SetDialogOverlayFrameHook(nullptr);
    hWndMain = nullptr;
    PresenterAttachWindow(nullptr);
    SDL_DestroyWindow(win);
    return (tShown - t0) * 1000;
}

}  // namespace

int main(int argc, char** argv) {
    const bool bCold = argc > 1 && std::strcmp(argv[1], "--cold") == 0;
    if (!bCold) {
        PrepareDialogFontAhead();
        SDL_Delay(500);
    }
    std::printf("%s\n", bCold ? "nothing prepared ahead" : "the font prepared at start-up");
    // The on-screen figure when there is a display, else the atlas alone.
    const char* pszDisplay = std::getenv("DISPLAY");
    if (pszDisplay && *pszDisplay) {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        const double f = FirstBoxOnScreenMs();
        if (f >= 0) std::printf("first box on the screen %.1f ms after its request (aim: within 100 ms)\n", f);
        else std::printf("first box: no window (%s)\n", SDL_GetError());
    } else {
        std::printf("dialog font for the first box: %.1f ms (no X display: not shown on a screen)\n", SmallAtlasMs());
    }
    std::printf("for comparison, an atlas of the whole Japanese range: %.1f ms\n", WholeJapaneseAtlasMs());
    return 0;
}
