#pragma once

#include "core/shared_state.h"
#include "core/window.h"

#include <filesystem>
#include <string>

namespace trovex {

// How reading an image and asking about it ended. No covers a file that holds
// no image as well as the operator's No; Failed a file that could not be read,
// after its error box.
enum class ImageAnswer { Yes, No, Failed };

// Reads and checks the image file at `fn`, sets ImageInfo from its description
// and asks the operator whether to load it.
ImageAnswer PutFileInfo(Window& window, SharedState& state, const std::string& fn);

// The "Load image" button. Until an image is loaded it asks for a file, starting
// in `executableFolder`, and loads it on the operator's Yes; once one is loaded
// it only shows the description again. One image per run.
void btLoadImageClick(Window& window, SharedState& state, const std::filesystem::path& executableFolder);

}  // namespace trovex
