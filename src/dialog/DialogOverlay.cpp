// Modal dialogs drawn with Dear ImGui inside the game window, over the last
// presented frame.
#include "dialog/DialogOverlay.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "platform/Clock.h"
#include "platform/CloseRequest.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "platform/TextCodec.h"
#include "platform/WindowShow.h"
#include "dialog/DialogFont.h"
#include "dialog/GameDialog.h"
#include "dialog/Hook.h"
#include "platform/InputEvents.h"
#include "platform/KeyState.h"
#include "dialog/DialogShell.h"

namespace {

DIALOGFRAMEHOOK fnFrameHook;
std::string strComposition;
// The place the input method was last given for its candidate list.
DIALOGPLACE placeTextInput;

// The window the dialogs are drawn in, with its renderer.
bool FindTarget(SDL_Window** ppWindow, SDL_Renderer** ppRenderer) {
    SDL_Window* w = PresenterGetWindow();
    if (!w) w = GetDialogShell().GetMainWindowHandle();
    if (!w) return false;
    SDL_Renderer* r = SDL_GetRenderer(w);
    if (!r) {
        // Before the display is set up the presenter is not attached yet.
        if (!PresenterAttachWindow(w)) return false;
        r = SDL_GetRenderer(w);
    }
    if (!r) return false;
    *ppWindow = w;
    *ppRenderer = r;
    return true;
}

// The window that an event belongs to, 0 when none.
Uint32 EventWindowId(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_WINDOWEVENT: return ev.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return ev.key.windowID;
    case SDL_TEXTINPUT: return ev.text.windowID;
    case SDL_TEXTEDITING: return ev.edit.windowID;
    case SDL_MOUSEMOTION: return ev.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return ev.button.windowID;
    case SDL_MOUSEWHEEL: return ev.wheel.windowID;
    default: return 0;
    }
}

// Which key events reach a dialog. A key that was already down when the
// dialog came up (the press that opened it, still held) reaches it neither
// with its auto-repeat nor at all: only a key pressed while the dialog is up
// does, its repeats included.
class cDialogKeys {
public:
    bool Take(const SDL_Event& ev) {
        const int nCode = ev.key.keysym.scancode;
        if (nCode < 0 || nCode >= SDL_NUM_SCANCODES) return false;
        if (ev.type == SDL_KEYUP) {
            const bool bWas = m_aPressed[nCode];
            m_aPressed[nCode] = false;
            return bWas;
        }
        if (!ev.key.repeat) m_aPressed[nCode] = true;
        return m_aPressed[nCode];
    }

private:
    bool m_aPressed[SDL_NUM_SCANCODES] = {};
};

// Where a dialog is drawn: the game window over its last picture, or a
// window of the dialog's own size that it fills (a box with no game window).
struct DIALOGTARGET {
    SDL_Window* lpWindow = nullptr;
    SDL_Renderer* lpRenderer = nullptr;
    bool bOwnWindow = false;
};

// Notes the characters of the texts drawn since LogToBuffer and ends the
// reading; true when the dialog font lacks one of the characters noted.
bool NoteFrameTexts() {
    ImGuiContext& g = *GImGui;
    NoteDialogText(g.LogBuffer.begin(), static_cast<size_t>(g.LogBuffer.size()));
    ImGui::LogFinish();
    return DialogFontIsBehind();
}

// The dialog's texture of the dialogs' font. Every dialog's context draws
// from the one atlas, and the atlas keeps one texture id: a box shown over
// the dialog puts its own texture there and takes it away when it closes,
// and a box that drew characters the atlas lacked built the atlas anew,
// moving its glyphs. Before each frame the atlas gets the dialog's own
// texture back, made again when the atlas was built since it was made.
class cDialogFontTexture {
public:
    // In the dialog's context, in place of the back end's NewFrame.
    void NewFrame() {
        ImFontAtlas* pAtlas = ImGui::GetIO().Fonts;
        if (!m_bMade || m_nGeneration != DialogFontGeneration()) ImGui_ImplSDLRenderer_DestroyFontsTexture();
        else pAtlas->SetTexID(m_pTexture);
        // The back end makes the texture when it has none.
        ImGui_ImplSDLRenderer_NewFrame();
        m_pTexture = pAtlas->TexID;
        m_nGeneration = DialogFontGeneration();
        m_bMade = true;
    }

private:
    ImTextureID m_pTexture = nullptr;
    unsigned m_nGeneration = 0;
    bool m_bMade = false;
};

// Without a display nobody can answer: the dialog takes its headless answer,
// as a message box takes its default.
int RunHeadless(cDialog& dlg) {
    auto* pGame = dynamic_cast<cGameDialog*>(&dlg);
    // A dialog needs a window handle while it runs; without a main window a
    // stand-in that SDL refuses as none of its windows.
    alignas(16) static unsigned char aNoWindow[1024] = {};
    SDL_Window* h = GetDialogShell().GetMainWindowHandle();
    if (!h) h = reinterpret_cast<SDL_Window*>(aNoWindow);
    dlg.WndProc(h, WM_INITDIALOG, 0, 0);
    if (pGame && !dlg.IsEnded()) pGame->AnswerHeadless();
    if (!dlg.IsEnded()) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
    WriteReportEC("dialog %d: no display, answered %d", dlg.m_nResourceId, dlg.m_nResult);
    dlg.m_Hook.Uninstall();
    dlg.WndProc(dlg.m_hWnd, WM_DESTROY, 0, 0);
    return dlg.m_nResult;
}

// The dialogs up over the game window, the first opened first: a box over a
// dialog draws the dialogs under it as they were last drawn.
std::vector<ImGuiContext*> vOpenOverGame;

// Dialogs run so far: a dialog that sees the count change between two of its
// frames had a box (or another dialog) over it.
unsigned nDialogRuns = 0;

// What a dialog's controls are given of the keys once a box over it is
// gone. The box had them while it was up: the dialog never saw the key-ups
// of what was pressed before or during the box, and would take a key still
// down (the Enter that brought the box up, its repeats piling up while the
// box was up) as held, which ends the editing of a text field. So every key
// counts as let go, and a key still held from the box reaches the dialog
// only once pressed anew, as a key already held when a dialog comes up
// does. (A button clicked in the box is let go in it: a button acts when
// it is let go.)
class cAfterABox {
public:
    explicit cAfterABox(unsigned nRunsNow) : m_nRunsSeen(nRunsNow) {}
    // Before the frame's events.
    void BeforeEvents(ImGuiIO& io, cDialogKeys& keys) {
        if (nDialogRuns == m_nRunsSeen) return;
        m_nRunsSeen = nDialogRuns;
        io.ClearInputKeys();
        keys = cDialogKeys();
    }

private:
    unsigned m_nRunsSeen;
};

// The last frames of the dialogs under a box, each in its own context (its
// draw data stays as it was until that dialog draws again).
void DrawDialogsUnder(const std::vector<ImGuiContext*>& vUnder) {
    if (vUnder.empty()) return;
    ImGuiContext* pCurrent = ImGui::GetCurrentContext();
    for (ImGuiContext* pUnder : vUnder) {
        ImGui::SetCurrentContext(pUnder);
        ImDrawData* pData = ImGui::GetDrawData();
        if (pData && pData->Valid) ImGui_ImplSDLRenderer_RenderDrawData(pData);
    }
    ImGui::SetCurrentContext(pCurrent);
}

int RunDialog(cDialog& dlg, const DIALOGTARGET& t) {
    SDL_Window* win = t.lpWindow;
    SDL_Renderer* ren = t.lpRenderer;
    if (SDL_GetWindowFlags(win) & SDL_WINDOW_HIDDEN) ShowWindowBounded(win);
    if (t.bOwnWindow) SDL_RaiseWindow(win);
    // The pointer is shown while the dialog is up, also in full screen.
    const int nPrevCursor = SDL_ShowCursor(SDL_QUERY);
    auto* pGame = dynamic_cast<cGameDialog*>(&dlg);

    // The last presented frame, as the background.
    SDL_Texture* lpFrame = nullptr;
    if (!t.bOwnWindow) {
        std::vector<uint32_t> v;
        int w = 0, h = 0;
        if (PresenterGetLastFrame(&v, &w, &h)) {
            lpFrame = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (lpFrame) SDL_UpdateTexture(lpFrame, nullptr, v.data(), w * 4);
        }
    }
    int nLogicalW = 0, nLogicalH = 0;
    SDL_RenderGetLogicalSize(ren, &nLogicalW, &nLogicalH);
    // The dialog works in window coordinates; the picture is placed by hand.
    SDL_RenderSetLogicalSize(ren, 0, 0);
    SDL_RenderSetViewport(ren, nullptr);
    SDL_RenderSetScale(ren, 1.0f, 1.0f);

    ImGuiContext* pPrev = ImGui::GetCurrentContext();
    ImGuiContext* ctx = ImGui::CreateContext(GetDialogFontAtlas());
    ImGui::SetCurrentContext(ctx);
    const std::vector<ImGuiContext*> vUnder = t.bOwnWindow ? std::vector<ImGuiContext*>{} : vOpenOverGame;
    if (!t.bOwnWindow) vOpenOverGame.push_back(ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    if (pGame && pGame->m_bKeyboardNav) io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    SetDialogStyle();
    ImGui_ImplSDL2_InitForSDLRenderer(win);
    ImGui_ImplSDLRenderer_Init(ren);

    dlg.WndProc(win, WM_INITDIALOG, 0, 0);
    strComposition.clear();
    const SDL_bool bTextInputBefore = SDL_IsTextInputActive();
    SDL_StartTextInput();
    const Uint32 nWinId = SDL_GetWindowID(win);
    cDialogKeys keys;
    cAfterABox afterBox(++nDialogRuns);
    const uint32_t nOpenedAt = GetTicks();
    const uint32_t nRequestsAtOpen = GetCloseRequestCount();
    bool bScaled = false;
    cDialogFontTexture fontTexture;
    std::vector<int> vKeys;   // key-downs for the dialog, after the frame's drawing
    // The controls see a key as down or up once a frame: a key pressed and
    // let go between two frames (a quick tap, a slow frame) would never be
    // down for them. Its key-up waits for the next frame, so the frame
    // between sees the key down.
    std::vector<SDL_Event> vLaterUps;
    std::vector<SDL_Scancode> vDownNow;   // keys gone down in this frame
    for (int nFrame = 0; !dlg.IsEnded(); nFrame++) {
        afterBox.BeforeEvents(io, keys);
        vDownNow.clear();
        for (SDL_Event& up : std::exchange(vLaterUps, {})) ImGui_ImplSDL2_ProcessEvent(&up);
        // A window whose show ended unmapped is asked for until it maps.
        AskAgainWhileNotMapped(win);
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            ProcessInputEvent(ev);
            if (ev.type == SDL_QUIT) {
                // Closing the game while a dialog is up: the dialog is
                // closed, then the game asks as usual.
                dlg.WndProc(win, WM_CLOSE, 0, 0);
                if (IsMainLoopServing()) PostCloseRequest(CLOSE_USER);
                continue;
            }
            if (EventWindowId(ev) != nWinId) continue;
            if (ev.type == SDL_WINDOWEVENT) {
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                    dlg.WndProc(win, WM_CLOSE, 0, 0);
                    if (IsMainLoopServing() && !t.bOwnWindow) PostCloseRequest(CLOSE_USER);
                    continue;
                }
                // The main window keeps its placement and activation; the
                // dialog redraws the picture itself.
                const cWindow* pMain = GetDialogShell().GetMainWindow();
                if (pMain && win == pMain->m_hWnd && ev.window.event != SDL_WINDOWEVENT_EXPOSED)
                    GetDialogShell().HandleMainWindowEvent(ev);
                ImGui_ImplSDL2_ProcessEvent(&ev);
                continue;
            }
            if (ev.type == SDL_TEXTEDITING) {
                strComposition = ev.edit.text;
                continue;
            }
            if (ev.type == SDL_TEXTINPUT) strComposition.clear();

            if (ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP) {
                if (!keys.Take(ev)) continue;
                const bool bComposing = IsTextComposing();
                // The key as the keyboard names it: with NumLock off the
                // keypad's digits are the arrows, the page keys, Home, End
                // and Delete, and the hook takes them as those keys.
                const int nVk = KeyMessageCode(VirtualKeyOfEvent(ev.key));
                const HOOKRESULT r = dlg.HookKey(nVk, ev.type == SDL_KEYUP, bComposing);
                if (r.bDiscard) continue;
                if ((r.bDivert || r.bCopy) && ev.type == SDL_KEYDOWN) vKeys.push_back(nVk);
                // The input method keeps the keys of its composition.
                if (bComposing) continue;
                // Escape reaches the dialog only as its key-down (which
                // presses its cancel button, where it has one): a text
                // field given it would stop taking the keys typed after it,
                // where a dialog's edit field does nothing with it.
                if (nVk == VK_ESCAPE) continue;
                const SDL_Scancode sc = ev.key.keysym.scancode;
                const bool bDownNow = std::find(vDownNow.begin(), vDownNow.end(), sc) != vDownNow.end();
                if (ev.type == SDL_KEYDOWN) {
                    if (!bDownNow) vDownNow.push_back(sc);
                } else if (bDownNow) {
                    vLaterUps.push_back(ev);
                    continue;
                }
            }
            ImGui_ImplSDL2_ProcessEvent(&ev);
        }
        // A termination signal, or another copy asking this one to close,
        // ends the run while a dialog is up: the dialog is closed as by its
        // close box, and the close goes on without a question.
        if (TakeCloseSignal()) {
            dlg.WndProc(win, WM_CLOSE, 0, 0);
            PostSignalCloseRequest();
        }
        // A close asked while the dialog waits (by a box over it, closed by
        // a signal or by the window's close box, or from another thread)
        // closes it too: the close goes on once the dialogs are down.
        if (!dlg.IsEnded() && GetCloseRequestCount() != nRequestsAtOpen && IsCloseRequested())
            dlg.WndProc(win, WM_CLOSE, 0, 0);
        // An unattended run whose frame count runs out while the dialog
        // waits ends the same way: nobody will answer it.
        if (!dlg.IsEnded() && GetDialogShell().IsUnattendedCountReached(GetTicks() - nOpenedAt)) {
            WriteReportEC("dialog %d: the unattended frame count ran out while it waited; closed unanswered",
                          dlg.m_nResourceId);
            dlg.WndProc(win, WM_CLOSE, 0, 0);
            PostSignalCloseRequest();
        }
        if (dlg.IsEnded()) break;

        int nOutW = 0, nOutH = 0, nWinW = 0, nWinH = 0;
        SDL_GetRendererOutputSize(ren, &nOutW, &nOutH);
        SDL_GetWindowSize(win, &nWinW, &nWinH);
        CLIENTVIEW vOut = GetClientView(nOutW, nOutH);
        CLIENTVIEW vWin = GetClientView(nWinW, nWinH);
        if (t.bOwnWindow) vOut = vWin = CLIENTVIEW{};
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        if (lpFrame) {
            SDL_Rect rc{static_cast<int>(vOut.fX), static_cast<int>(vOut.fY), static_cast<int>(640 * vOut.fScale),
                        static_cast<int>(480 * vOut.fScale)};
            SDL_RenderCopy(ren, lpFrame, nullptr, &rc);
        }
        DrawDialogsUnder(vUnder);

        fontTexture.NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // The dialog keeps its size relative to the picture.
        float fScale = std::max(0.5f, vWin.fScale);
        if (!bScaled) ImGui::GetStyle().ScaleAllSizes(fScale);
        bScaled = true;
        io.FontGlobalScale = fScale;
        ImGui::NewFrame();
        DIALOGPLACE place;
        bool bNewGlyphs = DrawDialogWindow(dlg, vWin, t.bOwnWindow, &place);
        SDL_Rect rcText{static_cast<int>(place.fX), static_cast<int>(place.fY + place.fH),
                        static_cast<int>(place.fW), 20};
        placeTextInput = DIALOGPLACE{static_cast<float>(rcText.x), static_cast<float>(rcText.y),
                                     static_cast<float>(rcText.w), static_cast<float>(rcText.h)};
        SDL_SetTextInputRect(&rcText);
        ImGui::Render();
        if (bNewGlyphs && !dlg.IsEnded()) {
            // A character the font did not hold yet: the frame is drawn
            // again with it instead of being shown with a stand-in.
            // (The dialog's texture is made again before the next frame.)
            RebuildDialogFont();
            nFrame--;
        } else {
            ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
            if (fnFrameHook) fnFrameHook(dlg, nFrame, ren);
            SDL_RenderPresent(ren);
        }
        // The buttons clicked in the frame, now that it is done (also when
        // it is drawn again: the click is not seen a second time).
        if (pGame) pGame->PressWaitingButtons();

        // Keys reach the dialog after the frame has taken the typed text.
        for (int nVk : vKeys) {
            if (dlg.IsEnded()) break;
            dlg.WndProc(win, WM_KEYDOWN, static_cast<uintptr_t>(nVk), 0);
        }
        vKeys.clear();
        if (!dlg.IsEnded() && !bNewGlyphs) SDL_Delay(10);
    }
    if (!bTextInputBefore) SDL_StopTextInput();
    strComposition.clear();
    dlg.m_Hook.Uninstall();
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    if (!t.bOwnWindow) vOpenOverGame.pop_back();
    ImGui::DestroyContext(ctx);
    ImGui::SetCurrentContext(pPrev);
    if (lpFrame) SDL_DestroyTexture(lpFrame);
    SDL_ShowCursor(nPrevCursor == SDL_ENABLE ? SDL_ENABLE : SDL_DISABLE);
    if (!t.bOwnWindow) {
        SDL_RenderSetLogicalSize(ren, nLogicalW, nLogicalH);
        // The picture without the dialog.
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        PresenterRedraw();
        if (!PresenterGetLastFrame(nullptr, nullptr, nullptr)) SDL_RenderPresent(ren);
    }
    dlg.WndProc(win, WM_DESTROY, 0, 0);
    return dlg.m_nResult;
}

class cDialogOverlayHost : public IDialogHost {
public:
    int Run(cDialog& dlg) override {
        if (IsHeadlessDisplay()) return RunHeadless(dlg);
        DIALOGTARGET t;
        if (FindTarget(&t.lpWindow, &t.lpRenderer)) return RunDialog(dlg, t);
        return RunInOwnWindow(dlg);
    }

private:
    // No game window (a box before it is made or after it is gone): the
    // dialog gets a window of its own size, named as the game window is.
    static int RunInOwnWindow(cDialog& dlg) {
        auto* pGame = dynamic_cast<cGameDialog*>(&dlg);
        const int w = pGame ? pGame->m_nWidth : 320;
        const int h = pGame ? pGame->m_nHeight : 160;
        DIALOGTARGET t;
        t.bOwnWindow = true;
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            t.lpWindow = SDL_CreateWindow(GetDialogShell().GetGameWindowTitle().c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_HIDDEN);
        }
        if (t.lpWindow) {
            t.lpRenderer = SDL_CreateRenderer(t.lpWindow, -1, 0);
            if (!t.lpRenderer) t.lpRenderer = SDL_CreateRenderer(t.lpWindow, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!t.lpRenderer) {
            WriteReportEC("dialog: no window to show it in (%s)", SDL_GetError());
            if (t.lpWindow) SDL_DestroyWindow(t.lpWindow);
            return -1;
        }
        const int r = RunDialog(dlg, t);
        SDL_DestroyRenderer(t.lpRenderer);
        SDL_DestroyWindow(t.lpWindow);
        return r;
    }
};

cDialogOverlayHost DialogOverlayHost;

}  // namespace

IDialogHost& GetDialogOverlayHost() { return DialogOverlayHost; }

void SetDialogOverlayFrameHook(DIALOGFRAMEHOOK fn) { fnFrameHook = std::move(fn); }

const std::string& GetDialogComposition() { return strComposition; }

DIALOGPLACE GetDialogTextInputPlace() { return placeTextInput; }

CLIENTVIEW GetClientView(int nOutW, int nOutH) {
    CLIENTVIEW v;
    if (nOutW <= 0 || nOutH <= 0) return v;
    v.fScale = std::min(nOutW / 640.0f, nOutH / 480.0f);
    v.fX = (nOutW - 640 * v.fScale) / 2;
    v.fY = (nOutH - 480 * v.fScale) / 2;
    return v;
}

void SetDialogStyle() {
    ImGui::StyleColorsDark();
    // The dialogs are opaque: the game's picture behind them must not show
    // through their lists and texts. Every background colour is laid over
    // the window's own, which is made opaque first.
    ImVec4* aCol = ImGui::GetStyle().Colors;
    aCol[ImGuiCol_WindowBg].w = 1.0f;
    const ImVec4 bg = aCol[ImGuiCol_WindowBg];
    for (int n : {ImGuiCol_ChildBg, ImGuiCol_PopupBg, ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive,
                  ImGuiCol_TitleBg, ImGuiCol_TitleBgCollapsed, ImGuiCol_MenuBarBg, ImGuiCol_ScrollbarBg}) {
        ImVec4& c = aCol[n];
        c = ImVec4(c.x * c.w + bg.x * (1 - c.w), c.y * c.w + bg.y * (1 - c.w), c.z * c.w + bg.z * (1 - c.w), 1.0f);
    }
}

bool DrawDialogWindow(cDialog& dlg, const CLIENTVIEW& vWin, bool bOwnWindow, DIALOGPLACE* pPlace) {
    auto* pGame = dynamic_cast<cGameDialog*>(&dlg);
    const float fScale = ImGui::GetIO().FontGlobalScale;
    const float w = static_cast<float>(pGame ? pGame->m_nWidth : 320);
    const float h = static_cast<float>(pGame ? pGame->m_nHeight : 160);
    float x = pGame && pGame->m_ptClient.x >= 0 ? static_cast<float>(pGame->m_ptClient.x) : (640 - w) / 2;
    float y = pGame && pGame->m_ptClient.y >= 0 ? static_cast<float>(pGame->m_ptClient.y) : (480 - h) / 2;
    if (bOwnWindow) x = y = 0;
    DIALOGPLACE place{vWin.fX + x * fScale, vWin.fY + y * fScale, w * fScale, h * fScale};
    if (pPlace) *pPlace = place;
    ImGui::SetNextWindowPos(ImVec2(place.fX, place.fY));
    ImGui::SetNextWindowSize(ImVec2(place.fW, place.fH));
    ImGuiWindowFlags nFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                              ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar;
    if (dlg.m_strTitle.empty()) nFlags |= ImGuiWindowFlags_NoTitleBar;
    std::string strTitle = SjisToUtf8(dlg.m_strTitle) + "##dialog";
    if (!ImGui::IsWindowFocused(ImGuiFocusedFlags_AnyWindow)) ImGui::SetNextWindowFocus();
    ImGui::Begin(strTitle.c_str(), nullptr, nFlags);
    // Every text the dialog draws is read back, for the font's glyphs
    // (the window's End ends the reading).
    ImGui::LogToBuffer();
    if (pGame) pGame->m_bDrawing = 1;
    dlg.Draw();
    if (pGame) pGame->m_bDrawing = 0;
    bool bNewGlyphs = NoteFrameTexts();
    ImGui::End();
    NoteDialogText(strTitle.c_str(), strTitle.size());
    bNewGlyphs |= DialogFontIsBehind();
    if (pGame) pGame->m_bFirstFrame = 0;
    return bNewGlyphs;
}
