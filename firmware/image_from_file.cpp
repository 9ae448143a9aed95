#include "firmware/image_from_file.h"

#include "firmware/firmware_payload.h"
#include "firmware/image_file.h"
#include "firmware/image_reader.h"

#include <optional>
#include <utility>

namespace trovex {

ImageReading readImageFile(const std::string& path, const TextLookup& text) {
    try {
        ImageFile file(path);
        std::optional<ImageDescription> description = readImageDescription(file, descriptionKeywords(text));
        if (!description) return ErrorBoxText{rejectionText(path, text), {}};
        return makeLoadedImage(path, std::move(*description), readFirmware(file));
    } catch (const ImageFileError& error) {
        return fileErrorBox(error, path, text);
    }
}

}  // namespace trovex
