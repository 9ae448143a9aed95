// A port another program left with flow control, two stop bits, input and output processing
// and echo switched on must come out of openInLinkMode as 8N1 raw at the link mode's speed.
#include "link/link_mode.h"
#include "link/linux/linux_serial_facility.h"
#include "link/linux/termios2_line.h"
#include "operation/port_access.h"
#include "pty_pair.h"
#include "tests/support/recording_operator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <termios.h>

#include <string>
#include <utility>
#include <vector>

namespace trovex {
namespace {

using Flags = std::vector<std::pair<tcflag_t, const char*>>;

const Flags kInputFlags{{IGNBRK, "IGNBRK"}, {BRKINT, "BRKINT"}, {PARMRK, "PARMRK"}, {ISTRIP, "ISTRIP"},
                        {INLCR, "INLCR"},   {IGNCR, "IGNCR"},   {ICRNL, "ICRNL"},   {IXON, "IXON"},
                        {IXOFF, "IXOFF"},   {IXANY, "IXANY"},   {INPCK, "INPCK"}};
const Flags kOutputFlags{{OPOST, "OPOST"}};
const Flags kLocalFlags{{ECHO, "ECHO"}, {ECHONL, "ECHONL"}, {ICANON, "ICANON"}, {ISIG, "ISIG"}, {IEXTEN, "IEXTEN"}};
const Flags kControlFlags{{PARENB, "PARENB"}, {CSTOPB, "CSTOPB"}, {CRTSCTS, "CRTSCTS"}};

void collect(tcflag_t word, const Flags& flags, std::vector<std::string>& names) {
    for (const auto& [flag, name] : flags)
        if (word & flag) names.push_back(name);
}

// The names of the flags a raw 8N1 line must not have.
std::vector<std::string> unwantedFlags(const termios& line) {
    std::vector<std::string> names;
    collect(line.c_iflag, kInputFlags, names);
    collect(line.c_oflag, kOutputFlags, names);
    collect(line.c_lflag, kLocalFlags, names);
    collect(line.c_cflag, kControlFlags, names);
    return names;
}

// Everything another program might switch on. A pseudo-terminal keeps neither parity nor a
// data size other than 8, so those two go unseen here.
void makeDirty(int fd) {
    termios line{};
    ASSERT_EQ(::tcgetattr(fd, &line), 0);
    line.c_iflag |= BRKINT | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK;
    line.c_oflag |= OPOST | ONLCR;
    line.c_lflag |= ECHO | ECHONL | ICANON | ISIG | IEXTEN;
    line.c_cflag = (line.c_cflag & ~(CSIZE | CLOCAL)) | CS7 | PARENB | PARODD | CSTOPB | CRTSCTS;
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 5;
    ::cfsetspeed(&line, B9600);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &line), 0);
}

TEST(DirtyLine, EachLinkModeOpensAsEightNOneRawAtItsSpeed) {
    for (const LinkMode mode : {LinkMode::Normal, LinkMode::Loader}) {
        SCOPED_TRACE(mode == LinkMode::Loader ? "loader" : "normal");
        const test::PtyPair pty;
        // Termios requests on the master act on the slave's settings.
        makeDirty(pty.master.get());
        termios dirty{};
        ASSERT_EQ(::tcgetattr(pty.master.get(), &dirty), 0);
        ASSERT_THAT(unwantedFlags(dirty),
                    ::testing::IsSupersetOf({"CSTOPB", "CRTSCTS", "IXON", "ICRNL", "INPCK", "OPOST", "ECHO", "ICANON"}))
            << "the pseudo-terminal did not keep the dirty settings; the test shows nothing";

        RecordingOperator op;
        LinuxSerialFacility serial;
        BusSession bus{pty.slavePath, mode};
        const StopRequest stop;
        OperationContext ctx{op, serial, bus, stop};
        const auto port = openInLinkMode(ctx);
        ASSERT_NE(port, nullptr);

        termios line{};
        ASSERT_EQ(::tcgetattr(pty.master.get(), &line), 0);
        EXPECT_THAT(unwantedFlags(line), ::testing::IsEmpty());
        EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(line.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
        EXPECT_EQ(line.c_cc[VMIN], 0);
        EXPECT_EQ(line.c_cc[VTIME], 0);
        const auto readback = readLine(pty.master.get());
        ASSERT_TRUE(readback.has_value());
        EXPECT_EQ(readback->baud, linkBaud(mode));
    }
}

}  // namespace
}  // namespace trovex
