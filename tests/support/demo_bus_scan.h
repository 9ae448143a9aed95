#pragma once

#include <string>
#include <vector>

namespace trovex::test {

// The log view after a scan of the demo bus (sim/demo-bus.json), in either window: serial order
// on the bus, then the controllers behind the Torvo-Net converter.
inline const std::vector<std::string> demoBusScanLines{
    "Scanning started ...",
    " ",
    "#1 Network Address is \"5\". Serial number is \"1234\".",
    " Type = 0x31 Version 02.0F",
    "   Main entrance",
    " ",
    "#2 Network Address is \"12\". Serial number is \"3000\".",
    " Type = 0x27 Version 01.0A",
    "   Building B",
    " ",
    "#3 Network Address is \"7\". Serial number is \"4321\".",
    " Type = 0x32 Version 03.02",
    "   Parking gate",
    " ",
    "#4 Network Address is \"21\". Serial number is \"5001\".",
    " Type = 0x31 Version 02.0F",
    "   Building B, north door",
    " ",
    "#5 Active bootloader. Serial number is \"5002\".",
    " Type = 0x31 Version 01.04",
    "",
    "Scan completed.",
};

}  // namespace trovex::test
