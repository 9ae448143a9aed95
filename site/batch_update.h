#pragma once

#include "core/controller_numbers.h"
#include "core/stop_request.h"
#include "firmware/address_after_update.h"
#include "firmware/loaded_image.h"
#include "link/bus_session.h"
#include "site/step_session.h"
#include "site/update_row.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace trovex::site {

// What the batch updates share, by serial number or of a whole bus.

// The line before each controller's lines when a batch has more than one: "--- S/N 777 (2 of 3) ---".
std::string batchHeading(int serialNo, std::size_t position, std::size_t count);

// One controller of a batch: whom to update, the address its new firmware gets if it starts at
// another, and its place among the batch's `count`.
struct BatchEntry {
    SerialNo serialNo;
    AddressAfterUpdate addressAfter;
    std::size_t position = 1;
    std::size_t count = 1;
};

// One controller's update, an operation of its own as a click on the button is, with its
// transfer's progress meanwhile. `newVersion` is the image's.
UpdateRow updateController(const StepSession& session, const LoadedImage& image, BusSession bus,
                           const StopRequest& stop, const BatchEntry& entry, const std::string& newVersion);

// Its result for scripts, with the log view's lines it left.
nlohmann::json updateResultJson(const UpdateRow& row, const std::vector<std::string>& log);

}  // namespace trovex::site
