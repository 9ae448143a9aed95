#pragma once

#include "core/text_id.h"
#include "firmware/image_reader.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {

// Catalogue texts in the language to build in: the window's, or English in the image tool.
using TextLookup = std::function<std::string(TextId)>;

// The words whose line ends an image's text list.
std::vector<std::string> descriptionKeywords(const TextLookup& text);

// The description as the confirmation question shows it: a title line ended by
// CR CR LF, type and version, the serial numbers, an empty line, and the text
// lines, every line ended by CR LF.
std::string descriptionText(const ImageDescription& description, const TextLookup& text);

// The loaded image's description: a line naming the file, then the description
// without its title line.
std::string imageInfoText(std::string_view fileName, std::string_view description, const TextLookup& text);

// The question that asks the operator to accept the image.
std::string questionText(std::string_view description, const TextLookup& text);

}  // namespace trovex
