/*
 * Places Config.cfg beside the running executable, whose path comes from /proc or, failing that,
 * from the auxiliary vector.
 */
#include "config/ConfigFile.h"

#include <sys/auxv.h>

std::filesystem::path executableFolder()
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // getauxval returns 0 for an absent entry, hence the null check.
    if (error) {
        // Without /proc, the path the kernel started us from.
        const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
        executable = std::filesystem::weakly_canonical(started ? started : "", error);
    }
    return executable.parent_path();
}

std::filesystem::path configFilePath()
{
    return executableFolder() / kConfigFileName;
}
