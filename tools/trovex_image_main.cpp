// trovex-image: writes a firmware image file from a payload and a description,
// and shows an image's description as the tool's "Load image" shows it.
#include "core/catalogue/catalogue.h"
#include "core/decimal.h"
#include "core/shell/completion_script.h"
#include "core/shell/program_version.h"
#include "core/shell/terminal_text.h"
#include "core/utf8_path.h"
#include "firmware/image_file.h"
#include "firmware/image_messages.h"
#include "firmware/image_reader.h"
#include "firmware/image_texts.h"
#include "firmware/image_writer.h"
#include "tools/image_content_input.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace trovex {
namespace {

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;  // as trovex: one line naming the argument at fault
// More than a controller holds, and still quick to make.
constexpr std::uint64_t kLargestPattern = 16 * 1024 * 1024;

// A pattern's size in decimal, 1 byte to kLargestPattern: "-5" is no size, and a size past the
// limit is refused before anything is allocated.
const CLI::Validator kPatternSize(
    [](const std::string& text) -> std::string {
        const std::optional<long long> size = readDecimal(text).number();
        if (!size || *size < 1 || static_cast<std::uint64_t>(*size) > kLargestPattern)
            return "SIZE is a number of bytes from 1 to " + std::to_string(kLargestPattern) + " (16 MiB), not " + text;
        return {};
    },
    "");

// The tool speaks English, as the window does at start.
std::string english(TextId id) { return std::string(catalogue::message(id, Language::English)); }

struct MakeOptions {
    std::string payloadFile;
    std::optional<std::size_t> patternSize;
    DescriptionInput description;
    std::string output;
};

// A payload of `size` bytes counting 00 to FF over and over: every byte value
// goes over the wire, the escaped ones included.
Bytes patternPayload(std::size_t size) {
    Bytes payload(size);
    for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<std::uint8_t>(i);
    return payload;
}

Bytes fileContent(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read the payload file \"" + path + "\"");
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

int make(const MakeOptions& options) {
    try {
        const Bytes firmware =
            options.patternSize ? patternPayload(*options.patternSize) : fileContent(options.payloadFile);
        const Bytes image = writeImage(imageContent(options.description, firmware, descriptionKeywords(english)));
        std::ofstream out(options.output, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        out.close();
        if (!out) throw std::runtime_error("cannot write \"" + options.output + "\"");
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "trovex-image make: " << error.what() << '\n';
        return kFailed;
    }
}

// The description's lines as the log view shows them, or why the file is refused.
int show(const std::string& path) {
    try {
        std::optional<ImageDescription> description;
        {
            ImageFile file(path);
            description = readImageDescription(file, descriptionKeywords(english));
        }
        if (!description) {
            std::cerr << rejectionText(path, english) << '\n';
            return kFailed;
        }
        const std::string info =
            imageInfoText(utf8FromPath(pathFromUtf8(path).filename()), descriptionText(*description, english), english);
        for (std::size_t start = 0; start < info.size();) {
            const std::size_t end = info.find("\r\n", start);
            std::cout << terminalText(info.substr(start, end - start)) << '\n';
            start = end == std::string::npos ? info.size() : end + 2;
        }
        return 0;
    } catch (const ImageFileError& error) {
        const ErrorBoxText box = fileErrorBox(error, path, english);
        std::cerr << box.text << '\n' << box.detail << '\n';
        return kFailed;
    }
}

}  // namespace
}  // namespace trovex

int main(int argc, char** argv) {
    using namespace trovex;
    CLI::App app{"Makes Trovex firmware image files and shows their description."};
    app.set_version_flag("--version", versionText("trovex-image"), "Print the version and the licence, and exit");
    app.require_subcommand(1);
    app.footer("trovex-image COMMAND --help lists a command's options.");

    MakeOptions makeOptions;
    CLI::App* makeCommand = app.add_subcommand("make", "Write an image file from a payload and a description");
    CLI::Option_group* payload = makeCommand->add_option_group("payload", "Where the payload comes from (one of)");
    payload->add_option("--payload", makeOptions.payloadFile, "The firmware bytes; the payload length is added")
        ->type_name("FILE")
        ->check(CLI::ExistingFile);
    payload
        ->add_option("--pattern", makeOptions.patternSize,
                     "SIZE bytes (1 to 16 MiB) counting 00 to FF, for trying the tool")
        ->check(kPatternSize);
    payload->require_option(1);
    makeCommand->add_option("--type", makeOptions.description.type, "Controller type, hexadecimal")->required();
    makeCommand->add_option("--version", makeOptions.description.version, "Firmware version A.B")->required();
    makeCommand->add_option("--serials", makeOptions.description.serials, "Up to four serial-number ranges a-b");
    makeCommand->add_option("--line", makeOptions.description.lines, "A text line; repeat for more")
        ->allow_extra_args(false);
    makeCommand->add_option("-o,--output", makeOptions.output, "The image file to write")
        ->type_name("FILE")
        ->required();

    std::string showFile;
    CLI::App* showCommand = app.add_subcommand("show", "Print an image's description as the tool shows it");
    showCommand->add_option("FILE", showFile, "The image file")->type_name("")->required();
    addCompletionOption(app, "trovex-image", std::cout);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);  // --help or --version
    } catch (const CLI::ParseError& error) {
        std::cerr << "trovex-image: " << error.what() << '\n';
        return kBadUsage;
    }
    return makeCommand->parsed() ? make(makeOptions) : show(showFile);
}
