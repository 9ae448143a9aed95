#include "link/linux/port_candidates.h"
#include "link/linux/linux_serial_facility.h"
#include "pty_pair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace trovex {
namespace {

namespace fs = std::filesystem;

class PtyLinkFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("trovex-links-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(PtyLinkFolder, ListsOnlyLinksToLivePseudoTerminalsInNameOrder) {
    const test::PtyPair first;
    const test::PtyPair second;
    fs::create_symlink(second.slavePath, folder / "ttySim10");
    fs::create_symlink(first.slavePath, folder / "ttySim2");
    fs::create_symlink("/dev/null", folder / "notAPty");
    fs::create_symlink("/dev/pts/ptmx", folder / "ptmx");
    fs::create_symlink("/dev/pts/999999", folder / "stale");
    fs::create_symlink("/proc/self/fd/0", folder / "stdin");
    std::ofstream(folder / "plainFile") << "x";

    const auto candidates = ptyLinkCandidates(folder);

    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].name, "ttySim2");
    EXPECT_EQ(candidates[0].data, (folder / "ttySim2").string());
    EXPECT_EQ(candidates[1].name, "ttySim10");
    EXPECT_EQ(candidates[1].data, (folder / "ttySim10").string());

    // The facility lists them after the real devices, and its data opens the port.
    LinuxSerialFacility facility(folder);
    const auto all = facility.portCandidates();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all.back().name, "ttySim10");
    for (const auto& candidate : all) EXPECT_NE(candidate.name.front(), '/') << candidate.name;
    PortFailure failure;
    EXPECT_NE(facility.open(all.back().data, failure), nullptr) << failure.reason;
}

TEST_F(PtyLinkFolder, AbsentFolderGivesNoLinks) { EXPECT_TRUE(ptyLinkCandidates(folder / "absent").empty()); }

}  // namespace
}  // namespace trovex
