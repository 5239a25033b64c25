#include "dialog/FileDlg.h"

#include <algorithm>
#include <cctype>

#include "foundation/Record.h"
#include "foundation/Text.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/KeyState.h"
#include "dialog/DialogShell.h"
#include "project/SystemIni.h"

cFileDlg* lpFileDlg = nullptr;

namespace {

enum : int { VK_PRIOR_KEY = 0x21, VK_NEXT_KEY = 0x22, VK_END_KEY = 0x23, VK_HOME_KEY = 0x24 };
constexpr int LIST_PAGE = 8;

size_t CharLen(const std::string& s, size_t i) {
    return IsSJISLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

bool SameChar(const std::string& a, size_t i, size_t na, const std::string& b, size_t j, size_t nb) {
    if (na != nb) return false;
    if (na == 1)
        return std::tolower(static_cast<unsigned char>(a[i])) == std::tolower(static_cast<unsigned char>(b[j]));
    return a.compare(i, na, b, j, nb) == 0;
}

bool MatchFrom(const std::string& p, size_t i, const std::string& s, size_t j) {
    while (i < p.size()) {
        if (p[i] == '*') {
            while (i < p.size() && p[i] == '*') i++;
            if (i == p.size()) return true;
            for (size_t k = j; k <= s.size(); k += k < s.size() ? CharLen(s, k) : 1) {
                if (MatchFrom(p, i, s, k)) return true;
                if (k == s.size()) break;
            }
            return false;
        }
        if (j >= s.size()) return false;
        size_t np = CharLen(p, i), ns = CharLen(s, j);
        if (!(p[i] == '?' || SameChar(p, i, np, s, j, ns))) return false;
        i += p[i] == '?' ? 1 : np;
        j += ns;
    }
    return j == s.size();
}

}  // namespace

FILEDLGKIND GetFileDialogKind(int nMode, int bEnglishText) {
    FILEDLGKIND s;
    switch (nMode) {
    case FILEMODE_LOADSTAGE:
        s.strTitle = bEnglishText ? "load stage file" : "ステージファイルの読み込み";
        s.strFolder = "data\\stg4\\";
        s.strFilterLabel = "StageFile ( *.stg4_*;*.rpl4_* )";
        s.strPatterns = "*.stg4_*;*.rpl4_*";
        s.strDefExt = "stg4_*;rpl4_*";
        break;
    case FILEMODE_LOADREPLAY:
        s.strTitle = bEnglishText ? "load replay file" : "リプレイファイルの読み込み";
        s.strFolder = "user_data\\rpl4";
        s.strFilterLabel = "ReplayFile ( *.rpl4_* )";
        s.strPatterns = "*.rpl4_*";
        s.strDefExt = "rpl4_*";
        break;
    default: {
        std::string strExt;
        FormatString(strExt, "rpl4_%s", DATA_VERSION_TEXT);
        s.strTitle = bEnglishText ? "save replay file" : "リプレイファイルの保存";
        s.strFolder = "user_data\\rpl4\\";
        FormatString(s.strFilterLabel, "ReplayFile ( *.%s )", strExt.c_str());
        s.strPatterns = "*." + strExt;
        s.strDefExt = strExt;
        s.bSave = 1;
        break;
    }
    }
    return s;
}

bool MatchWildcard(const std::string& strPattern, const std::string& strName) {
    return MatchFrom(strPattern, 0, strName, 0);
}

bool MatchFileFilter(const std::string& strName, const std::string& strPatterns) {
    size_t nStart = 0;
    while (nStart <= strPatterns.size()) {
        size_t nEnd = strPatterns.find(';', nStart);
        if (nEnd == std::string::npos) nEnd = strPatterns.size();
        std::string p = strPatterns.substr(nStart, nEnd - nStart);
        while (!p.empty() && p.front() == ' ') p.erase(p.begin());
        while (!p.empty() && p.back() == ' ') p.pop_back();
        if (!p.empty() && MatchWildcard(p, strName)) return true;
        nStart = nEnd + 1;
    }
    return false;
}

namespace {

bool IsSeparatorAt(const std::string& s, size_t i) {
    return CharLen(s, i) == 1 && (s[i] == '\\' || s[i] == '/');
}

// The components of a data path (a 0x5C trail byte is no separator).
std::vector<std::string> SplitFolder(const std::string& s, bool* pAbsolute) {
    std::vector<std::string> v;
    *pAbsolute = !s.empty() && IsSeparatorAt(s, 0);
    std::string cur;
    for (size_t i = 0; i < s.size(); i += CharLen(s, i)) {
        if (IsSeparatorAt(s, i)) {
            if (!cur.empty()) v.push_back(cur);
            cur.clear();
        } else {
            cur.append(s, i, CharLen(s, i));
        }
    }
    if (!cur.empty()) v.push_back(cur);
    return v;
}

std::string JoinFolder(const std::vector<std::string>& v, bool bAbsolute) {
    std::string s = bAbsolute ? "\\" : "";
    for (size_t i = 0; i < v.size(); i++) s += (i ? "\\" : "") + v[i];
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compares a and b as FileNameLess does: <0, 0 or >0.
int CompareNames(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t ie = i, je = j;
            while (ie < a.size() && IsDigit(a[ie])) ie++;
            while (je < b.size() && IsDigit(b[je])) je++;
            size_t iz = i, jz = j;   // past the leading zeros
            while (iz + 1 < ie && a[iz] == '0') iz++;
            while (jz + 1 < je && b[jz] == '0') jz++;
            if (ie - iz != je - jz) return ie - iz < je - jz ? -1 : 1;
            int c = a.compare(iz, ie - iz, b, jz, je - jz);
            if (c != 0) return c;
            i = ie;
            j = je;
            continue;
        }
        size_t na = CharLen(a, i), nb = CharLen(b, j);
        if (na == 1 && nb == 1) {
            int ca = std::tolower(static_cast<unsigned char>(a[i]));
            int cb = std::tolower(static_cast<unsigned char>(b[j]));
            if (ca != cb) return ca < cb ? -1 : 1;
        } else {
            int c = a.compare(i, na, b, j, nb);
            if (c != 0) return c;
        }
        i += na;
        j += nb;
    }
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    return 0;
}

}  // namespace

bool FileNameLess(const std::string& a, const std::string& b) {
    int c = CompareNames(a, b);
    return c != 0 ? c < 0 : a < b;
}

std::string JoinDataPath(const std::string& strFolder, const std::string& strName) {
    if (strFolder.empty()) return strName;
    // A final 0x5C that is no trail byte is a separator.
    const size_t nLast = strFolder.size() - 1;
    size_t i = 0;
    while (i < nLast) i += CharLen(strFolder, i);
    if (i == nLast && IsSeparatorAt(strFolder, nLast)) return strFolder + strName;
    return strFolder + "\\" + strName;
}

std::string NormalizeFolder(const std::string& strFolder) {
    bool bAbsolute = false;
    std::vector<std::string> vIn = SplitFolder(strFolder, &bAbsolute), vOut;
    for (const std::string& c : vIn) {
        if (c == ".") continue;
        if (c == ".." && !vOut.empty() && vOut.back() != "..") {
            vOut.pop_back();
            continue;
        }
        if (c == ".." && bAbsolute && vOut.empty()) continue;   // the root's parent is the root
        vOut.push_back(c);
    }
    return JoinFolder(vOut, bAbsolute);
}

std::string ParentFolder(const std::string& strFolder) {
    return NormalizeFolder(JoinDataPath(strFolder, ".."));
}

std::string AddFilterExtension(const std::string& strName, const std::string& strPatterns, const std::string& strExt) {
    // What follows a name's last point is only an extension of the save's
    // kind when the filter takes it: a replay named "v1.2" is saved as a
    // replay, where the replay lists find it.
    return MatchFileFilter(strName, strPatterns) ? strName : strName + "." + strExt;
}

int CheckFileName(const std::string& strName) {
    if (strName.empty()) return FILENAME_EMPTY;
    if (strName == "." || strName == "..") return FILENAME_BADCHAR;
    for (size_t i = 0; i < strName.size(); i += CharLen(strName, i)) {
        if (CharLen(strName, i) == 2) continue;   // a double-byte character (its trail may be 0x5C)
        unsigned char c = static_cast<unsigned char>(strName[i]);
        if (c < 0x20 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
            return FILENAME_BADCHAR;
    }
    return strName.back() == '.' || strName.back() == ' ' ? FILENAME_TRAILING : FILENAME_OK;
}

std::string FileNameRefusal(int nReason, int bEnglishText, const std::string& strName) {
    struct REFUSAL {
        const char* pszJapanese;
        const char* pszEnglish;
    };
    static const REFUSAL aRefusal[FILENAME_REASONS] = {
        {"", ""},
        {"", ""},
        {"%s\nファイル名に次の文字は使えません:\n: * ? \" < > |",
         "%s\nA file name cannot contain any of the following characters:\n: * ? \" < > |"},
        {"%s\nファイル名の最後に . や空白は使えません。", "%s\nA file name cannot end with a period or a space."},
        {"%s\nファイル名が長すぎます。", "%s\nThe file name is too long."},
        {"%s\nフォルダが見つかりません。\nフォルダ名を確かめてください。",
         "%s\nThe folder was not found.\nCheck the folder's name."},
        {"%s\n同じ名前のフォルダがあるため保存できません。\n別の名前を入力してください。",
         "%s\nA folder has this name, so the replay cannot be saved under it.\nType another name."},
        {"%s\nファイルが見つかりません。\nファイル名を確かめてください。",
         "%s\nThe file was not found.\nCheck the file name."},
    };
    if (nReason <= FILENAME_EMPTY || nReason >= FILENAME_REASONS) return std::string();
    std::string strText;
    FormatString(strText, bEnglishText ? aRefusal[nReason].pszEnglish : aRefusal[nReason].pszJapanese,
                 strName.c_str());
    return strText;
}

std::vector<FILEENTRY> ListFolderEntries(const std::string& strFolder, const std::string& strPatterns) {
    std::vector<std::string> vFolders, vFiles;
    for (const std::string& strName : FsListDirectory(strFolder.c_str())) {
        const std::string strPath = JoinDataPath(strFolder, strName);
        if (FsIsDirectory(strPath.c_str())) {
            if (strName.empty() || strName[0] == '.') continue;   // hidden, "." and ".."
            vFolders.push_back(strName);
            continue;
        }
        if (!MatchFileFilter(strName, strPatterns)) continue;
        // What a save cut short left is never a file to offer.
        if (IsRecordTempName(strName)) continue;
        if (!FsIsFile(strPath.c_str())) continue;
        vFiles.push_back(strName);
    }
    std::sort(vFolders.begin(), vFolders.end(), FileNameLess);
    std::sort(vFiles.begin(), vFiles.end(), FileNameLess);
    std::vector<FILEENTRY> v;
    v.push_back(FILEENTRY{"..", 1});
    for (std::string& s : vFolders) v.push_back(FILEENTRY{std::move(s), 1});
    for (std::string& s : vFiles) v.push_back(FILEENTRY{std::move(s), 0});
    return v;
}

std::string CutSjis(const std::string& s, size_t nMax) {
    size_t i = 0;
    while (i < s.size()) {
        size_t n = CharLen(s, i);
        if (i + n > nMax) break;
        i += n;
    }
    return s.substr(0, i);
}

std::vector<std::string> ListMatchingFiles(const std::string& strFolder, const std::string& strPatterns) {
    std::vector<std::string> v;
    for (const FILEENTRY& e : ListFolderEntries(strFolder, strPatterns))
        if (!e.bFolder) v.push_back(e.strName);
    return v;
}

// ---------------------------------------------------------------------------

cFileDlg::cFileDlg(int nResourceId, cWindow* pParent, std::string* pResult, int nMode) {
    Init(nResourceId, pParent);
    lpFileDlg = this;
    Setup(0, 0, 100, 100, 640, 480, 0);
    m_pResult = pResult;
    m_nMode = nMode == FILEMODE_LOADREPLAY || nMode == FILEMODE_SAVEREPLAY ? nMode : FILEMODE_LOADSTAGE;
    m_nWidth = 460;
    m_nHeight = 330;
    m_nDefaultId = IDC_FILE_OK;
    m_nCancelId = IDC_FILE_CANCEL;
    m_nHeadlessId = IDC_FILE_CANCEL;
}

cFileDlg::~cFileDlg() {
    if (lpFileDlg == this) lpFileDlg = nullptr;
}

void cFileDlg::OnInitDialog(uintptr_t wParam, intptr_t lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    m_Kind = GetFileDialogKind(m_nMode, bEnglish);
    m_strTitle = m_Kind.strTitle;
    if (m_Kind.bSave) {
        // The proposed name, bounded to what a path may hold.
        m_strName = CutSjis(m_pResult ? *m_pResult : std::string(), FILEDLG_MAX_PATH);
        if (m_pResult) *m_pResult = m_strName;   // a cancelled save gives it back
    } else {
        m_strName.clear();
        if (m_pResult) m_pResult->clear();
    }
    m_strProposed = m_strName;
    m_vecEdit.clear();
    m_vecEdit.emplace_back();
    EDITDESC d;
    d.nId = IDC_FILE_NAME;
    d.lpText = &m_strName;
    d.nSize = static_cast<int>(FILEDLG_MAX_PATH) + 1;
    d.nMaxPerLine = static_cast<int>(FILEDLG_MAX_PATH);
    d.nMaxLines = 1;
    d.bCountChar = 0;
    m_vecEdit.At(0).Bind(this, d);
    m_vecCtrl.push_back(&m_vecEdit.At(0));
    DataToCtrls();
    m_strFieldFromList = m_strFieldBefore = m_vecEdit.At(0).GetShown();
    // Nothing is chosen: a stray Enter opens nothing.
    OpenFolder(m_Kind.strFolder);
}

void cFileDlg::OpenFolder(const std::string& strFolder) {
    m_strFolder = NormalizeFolder(strFolder);
    m_vEntries = ListFolderEntries(m_strFolder, m_Kind.strPatterns);
    m_nSel = -1;
    m_bScrollToSel = 1;
}

std::vector<std::string> cFileDlg::FileNames() const {
    std::vector<std::string> v;
    for (const FILEENTRY& e : m_vEntries)
        if (!e.bFolder) v.push_back(e.strName);
    return v;
}

void cFileDlg::Select(int nIndex) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_vEntries.size())) return;
    m_nSel = nIndex;
    m_bScrollToSel = 1;
    const FILEENTRY& e = m_vEntries[static_cast<size_t>(nIndex)];
    if (m_vecEdit.empty()) return;
    if (e.bFolder) m_strFieldAtSelect = m_vecEdit.At(0).GetShown();
    else SetField(e.strName);
}

void cFileDlg::SetField(const std::string& strText) {
    if (m_vecEdit.empty()) return;
    cCtrlEditItem& edit = m_vecEdit.At(0);
    edit.SetShown(strText, 0, static_cast<int>(strText.size()));
    edit.m_strPrev = edit.GetShown();
    m_strFieldFromList = edit.GetShown();
    m_nEditRevision++;
}

void cFileDlg::GiveFieldTheKeys() {
    if (!IsEnded() && !m_vecEdit.empty()) m_nEditRevision++;
}

bool cFileDlg::FieldUntyped() const {
    if (m_vecEdit.empty()) return true;
    const std::string& strShown = m_vecEdit.At(0).GetShown();
    return strShown.empty() || strShown == m_strFieldFromList;
}

void cFileDlg::Activate(int nIndex) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_vEntries.size())) return;
    const FILEENTRY e = m_vEntries[static_cast<size_t>(nIndex)];
    if (e.bFolder) {
        const std::string strFolder =
            e.strName == ".." ? ParentFolder(m_strFolder) : NormalizeFolder(JoinDataPath(m_strFolder, e.strName));
        if (strFolder.size() < FILEDLG_MAX_PATH) OpenFolder(strFolder);
        return;
    }
    Select(nIndex);
    if (m_nSel == nIndex) PressButton(IDC_FILE_OK);
}

void cFileDlg::Refresh() {
    const bool bHadSel = m_nSel >= 0 && m_nSel < static_cast<int>(m_vEntries.size());
    const FILEENTRY sel = bHadSel ? m_vEntries[static_cast<size_t>(m_nSel)] : FILEENTRY();
    m_vEntries = ListFolderEntries(m_strFolder, m_Kind.strPatterns);
    m_nSel = -1;
    for (int i = 0; bHadSel && i < static_cast<int>(m_vEntries.size()); i++)
        if (m_vEntries[static_cast<size_t>(i)] == sel) m_nSel = i;
}

void cFileDlg::MoveSelection(int nDelta) {
    int n = static_cast<int>(m_vEntries.size());
    if (n == 0) return;
    int nSel = m_nSel < 0 ? (nDelta > 0 ? 0 : n - 1) : m_nSel + nDelta;
    Select(nSel < 0 ? 0 : nSel >= n ? n - 1 : nSel);
}

int cFileDlg::OnMessage(SDL_Window* hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    if (uMsg == WM_KEYDOWN && !IsEnded()) {
        const int n = static_cast<int>(m_vEntries.size());
        switch (static_cast<int>(wParam)) {
        case VK_UP: MoveSelection(-1); break;
        case VK_DOWN: MoveSelection(1); break;
        case VK_PRIOR_KEY: MoveSelection(-LIST_PAGE); break;
        case VK_NEXT_KEY: MoveSelection(LIST_PAGE); break;
        // An open's Home and End choose in the list until the player types
        // a name (then they are the name's); the save mode's are the name's.
        case VK_HOME_KEY:
            if (!m_Kind.bSave && FieldUntyped()) Select(0);
            break;
        case VK_END_KEY:
            if (!m_Kind.bSave && FieldUntyped()) Select(n - 1);
            break;
        case VK_BACK:
            // An open's Backspace goes to the folder above while there is no
            // name to edit (empty before the key and after it); the save
            // mode's edits the name.
            if (!m_Kind.bSave && (m_vecEdit.empty() || (m_vecEdit.At(0).GetShown().empty() && m_strFieldBefore.empty())))
                OpenFolder(ParentFolder(m_strFolder));
            break;
        case VK_RETURN:
            // Enter on a folder opens it while the name is what it was when
            // the folder was chosen: a name typed since is taken instead.
            if (m_nSel >= 0 && m_nSel < n && m_vEntries[static_cast<size_t>(m_nSel)].bFolder &&
                (m_vecEdit.empty() || m_vecEdit.At(0).GetShown() == m_strFieldAtSelect)) {
                Activate(m_nSel);
                // The field gave up the keys with the Enter: the player
                // types on in the folder opened, as after the Open button.
                GiveFieldTheKeys();
                return 0;
            }
            break;
        default: break;
        }
    }
    return cGameDialog::OnMessage(hWnd, uMsg, wParam, lParam);
}

void cFileDlg::OnCommand(uintptr_t wParam, intptr_t lParam) {
    cDialog::OnCommand(wParam, lParam);
    switch (static_cast<int>(wParam & 0xFFFF)) {
    case IDC_FILE_OK:
        Confirm();
        // A choice that leaves the dialog up (a name refused, a replacement
        // declined, a folder opened): the player types on without clicking
        // the field first.
        GiveFieldTheKeys();
        break;
    case IDC_FILE_CANCEL: End(0); break;
    default: break;
    }
}

void cFileDlg::Confirm() {
    // An open with a folder chosen in the list and no name typed since
    // opens the folder.
    const bool bChosenFolder =
        m_nSel >= 0 && m_nSel < static_cast<int>(m_vEntries.size()) && m_vEntries[static_cast<size_t>(m_nSel)].bFolder;
    if (!m_Kind.bSave && bChosenFolder && (m_vecEdit.empty() || m_vecEdit.At(0).GetShown() == m_strFieldAtSelect)) {
        Activate(m_nSel);
        return;
    }
    CtrlsToData();
    std::string strTyped = m_strName;
    while (!strTyped.empty() && strTyped.front() == ' ') strTyped.erase(strTyped.begin());
    if (strTyped.empty()) return;
    auto refuse = [&](int nReason, const std::string& strShown) {
        GetMessageBoxService().Show(FileNameRefusal(nReason, bEnglish, strShown).c_str(), m_Kind.strTitle.c_str(),
                                    MB_OK | MB_ICONWARNING);
    };
    // A folder part ("sub\name", "..\name", "/home/me/name") is taken from
    // the folder shown, or from the root when the name starts with one.
    bool bAbsolute = false;
    std::vector<std::string> vParts = SplitFolder(strTyped, &bAbsolute);
    const bool bEndsWithSeparator = IsSeparatorAt(strTyped, strTyped.size() - 1) &&
                                    (strTyped.size() < 2 || CharLen(strTyped, strTyped.size() - 2) == 1);
    std::string strBase = bAbsolute ? std::string("\\") : m_strFolder;
    std::string strName = vParts.empty() || bEndsWithSeparator ? std::string() : vParts.back();
    std::vector<std::string> vFolder(vParts.begin(), vParts.end() - (strName.empty() ? 0 : 1));
    std::string strFolder = NormalizeFolder(JoinDataPath(strBase, JoinFolder(vFolder, false)));
    // A typed folder name opens that folder.
    const std::string strWhole = NormalizeFolder(JoinDataPath(strBase, JoinFolder(vParts, false)));
    if (strName.empty() || strName == ".." || strName == "." ||
        (!strWhole.empty() && FsIsDirectory(strWhole.c_str()))) {
        const std::string strOpen = strName.empty() ? strFolder : strWhole;
        if (!strOpen.empty() && !FsIsDirectory(strOpen.c_str())) {
            refuse(FILENAME_NOFOLDER, strTyped);
            return;
        }
        OpenFolder(strOpen);
        SetField(m_strProposed);
        return;
    }
    if (!m_Kind.bSave) {
        // An open takes any file that is there, whatever the filter, and
        // refuses a name that names none, as the desktop's open dialog does.
        const std::string strPath = JoinDataPath(strFolder, strName);
        if (strPath.size() > FILEDLG_MAX_PATH) {
            refuse(FILENAME_TOOLONG, strTyped);
            return;
        }
        if (!FsIsFile(strPath.c_str())) {
            refuse(FILENAME_NOTFOUND, strTyped);
            Refresh();   // it may have gone since the list was read
            return;
        }
        if (m_pResult) *m_pResult = strPath;
        End(1);
        return;
    }
    int nReason = CheckFileName(strName);
    if (nReason != FILENAME_OK) {
        refuse(nReason, strTyped);
        return;
    }
    if (!strFolder.empty() && !FsIsDirectory(strFolder.c_str())) {
        refuse(FILENAME_NOFOLDER, strTyped);
        return;
    }
    strName = AddFilterExtension(strName, m_Kind.strPatterns, m_Kind.strDefExt);
    std::string strPath = JoinDataPath(strFolder, strName);
    if (strPath.size() > FILEDLG_MAX_PATH) {
        refuse(FILENAME_TOOLONG, strTyped);
        return;
    }
    // A folder at the name (the extension added to what was typed) is no
    // file to replace: the player is told, and names the save anew.
    if (FsIsDirectory(strPath.c_str())) {
        refuse(FILENAME_FOLDERTAKEN, strName);
        return;
    }
    // Mend: a save takes the name of a file that is not there yet (one name
    // only); an existing one is replaced only after the player says so.
    // Something else at the name (a pipe, a socket, a device), which the
    // list does not show, is not asked about: the save refuses it where it
    // writes, with its usual box, and leaves it as it is.
    if (FsIsFile(strPath.c_str())) {
        std::string strText;
        if (bEnglish) FormatString(strText, "%s already exists.\nDo you want to replace it?", strName.c_str());
        else FormatString(strText, "%s は既に存在します。\n上書きしますか？", strName.c_str());
        int r = GetMessageBoxService().Show(strText.c_str(), m_Kind.strTitle.c_str(),
                                            MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
        if (r != IDYES) return;
    }
    if (m_pResult) *m_pResult = strPath;
    End(1);
}

namespace {
std::vector<std::string> vUnattendedAnswers;
size_t nUnattendedNext = 0;
}  // namespace

void SetUnattendedFileAnswers(const std::vector<std::string>& vAnswers) {
    vUnattendedAnswers = vAnswers;
    nUnattendedNext = 0;
}

HOOKRESULT cFileDlg::HookKey(int nVk, bool bKeyUp, bool bComposition) const {
    if (nVk != VK_ESCAPE) return cGameDialog::HookKey(nVk, bKeyUp, bComposition);
    HOOKRESULT r = KeyboardHookDecide(false, bComposition, nVk, bKeyUp, 0);
    r.bCopy = !r.bDiscard && !bComposition;
    return r;
}

void cFileDlg::AnswerHeadless() {
    if (nUnattendedNext >= vUnattendedAnswers.size()) {
        PressButton(IDC_FILE_CANCEL);
        return;
    }
    const std::string strAnswer = vUnattendedAnswers[nUnattendedNext++];
    if (strAnswer == "cancel") {
        PressButton(IDC_FILE_CANCEL);
        return;
    }
    int nFound = -1;
    for (int i = 0; i < static_cast<int>(m_vEntries.size()) && nFound < 0; i++) {
        const FILEENTRY& e = m_vEntries[static_cast<size_t>(i)];
        if (!e.bFolder && (strAnswer == "ok" || e.strName == strAnswer)) nFound = i;
    }
    if (strAnswer == "ok" && m_Kind.bSave) {
        // The proposed name.
    } else if (nFound >= 0) {
        Select(nFound);
    } else if (m_Kind.bSave && !m_vecEdit.empty()) {
        m_vecEdit.At(0).SetShown(strAnswer, 0, static_cast<int>(strAnswer.size()));
    } else {
        PressButton(IDC_FILE_CANCEL);
        return;
    }
    PressButton(IDC_FILE_OK);
    if (!IsEnded()) PressButton(IDC_FILE_CANCEL);   // refused: nobody can mend it
}

// Mend: the game's palette is left as it is while a file dialog is up, also
// at 8 bits. The dialog is drawn in full colour over a copy of the last
// frame, so its texts never take their colours from the game's palette entry
// 0; blacking that entry and setting it back afterwards would only make
// colour 0 jump to its unfaded value when a fade was under way.
int ShowFileDialog(int nMode, std::string& strPath) {
    cFileDlg dlg(104, GetDialogShell().GetMainWindow(), &strPath, nMode);
    return dlg.DoModal();
}
