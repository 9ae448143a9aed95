#pragma once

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

// The window's own boxes that ask for an input. Its handlers show them and give the operations
// what was chosen as parameters; the console takes the same inputs from its arguments.
class FormDialogs {
public:
    virtual ~FormDialogs() = default;

    // The edited text, or nothing when the operator cancels.
    virtual std::optional<std::string> inputBox(std::string_view caption, std::string_view prompt,
                                                std::string_view defaultText) = 0;
    // The chosen file, or nothing when the operator cancels.
    virtual std::optional<std::string> openFile(const OpenFileRequest& request) = 0;
};

}  // namespace trovex
