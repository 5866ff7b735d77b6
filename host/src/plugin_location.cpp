#include "plugin_location.h"

#include <filesystem>
#include <system_error>

namespace host {

std::string defaultPluginPath()
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = error ? fs::path() : program.parent_path();
    const fs::path installed = folder / R20_PLUGIN_FROM_BIN / R20_PLUGIN_NAME;
    const fs::path built = folder / R20_PLUGIN_FROM_BUILD / R20_PLUGIN_NAME;
    for (const fs::path &candidate : {installed, built})
        if (fs::is_regular_file(candidate, error))
            return candidate.lexically_normal().string();
    return installed.lexically_normal().string();
}

}  // namespace host
