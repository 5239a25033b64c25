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
