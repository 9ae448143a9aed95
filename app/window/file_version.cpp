/*
 * Returns the version text built in through TROVEX_FILE_VERSION, if defined.
 */
#include "app/window/file_version.h"

namespace trovex::qt {

std::string GetFileVersionText() {
#ifdef TROVEX_FILE_VERSION
    return TROVEX_FILE_VERSION;
#else
    return {};
#endif
}

}  // namespace trovex::qt
