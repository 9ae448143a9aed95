/*
 * Turns a CLI11 parser into plain records of names and value kinds, then prints those records as a
 * bash or a fish script. completionOf gathers the program's own options first, so that
 * collectOptions can leave them out of each command. bashScript and fishScript read only the
 * finished records, never the parser. addCompletionOption starts all this from inside a parse,
 * when the option's callback runs.
 */
#include "core/shell/completion_script.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace trovex {
namespace {

// None marks a flag, or a command without an operand. Other marks a value that nothing can be
// offered for, which still differs from None: the word after such an option is not completed as an
// option or a command.
enum class ValueKind { None, File, Folder, Words, Port, Other };

struct OptionWords {
    std::vector<std::string> names;  // with their dashes
    ValueKind kind = ValueKind::None;
    std::vector<std::string> words;  // for ValueKind::Words
};

struct CommandWords {
    std::string name;
    std::string description;
    std::vector<OptionWords> options;
    ValueKind operand = ValueKind::None;  // what a word that is not an option stands for
};

// An empty text gives no parts, and a separator at the end adds no empty part after it. Callers
// that take front() therefore append a separator first: "" with ":" added gives one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
    return parts;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// CLI11 adds the validators' descriptions after a colon.
std::string typeName(const CLI::Option& option) { return split(option.get_type_name() + ":", ':').front(); }

OptionWords optionWords(const CLI::Option& option) {
    OptionWords words;
    for (const std::string& name : option.get_lnames()) words.names.push_back("--" + name);
    for (const std::string& name : option.get_snames()) words.names.push_back("-" + name);
    // Returns before the type name is looked at, so a flag stays at ValueKind::None whatever CLI11
    // calls its type.
    if (option.get_expected_max() == 0) return words;  // a flag
    // An operand without a type name is known by its name ("FILE").
    const std::string type = typeName(option).empty() && option.get_positional() ? option.get_name() : typeName(option);
    // Whole type names are compared first; only a type that matches none of them is searched for
    // '|', so "bash|fish" becomes the words bash and fish.
    if (type == "FILE" || type == "FILE.json" || type == "PATH")
        words.kind = ValueKind::File;
    else if (type == "DIR")
        words.kind = ValueKind::Folder;
    else if (type == "NAME")
        words.kind = ValueKind::Port;
    else if (type.find('|') != std::string::npos) {
        words.kind = ValueKind::Words;
        words.words = split(type, '|');
    } else {
        words.kind = ValueKind::Other;
    }
    return words;
}

// The options `app` takes, its option groups' included, less those `besides` has already; hidden
// ones (no group) are left out.
void collectOptions(const CLI::App& app, CommandWords& command, const CommandWords& besides) {
    // Both names and kind have to agree. An option that a command declares with the same names as
    // a program option but another kind of value is thus kept with the command.
    const auto taken = [&command, &besides](const OptionWords& words) {
        const auto same = [&words](const OptionWords& o) { return o.names == words.names && o.kind == words.kind; };
        return std::any_of(command.options.begin(), command.options.end(), same) ||
               std::any_of(besides.options.begin(), besides.options.end(), same);
    };
    for (const CLI::Option* option : app.get_options([](const CLI::Option* o) { return !o->get_group().empty(); })) {
        OptionWords words = optionWords(*option);
        if (taken(words)) continue;
        // No dashed name means a positional: it is not offered by name, and only its kind is kept,
        // as the command's operand.
        if (words.names.empty())
            command.operand = words.kind;
        else
            command.options.push_back(std::move(words));
    }
    // CLI11 keeps an option group as a subcommand without a name. Its options go into the same
    // record, and groups within groups are reached by the recursion.
    for (const CLI::App* group : app.get_subcommands([](const CLI::App* sub) { return sub->get_name().empty(); }))
        collectOptions(*group, command, besides);
}

struct Completion {
    std::string program;
    CommandWords top;  // the options before or beside any command
    std::vector<CommandWords> commands;
};

Completion completionOf(const CLI::App& app, const std::string& program) {
    Completion completion{program, {}, {}};
    // Has to come before the loop, which passes these options as the ones to leave out.
    collectOptions(app, completion.top, {});
    // Nameless subcommands are option groups, already read by collectOptions, and would otherwise
    // show up as commands with an empty name.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App* s) { return !s->get_name().empty(); })) {
        CommandWords command{sub->get_name(), sub->get_description(), {}, ValueKind::None};
        collectOptions(*sub, command, completion.top);
        completion.commands.push_back(std::move(command));
    }
    return completion;
}

// Each name once, in the order given.
std::vector<std::string> namesOf(const std::vector<OptionWords>& options, std::vector<std::string> names = {}) {
    // Names passed in stay at the front and count as seen, which is how callers join command names
    // or a second option list to this one.
    for (const OptionWords& option : options)
        for (const std::string& name : option.names)
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
}

// Every option with a value, once, whichever commands take it.
std::vector<OptionWords> valuedOptions(const Completion& completion) {
    std::vector<OptionWords> valued;
    auto add = [&valued](const std::vector<OptionWords>& options) {
        for (const OptionWords& option : options) {
            const bool known = std::any_of(valued.begin(), valued.end(), [&option](const OptionWords& o) {
                return o.names == option.names && o.kind == option.kind;
            });
            if (option.kind != ValueKind::None && !known) valued.push_back(option);
        }
    };
    add(completion.top.options);
    for (const CommandWords& command : completion.commands) add(command.options);
    return valued;
}

// A program my-tool gets the function _my_tool; the helper functions add their own endings to that
// name.
std::string functionName(const std::string& program) {
    std::string name = "_" + program;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Each reply is read a line a word, so that a name with blanks or *?[ in it is offered whole
// and as it is, never split or expanded as a pattern.
std::string bashValueReply(const OptionWords& option, const std::string& function) {
    switch (option.kind) {
        case ValueKind::File:
            return "compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")";
        case ValueKind::Folder:
            return "compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")";
        case ValueKind::Words:
            return "mapfile -t COMPREPLY < <(compgen -W \"" + joined(option.words) + "\" -- \"$cur\")";
        case ValueKind::Port:
            return "compopt -o nospace 2>/dev/null; mapfile -t COMPREPLY < <({ \"${words[0]}\" --port-candidates "
                   "2>/dev/null; printf '%s\\n' rfc2217:// tcp://; } | " +
                   function + "_beginning_with_cur)";
        case ValueKind::None:
        case ValueKind::Other:
            break;
    }
    return "COMPREPLY=()";
}

// Makes a bash case pattern: --port and -p give --port|-p. Names must hold no blanks, as each
// blank becomes a bar.
std::string alternatives(const std::vector<std::string>& names) {
    std::string pattern = joined(names);
    std::replace(pattern.begin(), pattern.end(), ' ', '|');
    return pattern;
}

// The words are read from the line itself: bash would break a URL at its colon.
std::string bashScript(const Completion& completion) {
    const std::string function = functionName(completion.program);
    std::vector<std::string> commandNames;
    for (const CommandWords& command : completion.commands) commandNames.push_back(command.name);
    std::ostringstream script;
    // The line is cut at the cursor. The added _ keeps an empty last word alive: "prog -p " is
    // read as prog, -p and _, which leaves cur empty and prev at -p, while "prog --po" leaves cur
    // at --po. The search for a command skips the first word and the one being completed, so a
    // command counts only once it has been typed to its end.
    script << "# bash completion for " << completion.program << ", made from its own options\n"
           << function << "() {\n"
           << "    local line=${COMP_LINE:0:COMP_POINT} command= word words\n"
           << "    # Words as the shell reads them, a backslash keeping the blank or *?[ after it in its\n"
           << "    # word; the _ tells whether the line ends inside a word or after one.\n"
           << "    read -a words <<<\"${line}_\"\n"
           << "    words[-1]=${words[-1]%_}\n"
           << "    local cur=${words[-1]} prev=${words[-2]:-}\n";
    // A loop with nothing in it is no bash: a program without commands has none to look for.
    if (!commandNames.empty())
        script << "    for word in \"${words[@]:1:${#words[@]}-2}\"; do\n"
               << "        case $word in " << alternatives(commandNames) << ") command=$word; break ;; esac\n"
               << "    done\n";
    script << "    " << function << "_reply\n"
           << "    # What bash takes for the word being completed begins after the last colon.\n"
           << "    if [[ $cur == *:* && $COMP_WORDBREAKS == *:* ]]; then\n"
           << "        local head=${cur%\"${cur##*:}\"}\n"
           << "        COMPREPLY=(\"${COMPREPLY[@]#\"$head\"}\")\n"
           << "    fi\n"
           << "}\n"
           << "# The lines of standard input that begin with the word being completed, as they are.\n"
           << function << "_beginning_with_cur() {\n"
           << "    local line\n"
           << "    while IFS= read -r line; do [[ $line == \"$cur\"* ]] && printf '%s\\n' \"$line\"; done\n"
           << "}\n"
           << function << "_reply() {\n"
           << "    case $prev in\n";
    // Each valued option gets a branch on the word before the cursor. Its return keeps options and
    // commands from being offered where a value belongs; for ValueKind::Other the reply is simply
    // empty.
    for (const OptionWords& option : valuedOptions(completion))
        script << "        " << alternatives(option.names) << ") " << bashValueReply(option, function)
               << "; return ;;\n";
    // Reached only when the word before the cursor takes no value. Without a command yet, command
    // is empty and the first branch offers the command names along with the program's options.
    script << "    esac\n"
           << "    local offered\n"
           << "    case $command in\n"
           << "        '') offered=\"" << joined(namesOf(completion.top.options, commandNames)) << "\" ;;\n";
    for (const CommandWords& command : completion.commands) {
        script << "        " << command.name << ")\n";
        // File names are offered for an empty word too; a word that begins with a dash goes on to
        // the options below.
        if (command.operand == ValueKind::File)
            script << "            if [[ $cur != -* ]]; then compopt -o filenames 2>/dev/null; "
                      "mapfile -t COMPREPLY < <(compgen -f -- \"$cur\"); return; fi\n";
        // collectOptions left the program's options out of the command, so they are added back
        // here to be offered after it as well.
        script << "            offered=\"" << joined(namesOf(completion.top.options, namesOf(command.options)))
               << "\" ;;\n";
    }
    script << "    esac\n"
           << "    mapfile -t COMPREPLY < <(compgen -W \"$offered\" -- \"$cur\")\n"
           << "}\n"
           << "complete -F " << function << " " << completion.program << '\n';
    return script.str();
}

// Fish wants one line per option; a description must not break its quoting.
std::string fishQuoted(std::string text) {
    // The added line feed gives split at least one part even for an empty text, so front() is
    // valid. Only the first line is kept, and it's becomes 'it\'s'.
    text = split(text + "\n", '\n').front();
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("\\'") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    return quoted + "'";
}

std::string fishOptionLine(const std::string& program, const std::string& condition, const OptionWords& option) {
    std::string line = "complete -c " + program + " -n " + fishQuoted(condition);
    // Fish takes names without dashes: --port becomes -l port and -p becomes -s p. The long form
    // is tested first, since it begins with a single dash as well.
    for (const std::string& name : option.names)
        line += name.rfind("--", 0) == 0 ? " -l " + name.substr(2) : " -s " + name.substr(1);
    // In fish -r demands a value, -F allows file names and -x demands a value while barring file
    // names. A flag gets none of these. The parts in parentheses stand in single quotes, so fish
    // runs them when completing and not when it loads the script.
    switch (option.kind) {
        case ValueKind::None:
            break;
        case ValueKind::File:
            line += " -r -F";
            break;
        case ValueKind::Folder:
            line += " -r -a '(__fish_complete_directories)'";
            break;
        case ValueKind::Words:
            line += " -x -a " + fishQuoted(joined(option.words));
            break;
        case ValueKind::Port:
            line += " -x -a '(" + program + " --port-candidates 2>/dev/null) rfc2217:// tcp://'";
            break;
        case ValueKind::Other:
            line += " -x";
            break;
    }
    return line + '\n';
}

std::string fishScript(const Completion& completion) {
    const std::string& program = completion.program;
    std::ostringstream script;
    // Turns file names off for the whole program, which is why options and operands that do take a
    // file have to ask for them with -F.
    script << "# fish completion for " << program << ", made from its own options\n"
           << "complete -c " << program << " -f\n";
    // The condition "true" holds everywhere, so these options are offered before and after a
    // command.
    for (const OptionWords& option : completion.top.options) script << fishOptionLine(program, "true", option);
    for (const CommandWords& command : completion.commands) {
        script << "complete -c " << program << " -n __fish_use_subcommand -a " << command.name << " -d "
               << fishQuoted(command.description) << '\n';
        // Limits a command's options, and its file operand, to lines where that command has
        // already been given.
        const std::string within = "__fish_seen_subcommand_from " + command.name;
        for (const OptionWords& option : command.options) script << fishOptionLine(program, within, option);
        if (command.operand == ValueKind::File)
            script << "complete -c " << program << " -n " << fishQuoted(within) << " -F\n";
    }
    return script.str();
}

}  // namespace

std::string completionScript(const CLI::App& app, const std::string& program, Shell shell) {
    const Completion completion = completionOf(app, program);
    switch (shell) {
        case Shell::Bash:
            return bashScript(completion);
        case Shell::Fish:
            return fishScript(completion);
    }
    // Reached only by a value that is not one of the enumerators.
    return {};
}

void addCompletionOption(CLI::App& app, const std::string& program, std::ostream& out) {
    // The callback holds app and out by reference, so both must outlive the parse. It reads app
    // when it runs, and so also sees options and commands added after this call. The type name has
    // the "a|b" form that optionWords reads, which lets the script complete this option's own
    // value.
    app.add_option_function<std::string>(
           "--completion",
           [&app, program, &out](const std::string& shell) {
               // The check lets only bash and fish through, so whatever is not fish is bash.
               out << completionScript(app, program, shell == "fish" ? Shell::Fish : Shell::Bash);
               throw CLI::Success();
           },
           "Print the shell's completion script and exit")
        ->type_name("bash|fish")
        ->check(CLI::IsMember({"bash", "fish"}).description(""));
}

}  // namespace trovex
