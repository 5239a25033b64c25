#pragma once
// Entries that are not regular files, put where a reader expects a file: a
// folder, a named pipe (with no writer, or with a writer that never writes),
// a socket, a link to a character device. For the tests that a reader
// refuses them at once and never waits on them.
#include <functional>
#include <string>

enum eSpecialEntry : int {
    SPECIAL_FOLDER,
    SPECIAL_PIPE,             // a named pipe nobody writes to
    SPECIAL_PIPE_IDLE_WRITER, // a named pipe whose writer is there but writes nothing
    SPECIAL_SOCKET,           // a Unix socket's entry
    SPECIAL_DEVICE,           // a link to /dev/null
};

const char* SpecialEntryName(eSpecialEntry e);

// One such entry at a host path (anything there before is removed). The
// object keeps the pipe's writer open while it lives, and removes the entry
// when it goes.
class cSpecialEntry {
public:
    cSpecialEntry(eSpecialEntry eKind, const std::string& strPath);
    ~cSpecialEntry();
    cSpecialEntry(const cSpecialEntry&) = delete;
    cSpecialEntry& operator=(const cSpecialEntry&) = delete;

    bool Made() const { return m_bMade; }
    // Lets a reader that waits on the entry go on: a writer comes to the
    // pipe, writes one line end and leaves; an idle writer leaves.
    void Release();

private:
    eSpecialEntry m_eKind;
    std::string m_strPath;
    bool m_bMade = false;
    int m_fdWriter = -1;
};

// Runs fn on a thread of its own and waits for it up to nSeconds (a safety
// net, not a measure). When fn has not returned by then, release lets it
// go on, the wait goes on until it returns, and the answer is false.
bool ReturnsWithoutWaiting(const std::function<void()>& fn, const std::function<void()>& release,
                           unsigned nSeconds = 30);
