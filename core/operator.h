#pragma once

#include "core/text_id.h"

#include <optional>
#include <string>
#include <string_view>

namespace trovex {

// What the open-file dialog is asked to show.
struct OpenFileRequest {
    std::string title;
    std::string filter;  // "Description|*.A;*.B|All files (*.*)|*.*"
    std::string defaultExtension;
    std::string initialName;
    std::string initialFolder;
    bool readOnly = false;  // the dialog changes nothing on disk
};

// What an operation needs of the person at the front end: the log view, the log file, the
// boxes and the texts. Texts are UTF-8. Implemented by the Qt window, the console and, in
// tests, a recorder; nothing here may need a toolkit. The form (fields, captions, the port
// box) is not part of it: only the front end's own handlers touch that.
class Operator {
public:
    virtual ~Operator() = default;

    // Catalogue text in the active language; English when the active one is empty,
    // empty for an unknown key.
    virtual std::string text(TextId id) const = 0;

    // Log view. A text holding line breaks (CR LF or LF) shows as several lines.
    virtual void focusLog() = 0;
    virtual void clearLog() = 0;
    virtual void addLine(std::string_view line) = 0;
    virtual int lineCount() const = 0;
    virtual std::string lastLine() const = 0;
    virtual void replaceLastLine(std::string_view line) = 0;
    virtual void deleteLastLine() = 0;
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;

    // Appends a time-stamped line to the log file while "Write Log Info" is ticked.
    virtual void WriteLog(std::string_view text) = 0;

    // Modal boxes. `detail` is a secondary text, such as the reason the system refused a port.
    virtual void showError(std::string_view text, std::string_view detail = {}) = 0;
    virtual bool confirm(std::string_view text) = 0;
    // The edited text, or nothing when the operator cancels.
    virtual std::optional<std::string> inputBox(std::string_view caption, std::string_view prompt,
                                                std::string_view defaultText) = 0;
    virtual std::optional<std::string> openFile(const OpenFileRequest& request) = 0;

    // Lets the front end repaint and take clicks once; a click runs its handler nested here.
    virtual void processMessages() = 0;
};

}  // namespace trovex
