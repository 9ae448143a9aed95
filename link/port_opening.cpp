/*
 * Opens and configures a port, returning either the port or the step that refused it.
 */
#include "link/port_opening.h"

namespace trovex {

PortOpening openPort(SerialFacility& serial, const std::string& portName, const LineSettings& line) {
    OpenStep step = OpenStep::Open;
    try {
        std::unique_ptr<SerialPort> port = serial.open(portName);
        // Advanced before each call, so a throw finds the step that caused it.
        step = OpenStep::SetLine;
        port->setLine(line);
        step = OpenStep::SetReadsReturnAtOnce;
        port->setReadsReturnAtOnce();
        return port;
    } catch (const SerialError& error) {
        return PortRefused{step, error.failure()};
    }
}

}  // namespace trovex
