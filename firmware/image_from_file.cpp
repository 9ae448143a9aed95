/*
 * Turns an image source into either a LoadedImage or the words of an error box, so that callers
 * get a value and no ImageFileError. readImageFile opens the file and passes it to readImage,
 * which reads the description first and fetches the firmware only if the image was not refused.
 */
#include "firmware/image_from_file.h"

#include "firmware/firmware_payload.h"
#include "firmware/image_file.h"
#include "firmware/image_reader.h"

#include <optional>
#include <utility>

namespace trovex {

ImageReading readImage(ImageSource& image, const std::string& path, const TextLookup& text) {
    try {
        std::optional<ImageDescription> description = readImageDescription(image, descriptionKeywords(text));
        // A refusal is not a system failure, so the detail stays empty.
        if (!description) return ErrorBoxText{rejectionText(path, text), {}};
        return makeLoadedImage(path, std::move(*description), readFirmware(image));
    } catch (const ImageFileError& error) {
        return fileErrorBox(error, path, text);
    }
}

ImageReading readImageFile(const std::string& path, const TextLookup& text) {
    try {
        ImageFile file(path);
        // readImage turns its own read errors into a box; the catch below is for the ImageFile
        // constructor, which runs before it.
        return readImage(file, path, text);
    } catch (const ImageFileError& error) {
        return fileErrorBox(error, path, text);
    }
}

}  // namespace trovex
