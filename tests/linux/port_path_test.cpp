/*
 * Checks linuxPortPath against a table: names with a slash stay as they are, COMn becomes
 * ttyS(n-1), and the rest get /dev/ in front.
 */
#include "link/linux/port_path.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

TEST(LinuxPortPath, MapsPortNamesToDevices) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"./ttySIM0", "./ttySIM0"},
        {"COM1", "/dev/ttyS0"},
        {"COM12", "/dev/ttyS11"},
        {"com3", "/dev/ttyS2"},
        {"COM0", "/dev/COM0"},
        {"COM", "/dev/COM"},
        {"COM1A", "/dev/COM1A"},
        {"COM99999999999", "/dev/COM99999999999"},
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"ttySIM0", "/dev/ttySIM0"},
    };
    // COM0 and the overlong COM99999999999 take the plain /dev/ prefix, not a ttyS number.
    for (const auto& c : cases) EXPECT_EQ(linuxPortPath(c.name), c.path) << c.name;
}

}  // namespace
}  // namespace trovex
