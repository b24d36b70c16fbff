#pragma once

#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

namespace talvine::test {

/// While it lives, every write of this process to a file fails with EFBIG, as on a full disk:
/// the kernel refuses the write itself, whoever makes it. Reading and deleting still work.
class FullDisk {
public:
    FullDisk() {
        if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) throw std::runtime_error("getrlimit");
        rlimit none = saved_;
        none.rlim_cur = 0;
        // Without this, the first refused write would end the process.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0) throw std::runtime_error("setrlimit");
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace talvine::test
