/*
 * Fills a fresh folder with symbolic links and checks which of them are offered as ports, first
 * through ptyLinkCandidates and then through a facility given the same folder. The PtyPair objects
 * have to outlive the checks, since a link counts only while its pseudo-terminal exists. The last
 * step opens a listed candidate by its data, which ties listing to opening.
 */
#include "link/linux/port_candidates.h"
#include "link/linux/linux_serial_facility.h"
#include "pty_pair.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/port_failure_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace trovex {
namespace {

namespace fs = std::filesystem;

class PtyLinkFolder : public ::testing::Test {
protected:
    test::FreshFolder made{"trovex-links"};
    const fs::path& folder = made.path();
};

TEST_F(PtyLinkFolder, ListsOnlyLinksToLivePseudoTerminalsInNameOrder) {
    const test::PtyPair first;
    const test::PtyPair second;
    // Plain text order would put ttySim10 before ttySim2, so the expected order shows that the
    // digits are compared as a number.
    fs::create_symlink(second.slavePath, folder / "ttySim10");
    fs::create_symlink(first.slavePath, folder / "ttySim2");
    fs::create_symlink("/dev/null", folder / "notAPty");
    fs::create_symlink("/dev/pts/ptmx", folder / "ptmx");
    fs::create_symlink("/dev/pts/999999", folder / "stale");
    // Standard input may well be a live pseudo-terminal when the test is run by hand, and the link
    // must still be left out.
    fs::create_symlink("/proc/self/fd/0", folder / "stdin");
    std::ofstream(folder / "plainFile") << "x";

    const auto candidates = ptyLinkCandidates(folder);

    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].name, "ttySim2");
    EXPECT_EQ(candidates[0].data, (folder / "ttySim2").string());
    EXPECT_EQ(candidates[1].name, "ttySim10");
    EXPECT_EQ(candidates[1].data, (folder / "ttySim10").string());

    // The facility lists them after the system's devices (here a stand-in for the machine's
    // own, which a test leaves alone), and its data opens the port.
    LinuxSerialFacility facility(folder, [] { return std::vector<PortCandidate>{{"ttyUSB0", "ttyUSB0"}}; });
    const auto all = facility.portCandidates();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.front().name, "ttyUSB0");
    EXPECT_EQ(all.back().name, "ttySim10");
    for (const auto& candidate : all) EXPECT_NE(candidate.name.front(), '/') << candidate.name;
    EXPECT_EQ(failureOf([&] { facility.open(all.back().data); }), std::nullopt);
}

TEST_F(PtyLinkFolder, AbsentFolderGivesNoLinks) { EXPECT_TRUE(ptyLinkCandidates(folder / "absent").empty()); }

}  // namespace
}  // namespace trovex
