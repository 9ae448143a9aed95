/*
 * Turns the parsed seek options into a seek whose progress callback writes the time left after the
 * open progress line.
 */
#include "cli/console_bootloader_seek.h"

#include "cli/time_left.h"

#include <memory>

namespace trovex::cli {

std::optional<BootloaderSeek> consoleBootloaderSeek(const Session& session) {
    if (!session.invocation.bootloaderSeek) return std::nullopt;
    ConsoleOperator& op = session.op;
    SerialFacility& serial = session.serial;
    // Shared, so copies of the callback keep one estimate. The callback also refers to the
    // session's operator and facility, which must outlive it.
    auto timeLeft = std::make_shared<TimeLeft>([&serial] { return serial.now(); });
    return BootloaderSeek{
        .range = *session.invocation.bootloaderSeek,
        .waits = session.invocation.bootloaderSeekWaits,
        .progress =
            [&op, timeLeft](std::size_t asked, std::size_t total) {
                if (const std::optional<std::string> left = timeLeft->after(asked, total))
                    op.besideOpenLine(", " + *left);
            },
    };
}

}  // namespace trovex::cli
