// Every text of the dialogs and boxes inside its window, in both languages:
// each dialog is drawn with the dialogs' own font and layout (no window is
// needed, only the drawing) and what was drawn is read back: every letter
// lies inside the region it is drawn in, none is cut short, none runs under
// a button that is not its own, and nothing the dialog lays out reaches past
// its window.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frontend/Option.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "dialog/DialogFont.h"
#include "dialog/DialogOverlay.h"
#include "dialog/DrawModeDlg.h"
#include "dialog/FileDlg.h"
#include "shell/GameMain.h"
#include "dialog/Hook.h"
#include "shell/MainWindow.h"
#include "dialog/MessageDlg.h"
#include "dialog/NameDlg.h"
#include "project/PlayerFiles.h"
#include "project/SystemIni.h"
#include "support/TempDir.h"
#include "ScriptedDialogHost.h"

namespace {

struct BOXF {
    float x0, y0, x1, y1;
    bool Overlaps(const BOXF& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
    bool Inside(const BOXF& b, float e = 0.5f) const {
        return x0 >= b.x0 - e && y0 >= b.y0 - e && x1 <= b.x1 + e && y1 <= b.y1 + e;
    }
};

// One letter as drawn: its place, its region (the clip rectangle) and its
// place in the drawing order of its window's list.
struct LETTER {
    BOXF rc, rcClip;
    const ImFontGlyph* pGlyph = nullptr;   // null: a letter cut short
    const ImDrawList* pList = nullptr;
    size_t nOrder = 0;
};
struct BUTTON {
    BOXF rc;
    const ImDrawList* pList = nullptr;
    size_t nOrder = 0;
};

std::string CharText(unsigned c) {
    char sz[8] = {};
    ImTextCharToUtf8(sz, c);
    return sz;
}

// A dialog drawn by itself in a context of its own with the dialogs' look,
// frame after frame until the font holds its characters; the problems of
// its layout, one line each (empty when there are none). fnInit acts on the
// dialog once it is initialised; pDrawn receives its letters as drawn, in
// drawing order.
std::vector<std::string> LayoutProblems(cDialog& dlg, const std::function<void(cDialog&)>& fnInit = nullptr,
                                        std::string* pDrawn = nullptr) {
    ImGuiContext* pPrev = ImGui::GetCurrentContext();
    ImGuiContext* ctx = ImGui::CreateContext(GetDialogFontAtlas());
    ImGui::SetCurrentContext(ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(640, 480);
    io.DeltaTime = 1.0f / 60;
    SetDialogStyle();
    dlg.WndProc(cScriptedDialogHost::Handle(), WM_INITDIALOG, 0, 0);
    if (fnInit) fnInit(dlg);
    for (int nTry = 0; nTry < 4; nTry++) {
        ImGui::NewFrame();
        const bool bNew = DrawDialogWindow(dlg, CLIENTVIEW{}, false, nullptr);
        ImGui::Render();
        if (!bNew) break;
        RebuildDialogFont();
    }

    std::vector<std::string> vProblems;
    const ImFontAtlas* pAtlas = io.Fonts;
    const ImVec2 uvWhite = pAtlas->TexUvWhitePixel;
    const ImFont* pFont = pAtlas->Fonts[0];
    const ImGuiStyle& st = ImGui::GetStyle();
    std::vector<ImU32> vButtonCols, vTextCols;
    for (int n : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
        vButtonCols.push_back(ImGui::ColorConvertFloat4ToU32(st.Colors[n]));
    for (int n : {ImGuiCol_Text, ImGuiCol_TextDisabled}) vTextCols.push_back(ImGui::ColorConvertFloat4ToU32(st.Colors[n]));
    std::vector<LETTER> vLetters;
    std::vector<BUTTON> vButtons;
    const ImDrawData* pData = ImGui::GetDrawData();
    for (int l = 0; l < pData->CmdListsCount; l++) {
        const ImDrawList* pList = pData->CmdLists[l];
        for (const ImDrawCmd& cmd : pList->CmdBuffer) {
            const BOXF rcClip{cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w};
            for (unsigned i = 0; i + 3 <= cmd.ElemCount; i += 3) {
                const size_t nIdx = cmd.IdxOffset + i;
                BOXF rc{1e9f, 1e9f, -1e9f, -1e9f}, uv{1e9f, 1e9f, -1e9f, -1e9f};
                bool bTextured = false;
                ImU32 col = 0;
                for (unsigned k = 0; k < 3; k++) {
                    const ImDrawVert& v = pList->VtxBuffer[static_cast<int>(cmd.VtxOffset + pList->IdxBuffer[static_cast<int>(nIdx + k)])];
                    rc = {std::min(rc.x0, v.pos.x), std::min(rc.y0, v.pos.y), std::max(rc.x1, v.pos.x), std::max(rc.y1, v.pos.y)};
                    uv = {std::min(uv.x0, v.uv.x), std::min(uv.y0, v.uv.y), std::max(uv.x1, v.uv.x), std::max(uv.y1, v.uv.y)};
                    bTextured |= v.uv.x != uvWhite.x || v.uv.y != uvWhite.y;
                    col = v.col;
                }
                // Letters: textured in a text colour. Smooth lines (a
                // frame, the caret) are textured too, from a row of the
                // texture: no height in it.
                if (bTextured && uv.y1 > uv.y0 &&
                    std::find(vTextCols.begin(), vTextCols.end(), col) != vTextCols.end()) {
                    LETTER g{rc, rcClip, nullptr, pList, nIdx};
                    for (const ImFontGlyph& gl : pFont->Glyphs)
                        if (gl.U0 == uv.x0 && gl.V0 == uv.y0 && gl.U1 == uv.x1 && gl.V1 == uv.y1) g.pGlyph = &gl;
                    vLetters.push_back(g);
                } else if (std::find(vButtonCols.begin(), vButtonCols.end(), col) != vButtonCols.end()) {
                    vButtons.push_back(BUTTON{rc, pList, nIdx});
                }
            }
        }
    }
    auto name = [](const LETTER& g) {
        return g.pGlyph ? "'" + CharText(g.pGlyph->Codepoint) + "'" : std::string("a letter");
    };
    const LETTER* pLast = nullptr;
    for (const LETTER& g : vLetters) {
        // A letter is two triangles of one place.
        const bool bSecondHalf = pLast && pLast->pGlyph == g.pGlyph && pLast->rc.x0 == g.rc.x0 && pLast->rc.y0 == g.rc.y0;
        if (pDrawn && g.pGlyph && !bSecondHalf) *pDrawn += CharText(g.pGlyph->Codepoint);
        pLast = &g;
        if (!g.pGlyph) vProblems.push_back("a letter cut short at x " + std::to_string(g.rc.x0));
        if (!g.rc.Inside(g.rcClip))
            vProblems.push_back(name(g) + " past its region at x " + std::to_string(g.rc.x0) + ", y " +
                                std::to_string(g.rc.y0));
        for (const BUTTON& b : vButtons) {
            if (b.pList != g.pList || !g.rc.Overlaps(b.rc)) continue;
            if (g.rc.Inside(b.rc, 0) && g.nOrder > b.nOrder) continue;   // the button's own label
            vProblems.push_back(name(g) + " under a button at x " + std::to_string(g.rc.x0) + ", y " +
                                std::to_string(g.rc.y0));
        }
    }
    // What the dialog lays out (a text whose letters are left out wholly
    // past the edge included) stays inside its window; a list may scroll.
    for (ImGuiWindow* w : GImGui->Windows) {
        if (!w->Active) continue;
        if (w->DC.CursorMaxPos.x > w->InnerClipRect.Max.x + 0.5f)
            vProblems.push_back(std::string(w->Name) + ": laid out to x " + std::to_string(w->DC.CursorMaxPos.x) +
                                ", past " + std::to_string(w->InnerClipRect.Max.x));
        if (!(w->Flags & ImGuiWindowFlags_ChildWindow) && w->DC.CursorMaxPos.y > w->InnerClipRect.Max.y + 0.5f)
            vProblems.push_back(std::string(w->Name) + ": laid out to y " + std::to_string(w->DC.CursorMaxPos.y) +
                                ", past " + std::to_string(w->InnerClipRect.Max.y));
    }
    dlg.m_Hook.Uninstall();
    dlg.WndProc(dlg.m_hWnd, WM_DESTROY, 0, 0);
    ImGui::DestroyContext(ctx);
    ImGui::SetCurrentContext(pPrev);
    return vProblems;
}

// The problems, each once.
std::string Lines(const std::vector<std::string>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); i++)
        if (std::find(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v[i]) == v.begin() + static_cast<std::ptrdiff_t>(i))
            s += v[i] + "\n";
    return s;
}

class DialogLayout : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        bPrevEnglish = bEnglish;
        bEnglish = GetParam();
        nPrevPlayType = Game_Main.m_nPlayType;
        strPrevName = recOption.m_strName;
        ASSERT_TRUE(dir.WriteFile("data/stg4/stage1.stg4_854", "x"));
        ASSERT_TRUE(dir.WriteFile("user_data/rpl4/m01__2024__03_02__14_05.rpl4_854", "x"));
        ASSERT_TRUE(dir.MakeDir("user_data/rpl4/best"));
    }
    void TearDown() override {
        bEnglish = bPrevEnglish;
        Game_Main.m_nPlayType = nPrevPlayType;
        recOption.m_strName = strPrevName;
        UnhookKeyboard();
    }

    cTempDir dir;
    int bPrevEnglish = 0, nPrevPlayType = 0;
    std::string strPrevName;
};

// The three file dialogs, the name entry and the drawing-mode dialog.
TEST_P(DialogLayout, EveryTextOfTheDialogsFitsItsPlace) {
    for (int nMode : {FILEMODE_LOADSTAGE, FILEMODE_LOADREPLAY, FILEMODE_SAVEREPLAY}) {
        std::string strPath = "m01__2024__03_02__14_05.rpl4_854";
        cFileDlg dlg(104, &Wnd_Main, &strPath, nMode);
        EXPECT_EQ(Lines(LayoutProblems(dlg)), "") << "file dialog of mode " << nMode;
    }
    Game_Main.m_nPlayType = PLAYTYPE_OPTIONS;
    recOption.m_strName = "ABC";
    {
        cNameDlg dlg(102, &Wnd_Main);
        EXPECT_EQ(Lines(LayoutProblems(dlg)), "") << "name entry";
    }
    {
        cDrawModeDlg dlg(103, &Wnd_Main);
        EXPECT_EQ(Lines(LayoutProblems(dlg)), "") << "drawing-mode dialog";
    }
}

// A file dialog in a folder whose path is wider than the dialog (a folder
// name of 60 letters): the folder line keeps the path's end, the folder the
// player is in, in sight after "...", and nothing runs past the dialog's
// edge; in the save and in both load dialogs.
TEST_P(DialogLayout, ALongFolderPathKeepsItsEndInSight) {
    const std::string strLong = "replays_of_the_spring_season_kept_apart_from_the_others_2024";
    ASSERT_EQ(strLong.size(), 60u);
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4/" + strLong));
    ASSERT_TRUE(dir.MakeDir("data/stg4/" + strLong));
    for (int nMode : {FILEMODE_LOADSTAGE, FILEMODE_LOADREPLAY, FILEMODE_SAVEREPLAY}) {
        SCOPED_TRACE("file dialog of mode " + std::to_string(nMode));
        std::string strPath = "m01__2024__03_02__14_05.rpl4_854";
        cFileDlg dlg(104, &Wnd_Main, &strPath, nMode);
        const std::string strFolder = (nMode == FILEMODE_LOADSTAGE ? "data\\stg4\\" : "user_data\\rpl4\\") + strLong;
        std::string strDrawn;
        EXPECT_EQ(Lines(LayoutProblems(
                      dlg, [&](cDialog& d) { static_cast<cFileDlg&>(d).OpenFolder(strFolder); }, &strDrawn)),
                  "");
        // The letters as drawn (a space draws none): the line is "..." and
        // an end of the path that holds at least the name's last 20
        // letters and the final separator.
        const std::string strEnd = strLong.substr(strLong.size() - 20) + "\\";
        const size_t nEnd = strDrawn.find(strEnd);
        ASSERT_NE(nEnd, std::string::npos) << strDrawn;
        const size_t nDots = strDrawn.rfind("...", nEnd);
        ASSERT_NE(nDots, std::string::npos) << strDrawn;
        const std::string strShownEnd = strDrawn.substr(nDots + 3, nEnd + strEnd.size() - nDots - 3);
        const std::string strWhole = strFolder + "\\";
        ASSERT_LE(strShownEnd.size(), strWhole.size()) << strDrawn;
        EXPECT_EQ(strWhole.substr(strWhole.size() - strShownEnd.size()), strShownEnd) << strDrawn;
        EXPECT_EQ(strDrawn.find(strFolder), std::string::npos) << "the whole path drawn: " << strDrawn;
    }
}

// Every file dialog, the open ones as the save, draws its name field
// under its label, with what the player typed in it.
TEST_P(DialogLayout, EveryFileDialogDrawsItsNameField) {
    // The letters as drawn (a space draws none).
    const std::string strLabel = bEnglish ? "Filename:" : "ファイル名:";
    for (int nMode : {FILEMODE_LOADSTAGE, FILEMODE_LOADREPLAY, FILEMODE_SAVEREPLAY}) {
        SCOPED_TRACE("file dialog of mode " + std::to_string(nMode));
        std::string strPath = "m01__2024__03_02__14_05.rpl4_854";
        cFileDlg dlg(104, &Wnd_Main, &strPath, nMode);
        std::string strDrawn;
        EXPECT_EQ(Lines(LayoutProblems(
                      dlg, [](cDialog& d) { script::Paste(static_cast<cFileDlg&>(d).m_vecEdit.At(0), "zq7"); },
                      &strDrawn)),
                  "");
        EXPECT_NE(strDrawn.find(SjisToUtf8(strLabel) + "zq7"), std::string::npos) << strDrawn;
    }
}

// The boxes the dialogs and the game show: the save dialog's refusals and
// its overwrite question, the quit question, texts that wrap.
TEST_P(DialogLayout, EveryTextOfTheBoxesFitsItsPlace) {
    const char* pszTitle = bEnglish ? "save replay file" : "リプレイファイルの保存";
    struct BOX {
        std::string strText, strCaption;
        unsigned nType;
    };
    std::vector<BOX> vBoxes;
    for (int nReason = FILENAME_BADCHAR; nReason < FILENAME_REASONS; nReason++)
        vBoxes.push_back({FileNameRefusal(nReason, bEnglish, "a:b"), pszTitle, MB_OK | MB_ICONWARNING});
    vBoxes.push_back({bEnglish ? "m01__2024__03_02__14_05.rpl4_854 already exists.\nDo you want to replace it?"
                               : "m01__2024__03_02__14_05.rpl4_854 は既に存在します。\n上書きしますか？",
                      pszTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2});
    vBoxes.push_back({bEnglish ? "Would you like to quit?\n" : "終了しますか？\n",
                      bEnglish ? "End confirmation" : "終了確認", MB_YESNO});
    vBoxes.push_back({"x", "c", MB_OKCANCEL});
    // Texts that wrap: a long Japanese line, and a save failure naming a
    // long path (a piece with no place to break).
    vBoxes.push_back({"画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！",
                      "エラー", MB_OK});
    vBoxes.push_back({SaveFailureText("user_data\\rpl4\\" + std::string(180, 'n') + ".rpl4_854"), pszTitle, MB_OK});
    for (const BOX& b : vBoxes) {
        cMessageDlg dlg(b.strText.c_str(), b.strCaption.c_str(), b.nType);
        EXPECT_EQ(Lines(LayoutProblems(dlg)), "") << SjisToUtf8(b.strText);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DialogLayout, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param ? "English" : "Japanese"; });

}  // namespace
