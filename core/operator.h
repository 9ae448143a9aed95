#pragma once

#include "core/text_id.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace trovex {

// How far an update's transfer has come, in bytes of the image's payload: a block request's
// offset of the payload's length. `complete` when the loader asks for the file name: the
// whole payload is through.
struct Progress {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    bool complete = false;
};

// What an operation tells the person, outbound only. Texts are UTF-8.
class OperationReport {
public:
    virtual ~OperationReport() = default;

    // Log view. A text holding line breaks (CR LF or LF) shows as several lines.
    virtual void focusLog() = 0;
    virtual void clearLog() = 0;
    virtual void addLine(std::string_view line) = 0;
    // A line that ends in text a device sent (an information line): `lead`, then `deviceText`.
    // The log view takes it as addLine takes the whole; a console shows a line break in the
    // device's text within the line, so that a device cannot start a line that would pass for
    // one of the program's.
    virtual void addDeviceLine(std::string_view lead, std::string_view deviceText) {
        addLine(std::string(lead).append(deviceText));
    }
    virtual void replaceLastLine(std::string_view line) = 0;
    virtual void deleteLastLine() = 0;
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    // The transfer's progress as values; each front end shows it its own way.
    virtual void showProgress(const Progress& progress) = 0;

    // Appends a time-stamped line to the log file while "Write Log Info" is ticked.
    virtual void addLogFileLine(std::string_view text) = 0;

    // A failure's box: what failed, and `detail`, a secondary text such as the reason the
    // system refused a port.
    virtual void showError(std::string_view text, std::string_view detail = {}) = 0;
};

// What an operation asks the person, where its procedure asks: Yes or No. Inputs are not asked
// for: an operation takes them as parameters.
class OperatorQuestions {
public:
    virtual ~OperatorQuestions() = default;

    virtual bool confirm(std::string_view text) = 0;
};

// The person at the front end, as an operation sees them: what it tells, what it asks, the
// texts it tells in and a moment for the front end to breathe. Implemented by the windows, the
// console and, in tests, a recorder; nothing here may need a toolkit. The form (fields,
// captions, the port box, the input box and the file dialog) is not part of it: only the front
// end's own handlers touch that.
class Operator : public OperationReport, public OperatorQuestions {
public:
    // Catalogue text in the active language; English when the active one is empty,
    // empty for an unknown key.
    virtual std::string text(TextId id) const = 0;

    // What the log view holds now, for the front end's own rendering of progress; operations
    // never read it.
    virtual int lineCount() const = 0;
    virtual std::string lastLine() const = 0;

    // Lets the front end repaint and take clicks once; a click runs its handler nested here.
    virtual void processMessages() = 0;
};

}  // namespace trovex
