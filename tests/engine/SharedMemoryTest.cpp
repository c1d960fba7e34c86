#include "engine/core/Clock.h"
#include "engine/system/Semaphore.h"
#include "engine/system/SharedMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tamsel;

namespace {

String UniqueName(const char* what)
{
    return String("quillfern-test-") + what + "-" + std::to_string(::getpid()).c_str();
}

std::int32_t UseCount(SharedMemory& memory)
{
    EXPECT_EQ(memory.Map(), 0);
    std::int32_t count = static_cast<std::int32_t*>(memory.GetData())[-1];
    memory.Unmap();
    return count;
}

bool NameExists(const String& name)
{
    int fd = ::shm_open(("/" + name).c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Runs the body in a forked child and returns its exit code.
template <class Body>
int InChild(Body body)
{
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the block that the name holds now has this value in the given slot of its user data.
bool NamedBlockHolds(const String& name, std::size_t slot, std::uint32_t value)
{
    const int fd = ::shm_open(("/" + name).c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    // A block being made afresh may not have its size yet.
    const std::size_t length = sizeof(std::int32_t) + (slot + 1) * sizeof(std::uint32_t);
    struct stat status {};
    void* view = ::fstat(fd, &status) == 0 && static_cast<std::size_t>(status.st_size) >= length
                     ? ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0)
                     : MAP_FAILED;
    ::close(fd);
    if (view == MAP_FAILED)
        return false;
    std::uint32_t held = 0;
    std::memcpy(&held, static_cast<const char*>(view) + length - sizeof(held), sizeof(held));
    ::munmap(view, length);
    return held == value;
}

// Whether a lock request of this process waits on the file (/proc/locks lists waiting requests
// with "->" after the holder's line).
bool WaitsForLock(ino_t inode)
{
    std::ifstream locks("/proc/locks");
    const std::string pid = " " + std::to_string(::getpid()) + " ";
    const std::string file = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(pid) != std::string::npos &&
            line.find(file) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(SharedMemory, UsersAcrossProcessesCountThemselvesInAndOut)
{
    const String name = UniqueName("count");
    auto memory = std::make_unique<SharedMemory>();
    EXPECT_EQ(memory->GetName(), "NoName");
    EXPECT_EQ(memory->GetSize(), 0);
    EXPECT_EQ(memory->Map(), -1);
    EXPECT_EQ(memory->GetData(), nullptr);

    const std::int32_t size = 4096; // a whole page: the last byte must still be usable
    ASSERT_EQ(memory->Create(name, size), 0);
    EXPECT_TRUE(memory->IsCreated());
    EXPECT_EQ(memory->GetName(), name);
    EXPECT_EQ(memory->GetSize(), size);
    EXPECT_EQ(UseCount(*memory), 1);
    ASSERT_EQ(memory->Map(), 0);
    std::strcpy(static_cast<char*>(memory->GetData()), "from parent");
    static_cast<char*>(memory->GetData())[size - 1] = 'Z';
    memory->Unmap();

    int pipeToParent[2], pipeToChild[2];
    ASSERT_EQ(::pipe(pipeToParent), 0);
    ASSERT_EQ(::pipe(pipeToChild), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        int result = 0;
        {
            SharedMemory other;
            if (other.Create(name, size) != 0 || other.IsCreated() || other.Map() != 0)
                ::_exit(10);
            auto* data = static_cast<char*>(other.GetData());
            if (std::strcmp(data, "from parent") != 0 || data[size - 1] != 'Z')
                result = 11;
            std::strcpy(data, "from child");
            other.Unmap();
            char go = 0;
            (void)!::write(pipeToParent[1], "1", 1);
            (void)!::read(pipeToChild[0], &go, 1);
        }
        (void)!::write(pipeToParent[1], "2", 1);
        ::_exit(result);
    }
    char step = 0;
    ASSERT_EQ(::read(pipeToParent[0], &step, 1), 1);
    EXPECT_EQ(UseCount(*memory), 2);
    ASSERT_EQ(memory->Map(), 0);
    EXPECT_STREQ(static_cast<char*>(memory->GetData()), "from child");
    memory->Unmap();
    (void)!::write(pipeToChild[1], "g", 1);
    ASSERT_EQ(::read(pipeToParent[0], &step, 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {pipeToParent[0], pipeToParent[1], pipeToChild[0], pipeToChild[1]})
        ::close(fd);

    EXPECT_EQ(UseCount(*memory), 1);
    EXPECT_TRUE(NameExists(name));
    memory.reset();
    EXPECT_FALSE(NameExists(name));
}

TEST(SharedMemory, TheCreatorRecoversABlockLeftByACrashedProcess)
{
    const String name = UniqueName("stale");
    // The child attaches twice and dies without detaching: the block keeps a count of 2.
    int crashed = InChild([&] {
        auto* first = new SharedMemory;
        auto* second = new SharedMemory;
        if (first->Create(name, 64) != 0 || second->Create(name, 64) != 0 || first->Map() != 0)
            return 1;
        std::memset(first->GetData(), 0x5A, 64);
        return 0;
    });
    ASSERT_EQ(crashed, 0);
    ASSERT_TRUE(NameExists(name));

    {
        SharedMemory memory;
        ASSERT_EQ(memory.Create(name, 64), 0);
        EXPECT_TRUE(memory.IsCreated());
        EXPECT_EQ(UseCount(memory), 1);
        ASSERT_EQ(memory.Map(), 0);
        EXPECT_EQ(static_cast<unsigned char*>(memory.GetData())[10], 0); // fresh contents
        memory.Unmap();
    }
    EXPECT_FALSE(NameExists(name));
}

TEST(SharedMemory, AGuardLeftTakenByACrashedProcessIsRecovered)
{
    const String name = UniqueName("guard");
    int crashed = InChild([&] {
        Semaphore guard;
        bool existed = false;
        return guard.Create(SharedMemory::GuardNameOf(name), 1, 1, existed) && guard.Wait() == 0 ? 0 : 1;
    });
    ASSERT_EQ(crashed, 0);

    SystemClock fast(100.0); // the guard's time-out passes in a hundredth of the time
    ScopedClock installed(fast);
    {
        SharedMemory memory;
        ASSERT_EQ(memory.Create(name, 16), 0);
        EXPECT_TRUE(memory.IsCreated());
        SharedMemory second;
        ASSERT_EQ(second.Create(name, 16), 0); // the guard works again
        EXPECT_EQ(UseCount(second), 2);
    }
    EXPECT_FALSE(NameExists(name));
    Semaphore::Remove(SharedMemory::GuardNameOf(name));
}

TEST(SharedMemory, RefusesBadNamesAndBlocksSmallerThanAsked)
{
    SharedMemory memory;
    EXPECT_EQ(memory.Create("", 16), -1);
    EXPECT_EQ(memory.Create("../escape", 16), -1);
    EXPECT_EQ(memory.Create(String(199, 'n'), 16), -1); // its guard's name would be too long
    EXPECT_EQ(memory.Create(UniqueName("size"), -1), -1);

    const String name = UniqueName("small");
    ASSERT_EQ(memory.Create(name, 16), 0);
    SharedMemory larger;
    EXPECT_EQ(larger.Create(name, 1 << 20), -1);
    EXPECT_EQ(larger.GetName(), "NoName");
    EXPECT_EQ(memory.Create(name, 16), -1); // already attached

    // Destroy detaches without counting out; the next creator recovers the block.
    EXPECT_TRUE(memory.Destroy());
    EXPECT_FALSE(memory.Destroy());
    EXPECT_FALSE(NameExists(name));
}

TEST(Semaphore, CountsAndOpensByName)
{
    Semaphore unnamed;
    bool existed = true;
    ASSERT_TRUE(unnamed.Create("", 1, 2, existed));
    EXPECT_FALSE(existed);
    EXPECT_TRUE(unnamed.TryWait(0));
    EXPECT_FALSE(unnamed.TryWait(10));
    EXPECT_TRUE(unnamed.Release());
    EXPECT_TRUE(unnamed.Release());
    EXPECT_FALSE(unnamed.Release()); // maximum reached
    EXPECT_EQ(unnamed.Wait(), 0);

    const String name = UniqueName("sem");
    Semaphore first, second;
    ASSERT_TRUE(first.Create(name, 0, 1, existed));
    EXPECT_FALSE(existed);
    ASSERT_TRUE(second.Create(name, 1, 1, existed));
    EXPECT_TRUE(existed);
    EXPECT_FALSE(second.TryWait(0)); // the existing count (0) was kept
    EXPECT_TRUE(first.Release());
    EXPECT_TRUE(second.TryWait(0));
    EXPECT_TRUE(Semaphore::Remove(name));
    EXPECT_TRUE(first.Close());
    EXPECT_FALSE(first.Close());

    Semaphore bad;
    EXPECT_FALSE(bad.Create("a/b", 1, 1, existed));
    EXPECT_FALSE(bad.Create("x", 2, 1, existed));
}

// The last user of a block holds it exclusively while it removes the guard's name and then the
// block's. An attach that comes in between makes a fresh guard, finds the block still named and
// waits for the lock; once the block is removed it must not stay attached to it.
TEST(SharedMemory, AnAttachThatWaitedForTheLastDetachGetsTheNewBlock)
{
    const String name = UniqueName("last");
    const String systemName = "/" + name;
    // The last user, half way through its detach.
    const int last = ::shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(last, 0);
    ASSERT_EQ(::ftruncate(last, 4 + 16), 0);
    ASSERT_EQ(::flock(last, LOCK_EX), 0);
    struct stat block {};
    ASSERT_EQ(::fstat(last, &block), 0);

    bool attached = false, created = false, named = false;
    std::thread attacher([&] {
        SharedMemory memory;
        attached = memory.Create(name, 16) == 0 && memory.Map() == 0;
        if (!attached)
            return;
        created = memory.IsCreated();
        static_cast<std::uint32_t*>(memory.GetData())[0] = 0xC0FFEE;
        named = NamedBlockHolds(name, 0, 0xC0FFEE);
        memory.Unmap();
    });
    // The bound only guards against a hang.
    for (int i = 0; i < 3000 && !WaitsForLock(block.st_ino); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(WaitsForLock(block.st_ino));
    ::shm_unlink(systemName.c_str());
    ::close(last);
    attacher.join();

    EXPECT_TRUE(attached);
    EXPECT_TRUE(created) << "the attach started over and made the block afresh";
    EXPECT_TRUE(named) << "attached to the block that the name holds";
    EXPECT_FALSE(NameExists(name));
}

// Several processes attach to and detach from one name as fast as they can, so that attaches
// keep meeting the last user's detach. While attached, a user's block must be the one the name
// holds (each process writes a mark into its own slot and looks for it through the name), and
// no attach may fail.
TEST(SharedMemory, AttachesThatMeetTheLastDetachGetTheNamedBlock)
{
    constexpr int kProcesses = 2;
    constexpr std::uint32_t kRounds = 1000;
    const String name = UniqueName("race");
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int faults = 0;
            for (std::uint32_t round = 1; round <= kRounds; ++round) {
                SharedMemory memory;
                if (memory.Create(name, 64) != 0 || memory.Map() != 0) {
                    ++faults;
                    continue;
                }
                static_cast<std::uint32_t*>(memory.GetData())[p] = round;
                if (!NamedBlockHolds(name, static_cast<std::size_t>(p), round))
                    ++faults;
                memory.Unmap();
            }
            ::_exit(std::min(faults, 100));
        }
        children.push_back(pid);
    }
    int faults = 0;
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        faults += WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
    }
    EXPECT_EQ(faults, 0);
    EXPECT_FALSE(NameExists(name));
}
