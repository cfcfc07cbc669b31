#include "platform/files/own_temporaries.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pthread.h>
#include <random>
#include <set>
#include <tuple>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kMark = ".tidewell-";
constexpr size_t kRandomPart = 6;  // mkstemp's XXXXXX
constexpr size_t kNameMax = 255;

struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<bool> used{false};
    int folder = -1;  // held open by the writer while the slot is used
    char name[NAME_MAX + 1];
};
Slot slots[16];

// Files being made and listed right now, and whether the program ends.
std::atomic<int> creating{0};
std::atomic<bool> programEnding{false};

// Replaces the trailing X's of a temporary name's pattern with letters.
void fillRandomPart(std::string& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
    for (size_t i = name.size(); i > 0 && name.size() - i < kRandomPart; --i)
        name[i - 1] = kLetters[pick(random)];
}

int registerUnfinished(int folder, const std::string& name)
{
    if (name.size() >= sizeof(Slot::name))
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(slots)); ++i) {
        bool expected = false;
        if (!slots[i].taken.compare_exchange_strong(expected, true))
            continue;
        slots[i].folder = folder;
        std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
        slots[i].used.store(true, std::memory_order_release);
        return i;
    }
    return -1;
}

bool processEnded(pid_t process)
{
    return ::kill(process, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string OwnTemporaryPattern(const std::string& hostPath)
{
    std::filesystem::path path(hostPath);
    std::string suffix = std::string(kMark) + std::to_string(::getpid()) + "." + std::string(kRandomPart, 'X');
    std::string name = path.filename().string();
    // A long host name is shortened: the temporary name must still be one.
    if (1 + name.size() + suffix.size() > kNameMax)
        name.resize(kNameMax - 1 - suffix.size());
    return (path.parent_path() / ("." + name + suffix)).string();
}

pid_t OwnTemporaryProcess(std::string_view name)
{
    // "." NAME ".tidewell-" DIGITS "." 6 letters or digits
    if (name.size() < 2 + kMark.size() + 1 + 1 + kRandomPart || name[0] != '.')
        return 0;
    size_t dot = name.size() - kRandomPart - 1;
    if (name[dot] != '.')
        return 0;
    for (size_t i = dot + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return 0;
    size_t digits = dot;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    if (digits == dot || dot - digits > 9 || digits < 1 + 1 + kMark.size()
        || name.substr(digits - kMark.size(), kMark.size()) != kMark)
        return 0;
    long process = 0;
    for (size_t i = digits; i < dot; ++i)
        process = process * 10 + (name[i] - '0');
    return static_cast<pid_t>(process);
}

void RemoveLeftTemporaries(int folder)
{
    static std::mutex mutex;
    // A folder is known by its device, inode and time of birth: an inode
    // number alone comes back for a folder made after one was removed.
    static std::set<std::tuple<uint32_t, uint32_t, uint64_t, int64_t, uint32_t>> cleaned;
    struct statx self {};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &self) != 0)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!cleaned.insert({self.stx_dev_major, self.stx_dev_minor, self.stx_ino, self.stx_btime.tv_sec,
                             self.stx_btime.tv_nsec}).second)
            return;
    }
    int directory = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return;
    std::vector<std::string> left;
    if (DIR* listing = ::fdopendir(directory)) {
        while (dirent* entry = ::readdir(listing)) {
            pid_t process = OwnTemporaryProcess(entry->d_name);
            if (process > 0 && process != ::getpid() && processEnded(process))
                left.emplace_back(entry->d_name);
        }
        ::closedir(listing);
    } else {
        ::close(directory);
    }
    for (const std::string& name : left) {
        struct stat status {};
        if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            ::unlinkat(folder, name.c_str(), 0);
    }
}

int CreateOwnTemporary(int folder, const std::string& name, mode_t mode, std::string& temporary, int* slot)
{
    if (slot)
        *slot = -1;
    // The ending signals wait while this thread makes and lists the file,
    // and a handler on another thread waits for the count to fall: the
    // file is either never made or in the list before the handler reads it.
    sigset_t ending, previous;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &previous);
    creating.fetch_add(1);
    int fd = -1;
    int error = EINTR;
    if (!programEnding.load()) {
        temporary = OwnTemporaryPattern(name);
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            fillRandomPart(temporary);
            fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            error = errno;
            if (fd < 0 && error != EEXIST)
                break;
        }
        if (fd >= 0 && slot)
            *slot = registerUnfinished(folder, temporary);
    }
    creating.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0)
        errno = error;
    return fd;
}

void UnregisterUnfinished(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(std::size(slots)))
        return;
    slots[slot].used.store(false, std::memory_order_release);
    slots[slot].taken.store(false, std::memory_order_release);
}

void RemoveUnfinished() noexcept
{
    int savedErrno = errno;
    programEnding.store(true);
    // A file being made is in the list within microseconds; the wait is
    // bounded all the same, so that the program ends whatever happens.
    for (int waited = 0; creating.load() > 0 && waited < 20000; ++waited) {
        timespec pause{0, 100'000};
        ::nanosleep(&pause, nullptr);
    }
    for (Slot& slot : slots)
        if (slot.used.load(std::memory_order_acquire))
            ::unlinkat(slot.folder, slot.name, 0);
    errno = savedErrno;
}

void EndOnSignal(int signal)
{
    RemoveUnfinished();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace platform
