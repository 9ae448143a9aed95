#pragma once

#include "sim/controller.h"
#include "sim/converter.h"
#include "sim/virtual_serial.h"

namespace trovex {

// The windows' serial ports in their tests: one converter in mode "Normal",
// with the controller at address 5 behind it.
struct VirtualBus {
    sim::VirtualSerialFacility serial;
    sim::Controller& controller;

    explicit VirtualBus(const std::string& portName = "ttyUSB0")
        : controller(serial.addPort(portName).attach<sim::Controller>(sim::ControllerConfig{
              .serialNo = 1234, .netAdr = 5, .devType = 0x3C, .fwMajor = 2, .fwMinor = 7, .infoLines = {"Door A"}})) {
        serial.port(portName).attach<sim::Converter>(sim::ConverterConfig{.serialNo = 1207, .mode = '0'});
    }
};

}  // namespace trovex
