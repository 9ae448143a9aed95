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

// The main window as the operations see it. Texts are UTF-8. Implemented by the
// Qt window and, in tests, by a recorder; nothing here may need a toolkit.
class Window {
public:
    virtual ~Window() = default;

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

    // Lets the window repaint and handle clicks once; a click runs its handler nested here.
    virtual void processMessages() = 0;

    // Port list cbPort.
    virtual std::string portName() const = 0;  // the text of the field
    virtual void clearPorts() = 0;             // items and text
    virtual void addPort(std::string_view name) = 0;
    virtual int portCount() const = 0;
    virtual void selectFirstPort() = 0;
    virtual void focusPorts() = 0;  // only when the list can take the focus

    // Network-address field seNetAdr (0..255); setting it runs the caption rule.
    virtual int netAdr() const = 0;
    virtual void setNetAdr(int value) = 0;
    // Serial-number field seSN; keeps its value within 1..65535.
    virtual int serialNo() const = 0;
    virtual void setSerialNo(int value) = 0;

    virtual void setCheckNetAddrCaption(std::string_view caption) = 0;
    virtual void setLoadImageCaption(std::string_view caption) = 0;
    virtual void setProgEnabled(bool enabled) = 0;
    virtual std::string windowCaption() const = 0;
    virtual void setWindowCaption(std::string_view caption) = 0;
};

}  // namespace trovex
