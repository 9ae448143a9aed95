#pragma once

#include "cli/session.h"
#include "cli/summary_table.h"
#include "core/controller_numbers.h"
#include "core/stop_request.h"
#include "firmware/address_after_update.h"
#include "firmware/loaded_image.h"
#include "link/bus_session.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace trovex::cli {

// What the batch updates share, by serial number or of a whole bus.

// The line before each controller's lines when a batch has more than one: "--- S/N 777 (2 of 3) ---".
std::string batchHeading(int serialNo, std::size_t position, std::size_t count);

// One controller's update, an operation of its own as a click on the button is, with the
// progress line meanwhile. `addressAfter` is the address the update gives the new firmware if
// it starts at another; `newVersion` is the image's.
UpdateRow updateController(const Session& session, const LoadedImage& image, BusSession bus, const StopRequest& stop,
                           SerialNo serialNo, AddressAfterUpdate addressAfter, const std::string& newVersion);

// Its result for scripts, with the log view's lines it left.
nlohmann::json updateResultJson(const UpdateRow& row, const std::vector<std::string>& log);

}  // namespace trovex::cli
