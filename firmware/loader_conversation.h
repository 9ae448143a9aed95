#pragma once

#include "core/bytes.h"
#include "core/controller_numbers.h"
#include "firmware/loaded_image.h"
#include "firmware/loader_actions.h"
#include "operation/exchange.h"

#include <cstdint>
#include <string_view>

namespace trovex {

// The transfer as the loader drives it, once the controller's loader answers in the loader
// link: each of its replies in, what the update does next out. It knows no port, clock or
// operator, so it runs as fast as replies can be made up; the update carries its actions out.
class LoaderConversation {
public:
    // `fileName` is the image's file name in the controllers' code page, sent when the loader
    // asks for it. The image must outlive the conversation.
    LoaderConversation(SerialNo serialNo, const LoadedImage& image, Bytes fileName);

    // The opening turn: the "PROG" that starts the transfer, then the log file's line.
    LoaderActions start() const;
    // The turn that answers `reply`, the result of the last request sent (never a failed
    // port's). A stop asked for is honoured only where a reply could not be used.
    LoaderActions answer(const ExchangeResult& reply, bool stopRequested) const;

private:
    LoaderActions serveBlock(std::uint32_t offset, std::uint8_t count, const Bytes& request) const;
    loader_action::Send keyword(std::string_view word) const;

    SerialNo serialNo_;
    const LoadedImage& image_;
    Bytes fileName_;
};

}  // namespace trovex
