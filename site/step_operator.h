#pragma once

#include "core/operator.h"
#include "link/serial_facility.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::site {

// Which controller's transfer the progress values belong to: "S/N 1234, 2 of 9".
struct TransferPlace {
    int serialNo = 0;
    std::size_t position = 1;  // 1-based, of `count` in the batch
    std::size_t count = 1;
};

// The operator of a command's steps on a bus: the operator the operations tell and ask, plus
// what the steps tell beside the operations' own lines.
class StepOperator : public Operator {
public:
    // The lines the log view holds now, for a result's log.
    virtual const std::vector<std::string>& logLines() const = 0;
    // The program's own one-line note, apart from the log's lines.
    virtual void note(std::string_view text) = 0;
    // Text of the program's own between the operations' lines.
    virtual void aside(std::string_view text) = 0;
    // Makes the log's open line final: the operation is over.
    virtual void finishLog() = 0;
    // The progress values from now on are those of the transfer at `place`, timed by `serial`'s
    // clock, until transferEnds.
    virtual void transferStarts(const TransferPlace& place, const SerialFacility& serial) = 0;
    virtual void transferEnds() = 0;
};

}  // namespace trovex::site
