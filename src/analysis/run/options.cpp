#include "analysis/run/options.h"

#include "analysis/stored/footage.h"
#include "analysis/text/quoted.h"

#include <algorithm>

namespace scalelist {

void printHelp(std::FILE* out)
{
    std::fprintf(out,
                 "%s - Mensurlisten mit der Normalmensur vergleichen\n"
                 "\n"
                 "Aufruf: %s [--csv] [--svg BILD.svg] [--footage FUSSZAHL]\n"
                 "        [--reference LISTE] [--] DATEI...\n"
                 "        %s --pipes [--csv] [--plan PLAN] [PFEIFEN-OPTIONEN]\n"
                 "        [--footage FUSSZAHL] [--] DATEI...\n"
                 "        %s -h | --help | --version\n"
                 "\n"
                 "Liest die Textdateien, die scalelist-pcl und scalelist-escp schreiben, und\n"
                 "zeigt jede Liste mit der Abweichung jedes Tons von der Normalmensur (155,5 mm\n"
                 "bei 8' C, halbiert auf dem 17. Ton) in Halbtönen (HT).\n"
                 "\n"
                 "  --csv               statt der Tabellen eine Zeile je Ton für eine\n"
                 "                      Tabellenkalkulation (Semikolon, Dezimalkomma)\n"
                 "  --svg BILD.svg      ein Bild der Listen gegen die Normalmensur schreiben, je\n"
                 "                      12 auf einer Seite, weitere Seiten BILD-2.svg ...; nur\n"
                 "                      auf einen Namen auf .svg, nie auf eine Eingabedatei;\n"
                 "                      \"--svg -\": eine Seite auf die Standardausgabe\n"
                 "  --footage FUSSZAHL  diese Fußzahl für jede Liste (z. B. 8 oder \"2 2/3\")\n"
                 "  --reference LISTE   jede Liste gegen diese statt gegen die Normalmensur:\n"
                 "                      ein Registername (\"Prinzipal\"), ORGEL/WERK/REGISTER\n"
                 "                      oder die Nummer der Liste in der Lesefolge (1, 2, ...);\n"
                 "                      HT = 16 log2(d / d_Bezug) bei gleicher Tonhöhe\n"
                 "  --pipes             statt des Vergleichs die Maße jeder Pfeife: Frequenz,\n"
                 "                      Umfang, Platte, Labium, Aufschnitt, Kernspalte, Länge\n"
                 "  -h, --help          diese Hilfe\n"
                 "  --version           Name und Version\n"
                 "  --                  was folgt, sind Dateien; \"-\" liest die Standardeingabe\n"
                 "\n"
                 "Pfeifen-Optionen (mit --pipes; dieselben Schlüssel auch in scalelist.conf\n"
                 "und im Plan, dort auch in Abschnitten [REGISTER], [WERK/*] ...):\n"
                 "%s"
                 "\n"
                 "Rückgabewert: 0 alles gelesen, 1 eine Datei oder Liste nicht lesbar, eine\n"
                 "Ausgabe oder das Bild nicht geschrieben, 2 falscher Aufruf oder falsche\n"
                 "Einstellung (auch ein Bildname, der nicht auf .svg endet oder eine\n"
                 "Eingabedatei wäre, und \"--svg -\" für mehr als 12 Listen).\n"
                 "\n"
                 "Mehr in der Handbuchseite: man %s\n",
                 programName, programName, programName, programName, pipeOptionsHelp().c_str(), programName);
}

std::optional<std::string> parseOptions(std::span<const std::string_view> arguments, Options& options)
{
    bool onlyFiles = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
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
        if (const auto equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const bool takesValue = name == "--svg" || name == "--footage" || name == "--reference" ||
                                name == "--plan" || pipeOptionTakesValue(name);
        if (!takesValue && value) {
            return quotedValue(name) + " nimmt keinen Wert";
        }
        if (takesValue && !value) {
            if (i + 1 == arguments.size()) {
                return "zu " + quotedValue(name) + " fehlt der Wert";
            }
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
                return std::string("zu \"--plan\" fehlt der Dateiname");
            }
            if (options.plan) {
                return std::string("\"--plan\" zweimal angegeben");
            }
            options.plan = std::string(*value);
            options.pipeOptions.any = true;
        } else if (name == "--svg") {
            if (value->empty()) {
                return std::string("zu \"--svg\" fehlt der Dateiname");
            }
            if (options.svgFile) {
                return std::string("\"--svg\" mehr als einmal angegeben");
            }
            options.svgFile = std::string(*value);
        } else if (name == "--footage") {
            options.footage = readFootage(*value);
            if (!options.footage) {
                return "Fußzahl " + quotedValue(*value) + " nicht lesbar (z. B. 8, 2 2/3, 1 3/5, 2,67)";
            }
            std::string_view text = *value;
            text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
            text = text.substr(0, text.find_last_not_of(" '") + 1);
            options.footageText = text;
        } else if (name == "--reference") {
            if (options.reference) {
                return std::string("\"--reference\" zweimal angegeben");
            }
            if (value->empty()) {
                return std::string("zu \"--reference\" fehlt die Liste");
            }
            options.reference = std::string(*value);
        } else {
            return "unbekanntes Argument " + quotedValue(argument);
        }
    }
    if (options.pipes && options.svgFile) {
        return std::string("\"--pipes\" und \"--svg\" gehen nicht zusammen");
    }
    if (options.pipes && options.reference) {
        return std::string("\"--pipes\" und \"--reference\" gehen nicht zusammen");
    }
    if (options.pipeOptions.any && !options.pipes) {
        return std::string("die Pfeifen-Optionen gelten nur mit \"--pipes\"");
    }
    if (!options.help && !options.version && options.files.empty()) {
        return std::string("keine Datei angegeben");
    }
    if (std::count(options.files.begin(), options.files.end(), "-") > 1) {
        return std::string("die Standardeingabe (\"-\") zweimal angegeben");
    }
    if (options.svgFile == "-" && options.csv) {
        return std::string("\"--svg -\" und \"--csv\" schreiben beide auf die Standardausgabe");
    }
    return std::nullopt;
}

}  // namespace scalelist
