#include "app/form/image_dialog_load.h"

#include "core/utf8_path.h"
#include "firmware/image_load.h"

namespace trovex {
namespace {

// Fixed English texts, the same in both languages.
constexpr const char* kFilterName = "File with firmware";
constexpr const char* kDialogTitle = "Selecting a file with firmware";

OpenFileRequest imageFileRequest(const Operator& op, const std::filesystem::path& initialFolder) {
    return OpenFileRequest{
        .title = kDialogTitle,
        .filter = kFilterName + op.text(TextId::imageFileFilter),
        .defaultExtension = op.text(TextId::imageExtension),
        .initialName = op.text(TextId::imageInitialName),
        .initialFolder = utf8FromPath(initialFolder),
        .readOnly = true,
    };
}

}  // namespace

ImageLoadOutcome loadImageFromDialog(Operator& op, FormDialogs& dialogs, const std::filesystem::path& initialFolder) {
    ImageLoadOutcome outcome;
    const std::optional<std::string> chosen = dialogs.openFile(imageFileRequest(op, initialFolder));
    if (chosen) {
        const std::optional<LoadedImage> offered = offerImage(op, *chosen);
        if (!offered) return {};
        outcome.accepted = true;
        outcome.path = *chosen;
        outcome.description = imageInfo(*offered, op);
        // The window updates with what the file holds once the question is answered. When that
        // cannot be read the image stays accepted, without firmware, and the log view as it was.
        outcome.image = readImageOrShowError(op, *chosen);
        if (!outcome.image) return outcome;
    }
    showImageInfo(op, outcome.description);
    return outcome;
}

}  // namespace trovex
