#pragma once
// The file selection dialog: a stage file to play, a replay file to watch,
// or the name under which a replay is saved. It opens in the mode's folder
// and lists its sub-folders (and ".." for the folder above), then the files
// that match the mode's filter; the player can walk into any folder. Every
// mode has a name field: a file chosen in the list puts its name there, and
// the player may type any name (with folder parts) instead. An open takes
// only a file that is there; the save field starts with the proposed name.
#include <string>
#include <vector>

#include "foundation/ChkContainers.h"
#include "dialog/GameDialog.h"

enum : int { IDC_FILE_OK = 1, IDC_FILE_CANCEL = 2, IDC_FILE_LIST = 1120, IDC_FILE_NAME = 1152 };
enum : int { FILEMODE_LOADSTAGE = 0, FILEMODE_LOADREPLAY = 1, FILEMODE_SAVEREPLAY = 2 };
// The longest path the dialog gives back, in bytes.
constexpr size_t FILEDLG_MAX_PATH = 259;

// What a mode shows and looks for.
struct FILEDLGKIND {
    std::string strTitle;        // Shift-JIS
    std::string strFolder;       // relative to the current directory
    std::string strFilterLabel;
    std::string strPatterns;     // patterns separated by ';'
    std::string strDefExt;       // the extension a saved name gets when the filter does not take it
    int bSave = 0;
};
FILEDLGKIND GetFileDialogKind(int nMode, int bEnglishText);

// Wildcards '*' and '?' ('?' is one character, a double-byte one too),
// letters compared without case, as the file names of the data are.
bool MatchWildcard(const std::string& strPattern, const std::string& strName);
// True when the name matches one of the patterns of a list like
// "*.stg4_*;*.rpl4_*".
bool MatchFileFilter(const std::string& strName, const std::string& strPatterns);
// Names in the order a desktop's file dialog shows them: letters compare
// without case and a run of digits counts by its value ("a", "B", "stage9",
// "stage10"); names that compare equal so keep their byte order.
bool FileNameLess(const std::string& a, const std::string& b);

// One line of the dialog's list.
struct FILEENTRY {
    std::string strName;   // ".." is the folder above
    int bFolder = 0;
    bool operator==(const FILEENTRY&) const = default;
};
// What the dialog lists for a folder: "..", the sub-folders (not the hidden
// ones), then the files whose names match, each group in FileNameLess order.
std::vector<FILEENTRY> ListFolderEntries(const std::string& strFolder, const std::string& strPatterns);
// The files (not folders) of a folder whose names match, in FileNameLess order.
std::vector<std::string> ListMatchingFiles(const std::string& strFolder, const std::string& strPatterns);

// folder + "\" + name (no second separator); "" is the current folder.
std::string JoinDataPath(const std::string& strFolder, const std::string& strName);
// A folder path with no trailing separator, its "x\.." pairs folded away
// ("" for the current folder).
std::string NormalizeFolder(const std::string& strFolder);
// The folder above (a data path; "" is the current folder, whose parent is "..").
std::string ParentFolder(const std::string& strFolder);
// A typed save name as the file it names: kept when the filter's patterns
// take it, else with "." + the extension added ("v1.2" and "notes.txt" get
// it, "abc.RPL4_854" keeps its own).
std::string AddFilterExtension(const std::string& strName, const std::string& strPatterns, const std::string& strExt);

// Why a typed save name is refused (FILENAME_OK: it is not).
enum : int {
    FILENAME_OK,
    FILENAME_EMPTY,       // nothing typed: the dialog stays without a word
    FILENAME_BADCHAR,     // a character no file name may hold
    FILENAME_TRAILING,    // ends with a point or a blank
    FILENAME_TOOLONG,     // the path would pass its limit
    FILENAME_NOFOLDER,    // its folder part names no folder
    FILENAME_FOLDERTAKEN, // a folder has the name the save would take
    FILENAME_NOTFOUND,    // an open names no file that is there
    FILENAME_REASONS
};
// A file name without folder parts: FILENAME_OK, FILENAME_EMPTY,
// FILENAME_BADCHAR or FILENAME_TRAILING.
int CheckFileName(const std::string& strName);
// The message that tells the player why a name was refused (Shift-JIS or
// English); empty for FILENAME_OK and FILENAME_EMPTY.
std::string FileNameRefusal(int nReason, int bEnglishText, const std::string& strName);
// A text cut to at most nMax bytes, never inside a double-byte character.
std::string CutSjis(const std::string& s, size_t nMax);

class cFileDlg : public cGameDialog {
public:
    // pResult: the chosen path on return; in the save mode it holds the
    // proposed name when the dialog starts.
    cFileDlg(int nResourceId, cWindow* pParent, std::string* pResult, int nMode);
    ~cFileDlg() override;
    void OnInitDialog(uintptr_t wParam, intptr_t lParam) override;
    void OnCommand(uintptr_t wParam, intptr_t lParam) override;
    int OnMessage(SDL_Window* hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) override;
    void Draw() override;
    // Escape in a file dialog is the key of a window without a hook of its
    // own, as in a box: dropped once the hook is installed (the dialog
    // installed it itself when it opened), unless an input-method
    // composition is open (the composition takes it). Its Cancel cancels.
    // Other keys as every dialog's.
    HOOKRESULT HookKey(int nVk, bool bKeyUp, bool bComposition) const override;
    // Without a display the dialog takes the next unattended answer (see
    // SetUnattendedFileAnswers), else it is cancelled.
    void AnswerHeadless() override;

    // The list's selection (-1: none); the name field takes the selected
    // file's name.
    void Select(int nIndex);
    // A double click or Enter on a list entry: a folder is opened, a file
    // selected and confirmed.
    void Activate(int nIndex);
    // Reads the list again (keeps the selected name when it is still there).
    void Refresh();
    // Shows another folder (nothing selected).
    void OpenFolder(const std::string& strFolder);
    // The names of the listed files (not folders), in list order.
    std::vector<std::string> FileNames() const;

    std::string* m_pResult = nullptr;
    int m_nMode = 0;
    FILEDLGKIND m_Kind;
    std::string m_strFolder;               // the folder shown (a data path, "" the current one)
    std::vector<FILEENTRY> m_vEntries;
    std::string m_strProposed;             // the save mode's proposed name ("" in the open modes)
    std::string m_strFieldAtSelect;        // the name field when a folder was chosen
    std::string m_strFieldFromList;        // the name field as the list (or the start) last set it
    std::string m_strFieldBefore;          // the name field before the keys of the frame drawn last
    int m_nSel = -1;
    std::string m_strName;                 // the name field
    cChkVector<cCtrlEditItem> m_vecEdit;   // the name field
    int m_nEditRevision = 0;               // bumped when the field takes the keys again (set from
                                           // the list, or a save that left the dialog up)
    int m_bScrollToSel = 0;
    int m_nDrawnRevision = 0;

private:
    void Confirm();
    void MoveSelection(int nDelta);
    // Sets the name field (its whole text selected) and gives it the keys.
    void SetField(const std::string& strText);
    // The name field has the keys again, its whole text selected, while the
    // dialog stays up.
    void GiveFieldTheKeys();
    // The field holds nothing the player typed: empty, or what the list put there.
    bool FieldUntyped() const;
};

extern cFileDlg* lpFileDlg;

// Answers of the file dialogs of an unattended run without a display, one
// per dialog in order: "ok" confirms what the dialog offers (the proposed
// name, the first file of the list), "cancel" cancels, any other text is a
// file name: chosen from the start folder's list (load) or typed as the name
// (save); a name the list lacks cancels. With no answer left a dialog is
// cancelled.
void SetUnattendedFileAnswers(const std::vector<std::string>& vAnswers);

// Serves a file request: 1 when a file was chosen (its path in strPath),
// 0 cancelled, -1 the dialog could not be shown. In the save mode strPath
// holds the proposed name when called.
int ShowFileDialog(int nMode, std::string& strPath);
