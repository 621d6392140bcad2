// The desktop's way to open a store page: the opener program (xdg-open) started with the address
// as its one argument, no shell between. The browser build opens a tab instead (WebOpener.cpp).
#include "engine/device/Device.hpp"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace pt {

bool Device::Spawn(const std::string& web) {
    ReapOpeners();
    std::string program = opener_;
    std::string arg = web;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        scene().log().Error("open address: could not start '" + program + "' for '" + web + "': " + std::strerror(rc));
        return false;
    }
    openers_.push_back(pid);
    return true;
}

void Device::ReapOpeners() {
    // The opener hands the address to the browser and exits; reaping it here keeps no zombie.
    std::erase_if(openers_, [this](pid_t pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == 0) return false;
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            scene().log().Warning("open address: '" + opener_ + "' exited with status " + std::to_string(WEXITSTATUS(status)));
        return true;  // reaped, or no longer ours (ECHILD)
    });
}

} // namespace pt
