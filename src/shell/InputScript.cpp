/*
 * Turns a text script into SCRIPTKEY entries and installs a source that answers key queries from
 * those entries against the shown-frame count instead of reading the devices; its joystick queries
 * always fail. InstallInputScript reads and parses the file, sizes the Escape flags to the
 * entries, and only then switches the input source. TakeScriptedEscape and IsInputScriptInstalled
 * read the same file-local source, so both answer false until an install has succeeded.
 */
#include "shell/InputScript.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "foundation/Log.h"
#include "platform/FileSystem.h"
#include "shell/InputDevice.h"
#include "platform/KeyState.h"
#include "shell/MainWindow.h"

namespace {

struct KEYNAME {
    const char* pszName;
    int nVk;
};
const KEYNAME atblKeyName[] = {
    {"left", VK_LEFT}, {"right", VK_RIGHT}, {"up", VK_UP},        {"down", VK_DOWN},   {"z", 'Z'},
    {"x", 'X'},        {"c", 'C'},          {"v", 'V'},           {"a", 'A'},          {"s", 'S'},
    {"d", 'D'},        {"f", 'F'},          {"space", VK_SPACE},  {"escape", VK_ESCAPE}, {"enter", VK_RETURN},
    {"f1", VK_F1},     {"f2", VK_F1 + 1},   {"f3", VK_F1 + 2},
};

// The name is lower-cased only for the table lookup. Otherwise the text is read as a number in any
// base strtol accepts, and it is kept only when the whole string is read and the value lies in
// 1..255. For example, "0x41" gives 65 and "256" gives 0, which means no key.
int KeyFromName(const std::string& s) {
    std::string l;
    for (char ch : s) l += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const KEYNAME& k : atblKeyName)
        if (l == k.pszName) return k.nVk;
    char* end = nullptr;
    long n = std::strtol(s.c_str(), &end, 0);
    if (end && *end == 0 && n > 0 && n < 256) return static_cast<int>(n);
    return 0;
}

class cScriptedInputSource : public IInputSource {
public:
    // The key is held when any entry for it covers the current frame count.
    bool IsKeyHeld(int nVk) override { return IsScriptKeyHeld(vKeys, GetFrameCount(), nVk); }
    bool GetJoyPos(int, JOYINFO*) override { return false; }
    std::vector<SCRIPTKEY> vKeys;
    std::vector<bool> vEscapeTaken;   // per entry: its Escape press was taken
    bool bInstalled = false;
};
cScriptedInputSource ScriptedInput;

}  // namespace

bool ParseInputScript(const std::string& strText, std::vector<SCRIPTKEY>& vKeys, std::string& strError) {
    vKeys.clear();
    std::istringstream in(strText);
    std::string strLine;
    int nLine = 0;
    while (std::getline(in, strLine)) {
        nLine++;
        size_t nHash = strLine.find('#');
        if (nHash != std::string::npos) strLine.resize(nHash);
        std::istringstream ls(strLine);
        std::string strFrame, strKey, strFrames;
        // A blank or comment-only line has no first word and is skipped.
        if (!(ls >> strFrame)) continue;
        char* end = nullptr;
        unsigned long nFrom = std::strtoul(strFrame.c_str(), &end, 10);
        // The frame must be all decimal digits below 100000000 and be followed by a key word.
        bool bOk = end && *end == 0 && nFrom < 100000000 && (ls >> strKey);
        int nVk = bOk ? KeyFromName(strKey) : 0;
        unsigned long nFrames = 1;
        // The comma operator parses the optional length first, then sets bOk to whether the whole
        // word was digits.
        if (bOk && (ls >> strFrames)) nFrames = std::strtoul(strFrames.c_str(), &end, 10), bOk = end && *end == 0;
        // A zero or over-long length also rejects the line. strError quotes the line with its
        // comment already cut off.
        if (!bOk || nVk == 0 || nFrames == 0 || nFrames > 100000000) {
            strError = "line " + std::to_string(nLine) + ": " + strLine;
            return false;
        }
        // Entries keep the file's order, and FindScriptPress takes the first untaken match in that
        // order.
        vKeys.push_back(SCRIPTKEY{static_cast<unsigned>(nFrom), static_cast<unsigned>(nFrames), nVk});
    }
    return true;
}

bool IsScriptKeyHeld(const std::vector<SCRIPTKEY>& vKeys, unsigned nFrame, int nVk) {
    for (const SCRIPTKEY& k : vKeys)
        if (k.nVk == nVk && nFrame >= k.nFrom && nFrame - k.nFrom < k.nFrames) return true;
    return false;
}

bool InstallInputScript(const char* pszPath) {
    std::string strText, strError;
    // Only a regular file is read: a pipe would hold the start, a folder
    // would read as an empty script.
    FILE* fp = FsOpenHost(pszPath, "rb");
    if (fp) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0 && strText.size() < (1u << 24)) strText.append(buf, n);
        std::fclose(fp);
    }
    if (!fp) {
        strError = "cannot be read";
    } else if (ParseInputScript(strText, ScriptedInput.vKeys, strError)) {
        // One flag per entry, so that each Escape entry is taken once.
        ScriptedInput.vEscapeTaken.assign(ScriptedInput.vKeys.size(), false);
        ScriptedInput.bInstalled = true;
        SetInputSource(&ScriptedInput);
        return true;
    }
    std::fprintf(stderr, "mossgrove: input script %s: %s\n", pszPath, strError.c_str());
    WriteReport("input script %s: %s", pszPath, strError.c_str());
    return false;
}

int FindScriptPress(const std::vector<SCRIPTKEY>& vKeys, std::vector<bool>& vTaken, unsigned nFrame, int nVk) {
    for (size_t i = 0; i < vKeys.size(); i++) {
        const SCRIPTKEY& k = vKeys[i];
        // A press whose frames have gone by unseen (the main loop looks
        // once a turn, and a busy machine may keep it away for longer than
        // the press lasts) is taken late rather than never.
        if (k.nVk != nVk || nFrame < k.nFrom) continue;
        // Entries past the end of vTaken have no flag, so they are returned on every call.
        if (i < vTaken.size() && vTaken[i]) continue;
        if (i < vTaken.size()) vTaken[i] = true;
        return static_cast<int>(i);
    }
    return -1;
}

bool IsInputScriptInstalled() { return ScriptedInput.bInstalled; }

bool TakeScriptedEscape() {
    if (!ScriptedInput.bInstalled) return false;
    // It compares against the shown-frame count, so an Escape entry fires at the first call on or
    // after its frame.
    return FindScriptPress(ScriptedInput.vKeys, ScriptedInput.vEscapeTaken, GetFrameCount(), VK_ESCAPE) >= 0;
}
