/*
 * Decides whether one of the player's files that could not be read may be overwritten.
 * PlayerFileStateAfterFailedLoad sorts a failed load into newer, damaged or missing.
 * AskReplacePlayerFile shows a yes/no box in English or Japanese and logs both the question and
 * the answer. MayReplacePlayerFile keeps each answer by path in a map guarded by a mutex, so a
 * later write of the same path reuses it without asking, and ForgetPlayerFileAnswers empties that
 * map. Missing or readable files pass without a box.
 */
#include "project/PlayerFiles.h"

#include <map>
#include <mutex>

#include "foundation/ErrorBox.h"
#include "foundation/Log.h"
#include "foundation/Text.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "project/SystemIni.h"

namespace {

std::mutex mtxAnswers;
// The key is the path string as given, so two spellings of one file are asked about separately.
std::map<std::string, bool> mapAnswers;   // path -> the player's answer

}  // namespace

int PlayerFileStateAfterFailedLoad(const char* pszPath, int bNewer) {
    // A version refusal counts as newer even when the file exists. An existing file is damaged; a
    // null or empty path, or no file, is missing.
    if (bNewer) return PLAYERFILE_NEWER;
    if (pszPath && *pszPath && FsIsFile(pszPath)) return PLAYERFILE_DAMAGED;
    return PLAYERFILE_MISSING;
}

bool AskReplacePlayerFile(const std::string& strPath, int nState) {
    // A missing or readable file has nothing to lose, so it is allowed without a box.
    if (!IsKeptPlayerFile(nState)) return true;
    const bool bNewer = nState == PLAYERFILE_NEWER;
    std::string strText;
    if (bEnglish) {
        strText = FormatBounded(1024,
                                bNewer ? "%s was saved by a newer version of this software.\n"
                                         "Overwriting it loses what it holds. Overwrite it?"
                                       : "%s is damaged and cannot be read.\n"
                                         "Overwriting it loses what is left of it. Overwrite it?",
                                strPath.c_str());
    } else {
        strText = FormatBounded(1024,
                                bNewer ? "%s は新しいバージョンのソフトで保存されたファイルです。\n"
                                         "上書きすると元に戻せません。上書きしますか？"
                                       : "%s は壊れているため読み込めません。\n"
                                         "上書きすると元に戻せません。上書きしますか？",
                                strPath.c_str());
    }
    const char* pszCaption = bEnglish ? "Overwrite confirmation" : "上書きの確認";
    WriteReport("%s : %s", strPath.c_str(), bNewer ? "新しいバージョンのファイルです。上書きの確認" : "壊れたファイルです。上書きの確認");
    // No is the default button, so Enter keeps the file. Any answer other than IDYES, including a
    // box that fails or is closed, counts as no.
    const int nAnswer = ShowMesBox(strText.c_str(), pszCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    const bool bYes = nAnswer == IDYES;
    WriteReport("%s : %s", strPath.c_str(),
                bYes ? "上書きの許可を得ました" : "上書きせずに残します");
    return bYes;
}

bool MayReplacePlayerFile(const std::string& strPath, int nState) {
    if (!IsKeptPlayerFile(nState)) return true;
    {
        std::lock_guard<std::mutex> lock(mtxAnswers);
        auto it = mapAnswers.find(strPath);
        // An answer given earlier in the run is returned without asking again.
        if (it != mapAnswers.end()) return it->second;
    }
    // The box is shown with the lock released, and the answer is stored after it closes.
    const bool bYes = AskReplacePlayerFile(strPath, nState);
    std::lock_guard<std::mutex> lock(mtxAnswers);
    mapAnswers[strPath] = bYes;
    return bYes;
}

std::string SaveFailureText(const std::string& strPath) {
    // The text is always the Japanese one, whatever bEnglish says, and is bounded to 1024.
    return FormatBounded(1024, "%s の保存に失敗しました！", strPath.c_str());
}

void ForgetPlayerFileAnswers() {
    std::lock_guard<std::mutex> lock(mtxAnswers);
    // After this, the next write of any newer or damaged file asks again.
    mapAnswers.clear();
}
