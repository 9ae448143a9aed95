// Addresses two or more controllers of one network report.
#include "site/address_clashes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace trovex::site {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Without `behindTorvoNet` the controller is directly on the bus, which counts as a network apart
// from the one behind each converter.
ScannedController at(std::uint16_t serialNo, std::optional<std::uint8_t> netAdr,
                     std::optional<std::uint16_t> behindTorvoNet = std::nullopt) {
    ScannedController controller;
    controller.serialNo = serialNo;
    controller.netAdr = netAdr;
    controller.behindTorvoNet = behindTorvoNet;
    return controller;
}

TEST(AddressClashes, EachAddressHeldTwiceOnOneNetworkIsNamedWithItsSerialNumbersInOrder) {
    // S/N 1236 is found before 1234 and 1235, so a result left in the order of the scan would not
    // match the lines below.
    const std::vector<ScannedController> found{
        at(1236, 1), at(40, 7),        at(1234, 1),  at(1235, 1),
        at(11, 5, 4321), at(12, 5, 4321), at(13, 5),  // address 5 on the bus and behind 4321 are two networks
        at(777, std::nullopt),  at(778, std::nullopt),  // bootloaders hold no address
    };

    const std::vector<AddressClash> clashes = addressClashes(found);

    // An assertion, since the next lines index both clashes.
    ASSERT_EQ(clashes.size(), 2u);
    EXPECT_EQ(clashLine(clashes[0]), "Address 1 is held by 3 controllers: S/N 1234, 1235, 1236.");
    EXPECT_EQ(clashLine(clashes[1]), "Address 5 behind Torvo-Net 4321 is held by 2 controllers: S/N 11, 12.");
    // The controller asked about is left out of its own answer: 1236 gets 1234 and 1235.
    EXPECT_THAT(addressSharedWith(clashes, found[0]), ElementsAre(1234, 1235));
    EXPECT_THAT(addressSharedWith(clashes, found[4]), ElementsAre(12));
    EXPECT_THAT(addressSharedWith(clashes, found[1]), IsEmpty());
    // S/N 13 is alone at address 5 on the bus; 11 and 12 are behind 4321.
    EXPECT_THAT(addressSharedWith(clashes, found[6]), IsEmpty());
    EXPECT_THAT(addressSharedWith(clashes, found[7]), IsEmpty());
}

}  // namespace
}  // namespace trovex::site
