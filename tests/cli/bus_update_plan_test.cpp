// The plan of a whole-bus update, on plain data: which controllers the image goes to, and why
// the others are left out.
#include "site/bus_update_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace trovex::cli {
namespace {

// Firmware 2.16 for type 0x31 and these serial-number ranges.
ImageDescription image(std::array<SerialRange, kSerialRangeCount> ranges) {
    ImageDescription description;
    description.type = 0x31;
    description.versionMajor = 2;
    description.versionMinor = 16;
    description.serialRanges = ranges;
    return description;
}

// A controller of the image's type running 2.15 at address 5 on the bus itself.
site::ScannedController controller(std::uint16_t serialNo) {
    // One minor version behind the image, so it is planned unless a case changes something that
    // rules it out.
    return site::ScannedController{.serialNo = serialNo, .netAdr = 5, .type = 0x31, .fwMajor = 2, .fwMinor = 15};
}

// Each case plans a scan of one controller. The cases that break two rules fix which reason is
// given: being a converter comes before being behind one, that before the type, and the type
// before the serial-number ranges.
TEST(BusUpdatePlan, PlansTheControllersTheImageIsForAndSaysWhyNotTheOthers) {
    const auto all = image({{{1, 0xFFFF}}});
    // A range, a single number, and two pairs that must not count as ranges. 0 and 65535 equal the
    // bounds of those two, so the cases with these serial numbers fail if either pair is taken for
    // a range.
    const auto ranges = image({{{1000, 1999}, {4321, 4321}, {0, 0}, {0xFFFF, 0xFFFF}}});
    // These helpers take a controller by value and return the changed copy, so they can be nested,
    // as in behind(inItsLoader(controller(5002)), 3000).
    const auto withOtherType = [](site::ScannedController c) {
        c.type = 0x32;
        return c;
    };
    const auto atVersion = [](site::ScannedController c, std::uint8_t major, std::uint8_t minor) {
        c.fwMajor = major;
        c.fwMinor = minor;
        return c;
    };
    // The version stays set, so that the loader cases can show it is ignored: one at 3.0 is
    // planned although downgrades are not allowed.
    const auto inItsLoader = [](site::ScannedController c) {
        c.loader = true;
        c.netAdr = std::nullopt;
        return c;
    };
    // This type differs from the image's as well, yet the reason must name the converter and not
    // read "other type".
    const auto torvoNet = [](site::ScannedController c) {
        c.type = 0x27;
        return c;
    };
    // The number given here comes back in the reason: 3000 gives "behind Torvo-Net 3000".
    const auto behind = [](site::ScannedController c, std::uint16_t converter) {
        c.behindTorvoNet = converter;
        return c;
    };
    struct Case {
        const char* name;
        ImageDescription image;
        site::ScannedController controller;
        // Empty when the controller is to be planned.
        std::optional<std::string> leftOutBecause;
        // Last and with a default, so that only the rows about downgrades need to give it.
        bool allowDowngrade = false;
    };
    // Versions compare as numbers, the major first: 1.200 is older than 2.16 although 200 is more
    // than 16, and 2.3 is older because 3 is less than 16. Allowing downgrades lifts "newer than
    // the image" only; a controller already at the image's version is still left out.
    const Case cases[] = {
        {"of the type, for every serial number", all, controller(1234), std::nullopt},
        {"the lowest serial number \"All\" takes", all, controller(1), std::nullopt},
        {"the highest", all, controller(65535), std::nullopt},
        {"other type", all, withOtherType(controller(1234)), "other type"},
        {"first of a range", ranges, controller(1000), std::nullopt},
        {"last of a range", ranges, controller(1999), std::nullopt},
        {"a single serial number", ranges, controller(4321), std::nullopt},
        {"below a range", ranges, controller(999), "serial number outside the image's ranges"},
        {"above a range", ranges, controller(2000), "serial number outside the image's ranges"},
        {"a pair without its last number is no range", ranges, controller(0),
         "serial number outside the image's ranges"},
        {"a pair beginning at FFFF is no range", ranges, controller(65535), "serial number outside the image's ranges"},
        {"already at the image's version", all, atVersion(controller(1234), 2, 16), "already at 2.16"},
        {"already at it, downgrades allowed", all, atVersion(controller(1234), 2, 16), "already at 2.16", true},
        {"older by the major version: 1.16", all, atVersion(controller(1234), 1, 16), std::nullopt},
        {"older by the major version with a larger minor: 1.200", all, atVersion(controller(1234), 1, 200),
         std::nullopt},
        {"older by the minor version: 2.3", all, atVersion(controller(1234), 2, 3), std::nullopt},
        {"newer by the major version: 3.0", all, atVersion(controller(1234), 3, 0), "newer than the image"},
        {"newer by the minor version: 2.17", all, atVersion(controller(1234), 2, 17), "newer than the image"},
        {"newer, downgrades allowed", all, atVersion(controller(1234), 3, 0), std::nullopt, true},
        {"a bootloader runs no version", all, inItsLoader(atVersion(controller(777), 2, 16)), std::nullopt},
        {"nor a newer one", all, inItsLoader(atVersion(controller(777), 3, 0)), std::nullopt},
        {"a Torvo-Net converter", all, torvoNet(controller(3000)), "Torvo-Net converter"},
        {"a controller behind one", all, behind(controller(5001), 3000), "behind Torvo-Net 3000"},
        {"a bootloader behind one", all, behind(inItsLoader(controller(5002)), 3000), "behind Torvo-Net 3000"},
        {"a converter behind one", all, behind(torvoNet(controller(3100)), 3000), "Torvo-Net converter"},
        {"behind one comes before other type", all, behind(withOtherType(controller(5003)), 3000),
         "behind Torvo-Net 3000"},
        {"other type comes before the ranges", ranges, withOtherType(controller(999)), "other type"},
    };
    for (const Case& c : cases) {
        // All cases share the checks below, so a failure needs the case's name to be traced to its
        // row.
        SCOPED_TRACE(c.name);
        const std::vector<site::PlanRow> plan = site::planBusUpdate({c.controller}, c.image, c.allowDowngrade);

        // Stops here if the plan has no row, since plan[0] would then read past its end.
        ASSERT_EQ(plan.size(), 1u);
        EXPECT_EQ(plan[0].controller, c.controller);
        EXPECT_EQ(plan[0].leftOutBecause, c.leftOutBecause);
        EXPECT_EQ(plan[0].planned(), !c.leftOutBecause);
    }
}

// The controller left out comes first and has the higher serial number, so a plan that drops it,
// sorts by number or puts the planned ones first fails here.
TEST(BusUpdatePlan, KeepsTheScansOrderAndEveryController) {
    const std::vector<site::PlanRow> plan = site::planBusUpdate({controller(4321), controller(1234)}, image({{{1234, 1234}}}));

    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].controller.serialNo, 4321);
    EXPECT_FALSE(plan[0].planned());
    EXPECT_EQ(plan[1].controller.serialNo, 1234);
    EXPECT_TRUE(plan[1].planned());
}

}  // namespace
}  // namespace trovex::cli
