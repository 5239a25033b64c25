#pragma once
// The memory the process may use, for budgets that scale with it: the
// machine's, or the limit of the control group the process runs in where
// that is lower (a container given 512 MB on a machine of 64 GB is killed
// past its 512 MB, whatever the machine has).
#include <cstdint>
#include <string>

// Physical memory of the machine in bytes; 0 when it cannot be told.
uint64_t GetPhysicalMemoryBytes();
// The memory limit of the process's control group in bytes: the lowest
// limit of its group and the groups above it, under cgroup v2 (memory.max)
// and v1 (memory.limit_in_bytes); UINT64_MAX when there is none or it cannot
// be told.
uint64_t GetCgroupMemoryLimitBytes();
// The lower of the two (0 when neither can be told).
uint64_t GetUsableMemoryBytes();
// The memory the process may still take now: the machine's less what the
// process holds (its resident memory), and within every limited group it is
// in (its own and those above it) the limit less what the group holds
// (its use less the file cache the kernel can drop), the least of these;
// at least 1 when any is known, 0 when none is.
uint64_t GetMemoryRoomBytes();

// The pieces, on given texts and folders (tests).
//
// A limit file's value: a decimal byte count, or "max" (no limit). No limit,
// an empty, unreadable or malformed text: UINT64_MAX.
uint64_t ParseMemoryLimit(const std::string& strText);
// The cgroup paths of the process from /proc/self/cgroup: the v2 group
// (the line "0::PATH") and the v1 group of the memory controller (a line
// "N:...,memory,...:PATH"); empty when absent.
void ParseProcCgroup(const std::string& strText, std::string* pV2Path, std::string* pV1Path);
// Where the hierarchies are mounted, from /proc/self/mountinfo: the mount
// point and the mount's root for cgroup2 and for the v1 memory controller;
// empty when not mounted.
struct CGROUPMOUNTS {
    std::string strV2Point, strV2Root;
    std::string strV1Point, strV1Root;
};
CGROUPMOUNTS ParseCgroupMounts(const std::string& strMountInfo);
// The lowest limit in the file szFile of the group at strPath (as
// /proc/self/cgroup gives it) and of every group above it, up to the
// mount's root, under a hierarchy mounted at strPoint; UINT64_MAX when none.
uint64_t GroupLimitBytes(const std::string& strPoint, const std::string& strRoot, const std::string& strPath,
                         const char* szFile);
// The limit of the process given the texts of /proc/self/cgroup and
// /proc/self/mountinfo (both hierarchies looked at, the lower counts).
uint64_t CgroupLimitFrom(const std::string& strProcCgroup, const std::string& strMountInfo);
// The lower of the machine's memory and the group's limit; 0 when neither
// is known.
uint64_t LowerMemoryLimit(uint64_t nMachine, uint64_t nGroup);
// The resident memory (VmRSS) in a text of /proc/self/status, in bytes; 0
// when it is not there.
uint64_t ParseStatusRss(const std::string& strStatus);
// The value of a key in a memory.stat text ("key value" lines); 0 when the
// key is not there.
uint64_t ParseMemoryStat(const std::string& strStat, const char* szKey);
// What the files of a hierarchy name: the limit, the use, the stat file and
// its key of the file cache that can be dropped.
struct CGROUPFILES {
    const char* szLimit;
    const char* szUsage;
    const char* szStat;
    const char* szInactiveFile;
};
extern const CGROUPFILES CGROUP_V2_FILES;   // memory.max, memory.current, inactive_file
extern const CGROUPFILES CGROUP_V1_FILES;   // memory.limit_in_bytes, memory.usage_in_bytes, total_inactive_file
// The least room, limit less use, of the group at strPath and the groups
// above it that have a limit; UINT64_MAX when none has (0 when one is full).
uint64_t GroupRoomBytes(const std::string& strPoint, const std::string& strRoot, const std::string& strPath,
                        const CGROUPFILES& files);
// The room given the texts of /proc/self/cgroup, /proc/self/mountinfo and
// /proc/self/status and the machine's memory (0: unknown), as
// GetMemoryRoomBytes says.
uint64_t MemoryRoomFrom(const std::string& strProcCgroup, const std::string& strMountInfo,
                        const std::string& strStatus, uint64_t nMachine);
