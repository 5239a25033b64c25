// The name dialog in a real window: drawn over the presented frame at its
// place, typed into and confirmed with keys arriving as SDL events. Runs when
// an X display is there (the test script starts a virtual one).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frontend/Option.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "dialog/BootData.h"
#include "dialog/DrawModeDlg.h"
#include "dialog/FileDlg.h"
#include "dialog/DialogFont.h"
#include "dialog/DialogOverlay.h"
#include "dialog/Hook.h"
#include "shell/MainWindow.h"
#include "platform/CloseRequest.h"
#include "platform/TextCodec.h"
#include "shell/GameMain.h"
#include "dialog/MessageDlg.h"
#include "dialog/NameDlg.h"
#include "shell/ShellState.h"
#include "project/SystemIni.h"
#include "support/DialogInput.h"
#include "support/FakeMessageBox.h"
#include "support/TempDir.h"

namespace {

const int TEST_WINDOW_X = 600;

uint32_t PixelAt(SDL_Renderer* ren, int x, int y) {
    uint32_t px = 0;
    SDL_Rect rc{x, y, 1, 1};
    SDL_RenderReadPixels(ren, &rc, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    return px & 0xFFFFFF;
}

// SDL's video on the X display the tests run under; false (with the
// reason) when there is none, and the dummy driver is put back.
bool OpenXVideo(std::string* pWhy) {
    const char* pszDisplay = std::getenv("DISPLAY");
    if (!pszDisplay || !*pszDisplay) {
        *pWhy = "no X display";
        return false;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        *pWhy = SDL_GetError();
        return false;
    }
    return true;
}

// The name dialog over a game frame of one colour (0x204080) in a test
// window of its own, in the options' play type with the name "aaa"; what
// it changed is put back when the object goes.
class cNameDialogWindow {
public:
    cNameDialogWindow() {
        // Away from the middle of the screen, where the pointer of the
        // virtual display rests: a window mapped under it would take the
        // input focus from the windows of other tests.
        m_pWin = SDL_CreateWindow("mossgrove dialog test", TEST_WINDOW_X, 0, 640, 480, SDL_WINDOW_HIDDEN);
        if (!m_pWin || !PresenterAttachWindow(m_pWin)) return;
        m_bOk = true;
        std::vector<uint32_t> frame(640 * 480, 0x204080u);
        PresenterSubmit(frame.data(), 640, 480, 640 * 4, PRESENT_XRGB8888, nullptr);
        Game_Main.m_nPlayType = PLAYTYPE_OPTIONS;
        recOption.m_strName = "aaa";
        m_nWin = SDL_GetWindowID(m_pWin);
    }
    ~cNameDialogWindow() {
        Game_Main.m_nPlayType = m_nPrevPlayType;
        recOption.m_strName = m_strPrevName;
        bEnglish = m_bPrevEnglish;
        PresenterAttachWindow(nullptr);
        if (m_pWin) SDL_DestroyWindow(m_pWin);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    cNameDialogWindow(const cNameDialogWindow&) = delete;
    cNameDialogWindow& operator=(const cNameDialogWindow&) = delete;

    bool Ok() const { return m_bOk; }
    Uint32 Id() const { return m_nWin; }
    // Shows the dialog, the hook called at each of its frames; its result.
    int Show(DIALOGFRAMEHOOK fnHook) {
        SetDialogOverlayFrameHook(std::move(fnHook));
        SetDialogHost(&GetDialogOverlayHost());
        const int r = ShowNameDialog();
        SetDialogHost(nullptr);
        SetDialogOverlayFrameHook(nullptr);
        return r;
    }

private:
    SDL_Window* m_pWin = nullptr;
    Uint32 m_nWin = 0;
    bool m_bOk = false;
    const int m_nPrevPlayType = Game_Main.m_nPlayType;
    const std::string m_strPrevName = recOption.m_strName;
    const int m_bPrevEnglish = bEnglish;
};

TEST(DialogWindow, NameDialogOverTheGameFrame) {
    std::string strWhy;
    if (!OpenXVideo(&strWhy)) GTEST_SKIP() << strWhy;
    cFakeMessageBox boxes;
    cNameDialogWindow w;
    ASSERT_TRUE(w.Ok());
    bEnglish = 0;
    const Uint32 nWin = w.Id();
    uint32_t nOutside = 0, nInside = 0x204080u;
    int nLastFrame = 0;
    DIALOGPLACE placeText{-1, -1, -1, -1};
    const int r = w.Show([&](cDialog& dlg, int nFrame, SDL_Renderer* ren) {
        nLastFrame = nFrame;
        switch (nFrame) {
        case 2:
            nOutside = PixelAt(ren, 20, 20);
            nInside = PixelAt(ren, 340, 300);
            placeText = GetDialogTextInputPlace();
            break;
        case 3: PushText(nWin, "x"); break;   // replaces the selected "aaa"
        case 4: PushText(nWin, "y"); break;
        case 5: PushText(nWin, "z"); break;
        case 6: PushText(nWin, "w"); break;   // a fourth character: refused
        case 8: PushKey(nWin, SDL_SCANCODE_RETURN, SDLK_RETURN); break;
        case 300: dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0); break;   // never hang
        default: break;
        }
    });

    EXPECT_EQ(r, 1);
    EXPECT_LT(nLastFrame, 300);
    EXPECT_EQ(recOption.m_strName, "xyz");
    EXPECT_EQ(nOutside, 0x204080u);   // the game's frame around the dialog
    EXPECT_NE(nInside, 0x204080u);    // the dialog at client (240, 220)
    // The input method's candidates go below the dialog of 240 x 110 at
    // (240, 220), out of the way of its name field: from y 330, as wide.
    EXPECT_EQ(placeText.fX, 240.0f);
    EXPECT_EQ(placeText.fY, 330.0f);
    EXPECT_EQ(placeText.fW, 240.0f);
    EXPECT_EQ(placeText.fH, 20.0f);
    EXPECT_EQ(boxes.Count(), 0u);
}

// A key pressed and let go between two of the dialog's frames (a quick
// tap) still acts: Backspace and Left tapped so in the name field edit the
// name as held ones do. "xyz" typed, Backspace: "xy"; Left, then "q"
// typed: "xqy".
TEST(DialogWindow, AKeyTappedBetweenTwoFramesActs) {
    std::string strWhy;
    if (!OpenXVideo(&strWhy)) GTEST_SKIP() << strWhy;
    cFakeMessageBox boxes;
    cNameDialogWindow w;
    ASSERT_TRUE(w.Ok());
    const Uint32 nWin = w.Id();
    const int r = w.Show([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
        switch (nFrame) {
        case 3: PushText(nWin, "x"); break;   // replaces the selected "aaa"
        case 4: PushText(nWin, "y"); break;
        case 5: PushText(nWin, "z"); break;
        case 7: PushKey(nWin, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE); break;
        case 10: PushKey(nWin, SDL_SCANCODE_LEFT, SDLK_LEFT); break;
        case 13: PushText(nWin, "q"); break;
        case 16: PushKey(nWin, SDL_SCANCODE_RETURN, SDLK_RETURN); break;
        case 300: dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0); break;   // never hang
        default: break;
        }
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(recOption.m_strName, "xqy");
    EXPECT_EQ(boxes.Count(), 0u);
}

// A box drawn over a white game picture and over a black one looks the
// same inside: nothing of the picture shows through the dialog.
TEST(DialogWindow, TheGamePictureDoesNotShowThroughADialog) {
    std::string strWhy;
    if (!OpenXVideo(&strWhy)) GTEST_SKIP() << strWhy;
    SDL_Window* win = SDL_CreateWindow("mossgrove dialog test", TEST_WINDOW_X, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(PresenterAttachWindow(win));
    // The box of one short line is 240 x 110, centred: (200, 185) to (440,
    // 295); its text starts 24 to the right of its edge, its button row
    // 40 above its bottom. Points of its body, its caption and its list-free
    // margin.
    const int aPoint[][2] = {{205, 290}, {430, 240}, {300, 192}};
    std::vector<uint32_t> vSeen[2];
    const uint32_t aFrame[2] = {0xFFFFFFu, 0x000000u};
    for (int i = 0; i < 2; i++) {
        std::vector<uint32_t> frame(640 * 480, aFrame[i]);
        PresenterSubmit(frame.data(), 640, 480, 640 * 4, PRESENT_XRGB8888, nullptr);
        SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer* ren) {
            if (nFrame < 2) return;
            for (const auto& p : aPoint) vSeen[i].push_back(PixelAt(ren, p[0], p[1]));
            static_cast<cGameDialog&>(dlg).PressButton(IDOK);
        });
        SetDialogHost(&GetDialogOverlayHost());
        cMessageDlg dlg("x", "c", MB_OK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        SetDialogHost(nullptr);
        SetDialogOverlayFrameHook(nullptr);
    }
    ASSERT_EQ(vSeen[0].size(), 3u);
    EXPECT_EQ(vSeen[0], vSeen[1]);
    for (uint32_t c : vSeen[0]) EXPECT_NE(c, 0xFFFFFFu);
    PresenterAttachWindow(nullptr);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST(DialogWindow, DrawingModeDialogBeforeTheDisplay) {
    std::string strWhy;
    if (!OpenXVideo(&strWhy)) GTEST_SKIP() << strWhy;
    cFakeMessageBox boxes;
    cTempDir dir;
    ASSERT_TRUE(dir.MakeDir("user_data"));
    // Before the display is set up: a bare window, no frame presented yet.
    SDL_Window* win = SDL_CreateWindow("mossgrove", TEST_WINDOW_X, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(win, nullptr);
    hWndMain = win;
    cBootData prev;
    prev = Boot_Data;
    Boot_Data.m_nDrawMode = 1;
    Boot_Data.m_bNoAsk = 0;
    const Uint32 nWin = SDL_GetWindowID(win);
    bool bShown = false;
    SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
        bShown = (SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN) != 0;
        if (nFrame == 3) static_cast<cDrawModeDlg&>(dlg).FindCheck(IDC_DRAWMODE_NOASK)->m_nCheck = 1;
        if (nFrame == 4) PushKey(nWin, SDL_SCANCODE_RETURN, SDLK_RETURN);   // the default button, Start
        if (nFrame == 300) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
    });
    SetDialogHost(&GetDialogOverlayHost());
    int r = ShowDrawModeDialog();
    SetDialogHost(nullptr);
    SetDialogOverlayFrameHook(nullptr);
    EXPECT_TRUE(bShown);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Boot_Data.m_bNoAsk, 1);
    EXPECT_EQ(Boot_Data.m_nDrawMode, 1);
    EXPECT_TRUE(FsExists("user_data\\Boot.dat"));
    Boot_Data = prev;
    hWndMain = nullptr;
    PresenterAttachWindow(nullptr);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST(DialogWindow, WithoutADisplayDialogsTakeTheirDefault) {
    if (!IsHeadlessDisplay()) GTEST_SKIP() << "a display is there";
    cTempDir dir;
    ASSERT_TRUE(dir.MakeDir("user_data"));
    ASSERT_TRUE(dir.WriteFile("data/stg4/a.stg4_854", "x"));
    SetDialogHost(&GetDialogOverlayHost());
    // The drawing-mode dialog starts with the stored choice.
    cBootData prev;
    prev = Boot_Data;
    Boot_Data.m_nDrawMode = 0;
    EXPECT_EQ(ShowDrawModeDialog(), 1);
    cBootData saved;
    EXPECT_TRUE(saved.Load("user_data\\Boot.dat"));
    EXPECT_EQ(saved.m_nDrawMode, 0);
    Boot_Data = prev;
    // A file dialog is cancelled.
    std::string strPath;
    EXPECT_EQ(ShowFileDialog(FILEMODE_LOADSTAGE, strPath), 0);
    EXPECT_EQ(strPath, "");
    SetDialogHost(nullptr);
}

}  // namespace

namespace {

// A window of the tests' X display standing in for the game window, with
// the real dialog host; everything is put back afterwards.
class cBoxWindow {
public:
    bool Open(std::string* pWhy) {
        if (!OpenXVideo(pWhy)) return false;
        m_win = SDL_CreateWindow("mossgrove box test", TEST_WINDOW_X, 0, 640, 480, SDL_WINDOW_HIDDEN);
        if (!m_win || !PresenterAttachWindow(m_win)) {
            *pWhy = SDL_GetError();
            return false;
        }
        hWndMain = m_win;
        SetDialogHost(&GetDialogOverlayHost());
        return true;
    }
    ~cBoxWindow() {
        SetDialogHost(nullptr);
        SetDialogOverlayFrameHook(nullptr);
        hWndMain = nullptr;
        PresenterAttachWindow(nullptr);
        if (m_win) SDL_DestroyWindow(m_win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    Uint32 Id() const { return SDL_GetWindowID(m_win); }

    SDL_Window* m_win = nullptr;
};

// The key that brought a box up (Escape in the game window for the quit
// question, Enter on a menu for a box) is still held when the box appears:
// its auto-repeat answers nothing. Only a new press does. (Before any dialog
// has run: the Escape that asks to close comes only then.)
TEST(DialogWindow, AKeyHeldWhenABoxComesUpNeverAnswersIt) {
    std::string strWhy;
    cBoxWindow bw;
    if (!bw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    UnhookKeyboard();
    struct CASE {
        const char* pszWay;
        SDL_Scancode sc;
        SDL_Keycode sym;
        int nAnswer;
    };
    const CASE aCase[] = {
        {"Escape held past the repeat delay", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, IDNO},
        {"Enter held past the repeat delay", SDL_SCANCODE_RETURN, SDLK_RETURN, IDYES},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWay);
        bool bEndedByRepeat = false;
        int nLastFrame = 0;
        SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
            nLastFrame = nFrame;
            if (nFrame >= 1 && nFrame <= 5) PushKeyEvent(bw.Id(), SDL_KEYDOWN, c.sc, c.sym, true);
            if (nFrame == 7) {
                bEndedByRepeat = dlg.IsEnded();
                PushKeyEvent(bw.Id(), SDL_KEYUP, c.sc, c.sym, false);
            }
            if (nFrame == 9) {
                // Pressed anew while the box is up: this answers it.
                PushKeyEvent(bw.Id(), SDL_KEYDOWN, c.sc, c.sym, false);
                PushKeyEvent(bw.Id(), SDL_KEYUP, c.sc, c.sym, false);
            }
            if (nFrame == 300) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
        });
        const int r = ShowWindowBox("終了しますか？\n", "終了確認", MB_YESNO);
        EXPECT_EQ(r, c.nAnswer);
        EXPECT_FALSE(bEndedByRepeat);
        EXPECT_GE(nLastFrame, 9) << "answered by the held key";
        EXPECT_LT(nLastFrame, 300) << "the new press answered nothing";
    }
}

// A key pressed while a dialog is up repeats as usual: the up arrow pressed
// on Start and held a little moves the focus twice, to the radios, where
// the right arrow chooses DirectDraw.
TEST(DialogWindow, AKeyPressedInADialogKeepsItsRepeat) {
    std::string strWhy;
    cBoxWindow bw;
    if (!bw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    cTempDir dir;
    ASSERT_TRUE(dir.MakeDir("user_data"));
    cBootData prev;
    prev = Boot_Data;
    Boot_Data.m_nDrawMode = 1;
    Boot_Data.m_bNoAsk = 0;
    SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
        if (nFrame == 1) PushKeyEvent(bw.Id(), SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP, false);
        if (nFrame == 2) PushKeyEvent(bw.Id(), SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP, true);
        if (nFrame == 3) PushKeyEvent(bw.Id(), SDL_KEYUP, SDL_SCANCODE_UP, SDLK_UP, false);
        if (nFrame == 4) PushKey(bw.Id(), SDL_SCANCODE_RIGHT, SDLK_RIGHT);
        if (nFrame == 5) PushKey(bw.Id(), SDL_SCANCODE_RETURN, SDLK_RETURN);
        if (nFrame == 300) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(ShowDrawModeDialog(), 1);
    EXPECT_EQ(Boot_Data.m_nDrawMode, 0);
    Boot_Data = prev;
    UnhookKeyboard();
}

// Every character of the system's texts is drawn from the dialog font in
// the first frame that shows the box: none is replaced by a stand-in.
TEST(DialogWindow, EveryCharacterOfABoxIsDrawnFromTheFirstFrame) {
    std::string strWhy;
    cBoxWindow bw;
    if (!bw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    struct CASE {
        const char* pszText;
        const char* pszCaption;
        unsigned nType;
    };
    const CASE aCase[] = {
        {"data\\System.dat の読み込みに失敗…", "エラー", MB_OK},
        {"「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。", "エラー", MB_OK},
        {"コントロールID 【1005】 が見つかりません！", "エラー", MB_OK},
        {"画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！", "エラー",
         MB_OK},
        {"既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?",
         "二重起動", MB_YESNO | MB_DEFBUTTON2},
        {"※ステージ 〜 ×２　：◆", "終了確認", MB_YESNO},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(SjisToUtf8(c.pszText));
        std::string strMissing;
        int nFirst = -1;
        SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
            if (nFirst < 0) {
                nFirst = nFrame;
                const auto& box = static_cast<cMessageDlg&>(dlg);
                std::string strAll = SjisToUtf8(c.pszText) + SjisToUtf8(c.pszCaption);
                for (const std::string& s : box.m_aLabel) strAll += SjisToUtf8(s);
                for (size_t i = 0; i < strAll.size();) {
                    unsigned int ch = 0;
                    const int n = ImTextCharFromUtf8(&ch, strAll.c_str() + i, strAll.c_str() + strAll.size());
                    if (n <= 0) break;
                    if (ch >= 0x20 && !DialogFontHasGlyph(ch)) strMissing += strAll.substr(i, n);
                    i += n;
                }
            }
            static_cast<cGameDialog&>(dlg).PressButton(IDOK);
            static_cast<cGameDialog&>(dlg).PressButton(IDYES);
        });
        ShowWindowBox(c.pszText, c.pszCaption, c.nType);
        EXPECT_EQ(nFirst, 0);
        EXPECT_EQ(strMissing, "");
    }
}

// A box closed without a button (its window's close) answers with its
// cancelling button: closing the quit question never quits.
TEST(DialogWindow, ABoxClosedWithoutAButtonAnswersItsCancellingButton) {
    std::string strWhy;
    cBoxWindow bw;
    if (!bw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    const struct {
        unsigned nType;
        int nAnswer;
    } aCase[] = {
        {MB_YESNO, IDNO},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL, IDCANCEL},
        {MB_OK, IDOK},
    };
    for (const auto& c : aCase) {
        SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
            if (nFrame == 2) PushWindowClose(bw.Id());
            if (nFrame == 300) static_cast<cGameDialog&>(dlg).PressButton(IDOK);
        });
        EXPECT_EQ(ShowWindowBox("終了しますか？\n", "終了確認", c.nType), c.nAnswer) << c.nType;
    }
}

// Without a game window (the question to a second copy comes before it) a
// box has a small window of its own, named as the game window is, that it
// fills; closing that window cancels.
TEST(DialogWindow, WithoutAGameWindowABoxHasAWindowOfItsOwn) {
    std::string strWhy;
    cBoxWindow bw;
    if (!bw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    hWndMain = nullptr;
    PresenterAttachWindow(nullptr);
    struct CASE {
        const char* pszGameTitle;   // UTF-8; empty: not read yet
        const char* pszWindowTitle;
    };
    const CASE aCase[] = {{"", "mossgrove"}, {"Forest", "Forest"}};
    for (const CASE& c : aCase) {
        SetGameWindowTitle(c.pszGameTitle);
        std::string strTitle;
        int w = 0, h = 0, bw2 = 0, bh = 0;
        SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer* ren) {
            SDL_Window* win = SDL_RenderGetWindow(ren);
            if (nFrame == 1) {
                strTitle = SDL_GetWindowTitle(win);
                SDL_GetWindowSize(win, &w, &h);
                bw2 = static_cast<cGameDialog&>(dlg).m_nWidth;
                bh = static_cast<cGameDialog&>(dlg).m_nHeight;
                PushWindowClose(SDL_GetWindowID(win));
            }
            if (nFrame == 300) static_cast<cGameDialog&>(dlg).PressButton(IDYES);
        });
        EXPECT_EQ(ShowWindowBox("既に起動しています。", "二重起動", MB_YESNO), IDNO);
        EXPECT_EQ(strTitle, c.pszWindowTitle);
        EXPECT_EQ(w, bw2);
        EXPECT_EQ(h, bh);
    }
    SetGameWindowTitle("");
}

// The game window is named by the program until the game's title is known.
TEST(DialogWindow, TheGameWindowBearsTheProgramsNameThenTheGamesTitle) {
    std::string strWhy;
    if (!OpenXVideo(&strWhy)) GTEST_SKIP() << strWhy;
    SetGameWindowTitle("");
    ASSERT_TRUE(Wnd_Main.Create());
    EXPECT_STREQ(SDL_GetWindowTitle(Wnd_Main.m_hWnd), "mossgrove");
    SetGameWindowTitle("Forest");
    EXPECT_STREQ(SDL_GetWindowTitle(Wnd_Main.m_hWnd), "Forest");
    SetGameWindowTitle("");
    Wnd_Main.Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// Escape in the game window closes it as its close box does, until the
// first dialog has run; a box does not count as one. The close box closes
// always.
TEST(DialogWindow, EscapeInTheGameWindowClosesItOnlyUntilTheFirstDialog) {
    std::string strWhy;
    cBoxWindow bw;
    if (!bw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    UnhookKeyboard();
    auto EscapeCloses = [] {
        ResetCloseRequests();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        e.key.keysym.sym = SDLK_ESCAPE;
        Wnd_Main.HandleEvent(e);
        eCloseKind eKind;
        return TakeCloseRequest(&eKind);
    };
    EXPECT_TRUE(EscapeCloses());
    SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
        if (nFrame == 1) static_cast<cGameDialog&>(dlg).PressButton(IDOK);
    });
    EXPECT_EQ(ShowWindowBox("x", "c", MB_OK), IDOK);
    EXPECT_TRUE(EscapeCloses()) << "a box counted as a dialog";
    SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
        if (nFrame == 1) static_cast<cGameDialog&>(dlg).PressButton(IDC_DRAWMODE_CANCEL);
    });
    EXPECT_EQ(ShowDrawModeDialog(), 0);
    EXPECT_FALSE(EscapeCloses());
    // The close box still closes.
    ResetCloseRequests();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    Wnd_Main.HandleEvent(e);
    eCloseKind eKind;
    EXPECT_TRUE(TakeCloseRequest(&eKind));
    UnhookKeyboard();
    ResetCloseRequests();
}

// The drawing-mode dialog on the keyboard: the arrows move the focus, which
// is drawn, and choose the radio; Space ticks; Enter presses the focused
// button.
TEST(DialogWindow, TheDrawingModeDialogIsUsedWithTheKeyboard) {
    std::string strWhy;
    cBoxWindow bw;
    if (!bw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    cTempDir dir;
    ASSERT_TRUE(dir.MakeDir("user_data"));
    cBootData prev;
    prev = Boot_Data;
    struct CASE {
        const char* pszWay;
        std::vector<SDL_Scancode> vKeys;
        int nResult, nMode, bNoAsk;
    };
    const CASE aCase[] = {
        {"up to the radios, right to DirectDraw, down to the check box, Space, Enter",
         {SDL_SCANCODE_UP, SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, SDL_SCANCODE_SPACE,
          SDL_SCANCODE_RETURN},
         1, 0, 1},
        {"right on the start button chooses nothing", {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN}, 1, 1, 0},
        {"down to Cancel, Enter", {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN}, 0, 1, 0},
        {"down to Cancel, Space", {SDL_SCANCODE_DOWN, SDL_SCANCODE_SPACE}, 0, 1, 0},
        {"left back to Direct3D", {SDL_SCANCODE_UP, SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT,
                                   SDL_SCANCODE_RETURN}, 1, 1, 0},
    };
    // The focus frame's colour, and the top edge of the Start button's
    // frame: the dialog (480 x 290) is centred, the button at (160, 182) in
    // it, the frame 3 pixels outside.
    const uint32_t FOCUS = 0x4296FA;
    auto CountFocusAboveStart = [&](SDL_Renderer* ren) {
        int n = 0;
        for (int x = 236; x < 364; x++)
            for (int y = 272; y < 276; y++) n += PixelAt(ren, x, y) == FOCUS;
        return n;
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWay);
        Boot_Data.m_nDrawMode = 1;
        Boot_Data.m_bNoAsk = 0;
        int nFocusAtStart = -1, nFocusElsewhere = -1;
        SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer* ren) {
            if (nFrame == 1) nFocusAtStart = CountFocusAboveStart(ren);
            // A key a frame: each is drawn before the next comes.
            const size_t nKey = static_cast<size_t>(nFrame - 2);
            if (nFrame >= 2 && nKey < c.vKeys.size())
                PushKey(bw.Id(), c.vKeys[nKey], SDL_GetKeyFromScancode(c.vKeys[nKey]));
            const bool bLeaves = c.vKeys[0] == SDL_SCANCODE_UP || c.vKeys[0] == SDL_SCANCODE_DOWN;
            if (nFrame == 4 && bLeaves) nFocusElsewhere = CountFocusAboveStart(ren);
            if (nFrame == 300) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(ShowDrawModeDialog(), c.nResult);
        EXPECT_EQ(Boot_Data.m_nDrawMode, c.nMode);
        EXPECT_EQ(Boot_Data.m_bNoAsk, c.bNoAsk);
        EXPECT_GT(nFocusAtStart, 100) << "the focus on Start is not drawn";
        if (nFocusElsewhere >= 0) {
            EXPECT_LT(nFocusElsewhere, 10) << "the focus stayed drawn on Start";
        }
    }
    Boot_Data = prev;
    UnhookKeyboard();
}

}  // namespace
