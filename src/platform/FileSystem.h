#pragma once
// The one boundary between the data's paths and the file system.
//
// Paths stay as the data has them: Shift-JIS bytes, backslashes, relative to
// the current directory. Here each path is mapped to a host path: separators
// become '/', except a 0x5C that is the trail byte of a double-byte
// character; each component is looked up case-insensitively, and a Shift-JIS
// name is tried both as its bytes and as UTF-8.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Host path for a data path. Components that exist are resolved to their
// on-disk spelling; the rest are kept as given (converted to UTF-8 when the
// bytes are not valid UTF-8 already), so the result can name a new file.
std::string HostPath(const char* pszDataPath);

// Opens a data path as fopen does, in any mode, but only a regular file (or,
// for writing, a new one where nothing is): a folder, a pipe, a device or a
// socket in its place is refused at once (errno EISDIR for a folder, EINVAL
// for the others) and left untouched, without waiting for a pipe's other
// side. The stream then reads and writes as a blocking one.
FILE* FsOpen(const char* pszDataPath, const char* pszMode);
// The same for a host path as it is (no mapping): every file the program
// opens goes through here.
FILE* FsOpenHost(const char* pszHostPath, const char* pszMode);
bool FsExists(const char* pszDataPath);          // any entry
bool FsIsDirectory(const char* pszDataPath);
bool FsIsFile(const char* pszDataPath);
bool FsMakeDirectory(const char* pszDataPath);    // one level; true when it exists afterwards
// Renames an entry; a regular file at the new name is replaced, anything
// else there (a folder, a pipe, a socket, a device) is left as it is and the
// rename fails.
bool FsRename(const char* pszFrom, const char* pszTo);
// Durability of a replacing save: the written file's data reach the disk
// before the rename, and the folder's entry after it.
bool FsSyncFile(FILE* fp);
bool FsSyncParentDirectory(const char* pszDataPath);
bool FsRemove(const char* pszDataPath);           // a file or an empty directory
bool FsRemoveTree(const char* pszDataPath);       // a directory with everything in it
bool FsCopyTree(const char* pszFrom, const char* pszTo);
long long FsFileSize(const char* pszDataPath);    // -1 when missing

// Reads a whole file into out. False when it cannot be opened or read, or is
// larger than nMaxBytes (out is then untouched).
bool FsReadFile(const char* pszDataPath, std::vector<uint8_t>& out, size_t nMaxBytes = SIZE_MAX);

// Names (not paths) of the entries of a directory, as data names (Shift-JIS
// bytes when the host name is valid UTF-8 with a CP932 form, else the raw
// host bytes). Sorted by byte value.
std::vector<std::string> FsListDirectory(const char* pszDataPath);

// The current directory, as an absolute host path.
std::string FsCurrentDirectory();

// A fault the file system is made to show for the paths that contain a name,
// as a full disk or a folder that refuses writing would (tests; also where a
// real fault cannot be made, as root ignores a read-only folder). One fault
// at a time; FSFAULT_NONE clears it.
enum FSFAULT : int {
    FSFAULT_NONE,
    FSFAULT_CREATE,   // a file opened for writing cannot be created
    FSFAULT_FULL,     // it is created, but its bytes do not fit (writes fail)
    FSFAULT_RENAME,   // a finished file cannot take the name
};
void FsSetFault(int nFault, const std::string& strName);
