#pragma once
// Saves the file system refuses: a fault set on the file-system seam for the
// paths holding a name, cleared again when the scope ends. Tests run as
// root, for whom a read-only folder does not stop a write; the seam does.
//
//   for (const FSFAULTCASE& f : aFsFaults) {
//       cFsFault fault(f.nFault, "Story01.dat");
//       ... the save fails as it would on a full disk ...
//   }
#include <string>

#include "platform/FileSystem.h"

class cFsFault {
public:
    cFsFault(int nFault, const std::string& strName) { FsSetFault(nFault, strName); }
    ~cFsFault() { FsSetFault(FSFAULT_NONE, std::string()); }
    cFsFault(const cFsFault&) = delete;
    cFsFault& operator=(const cFsFault&) = delete;
};

// Each way a save can be refused.
struct FSFAULTCASE {
    int nFault;
    const char* pszWhat;
};
inline constexpr FSFAULTCASE aFsFaults[] = {
    {FSFAULT_CREATE, "the folder refuses a new file"},
    {FSFAULT_FULL, "the disk is full"},
    {FSFAULT_RENAME, "the new file cannot take the old one's name"},
};
