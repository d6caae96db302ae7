#include "app/run_plan.h"

#include <algorithm>
#include <string_view>

#include "text/strings.h"

namespace veldris {

namespace {

bool isBlank(const CommandArgument& a) { return a.text.find_first_not_of(' ') == Text::npos; }

bool isOldHelpSwitch(std::string_view a) { return a == "-h" || a == "-?" || a == "-H"; }

// "/?" is how cmd users ask a program for its usage.
std::string_view asInfoSwitch(std::string_view a) {
#ifdef _WIN32
    if (a == "/?") return "--help";
#endif
    return a;
}

// A word that makes the command line one of options: "-" and at least one
// more byte. The three old help switches and a lone "-" stay names, so the
// command lines that were runs before options existed run as they did.
bool looksLikeOption(std::string_view a) {
    a = asInfoSwitch(a);
    return a.size() > 1 && a[0] == '-' && !isOldHelpSwitch(a);
}

// The old command line: the first argument the source, the rest joined by
// blanks the target; the name test reports what is wrong after the log
// options, as it always did.
void takeOldNames(const std::vector<CommandArgument>& names, RunPlan& plan) {
    plan.runMode = RunMode::CommandLine;
    plan.sourceName = names.front().text;
    for (std::size_t i = 1; i < names.size(); ++i) {
        if (i > 1) plan.targetName += ' ';
        plan.targetName += names[i].text;
    }
    if (names.size() != 2) plan.commandLineFault = CommandLineFault::ArgumentCount;
    for (const CommandArgument& a : names)
        if (a.hasControl) plan.commandLineFault = CommandLineFault::ControlCharacter;
    for (const CommandArgument& a : names)
        if (!a.inCodePage) plan.commandLineFault = CommandLineFault::NotInCodePage;
}

enum class Option { Group, PerPage, FormFeed, Margin, Edi, Station, Pdf, Help, Version };

struct OptionName {
    Option option;
    char shortName;  // 0: long only
    std::string_view longName;
    bool takesValue;
};

constexpr OptionName optionNames[] = {
    {Option::Group, 'g', "group", true},      {Option::PerPage, 'p', "per-page", true},
    {Option::FormFeed, 'f', "form-feed", false}, {Option::Margin, 'm', "margin", true},
    {Option::Edi, 0, "edi", false},           {Option::Station, 0, "station", true},
    {Option::Pdf, 0, "pdf", false},           {Option::Help, 0, "help", false},
    {Option::Version, 0, "version", false},
};
constexpr std::size_t optionCount = sizeof optionNames / sizeof optionNames[0];

struct Range {
    std::string_view what;
    int low, high;
};

// A whole number written in decimal digits only, in its range; otherwise
// the reason, as the operator reads it.
Text readNumber(std::string_view value, Range range, int& number) {
    const Text bounds = std::to_string(range.low) + "..." + std::to_string(range.high);
    const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digits) return Text(range.what) + " " + Text(value) + Text(" ist keine ganze Zahl ("_cp) + bounds + ")";
    // Leading zeros are fine ("03", as the dialogue asks "01...20"); more
    // digits than that can only be out of range.
    const std::string_view significant = value.substr(std::min(value.find_first_not_of('0'), value.size() - 1));
    number = significant.size() > 4 ? range.high + 1 : std::stoi(Text(significant));
    if (number < range.low || number > range.high)
        return Text(range.what) + " " + Text(value) + Text(" nicht im Bereich "_cp) + bounds;
    return {};
}

// The option as written, and the word of bundled options it stands in.
Text unknownOption(std::string_view option, std::string_view inWord) {
    // Built piece by piece: a literal the compiler copies in parts of 16
    // bytes leaves "Optio" in the program, which lintian takes for a typo.
    Text fault = "unbekannte ";
    fault.append("Option ").append(option);
    if (!inWord.empty()) fault.append(" in ").append(inWord);
    return fault;
}

class OptionReader {
public:
    OptionReader(const std::vector<CommandArgument>& arguments, RunPlan& plan) : arguments_(arguments), plan_(plan) {}

    // Reads every argument; the first fault as its reason, or "".
    Text read() {
        bool optionsEnded = false;
        for (next_ = 0; next_ < arguments_.size();) {
            const CommandArgument& a = arguments_[next_++];
            const std::string_view word = asInfoSwitch(a.text);
            Text fault;
            if (optionsEnded || word.size() < 2 || word[0] != '-') names_.push_back(a);
            else if (word == "--") optionsEnded = true;
            else if (word.starts_with("--")) fault = readLong(word);
            else fault = readShortGroup(word);
            if (!fault.empty()) return fault;
        }
        return {};
    }

    const std::vector<CommandArgument>& names() const { return names_; }
    // How the option was written ("-g", "--group"), "" when it was not given.
    const Text& given(Option o) const { return spelled_[static_cast<std::size_t>(o)]; }

private:
    Text readLong(std::string_view word) {
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
        for (const OptionName& o : optionNames) {
            if (o.longName != name) continue;
            const Text spelled = "--" + Text(name);
            if (!o.takesValue && equals != std::string_view::npos)
                return Text("Option "_cp) + spelled + Text(" nimmt keinen Wert"_cp);
            if (!o.takesValue) return take(o, spelled, {});
            if (equals != std::string_view::npos) return take(o, spelled, word.substr(equals + 1));
            if (next_ == arguments_.size()) return Text("Option "_cp) + spelled + Text(" ohne Wert"_cp);
            return take(o, spelled, arguments_[next_++].text);
        }
        return unknownOption(word.substr(0, equals), {});
    }

    // "-g3", "-fg3", "-f -g 3": flags may be bundled; an option with a value
    // takes the rest of the word, or the next argument.
    Text readShortGroup(std::string_view word) {
        for (std::size_t at = 1; at < word.size(); ++at) {
            const OptionName* found = nullptr;
            for (const OptionName& o : optionNames)
                if (o.shortName != 0 && o.shortName == word[at]) found = &o;
            Text spelled = "-";
            spelled += word[at];
            if (!found) return unknownOption(spelled, word.size() > 2 ? word : std::string_view{});
            if (!found->takesValue) {
                if (Text fault = take(*found, spelled, {}); !fault.empty()) return fault;
                continue;
            }
            if (at + 1 < word.size()) return take(*found, spelled, word.substr(at + 1));
            if (next_ == arguments_.size()) return Text("Option "_cp) + spelled + Text(" ohne Wert"_cp);
            return take(*found, spelled, arguments_[next_++].text);
        }
        return {};
    }

    Text take(const OptionName& o, const Text& spelled, std::string_view value) {
        Text& seen = spelled_[static_cast<std::size_t>(o.option)];
        if (o.option == Option::Help || o.option == Option::Version)
            return spelled + Text(" steht allein, ohne weitere Argumente"_cp);
        // A script that names an option twice has a fault somewhere; which
        // of the two it meant is not for the program to guess.
        if (!seen.empty()) return Text("Option "_cp) + spelled + Text(" doppelt angegeben"_cp);
        seen = spelled;
        int number = 0;
        Text fault;
        switch (o.option) {
        case Option::Group:
            fault = readNumber(value, {"Wertungsgruppe", 1, 20}, number);
            plan_.scoringGroup = number;
            break;
        case Option::PerPage:
            fault = readNumber(value, {"QSO pro Seite", 5, 60}, number);
            plan_.qsosPerPage = number;
            break;
        case Option::Margin:
            fault = readNumber(value, {"Rand", 0, 9}, number);
            plan_.leftMargin = number;
            break;
        case Option::FormFeed: plan_.formFeed = true; break;
        case Option::Edi: plan_.output = OutputKind::Edi; break;
        case Option::Pdf: plan_.output = OutputKind::Pdf; break;
        case Option::Station:
            if (value.empty()) return Text("Option "_cp) + spelled + Text(" ohne Wert"_cp);
            plan_.stationFile = Text(value);
            break;
        case Option::Help:
        case Option::Version: break;
        }
        return fault;
    }

    const std::vector<CommandArgument>& arguments_;
    RunPlan& plan_;
    std::size_t next_ = 0;
    std::vector<CommandArgument> names_;
    Text spelled_[optionCount];
};

// The options that only a combination allows, checked after all are read.
Text combinationFault(const OptionReader& r, std::size_t nameCount) {
    const auto given = [&](Option o) { return !r.given(o).empty(); };
    const auto notWith = [&](Option a, Option b) {
        return Text("Option "_cp) + r.given(a) + Text(" passt nicht zu "_cp) + r.given(b);
    };
    if (!given(Option::Group)) {
        for (const Option o : {Option::PerPage, Option::FormFeed, Option::Margin, Option::Edi, Option::Pdf,
                               Option::Station})
            if (given(o)) return Text("Option "_cp) + r.given(o) + Text(" nur zusammen mit -g (Wertungsgruppe)"_cp);
        return {};
    }
    if (given(Option::Edi) && given(Option::Pdf)) return notWith(Option::Edi, Option::Pdf);
    if (given(Option::Station) && !given(Option::Edi))
        return Text("Option "_cp) + r.given(Option::Station) + Text(" nur zusammen mit --edi"_cp);
    for (const Option o : {Option::PerPage, Option::FormFeed, Option::Margin})
        if (given(o) && given(Option::Edi)) return notWith(o, Option::Edi);
    if (given(Option::FormFeed) && given(Option::Pdf)) return notWith(Option::FormFeed, Option::Pdf);
    if (nameCount != 2)
        return Text("mit "_cp) + r.given(Option::Group) +
               Text(" genau zwei Dateinamen angeben (Quelle und Ziel), nicht "_cp) + std::to_string(nameCount);
    return {};
}

// A batch run asks nothing, so names that cannot be used are said at once.
Text nameFault(const CommandArgument& name) {
    if (!name.inCodePage)
        return Text("Dateiname "_cp) + name.text +
               Text(" nicht gültig: ? steht für ein Zeichen außerhalb von Codepage 437"_cp);
    if (name.hasControl)
        return Text("Dateiname "_cp) + name.text + Text(" nicht gültig: ? steht für ein Steuerzeichen"_cp);
    if (textLength(name.text) < 2)
        return Text("Dateiname \""_cp) + name.text + Text("\" nicht gültig: kürzer als 2 Zeichen"_cp);
    return {};
}

}  // namespace

RunPlan parseRunPlan(const std::vector<CommandArgument>& arguments) {
    RunPlan plan;
    bool onlyBlanks = true;
    bool options = false;
    for (const CommandArgument& a : arguments) {
        if (!isBlank(a)) onlyBlanks = false;
        if (a.text == "--" || looksLikeOption(a.text)) options = true;
        if (a.text == "--") break;
    }
    if (onlyBlanks) return plan;
    if (arguments.size() == 1) {
        const std::string_view only = asInfoSwitch(arguments.front().text);
        if (only == "--version") plan.info = InfoRequest::Version;
        if (only == "--help") plan.info = InfoRequest::Usage;
        if (plan.info != InfoRequest::None) return plan;
        if (isOldHelpSwitch(only)) {
            plan.runMode = RunMode::HelpRequest;
            return plan;
        }
    }
    if (!options) {
        takeOldNames(arguments, plan);
        return plan;
    }

    OptionReader reader(arguments, plan);
    plan.usageError = reader.read();
    if (plan.usageError.empty()) plan.usageError = combinationFault(reader, reader.names().size());
    if (plan.usageError.empty() && plan.batch())
        for (const CommandArgument& name : reader.names())
            if (plan.usageError.empty()) plan.usageError = nameFault(name);
    if (!plan.usageError.empty()) return plan;
    if (plan.batch()) {
        plan.runMode = RunMode::CommandLine;
        plan.sourceName = reader.names()[0].text;
        plan.targetName = reader.names()[1].text;
    } else if (reader.names().empty() ||
               std::all_of(reader.names().begin(), reader.names().end(), isBlank)) {
        // "veldris --": nothing but the end of the options.
        plan.runMode = RunMode::Interactive;
    } else {
        takeOldNames(reader.names(), plan);
    }
    return plan;
}

}  // namespace veldris
