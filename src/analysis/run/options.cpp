/*
 * Turns the command line into an Options value, or into the message of the first problem met.
 * parseOptions goes through the arguments once, splitting "--name=value" and passing pipe options
 * on to takePipeOption, and checks combinations only after the loop, so the order of the options
 * does not matter to those checks. Options is filled while reading, so after a returned message it
 * holds what was taken up to that point.
 */
#include "analysis/run/options.h"

#include "analysis/stored/footage.h"
#include "analysis/text/messages.h"
#include "analysis/text/quoted.h"

#include <algorithm>

namespace scalelist {

void printHelp(std::FILE* out)
{
    const std::string text = message(
        Message::help, {programName, programName, programName, programName, pipeOptionsHelp(), programName});
    std::fputs(text.c_str(), out);
}

std::optional<std::string> parseOptions(std::span<const std::string_view> arguments, Options& options)
{
    bool onlyFiles = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" counts as a file, and after "--" so does every argument, even "--csv".
        if (onlyFiles || argument == "-" || !argument.starts_with("-")) {
            options.files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            onlyFiles = true;
            continue;
        }
        std::string_view name = argument;
        std::optional<std::string_view> value;
        // The first "=" parts name and value, so "--svg=a=b" gives the value "a=b". "--svg=" gives
        // an empty value, not a missing one; the branches below test for that themselves.
        if (const auto equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        // An option that reads its value below must be listed here: the branches dereference value
        // without testing it.
        const bool takesValue = name == "--svg" || name == "--footage" || name == "--reference" ||
                                name == "--plan" || pipeOptionTakesValue(name);
        if (!takesValue && value) {
            return message(Message::optionTakesNoValue, {quotedValue(name)});
        }
        if (takesValue && !value) {
            if (i + 1 == arguments.size()) {
                return message(Message::optionValueMissing, {quotedValue(name)});
            }
            // The next argument is taken whatever it looks like: "--svg --csv" names a file
            // "--csv". Advancing i keeps the loop from reading it again.
            value = arguments[++i];
        }
        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--csv") {
            options.csv = true;
        } else if (name == "--pipes") {
            options.pipes = true;
        } else if (isPipeOption(name)) {
            if (auto wrong = takePipeOption(name, value, options.pipeOptions)) {
                return wrong;
            }
        } else if (name == "--plan") {
            if (value->empty()) {
                return message(Message::planNameMissing);
            }
            if (options.plan) {
                return message(Message::planTwice);
            }
            options.plan = std::string(*value);
            // Marks --plan as a pipe option, so that without --pipes it meets the same refusal as
            // the others.
            options.pipeOptions.any = true;
        } else if (name == "--svg") {
            if (value->empty()) {
                return message(Message::svgNameMissing);
            }
            if (options.svgFile) {
                return message(Message::svgTwice);
            }
            options.svgFile = std::string(*value);
        } else if (name == "--footage") {
            // A repeated --footage replaces the one before, while --plan, --svg and --reference
            // refuse a second.
            options.footage = readFootage(*value);
            if (!options.footage) {
                return message(Message::footageUnreadable, {quotedValue(*value)});
            }
            std::string_view text = *value;
            // The min keeps npos out of remove_prefix. For " 8 ' " this leaves "8 ' ", and the cut
            // after the last character that is neither blank nor mark leaves "8".
            text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
            text = text.substr(0, text.find_last_not_of(" '") + 1);
            options.footageText = text;
        } else if (name == "--reference") {
            if (options.reference) {
                return message(Message::referenceTwice);
            }
            if (value->empty()) {
                return message(Message::referenceListMissing);
            }
            options.reference = std::string(*value);
        } else {
            return message(Message::unknownArgument, {quotedValue(argument)});
        }
    }
    if (options.pipes && options.svgFile) {
        return message(Message::pipesWithSvg);
    }
    if (options.pipes && options.reference) {
        return message(Message::pipesWithReference);
    }
    if (options.pipeOptions.any && !options.pipes) {
        return message(Message::pipeOptionsWithoutPipes);
    }
    // --help and --version need no file, but the other checks still apply to them.
    if (!options.help && !options.version && options.files.empty()) {
        return message(Message::noFileGiven);
    }
    if (std::count(options.files.begin(), options.files.end(), "-") > 1) {
        return message(Message::standardInputTwice);
    }
    // Both would write to standard output. An unset svgFile compares unequal to "-".
    if (options.svgFile == "-" && options.csv) {
        return message(Message::svgStandardOutputWithCsv);
    }
    return std::nullopt;
}

}  // namespace scalelist
