#pragma once

#include <QComboBox>

#include <functional>
#include <string>

namespace trovex::qt {

// The port list cbPort: an editable box whose size the window fixes, which Linux names seldom
// fit. Its list opens as wide as its longest name, and its tooltip (which the accessibility
// bus reads as its description) gives the path the named port opens.
class PortBox : public QComboBox {
public:
    using PathOf = std::function<std::string(const std::string& portName)>;

    PortBox(PathOf pathOf, QWidget* parent);

    void showPopup() override;

private:
    void showPathOf(const QString& portName);

    PathOf pathOf_;
};

}  // namespace trovex::qt
