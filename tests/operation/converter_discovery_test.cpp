/*
 * Runs the search for converters against simulated serial ports and checks which ports it probes,
 * what it logs and which names it returns. A test sets up virtual ports, with or without a
 * converter behind them, calls discoverConverters() and then looks at the log, the returned list
 * and often the writes. Ports, faults and candidates have to be in place before that call, because
 * the whole search happens inside it. Expected log lines are put together from the operation's own
 * texts, so they follow a change of wording.
 */
#include "operation/converter_discovery.h"

#include "sim/converter.h"
#include "tests/support/operation_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace trovex {
namespace {

using sim::ConverterConfig;
using sim::millis;

// The search sends these four bytes in one write, which is why the tests can count writes to count
// probed ports.
const Bytes kProbe{0xC8, 0x0D, 0xC8, 0x0D};

ConverterConfig identifying(unsigned serialNo, char mode) {
    ConverterConfig config;
    config.serialNo = serialNo;
    config.mode = mode;
    return config;
}

// Sets the answer as raw text, for replies that no serial number and mode could produce.
ConverterConfig answering(std::string answer) {
    ConverterConfig config;
    config.answer = std::move(answer);
    return config;
}

class Discovery : public testing::Test, protected OperationFixture {
protected:
    // Returns the converter so that a test can still set faults on it after it is attached.
    sim::Converter& converterOn(const std::string& portName, ConverterConfig config = {}) {
        return serial.addPort(portName).attach<sim::Converter>(std::move(config));
    }

    // The verdict texts follow the port name on the same line, in the order given. A port can
    // collect two, as COM4 does in the port failure test.
    std::string line(const std::string& portName, std::initializer_list<TextId> verdicts) const {
        std::string text = portName;
        for (TextId id : verdicts) text += op.text(id);
        return text;
    }
    // The tail of a log that found usable converters: an empty line, then the count between its
    // two texts. When none is usable the log ends with the noConverters text instead, without the
    // empty line.
    std::vector<std::string> summary(int count) const {
        return {"",
                op.text(TextId::availableConverters) + std::to_string(count) + op.text(TextId::availableConvertersEnd)};
    }
    std::vector<std::string> logOf(std::vector<std::string> portLines, const std::vector<std::string>& tail) const {
        portLines.insert(portLines.end(), tail.begin(), tail.end());
        return portLines;
    }
};

TEST_F(Discovery, ProbesEveryCandidateInOrderAndListsTheUsableOnes) {
    converterOn("COM1", identifying(1234, '0'));
    // A silent converter is not ruled out: it is judged old and stays usable. That makes the count
    // two, as COM3 is logged but left out for its mode.
    converterOn("COM2").faults().silent = true;
    converterOn("COM3", identifying(77, '2'));
    serial.setCandidates({{"\\Device\\Serial0", "COM1"}, {"\\Device\\Serial1", "COM2"}, {"\\Device\\Serial2", "COM3"}});

    const std::vector<std::string> usable = discoverConverters(op, serial);

    EXPECT_EQ(op.log, logOf({line("COM1", {TextId::converterNormal}), line("COM2", {TextId::converterOld}),
                             line("COM3", {TextId::converterNotNormal})},
                            summary(2)));
    EXPECT_EQ(usable, (std::vector<std::string>{"COM1", "COM2"}));
    const auto written = serial.writes();
    ASSERT_EQ(written.size(), 3u) << serial.dumpWire();
    for (const auto& write : written) {
        EXPECT_EQ(write.bytes, kProbe);
        EXPECT_EQ(write.baud, 230400u);
    }
    // Each probed port must be closed again, or the operation that follows could not open it.
    EXPECT_EQ(serial.openPortCount(), 0);
}

TEST_F(Discovery, ProbeWaits220MsAndUsesNoEventByte) {
    sim::VirtualPort& port = serial.addPort("COM1");
    port.attach<sim::Converter>();

    discoverConverters(op, serial);

    // The clock is the simulation's, so the bounds can be tight: under 1 ms is left beside the
    // wait, and a second wait or a retry would break the upper one.
    EXPECT_GE(millis(serial.elapsed()), 220.0);
    EXPECT_LT(millis(serial.elapsed()), 221.0);
    // The virtual port keeps its last line settings after closing, so they can be read here.
    EXPECT_EQ(port.line().baud, 230400u);
    EXPECT_EQ(port.line().eventByte, 0);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(Discovery, JudgesTheConverterByItsAnswer) {
    struct Case {
        const char* name;
        ConverterConfig config;
        std::optional<TextId> verdict;  // none: not listed
    };
    // An answer that cannot be read as an identification gives converterOld, which is still
    // usable; only a readable mode other than '0' takes a port off the list. Blanks before the
    // serial number are accepted, but a letter inside it is not. The noise is given with its
    // length, 12, because it holds a zero byte that would otherwise end the string.
    const Case cases[] = {
        {"mode Normal", identifying(1, '0'), TextId::converterNormal},
        {"another mode", identifying(1, '2'), std::nullopt},
        {"letter for the mode", identifying(1, 'A'), TextId::converterOld},
        {"serial number 00000", identifying(0, '0'), TextId::converterOld},
        {"nine bytes", answering("K640-Torv"), TextId::converterOld},
        {"too short", answering(sim::kShortProbeAnswer), TextId::converterOld},
        {"serial with leading blanks", answering("K640-Torvo S/N:  123 Mode 0\r\n"), TextId::converterNormal},
        {"serial with junk", answering("K640-Torvo S/N:12a45 Mode 0\r\n"), TextId::converterOld},
        {"serial cut short", answering("K640-Torvo S/N:1234"), TextId::converterOld},
        {"no mode word", answering("K640-Torvo S/N:12345 0\r\n"), TextId::converterOld},
        {"mode word last", answering("K640-Torvo S/N:12345 Mode"), TextId::converterOld},
        {"no identification", answering("Hello there, Mode 0\r\n"), TextId::converterOld},
        {"binary noise", answering(std::string("\xFF\x00\xC8\x0D\xC8\x0D\x80\xFE\x01\x02\x03\x04", 12)),
         TextId::converterOld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so that no port or log line carries over from the one
        // before.
        OperationFixture world;
        world.serial.addPort("COM1").attach<sim::Converter>(c.config);

        const std::vector<std::string> usable = discoverConverters(world.op, world.serial);

        // A port without a verdict still gets its log line, with the text for a mode that is not
        // normal; it is missing only from the returned list.
        const std::string portLine = "COM1" + world.op.text(c.verdict.value_or(TextId::converterNotNormal));
        ASSERT_FALSE(world.op.log.empty());
        EXPECT_EQ(world.op.log.front(), portLine);
        if (c.verdict) {
            EXPECT_EQ(usable, std::vector<std::string>{"COM1"});
            EXPECT_EQ(world.op.log.back(),
                      world.op.text(TextId::availableConverters) + "1" + world.op.text(TextId::availableConvertersEnd));
        } else {
            EXPECT_TRUE(usable.empty());
            EXPECT_EQ(world.op.log.back(), world.op.text(TextId::noConverters));
        }
    }
}

TEST_F(Discovery, WithoutCandidatesTriesCom1ToCom16) {
    const std::vector<std::string> usable = discoverConverters(op, serial);

    std::vector<std::string> expected;
    // None of these ports exists in the simulation, so each attempt leaves one line saying that
    // the port cannot be opened. Those lines show which names were tried and in what order.
    for (int n = 1; n <= 16; ++n) expected.push_back(line("COM" + std::to_string(n), {TextId::cannotOpenPort}));
    expected.push_back(op.text(TextId::noConverters));
    EXPECT_EQ(op.log, expected);
    EXPECT_TRUE(usable.empty());
}

TEST_F(Discovery, NameWithBackslashIsNeitherOpenedNorListed) {
    // The port exists and has a converter, so the missing write below shows that the name itself
    // was turned down, not that an open failed.
    serial.addPort("COM\\3").attach<sim::Converter>();
    serial.setCandidates({{"\\Device\\Odd", "COM\\3"}});

    const std::vector<std::string> usable = discoverConverters(op, serial);

    EXPECT_EQ(op.log,
              logOf({op.text(TextId::badPortName) + "\\Device\\Odd\" -> \"COM\\3\""}, {op.text(TextId::noConverters)}));
    EXPECT_TRUE(usable.empty());
    EXPECT_TRUE(serial.writes().empty());
}

// Each port fails one step later than the one before: opening for COM1 and COM2, the speed for
// COM3, the timeouts for COM4 and the read for COM5. COM6 works, which shows that the search went
// on.
TEST_F(Discovery, PortFailuresEndThatPortsProbeOnly) {
    serial.addPort("COM1").setAbsent(true);
    serial.addPort("COM2").setHeldElsewhere(true);
    serial.addPort("COM3").refuseBaud(230400);
    // Refused timeouts end the probe before its write, yet the port is then judged old and listed,
    // unlike one that refuses the speed.
    serial.addPort("COM4").setRefuseTimeouts(true);
    sim::VirtualPort& unplugged = serial.addPort("COM5");
    unplugged.attach<sim::Converter>();
    unplugged.unplugAfter(3);  // after the probe is written
    converterOn("COM6");
    serial.setCandidates({{"a", "COM1"}, {"b", "COM2"}, {"c", "COM3"}, {"d", "COM4"}, {"e", "COM5"}, {"f", "COM6"}});

    const std::vector<std::string> usable = discoverConverters(op, serial);

    // Three are usable: COM4 and COM5 as old converters, because no answer was read from them, and
    // COM6 as a normal one.
    EXPECT_EQ(op.log, logOf({line("COM1", {TextId::cannotOpenPort}), line("COM2", {TextId::cannotOpenPort}),
                             line("COM3", {TextId::cannotSetSpeed}),
                             line("COM4", {TextId::cannotSetTimeouts, TextId::converterOld}),
                             line("COM5", {TextId::converterOld}), line("COM6", {TextId::converterNormal})},
                            summary(3)));
    EXPECT_EQ(usable, (std::vector<std::string>{"COM4", "COM5", "COM6"}));
    // Only the ports whose read timeouts were set got the probe.
    EXPECT_EQ(serial.writes().size(), 2u) << serial.dumpWire();
    EXPECT_EQ(serial.openPortCount(), 0);
}

TEST_F(Discovery, ClearsTheLogAndLetsTheFrontEndBreatheBeforeProbing) {
    op.log = {"old"};
    // Called from within discoverConverters(), so it sees the state in the middle of the run: the
    // old log line is already gone and nothing has been written yet.
    op.onProcessMessages = [&] {
        EXPECT_TRUE(op.log.empty());
        EXPECT_TRUE(serial.writes().empty());
    };
    serial.addPort("COM7").attach<sim::Converter>();

    const std::vector<std::string> usable = discoverConverters(op, serial);

    // Also proves that the checks in the callback ran; had it not been called, they would have
    // passed unnoticed.
    EXPECT_EQ(op.processMessagesCount, 1);
    EXPECT_EQ(usable, std::vector<std::string>{"COM7"});
    EXPECT_TRUE(op.logFile.empty());
}

}  // namespace
}  // namespace trovex
