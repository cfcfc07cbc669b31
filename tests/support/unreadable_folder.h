#pragma once

// Makes a folder unreadable for as long as the object lives, for root too:
// root reads every folder through two capabilities, which the process drops
// from its effective set meanwhile (they stay permitted and come back).

#include <fcntl.h>
#include <filesystem>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

class UnreadableFolder {
public:
    explicit UnreadableFolder(std::filesystem::path folder) : folder_(std::move(folder))
    {
        ::chmod(folder_.c_str(), 0);
        dropped_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        if (dropped_) {
            __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
            reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
        }
    }
    ~UnreadableFolder()
    {
        if (dropped_)
            ::syscall(SYS_capset, &header_, saved_);
        ::chmod(folder_.c_str(), 0755);
    }
    UnreadableFolder(const UnreadableFolder&) = delete;
    UnreadableFolder& operator=(const UnreadableFolder&) = delete;

    // False when root could not give up reading everything.
    bool unreadable() const
    {
        int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        return fd < 0;
    }

private:
    std::filesystem::path folder_;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
};

}  // namespace testing_support
