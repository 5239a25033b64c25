// The memory the process may use: the control group's limit read from
// fixture folders laid out as the kernel lays out its cgroup files, under
// cgroup v2 (memory.max) and v1 (memory.limit_in_bytes), and the lower of
// that and the machine's memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/MemoryInfo.h"
#include "support/TempDir.h"

namespace {

constexpr uint64_t MiB = uint64_t{1} << 20, GiB = uint64_t{1} << 30;

TEST(MemoryInfo, LimitValues) {
    const struct {
        const char* pszText;
        uint64_t nLimit;
    } aCase[] = {
        {"536870912\n", 512 * MiB},
        {"  1073741824  \n", GiB},
        {"max\n", UINT64_MAX},           // v2: no limit
        {"max", UINT64_MAX},
        {"9223372036854771712\n", 9223372036854771712ull},   // v1's "no limit": a number past any machine
        {"", UINT64_MAX},                // empty or missing file: no limit known
        {"12abc\n", UINT64_MAX},         // garbage
        {"-5\n", UINT64_MAX},
        {"1e9\n", UINT64_MAX},
        {"99999999999999999999999\n", UINT64_MAX},   // past 64 bits
        {"18446744073709551615\n", UINT64_MAX},
        {"0\n", 0},
    };
    for (const auto& c : aCase) EXPECT_EQ(ParseMemoryLimit(c.pszText), c.nLimit) << c.pszText;
}

TEST(MemoryInfo, ProcCgroupLines) {
    std::string strV2, strV1;
    ParseProcCgroup("0::/user.slice/user-1000.slice/session-2.scope\n", &strV2, &strV1);
    EXPECT_EQ(strV2, "/user.slice/user-1000.slice/session-2.scope");
    EXPECT_EQ(strV1, "");
    ParseProcCgroup("12:cpu,cpuacct:/a\n4:memory:/docker/abc\n1:name=systemd:/s\n0::/\n", &strV2, &strV1);
    EXPECT_EQ(strV1, "/docker/abc");
    EXPECT_EQ(strV2, "/");
    // The controller among others of its line; a path holding a colon.
    ParseProcCgroup("7:blkio,memory:/x:y\n", &strV2, &strV1);
    EXPECT_EQ(strV1, "/x:y");
    EXPECT_EQ(strV2, "");
    // A memory-like name is not the controller; garbage lines are skipped.
    ParseProcCgroup("3:memoryx:/no\nrubbish\n5:memory:relative\n", &strV2, &strV1);
    EXPECT_EQ(strV1, "");
}

TEST(MemoryInfo, MountLines) {
    const std::string strInfo =
        "22 1 0:20 / /sys rw,nosuid shared:7 - sysfs sysfs rw\n"
        "30 22 0:26 / /sys/fs/cgroup ro,nosuid shared:9 - tmpfs tmpfs ro,mode=755\n"
        "35 30 0:31 /docker/abc /sys/fs/cgroup/memory rw,nosuid shared:15 - cgroup cgroup rw,memory\n"
        "36 30 0:32 / /sys/fs/cgroup/cpu\\040set rw - cgroup cgroup rw,cpuset\n"
        "31 30 0:27 / /sys/fs/cgroup/unified rw shared:10 - cgroup2 cgroup2 rw,nsdelegate\n";
    const CGROUPMOUNTS m = ParseCgroupMounts(strInfo);
    EXPECT_EQ(m.strV1Point, "/sys/fs/cgroup/memory");
    EXPECT_EQ(m.strV1Root, "/docker/abc");
    EXPECT_EQ(m.strV2Point, "/sys/fs/cgroup/unified");
    EXPECT_EQ(m.strV2Root, "/");
    const CGROUPMOUNTS none = ParseCgroupMounts("22 1 0:20 / /sys rw - sysfs sysfs rw\nshort line\n");
    EXPECT_EQ(none.strV1Point, "");
    EXPECT_EQ(none.strV2Point, "");
}

// A v2 hierarchy: the process's group has no limit of its own, its parent
// has 512 MiB and the grandparent 2 GiB: the lowest counts. A group whose
// files are missing or hold garbage has no limit known.
TEST(MemoryInfo, V2GroupAndTheGroupsAboveIt) {
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("cg/app.slice/memory.max", "2147483648\n"));
    ASSERT_TRUE(dir.WriteFile("cg/app.slice/game/memory.max", "536870912\n"));
    ASSERT_TRUE(dir.WriteFile("cg/app.slice/game/run/memory.max", "max\n"));
    const std::string strPoint = dir.File("cg");
    EXPECT_EQ(GroupLimitBytes(strPoint, "/", "/app.slice/game/run", "memory.max"), 512 * MiB);
    EXPECT_EQ(GroupLimitBytes(strPoint, "/", "/app.slice", "memory.max"), 2 * GiB);
    ASSERT_TRUE(dir.WriteFile("cg/other/memory.max", "max\n"));
    EXPECT_EQ(GroupLimitBytes(strPoint, "/", "/other", "memory.max"), UINT64_MAX);
    EXPECT_EQ(GroupLimitBytes(strPoint, "/", "/nowhere/deep", "memory.max"), UINT64_MAX);
    ASSERT_TRUE(dir.WriteFile("cg/bad/memory.max", "lots\n"));
    EXPECT_EQ(GroupLimitBytes(strPoint, "/", "/bad", "memory.max"), UINT64_MAX);
    // The root group (a container's namespace shows its own group as "/").
    ASSERT_TRUE(dir.WriteFile("cg/memory.max", "268435456\n"));
    EXPECT_EQ(GroupLimitBytes(strPoint, "/", "/", "memory.max"), 256 * MiB);
    // Nothing mounted or no group: no limit known.
    EXPECT_EQ(GroupLimitBytes("", "/", "/x", "memory.max"), UINT64_MAX);
    EXPECT_EQ(GroupLimitBytes(strPoint, "/", "", "memory.max"), UINT64_MAX);
}

// A v1 memory controller mounted with the container's group as its root:
// /proc/self/cgroup names the group by its full path, the mount shows it
// at the mount point itself. Mounted at the top, the group is a folder.
TEST(MemoryInfo, V1GroupUnderItsMount) {
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("mem/memory.limit_in_bytes", "805306368\n"));
    // A folder of the group's name under the mount is another group.
    ASSERT_TRUE(dir.WriteFile("mem/docker/abc/memory.limit_in_bytes", "104857600\n"));
    const std::string strPoint = dir.File("mem");
    EXPECT_EQ(GroupLimitBytes(strPoint, "/docker/abc", "/docker/abc", "memory.limit_in_bytes"), 768 * MiB);
    ASSERT_TRUE(dir.WriteFile("top/memory.limit_in_bytes", "9223372036854771712\n"));
    ASSERT_TRUE(dir.WriteFile("top/process_api/g1/memory.limit_in_bytes", "1073741824\n"));
    EXPECT_EQ(GroupLimitBytes(dir.File("top"), "/", "/process_api/g1", "memory.limit_in_bytes"), GiB);
    // A path outside the mount's root: the mount is the group.
    EXPECT_EQ(GroupLimitBytes(strPoint, "/docker/abc", "/elsewhere", "memory.limit_in_bytes"), 768 * MiB);
}

// The edges of the reading: the largest number below 2^64 is read as it
// is; of two mounts of a hierarchy the first counts; a mount point escaped
// at its very end is unescaped; a line without its options field is no
// mount line; the mount's root group limits a group below it; a group whose
// name only begins with the mount root's is outside the root.
TEST(MemoryInfo, TheEdgesOfTheReading) {
    EXPECT_EQ(ParseMemoryLimit("18446744073709551614\n"), UINT64_MAX - 1);

    const CGROUPMOUNTS m = ParseCgroupMounts(
        "31 30 0:27 / /sys/fs/cgroup/first rw - cgroup2 cgroup2 rw\n"
        "32 30 0:27 /sub /sys/fs/cgroup/second rw - cgroup2 cgroup2 rw\n"
        "35 30 0:31 / /sys/fs/cgroup/mem\\040 rw - cgroup cgroup rw,memory\n"
        "36 30 0:31 /x /sys/fs/cgroup/mem2 rw - cgroup cgroup rw,memory\n");
    EXPECT_EQ(m.strV2Point, "/sys/fs/cgroup/first");
    EXPECT_EQ(m.strV2Root, "/");
    EXPECT_EQ(m.strV1Point, "/sys/fs/cgroup/mem ");
    EXPECT_EQ(m.strV1Root, "/");
    const CGROUPMOUNTS bad = ParseCgroupMounts("31 30 0:27 / /sys/fs/cgroup/unified - cgroup2 cgroup2 rw\n");
    EXPECT_EQ(bad.strV2Point, "");

    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("cg/memory.max", "268435456\n"));
    ASSERT_TRUE(dir.WriteFile("cg/game/memory.max", "max\n"));
    EXPECT_EQ(GroupLimitBytes(dir.File("cg"), "/", "/game", "memory.max"), 256 * MiB);
    ASSERT_TRUE(dir.WriteFile("mem/memory.limit_in_bytes", "805306368\n"));
    EXPECT_EQ(GroupLimitBytes(dir.File("mem"), "/docker/abc", "/docker/abcd", "memory.limit_in_bytes"), 768 * MiB);
}

// mountinfo writes a backslash, a space, a tab and a line feed in a path
// as three octal digits each; a backslash not followed by three of them is
// itself. A group folder whose name holds a backslash is found through its
// escaped mount point, and its limit is read.
TEST(MemoryInfo, EscapedPathsAreReadAsTheirCharacters) {
    struct CASE {
        const char* pszField;
        const char* pszPath;
    };
    const CASE aCase[] = {
        {"/a\\134b", "/a\\b"},       // 1*64 + 3*8 + 4 = 92
        {"/a\\040b", "/a b"},          // 32
        {"/a\\011b", "/a\tb"},        // 9
        {"/a\\012b", "/a\nb"},        // 10
        {"/a\\134\\134", "/a\\\\"},
        {"/a\\180b", "/a\\180b"},    // 8 is no octal digit
        {"/a\\13", "/a\\13"},        // two digits only
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszField);
        const std::string strField = c.pszField;
        const CGROUPMOUNTS m = ParseCgroupMounts("31 30 0:27 " + strField + " " + strField + " rw - cgroup2 cgroup2 rw\n" +
                                                 "35 30 0:31 " + strField + " " + strField +
                                                 " rw - cgroup cgroup rw,memory\n");
        EXPECT_EQ(m.strV2Root, c.pszPath);
        EXPECT_EQ(m.strV2Point, c.pszPath);
        EXPECT_EQ(m.strV1Root, c.pszPath);
        EXPECT_EQ(m.strV1Point, c.pszPath);
    }

    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("cg\\x/game/memory.max", "402653184\n"));
    ASSERT_TRUE(dir.WriteFile("v1\\y/game/memory.limit_in_bytes", "301989888\n"));
    const std::string strV2 = "31 30 0:27 / " + dir.File("cg\\134x") + " rw - cgroup2 cgroup2 rw\n";
    const std::string strV1 = "35 30 0:31 / " + dir.File("v1\\134y") + " rw - cgroup cgroup rw,memory\n";
    EXPECT_EQ(CgroupLimitFrom("0::/game\n", strV2), 384 * MiB);
    EXPECT_EQ(CgroupLimitFrom("4:memory:/game\n", strV1), 288 * MiB);
}

// The whole reading from the two texts of /proc: both hierarchies are looked
// at and the lower limit counts; the usable memory is the lower of that and
// the machine's.
TEST(MemoryInfo, TheLowerLimitCounts) {
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("v2/game/memory.max", "1073741824\n"));
    ASSERT_TRUE(dir.WriteFile("v1/game/memory.limit_in_bytes", "536870912\n"));
    const std::string strMounts = "31 30 0:27 / " + dir.File("v2") + " rw - cgroup2 cgroup2 rw\n" +
                                  "35 30 0:31 / " + dir.File("v1") + " rw - cgroup cgroup rw,memory\n";
    EXPECT_EQ(CgroupLimitFrom("4:memory:/game\n0::/game\n", strMounts), 512 * MiB);
    EXPECT_EQ(CgroupLimitFrom("0::/game\n", strMounts), GiB);
    EXPECT_EQ(CgroupLimitFrom("", strMounts), UINT64_MAX);
    EXPECT_EQ(CgroupLimitFrom("0::/game\n", ""), UINT64_MAX);

    const struct {
        uint64_t nMachine, nGroup, nUsable;
    } aCase[] = {
        {16 * GiB, 512 * MiB, 512 * MiB},   // a limited container
        {16 * GiB, UINT64_MAX, 16 * GiB},   // no limit
        {16 * GiB, 9223372036854771712ull, 16 * GiB},
        {GiB, 2 * GiB, GiB},                // a limit above the machine
        {0, 512 * MiB, 512 * MiB},          // the machine's unknown
        {0, UINT64_MAX, 0},                 // nothing known
        {16 * GiB, 0, 16 * GiB},            // a limit of 0 means nothing
    };
    for (const auto& c : aCase) EXPECT_EQ(LowerMemoryLimit(c.nMachine, c.nGroup), c.nUsable);
}

// The process's own figures are those the pieces give on its own /proc
// texts: what the limit is read from is the process's group, and the usable
// memory never exceeds the machine's.
TEST(MemoryInfo, TheProcessReadsItsOwnGroup) {
    auto Read = [](const char* psz) {
        std::string s;
        if (FILE* f = std::fopen(psz, "rb")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
            std::fclose(f);
        }
        return s;
    };
    EXPECT_EQ(GetCgroupMemoryLimitBytes(), CgroupLimitFrom(Read("/proc/self/cgroup"), Read("/proc/self/mountinfo")));
    const uint64_t nMachine = GetPhysicalMemoryBytes();
    EXPECT_GT(nMachine, 0u);
    EXPECT_EQ(GetUsableMemoryBytes(), LowerMemoryLimit(nMachine, GetCgroupMemoryLimitBytes()));
    EXPECT_LE(GetUsableMemoryBytes(), nMachine);
}

}  // namespace

namespace {

// The resident memory of /proc/self/status, and a key of memory.stat.
TEST(MemoryRoom, StatusAndStatLines) {
    EXPECT_EQ(ParseStatusRss("Name:\tmossgrove\nVmHWM:\t   90000 kB\nVmRSS:\t   61440 kB\nRssAnon:\t 1 kB\n"), 60 * MiB);
    EXPECT_EQ(ParseStatusRss("VmRSS: 1 kB"), 1024u);
    EXPECT_EQ(ParseStatusRss("Name:\tx\n"), 0u);           // a kernel thread has none
    EXPECT_EQ(ParseStatusRss("VmRSS:\t  kB\n"), 0u);       // no number
    EXPECT_EQ(ParseStatusRss("VmRSS:\t99999999999999999999 kB\n"), 0u);   // past 64 bits
    const std::string strStat = "cache 500\ninactive_file 4096\ntotal_inactive_file 8192\n";
    EXPECT_EQ(ParseMemoryStat(strStat, "inactive_file"), 4096u);
    EXPECT_EQ(ParseMemoryStat(strStat, "total_inactive_file"), 8192u);
    EXPECT_EQ(ParseMemoryStat(strStat, "active_file"), 0u);
    EXPECT_EQ(ParseMemoryStat("inactive_file x\n", "inactive_file"), 0u);
}

// The room of a group is its limit less its use, the file cache that can be
// dropped not counted as used; the groups above count too, the least room
// wins; a full group has none; a group without a limit gives no room of its
// own.
TEST(MemoryRoom, TheLeastRoomOfTheGroups) {
    cTempDir dir;
    // v1: the game's group 100 MiB, 70 MiB used of which 10 MiB droppable
    // cache: 40 MiB left.
    ASSERT_TRUE(dir.WriteFile("v1/game/memory.limit_in_bytes", "104857600\n"));
    ASSERT_TRUE(dir.WriteFile("v1/game/memory.usage_in_bytes", "73400320\n"));
    ASSERT_TRUE(dir.WriteFile("v1/game/memory.stat", "cache 20971520\ntotal_inactive_file 10485760\n"));
    EXPECT_EQ(GroupRoomBytes(dir.File("v1"), "/", "/game", CGROUP_V1_FILES), 40 * MiB);
    // The group above: 1 GiB with 1000 MiB used: 24 MiB left, the least.
    ASSERT_TRUE(dir.WriteFile("v1/memory.limit_in_bytes", "1073741824\n"));
    ASSERT_TRUE(dir.WriteFile("v1/memory.usage_in_bytes", "1048576000\n"));
    EXPECT_EQ(GroupRoomBytes(dir.File("v1"), "/", "/game", CGROUP_V1_FILES), 24 * MiB);
    // v2 names: used past its limit (the kernel lets a group overshoot a
    // little): no room.
    ASSERT_TRUE(dir.WriteFile("v2/game/memory.max", "83886080\n"));
    ASSERT_TRUE(dir.WriteFile("v2/game/memory.current", "90000000\n"));
    ASSERT_TRUE(dir.WriteFile("v2/game/memory.stat", "inactive_file 0\n"));
    EXPECT_EQ(GroupRoomBytes(dir.File("v2"), "/", "/game", CGROUP_V2_FILES), 0u);
    // No limit anywhere, or a use that cannot be read: no room of its own,
    // or the limit whole.
    ASSERT_TRUE(dir.WriteFile("v2/free/memory.max", "max\n"));
    ASSERT_TRUE(dir.WriteFile("v2/free/memory.current", "90000000\n"));
    EXPECT_EQ(GroupRoomBytes(dir.File("v2"), "/", "/free", CGROUP_V2_FILES), UINT64_MAX);
    ASSERT_TRUE(dir.WriteFile("v2/blind/memory.max", "83886080\n"));
    EXPECT_EQ(GroupRoomBytes(dir.File("v2"), "/", "/blind", CGROUP_V2_FILES), 80 * MiB);
}

// The room from the texts of /proc: the least of the machine's memory less
// the process's resident memory and of every limited group's room; 0 only
// when nothing is known, at least 1 byte otherwise.
TEST(MemoryRoom, TheRoomFromTheProcTexts) {
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("v1/game/memory.limit_in_bytes", "104857600\n"));
    ASSERT_TRUE(dir.WriteFile("v1/game/memory.usage_in_bytes", "62914560\n"));
    ASSERT_TRUE(dir.WriteFile("v2/full/memory.max", "1048576\n"));
    ASSERT_TRUE(dir.WriteFile("v2/full/memory.current", "2097152\n"));
    const std::string strMounts = "31 30 0:27 / " + dir.File("v2") + " rw - cgroup2 cgroup2 rw\n" +
                                  "35 30 0:31 / " + dir.File("v1") + " rw - cgroup cgroup rw,memory\n";
    const std::string strStatus = "VmRSS:\t 61440 kB\n";   // 60 MiB held
    const struct {
        const char* pszCgroup;
        uint64_t nMachine, nRoom;
    } aCase[] = {
        {"4:memory:/game\n0::/\n", 16 * GiB, 40 * MiB},   // the group's 100 MiB less its 60 MiB
        {"0::/\n", 16 * GiB, 16 * GiB - 60 * MiB},        // the machine less what the process holds
        {"4:memory:/game\n", 80 * MiB, 20 * MiB},         // a machine smaller than the group's room
        {"4:memory:/game\n", 0, 40 * MiB},                // the machine unknown: the group's
        {"0::/full\n", 16 * GiB, 1},                      // a full group: the least there is
        {"", 0, 0},                                       // nothing known
    };
    for (const auto& c : aCase)
        EXPECT_EQ(MemoryRoomFrom(c.pszCgroup, strMounts, strStatus, c.nMachine), c.nRoom) << c.pszCgroup << c.nMachine;
}

// What the process installs reads its own /proc texts and this machine's
// memory: some room, never more than the usable memory nor more than the
// machine's less what the process holds (read just before; the group's use
// moves with every other process in it, so only these bounds are fixed).
TEST(MemoryRoom, TheProcessReadsItsOwnRoom) {
    std::string strStatus;
    if (FILE* f = std::fopen("/proc/self/status", "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) strStatus.append(buf, n);
        std::fclose(f);
    }
    const uint64_t nHeld = ParseStatusRss(strStatus);
    ASSERT_GT(nHeld, 0u);
    const uint64_t nRoom = GetMemoryRoomBytes();
    EXPECT_GT(nRoom, 0u);
    EXPECT_LE(nRoom, GetUsableMemoryBytes());
    EXPECT_LE(nRoom, GetPhysicalMemoryBytes() - nHeld + 4 * MiB);
}

}  // namespace
