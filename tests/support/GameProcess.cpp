/*
 * Finds the built program and demo, starts the program as a child with an environment built from
 * the test's own, and follows it to its end. The constructor spawns the child at once. Running and
 * Wait both take in its end with waitpid and share m_nStatus, where -3 means not taken in yet, so
 * whichever sees the end first keeps the status for the other. The destructor kills and takes in a
 * child still not taken in, and Out and Err read the files the spawn sent output to.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Clock.h"
#include "ByteBuilder.h"
#include "ChildProcess.h"

extern char** environ;

std::string GameBinaryDir() {
    const char* p = std::getenv("MOSSGROVE_BINARY_DIR");
    if (p && *p) return p;
    std::error_code ec;
    // Without the environment setting, the folder comes from this test program's own path; two
    // parent_path calls drop the file name and its folder, e.g. /b/tests/run gives /b.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    return self.parent_path().parent_path().string();
}

std::string BuiltDemoDir() {
    const std::string strBin = GameBinaryDir();
    return strBin.empty() ? std::string() : strBin + "/tests/demo";
}

bool CopyBuiltDemo(const std::string& strDir, std::string* pExe) {
    namespace fs = std::filesystem;
    const std::string strBin = GameBinaryDir();
    if (strBin.empty()) return false;
    *pExe = strBin + "/mossgrove";
    const std::string strDemo = BuiltDemoDir();
    std::error_code ec;
    // Both must exist before anything is copied, so an unbuilt tree gives false and no copy.
    if (!fs::exists(*pExe, ec) || !fs::exists(strDemo + "/data", ec)) return false;
    fs::copy(strDemo, strDir, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

std::string BuiltGameProgram() {
    const std::string strBin = GameBinaryDir();
    // MOSSGROVE_PLAYER_NAME must be a string literal, since it is joined to "/" at compile time.
    return strBin.empty() ? std::string() : strBin + "/" MOSSGROVE_PLAYER_NAME;
}

std::vector<int> ReportSceneSwitches(const std::string& strReport) {
    std::vector<int> v;
    const std::string strKey = "Scene : ";
    // Each search starts one past the last hit; atoi reads the digits after the key, e.g. "Scene :
    // 12" gives 12.
    for (size_t p = strReport.find(strKey); p != std::string::npos; p = strReport.find(strKey, p + 1))
        v.push_back(std::atoi(strReport.c_str() + p + strKey.size()));
    return v;
}

cGameProcess::cGameProcess(const std::string& strExe, const std::vector<std::string>& vArgs,
                           const std::vector<std::string>& vExtraEnv, const std::string& strTag) {
    std::vector<std::string> vEnv;
    for (char** e = environ; *e; e++) {
        std::string s = *e;
        // An inherited SDL_AUDIODRIVER is always dropped; the driver is chosen below.
        if (s.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
        bool bReplaced = false;
        for (const std::string& x : vExtraEnv)
            if (s.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) bReplaced = true;
        if (!bReplaced) vEnv.push_back(s);
    }
    // The dummy audio driver unless the run names its own (the first entry
    // of a name is the one a program sees).
    bool bAudioDriver = false;
    for (const std::string& x : vExtraEnv) bAudioDriver = bAudioDriver || x.rfind("SDL_AUDIODRIVER=", 0) == 0;
    if (!bAudioDriver) vEnv.push_back("SDL_AUDIODRIVER=dummy");
    // The extra entries go last; inherited entries of the same names were dropped above, so each
    // name appears once.
    for (const std::string& x : vExtraEnv) vEnv.push_back(x);
    std::vector<char*> envp;
    // argv and envp point into the strings of vEnv and vAll, which must outlive the spawn call
    // below.
    for (auto& s : vEnv) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> vAll = {strExe};
    vAll.insert(vAll.end(), vArgs.begin(), vArgs.end());
    std::vector<char*> argv;
    for (auto& s : vAll) argv.push_back(s.data());
    argv.push_back(nullptr);
    if (!strTag.empty()) {
        // The output paths are made absolute from the current folder at construction, so Out and
        // Err still find them after the test changes folder.
        const std::string strHere = std::filesystem::current_path().string() + "/";
        m_strOut = strHere + strTag + ".out";
        m_strErr = strHere + strTag + ".err";
    }
    CHILDFILES files;
    if (!strTag.empty()) {
        files.pszOut = m_strOut.c_str();
        files.pszErr = m_strErr.c_str();
    }
    m_pid = SpawnTiedChild(strExe.c_str(), argv.data(), envp.data(), files);
}

cGameProcess::~cGameProcess() {
    // Only a child not yet taken in is killed; once Wait or Running has taken it in, its pid may
    // belong to another process.
    if (m_pid > 0 && m_nStatus == -3) {
        kill(m_pid, SIGKILL);   // the child this object started, and only it
        int n = 0;
        waitpid(m_pid, &n, 0);
    }
}

int cGameProcess::Wait(int nSeconds) {
    if (m_pid <= 0) return -2;
    if (m_nStatus != -3) return m_nStatus;
    // Polls every 20 ms; past the limit (e.g. nSeconds 5: more than 5000 ms) the child is killed
    // and taken in, and the status is -1.
    uint32_t nStart = GetTicks();
    int nStatus = 0;
    for (;;) {
        pid_t r = waitpid(m_pid, &nStatus, WNOHANG);
        if (r == m_pid) break;
        if (GetTicks() - nStart > static_cast<uint32_t>(nSeconds) * 1000u) {
            kill(m_pid, SIGKILL);   // the child this object started, and only it
            waitpid(m_pid, &nStatus, 0);
            m_nStatus = -1;
            return m_nStatus;
        }
        SleepMs(20);
    }
    // The exit code, or 128 plus the signal, e.g. SIGKILL (9) gives 137.
    m_nStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
    return m_nStatus;
}

bool cGameProcess::Running() const {
    if (m_pid <= 0 || m_nStatus != -3) return false;
    // A run that ended is taken in at once (it would stay a zombie, which
    // a signal of 0 still finds), its status kept for Wait.
    int nStatus = 0;
    const pid_t r = waitpid(m_pid, &nStatus, WNOHANG);
    if (r == m_pid) m_nStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
    // waitpid gives 0 only while the child still runs; an error (-1) counts as not running.
    return r == 0;
}

void cGameProcess::Terminate() {
    // Only sends the signal; Running or Wait sees the end later.
    if (m_pid > 0 && m_nStatus == -3) kill(m_pid, SIGTERM);
}

namespace {
std::string FileText(const std::string& path) {
    // With no tag there is no file, and the text is empty.
    if (path.empty()) return "";
    auto v = ReadHostFile(path);
    return std::string(v.begin(), v.end());
}
}  // namespace

std::string cGameProcess::Out() const { return FileText(m_strOut); }
std::string cGameProcess::Err() const { return FileText(m_strErr); }

int RunGameProcess(const std::string& strExe, const std::vector<std::string>& vArgs,
                   const std::vector<std::string>& vExtraEnv, int nSeconds) {
    // Wait has taken in or killed the run before the object goes.
    cGameProcess run(strExe, vArgs, vExtraEnv);
    return run.Wait(nSeconds);
}
