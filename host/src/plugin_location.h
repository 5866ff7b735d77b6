// Where r20-host finds the plug-in when --plugin does not say.
#pragma once

#include <string>

namespace host {

// The plug-in beside this program as an installed system lays them out
// (bin/ and lib/<multiarch>/r20/), else as the build tree does; both found
// from the program's own place, never from a path fixed when it was built (a
// folder that anyone may fill later). Neither present: the installed place,
// so the loader's message names where the plug-in was expected.
std::string defaultPluginPath();

}  // namespace host
