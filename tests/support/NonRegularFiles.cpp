#include "NonRegularFiles.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

const char* SpecialEntryName(eSpecialEntry e) {
    static const char* const aszName[] = {"a folder", "a named pipe", "a named pipe with an idle writer", "a socket",
                                          "a link to a device"};
    return aszName[e];
}

cSpecialEntry::cSpecialEntry(eSpecialEntry eKind, const std::string& strPath) : m_eKind(eKind), m_strPath(strPath) {
    std::error_code ec;
    std::filesystem::remove_all(strPath, ec);
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path(), ec);
    switch (eKind) {
    case SPECIAL_FOLDER: m_bMade = std::filesystem::create_directory(strPath, ec); break;
    case SPECIAL_PIPE: m_bMade = mkfifo(strPath.c_str(), 0600) == 0; break;
    case SPECIAL_PIPE_IDLE_WRITER:
        // Read and write at once: the open does not wait for the other side.
        m_bMade = mkfifo(strPath.c_str(), 0600) == 0 && (m_fdWriter = open(strPath.c_str(), O_RDWR)) >= 0;
        break;
    case SPECIAL_SOCKET: {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (strPath.size() >= sizeof addr.sun_path) break;
        std::memcpy(addr.sun_path, strPath.c_str(), strPath.size() + 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        m_bMade = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (fd >= 0) close(fd);   // the entry stays
        break;
    }
    case SPECIAL_DEVICE: m_bMade = symlink("/dev/null", strPath.c_str()) == 0; break;
    }
}

cSpecialEntry::~cSpecialEntry() {
    Release();
    std::error_code ec;
    std::filesystem::remove_all(m_strPath, ec);
}

void cSpecialEntry::Release() {
    if (m_eKind == SPECIAL_PIPE || m_eKind == SPECIAL_PIPE_IDLE_WRITER) {
        // A writer comes (the open succeeds only while a reader is there),
        // writes a byte for a read that waits, and goes: a reader that also
        // writes to the pipe never sees its end.
        const int fd = open(m_strPath.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            const ssize_t n = write(fd, "\n", 1);
            (void)n;
            close(fd);
        }
    }
    if (m_fdWriter >= 0) close(m_fdWriter);
    m_fdWriter = -1;
}

bool ReturnsWithoutWaiting(const std::function<void()>& fn, const std::function<void()>& release, unsigned nSeconds) {
    std::mutex mtx;
    std::condition_variable cv;
    bool bDone = false;
    std::thread th([&] {
        fn();
        std::lock_guard<std::mutex> lock(mtx);
        bDone = true;
        cv.notify_all();
    });
    bool bInTime;
    {
        std::unique_lock<std::mutex> lock(mtx);
        bInTime = cv.wait_for(lock, std::chrono::seconds(nSeconds), [&] { return bDone; });
    }
    // A reader still waiting is let go (a writer may have to come more than
    // once: a stubborn reader opens again).
    while (!bInTime) {
        release();
        std::unique_lock<std::mutex> lock(mtx);
        if (cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return bDone; })) break;
    }
    th.join();
    return bInTime;
}
