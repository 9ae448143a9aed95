// The bash completion script as bash runs it: what it offers for a line typed so far.
#include "core/shell/completion_script.h"

#include "tests/support/child_process.h"
#include "tests/support/fresh_folder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace trovex {
namespace {

// A program with a file to take as an option's value and as a command's operand, and a port,
// whose candidates a shell function of its name lists.
class BashCompletion : public ::testing::Test {
protected:
    BashCompletion() {
        app_.add_option("--port", port_, "The port")->type_name("NAME");
        app_.add_option("--log", log_, "The log file")->type_name("FILE");
        app_.add_option("--lang", lang_, "The language")->type_name("en|ru");
        CLI::App* image = app_.add_subcommand("image", "Show an image");
        image->add_option("FILE", image_, "The image file")->type_name("FILE");
        std::ofstream(folder_.path() / "complete.bash") << completionScript(app_, "tool", Shell::Bash);
        std::filesystem::create_directory(files());
    }

    std::filesystem::path files() const { return folder_.path() / "files"; }

    // What bash offers for `line`, the cursor at its end, in the files' folder; sorted.
    std::vector<std::string> offered(const std::string& line) {
        test::ChildProcess bash("/bin/bash",
                                {"-c",
                                 "tool() { printf '%s\\n' '/site/bus 1' '/site/bus*2' '/site/other'; } && "
                                 "source \"$1\" && cd \"$2\" && COMP_LINE=$3 && COMP_POINT=${#COMP_LINE} && _tool && "
                                 "printf '%s\\n' \"${COMPREPLY[@]}\"",
                                 "bash", (folder_.path() / "complete.bash").string(), files().string(), line});
        EXPECT_EQ(bash.finish(), 0) << bash.err();
        std::vector<std::string> words;
        std::istringstream lines(bash.out());
        for (std::string word; std::getline(lines, word);)
            if (!word.empty()) words.push_back(word);
        std::sort(words.begin(), words.end());
        return words;
    }

private:
    CLI::App app_{"A tool", "tool"};
    std::string port_;
    std::string log_;
    std::string lang_;
    std::string image_;
    test::FreshFolder folder_{"trovex-completion-test"};
};

// A name with a blank, or with *?[ in it, a file's or a port's, is offered whole and as it is: neither split at the
// blank nor taken as a pattern that matches other files; and a typed blank or *?[ after a
// backslash, as bash writes them into the line, stays part of the word being completed.
TEST_F(BashCompletion, FileNamesWithBlanksAndPatternCharactersComeThroughWholeAndLiteral) {
    for (const char* name : {"a b.rom", "x*y.rom", "xzy.rom", "q?[1].rom", "qa1.rom"})
        std::ofstream(files() / name) << "";
    const struct {
        std::string line;
        std::vector<std::string> offered;
    } cases[] = {
        {"tool image ", {"a b.rom", "q?[1].rom", "qa1.rom", "x*y.rom", "xzy.rom"}},
        {"tool image a\\ ", {"a b.rom"}},
        {"tool image x\\*", {"x*y.rom"}},
        {"tool image q\\?\\[", {"q?[1].rom"}},
        {"tool --log a\\ b", {"a b.rom"}},
        {"tool --log x", {"x*y.rom", "xzy.rom"}},
        {"tool --lang ", {"en", "ru"}},
        {"tool im", {"image"}},
        {"tool --port /site/bus\\ ", {"/site/bus 1"}},
        {"tool --port /site/bus\\*", {"/site/bus*2"}},
        {"tool --port rfc", {"rfc2217://"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(offered(c.line), c.offered);
    }
}

}  // namespace
}  // namespace trovex
