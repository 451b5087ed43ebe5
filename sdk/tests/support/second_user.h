#pragma once
// Another local user of this machine, for the tests that try what one user's
// processes can do to another's.

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace qmtest {

// The user, made here when the test runs as root; empty otherwise.
inline std::string second_user() {
    if (::geteuid() != 0)
        return std::string();
    const std::string name = "qm-second-user";
    if (std::system(("id -u " + name + " >/dev/null 2>&1").c_str()) == 0)
        return name;
    const std::string add = "useradd --system --no-create-home --shell /usr/sbin/nologin " + name + " >/dev/null 2>&1";
    return std::system(add.c_str()) == 0 ? name : std::string();
}

// Runs a shell command line as `user`; true when it succeeded.
inline bool run_as(const std::string& user, const std::string& command) {
    return std::system(("runuser -u " + user + " -- sh -c '" + command + "'").c_str()) == 0;
}

}  // namespace qmtest
