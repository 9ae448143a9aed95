#pragma once

#include "app/form/form_control.h"
#include "app/form/form_dialogs.h"
#include "core/catalogue/catalogue.h"

#include <string>
#include <string_view>

namespace trovex {

// The controls of the main window as its handlers read and set them, whatever toolkit draws
// them, and the window's boxes that ask for an input.
class MainForm : public FormDialogs {
public:
    // cbPort: its text names the port an operation opens.
    virtual std::string portName() const = 0;
    virtual void clearPorts() = 0;                    // items and text
    virtual void addPort(std::string_view name) = 0;  // leaves the selection and the text alone
    virtual void selectFirstPort() = 0;               // when there is one
    virtual void focusPorts() = 0;                    // only when the box can take the focus

    // seNetAdr (0..255) and seSN (1..65535). Reading brings what was typed into range first;
    // a change of seNetAdr's value, by either, reaches MainFormHandlers::seNetAdrChange.
    virtual int netAdr() = 0;
    virtual void setNetAdr(int value) = 0;
    virtual int serialNo() = 0;
    virtual void setSerialNo(int value) = 0;

    // Caption of a group box, a button, the menu item or the window; a control without one has
    // none to read or set.
    virtual std::string caption(FormControl control) const = 0;
    virtual void setCaption(FormControl control, std::string_view caption) = 0;
    virtual void setControlFont(FormControl control, std::string_view family, FontCharset charset) = 0;

    virtual void setIdentifyVisible(bool visible) = 0;       // btIdentify
    virtual void enableProg() = 0;                           // btProg
    virtual void setVersionText(std::string_view text) = 0;  // status-bar part 0
    virtual bool writeLogInfoTicked() const = 0;             // ppmWriteLogInfo
    // Closes the window as the operator would; MainFormHandlers::windowClosing decides.
    virtual void closeWindow() = 0;
};

}  // namespace trovex
