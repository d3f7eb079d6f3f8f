/*
 * Takes a command line from its raw words to the method that carries it out. The first word is the
 * command; the rest are split into options and positional words, and options are checked against
 * the command before its method runs. Help and version requests are answered here and never reach
 * a command method. How many positional words there are, and what the option values mean, is not
 * examined here.
 */
#include "sprite_tool.h"

#include <optional>
#include <ostream>
#include <vector>

#include "command.h"
#include "options.h"
#include "usage_text.h"

#ifndef MORV_VERSION
// Used when the build defines no version; it must be something that can be streamed, as --version
// prints it.
#define MORV_VERSION "unknown"
#endif

namespace morv::spritetool {

namespace {

// Options are the words that begin with "--"; those that take a value take
// it as "--name V" or "--name=V". A lone "-" (standard input or output) and
// other words are positional; after "--" every word is.
std::optional<Words> splitWords(std::span<const std::string> args, std::string& error) {
    Words w;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--") {
            w.positional.insert(w.positional.end(), args.begin() + static_cast<std::ptrdiff_t>(k) + 1, args.end());
            break;
        }
        if (a == "-h") {
            w.options.emplace_back("--help", std::nullopt);
        } else if (a.size() > 2 && a.starts_with("--")) {
            // The first '=' splits the word, so a value may itself contain one: "--palette=a=b"
            // gives the value "a=b". An empty value after '=' is kept as an empty string, distinct
            // from no value.
            const auto eq = a.find('=');
            if (eq != std::string::npos) {
                w.options.emplace_back(a.substr(0, eq), a.substr(eq + 1));
            } else if (takesValue(a)) {
                if (k + 1 >= args.size()) {
                    error = a + " needs a value";
                    return std::nullopt;
                }
                // Moving k on keeps the value from being read again as a word of its own. The next
                // word is taken whatever it looks like, even if it begins with "--".
                w.options.emplace_back(a, args[++k]);
            } else {
                w.options.emplace_back(a, std::nullopt);
            }
        } else {
            w.positional.push_back(a);
        }
    }
    return w;
}

}  // namespace

ExitCode runSpriteTool(std::span<const std::string> args, spritefile::FileSystem& fs, std::ostream& out,
                       std::ostream& err, const Console& console) {
    Command command(fs, out, err, console);
    if (args.empty()) {
        return command.usage("no command given");
    }
    const std::string& verb = args[0];
    if (verb == "--help" || verb == "-h") {
        out << usageText();
        return ExitCode::success;
    }
    if (verb == "--version" || verb == "-V") {
        out << program << ' ' << MORV_VERSION << '\n';
        return ExitCode::success;
    }
    // This lookup also decides whether the command exists, so an unknown command is reported
    // before its options are looked at.
    const std::optional<std::string> help = commandUsage(verb);
    if (!help) {
        return command.usage("unknown command '" + verb + "'");
    }
    std::string error;
    const auto words = splitWords(args.subspan(1), error);
    if (!words) {
        return command.usage(error);
    }
    // Help is answered before the options are checked, so an unknown option beside it does not
    // matter; an option lacking its value has already failed in splitWords.
    if (words->has("--help")) {
        out << *help;
        return ExitCode::success;
    }
    // An option the command does not take is named before anything else.
    for (const auto& [name, value] : words->options) {
        const OptionSpec* known = findOption(name);
        if (known == nullptr || !optionOf(*known, verb)) {
            return command.usage(verb + " does not know the option " + name + (value ? "=" + *value : ""));
        }
    }
    using Run = ExitCode (Command::*)(const Words&);
    // Each name here needs its entry in the usage table as well, since commandUsage turns away a
    // verb it does not find there.
    static constexpr std::pair<std::string_view, Run> runs[] = {
        {"info", &Command::info},         {"topng", &Command::topng}, {"frompng", &Command::frompng},
        {"tosource", &Command::tosource}, {"mask", &Command::mask},   {"pack", &Command::pack},
        {"unpack", &Command::unpack},
    };
    for (const auto& [name, run] : runs) {
        if (name == verb) {
            return (command.*run)(*words);
        }
    }
    return command.usage("unknown command '" + verb + "'");
}

}  // namespace morv::spritetool
