/*
 * Holds the German wording of the messages, fills it and prints it. messageText maps a message to
 * a fixed text with {} where a value goes, message() puts the values in from left to right, and a
 * ProblemReporter writes finished texts to its stream behind the program's name. The number and
 * order of the {} are an agreement with the callers that nothing here checks. The only state kept
 * is the reporter's exit status, which problems and wrong calls raise.
 */
#include "analysis/text/messages.h"

#include <algorithm>

namespace scalelist {

// A switch rather than an array: the compiler then names a message that
// has no text (-Wswitch), and a section added here merges beside the others.
std::string_view messageText(Message message)
{
    switch (message) {
    // The command line.
    case Message::help:
        // Takes six values: the program's name four times, the text of the pipe options, and the
        // page name for man. The options' text has to end with a line end of its own, or the blank
        // line before "Rückgabewert" is lost. The twelve lists of a page are written out here
        // twice, while tooManyListsForOnePage takes the number as a value, so a new page size must
        // be entered here by hand.
        return "{} - Mensurlisten mit der Normalmensur vergleichen\n"
               "\n"
               "Aufruf: {} [--csv] [--svg BILD.svg] [--footage FUSSZAHL]\n"
               "        [--reference LISTE] [--] DATEI...\n"
               "        {} --pipes [--csv] [--plan PLAN] [PFEIFEN-OPTIONEN]\n"
               "        [--footage FUSSZAHL] [--] DATEI...\n"
               "        {} -h | --help | --version\n"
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
               "{}"
               "\n"
               "Rückgabewert: 0 alles gelesen, 1 eine Datei oder Liste nicht lesbar, eine\n"
               "Ausgabe oder das Bild nicht geschrieben, 2 falscher Aufruf oder falsche\n"
               "Einstellung (auch ein Bildname, der nicht auf .svg endet oder eine\n"
               "Eingabedatei wäre, und \"--svg -\" für mehr als 12 Listen).\n"
               "\n"
               "Mehr in der Handbuchseite: man {}\n";
    case Message::wrongCallHelp:
        return "{} (Hilfe mit --help)";
    case Message::optionTakesNoValue:
        return "{} nimmt keinen Wert";
    case Message::optionValueMissing:
        return "zu {} fehlt der Wert";
    case Message::planNameMissing:
        return "zu \"--plan\" fehlt der Dateiname";
    case Message::planTwice:
        return "\"--plan\" zweimal angegeben";
    case Message::planUnreadable:
        return "{}: nicht lesbar ({})";
    case Message::svgNameMissing:
        return "zu \"--svg\" fehlt der Dateiname";
    case Message::svgTwice:
        return "\"--svg\" mehr als einmal angegeben";
    case Message::footageUnreadable:
        return "Fußzahl {} nicht lesbar (z. B. 8, 2 2/3, 1 3/5, 2,67)";
    case Message::referenceTwice:
        return "\"--reference\" zweimal angegeben";
    case Message::referenceListMissing:
        return "zu \"--reference\" fehlt die Liste";
    case Message::unknownArgument:
        return "unbekanntes Argument {}";
    case Message::pipesWithSvg:
        return "\"--pipes\" und \"--svg\" gehen nicht zusammen";
    case Message::pipesWithReference:
        return "\"--pipes\" und \"--reference\" gehen nicht zusammen";
    case Message::pipeOptionsWithoutPipes:
        return "die Pfeifen-Optionen gelten nur mit \"--pipes\"";
    case Message::noFileGiven:
        return "keine Datei angegeben";
    case Message::standardInputTwice:
        return "die Standardeingabe (\"-\") zweimal angegeben";
    case Message::svgStandardOutputWithCsv:
        return "\"--svg -\" und \"--csv\" schreiben beide auf die Standardausgabe";

    // The run: the output.
    case Message::outputNotWritten:
        return "Ausgabe nicht geschrieben: {}";
    case Message::tooManyListsForOnePage:
        // The value is the number of lists one page holds, not the number given. The two literals
        // are joined as they stand, so the blank at the end of the first is the one before ".svg".
        return "mit \"--svg -\" hat das Bild eine Seite für {} Listen; für mehr Listen einen Dateinamen auf "
               ".svg angeben (Seiten NAME-2.svg, NAME-3.svg ...)";
    case Message::standardOutputIsInput:
        // Says that no file was read or written, which is true only when the check comes before
        // the first file is opened. The same holds for the picture's and the book's messages that
        // end in these words.
        return "die Standardausgabe ist die Eingabedatei {}; keine Datei gelesen oder geschrieben";
    case Message::unexpectedError:
        return "unerwarteter Fehler";
    case Message::versionLine:
        // Carries its own line end, as the help does; the other texts have none, since
        // ProblemReporter ends each line itself.
        return "{} {}\n";

    // Reading the stored lists.
    case Message::noListInFile:
        return "keine Mensurliste in der Datei";
    case Message::textAfterLastList:
        return "Text nach der letzten Liste";
    case Message::titleWithoutTable:
        return "Titelzeile ohne Tabelle";
    case Message::titleCut:
        return "Titelzeile abgeschnitten";
    case Message::tableWithoutTitle:
        return "Tabelle ohne Titelzeile";
    case Message::tableBreaksOff:
        return "Tabelle bricht ab";
    case Message::tableBreaksOffInRow:
        return "Tabelle bricht ab mitten in der Zeile";
    case Message::tableEndsWithFile:
        return "Tabelle bricht ab: die Datei endet nach Zeile {}";
    case Message::headMissing:
        return "Kopfzeile der Tabelle fehlt";
    case Message::firstSeparatorMissing:
        return "Trennlinie unter der Kopfzeile fehlt";
    case Message::bottomMissing:
        return "Tabelle ohne unteren Rand";
    case Message::rowAfterLastTone:
        return "Tabellenzeile nach dem letzten Ton der Liste: die Tabelle ist nicht lesbar";
    case Message::rowIncomplete:
        return "Tabellenzeile unvollständig oder verschoben: die Tabelle ist nicht lesbar";
    case Message::rowDamaged:
        return "Tabellenzeile beschädigt bei {}";
    case Message::octaveNotAfterPrevious:
        return "Oktave {} folgt nicht auf die Oktave davor: Mensurpunkte nicht aufsteigend, die Tabelle ist "
               "nicht lesbar";
    case Message::octaveWithoutFigure:
        return "Oktavzeile ohne Mensurangabe";
    case Message::cellNoFigure:
        return "die Zelle {} \"{}\" ist keine Mensurangabe";
    case Message::gapBeforeTone:
        return "Lücke in der Tabelle vor {}: die Tabelle ist nicht lesbar";

    // The selectors of lists.
    case Message::noListNamed:
        return "keine Liste genannt";
    case Message::dateNotInForm:
        return "Datum \"{}\" nicht in der Form TT.MM.JJ";
    case Message::emptyName:
        return "leerer Name";
    case Message::starOnlyForDivision:
        return "\"*\" nur als WERK/* oder ORGEL/WERK/*";
    case Message::starWithFootage:
        return "\"*\" mit Fußzahl";
    case Message::dateOnlyAfterFullName:
        return "@DATUM nur nach ORGEL/WERK/REGISTER";
    case Message::selectorWrongForm:
        // Can wrap one of the short reasons above: with the text of emptyName it begins "leerer
        // Name; erwartet ", and the second value adds the form. A reason that already says what is
        // expected, as the next message does, would say it twice.
        return "{}; erwartet {}";
    case Message::selectorWholeDivision:
        return "nennt ein ganzes Werk, erwartet {}";

    // The choice of the reference.
    case Message::referenceSelectorWrong:
        return "--reference {}: {}";
    case Message::referenceNoSuchList:
        return "--reference {}: keine solche Liste";
    case Message::referenceNoneRead:
        // Continues referenceNoSuchList on the same line, hence the blank in front: "keine solche
        // Liste (keine Liste gelesen)". referenceListsRead is the other ending, whose colon leads
        // over to the lists.
        return " (keine Liste gelesen)";
    case Message::referenceListsRead:
        return "; gelesen:";
    case Message::referenceSeveral:
        // The values are the selector, the number of lists it fits and what would pick one of
        // them. The colon opens a list: referenceCandidate and referenceMore begin with two blanks
        // to stand indented below it.
        return "--reference {} passt auf {} Listen ({} wählt eine):";
    case Message::referenceMore:
        return "  … und {} weitere";
    case Message::referenceFootageUnreadable:
        return "--reference: die Fußzahl \"{}\" der Bezugsliste ist nicht lesbar (mit --footage angeben)";
    case Message::referenceLabel:
        // svgPicture relies on this form when it is given as against: it puts "Mensuren " in front
        // for the heading and drops everything up to the first blank for the label of the zero
        // line. With two words before the name, the second would stay in that label.
        return "gegen {}";
    case Message::referenceBetweenTones:
        // The second value is the text of above or below: with 12 and "über" it reads "C 12
        // Halbtöne über seinem C".
        return "  Bezug log-linear zwischen seinen Tönen: C {} Halbtöne {} seinem C";
    case Message::referenceCandidate:
        return "  {}: {} ({}, Zeile {})";
    case Message::above:
        return "über";
    case Message::below:
        return "unter";

    // The picture.
    case Message::pictureStandardOutputIsInput:
        return "die Standardausgabe für \"--svg -\" ist die Eingabedatei {}; keine Datei gelesen oder "
               "geschrieben";
    case Message::pictureNoSvgEnding:
        return "der Name des Bildes (--svg {}) endet nicht auf .svg; keine Datei gelesen oder geschrieben";
    case Message::pictureWouldBeInput:
        return "das Bild (--svg {}) wäre die Eingabedatei {}; keine Datei gelesen oder geschrieben";
    case Message::picturePageWouldBeInput:
        return "eine weitere Seite des Bildes (--svg {}) wäre die Eingabedatei {}; keine Datei gelesen oder "
               "geschrieben";
    case Message::pictureNotWritten:
        return "{}: Bild nicht geschrieben: {}";
    case Message::pictureStandardOutputNotWritten:
        return "Standardausgabe: Bild nicht geschrieben: {}";

        // The pipes' messages follow here.
    case Message::planSectionMatchesNoList:
        // The square brackets belong to the text, here and in the other section messages, so the
        // section's name is passed without them.
        return "{}, Zeile {}: [{}] passt auf keine Liste";
    case Message::toeBesideFootPressure:
        return "--toe und --footpressure schließen sich aus";
    case Message::toeBesideFootPressureInFile:
        return "{}, Zeile {}: toe und footpressure schließen sich aus";
    case Message::unknownSetting:
        return "unbekannte Einstellung {}";
    case Message::settingTooLong:
        // Four values in the order key, given value, most digits, expected form; the three
        // messages after it have no digits and take three. Swapped values would still make a
        // sentence, only a wrong one.
        return "{} {} ist zu lang (höchstens {} Ziffern), erwartet {}";
    case Message::settingNoNumber:
        return "{} {} ist keine Zahl, erwartet {}";
    case Message::settingNoFraction:
        return "{} {} ist keine Zahl, erwartet {} (z. B. 1/4, 2/9 oder 0,25)";
    case Message::settingOutOfRange:
        return "{} {} außerhalb des Bereichs {}";
    case Message::pipeOptionRefused:
        return "{}: {}";
    case Message::pipeOptionsExclude:
        return "{} und {} schließen sich aus";
    case Message::planLine:
        // notice() and wrongCall() take no file or line, so a place can reach them only within the
        // text. With a.conf, 4 and the text of tonesNotRising this reads "a.conf, Zeile 4: Töne
        // nicht steigend".
        return "{}, Zeile {}: {}";
    case Message::planSectionRefused:
        return "{}, Zeile {}: [{}]: {}";
    case Message::planSectionTwice:
        return "{}, Zeile {}: [{}] steht schon in Zeile {}";
    case Message::compassPointForm:
        return "Tonpunkt {}: erwartet Ton und Wert (z. B. \"C 1/4; c3 2/7\")";
    case Message::noSuchTone:
        return "Ton {} gibt es nicht (C, Cs, D ... h3)";
    case Message::tonesNotRising:
        return "Töne nicht steigend";
    case Message::noSuchBuild:
        // The kinds allowed are written out, here and in noSuchMaterial; a kind added or renamed
        // elsewhere has to be entered in the text too.
        return "Bauart {} gibt es nicht, erwartet offen, gedackt, halbgedackt, zunge oder konisch";
    case Message::noSuchMaterial:
        return "Material {} gibt es nicht, erwartet metall oder holz";

    // The book.
    case Message::bookOptionNotForBook:
        return "{} gilt nicht für das Buch";
    case Message::bookNoListFile:
        return "keine Datei mit Mensurlisten angegeben";
    case Message::bookNoPdfEnding:
        return "der Name des Buches ({}) endet nicht auf .pdf; keine Datei gelesen oder geschrieben";
    case Message::bookWouldBeInput:
        // The first value is a whole phrase, such as bookStandardOutput or bookTarget already
        // filled: "das Buch (b.pdf) wäre die Eingabedatei" and so on.
        return "{} wäre die Eingabedatei \"{}\"; keine Datei gelesen oder geschrieben";
    case Message::bookStandardOutput:
        return "die Standardausgabe";
    case Message::bookTarget:
        return "das Buch ({})";
    case Message::bookNoListRead:
        return "keine Mensurliste gelesen; kein Buch geschrieben";
    }
    // Reached by a value that has no case above, such as a number cast to Message; message() then
    // returns an empty string.
    return {};
}

// Copies the text up to each {} and then the next value. The values are not searched themselves,
// so a file name that holds {} comes out as it is. Too few values leave the remaining {} blank and
// surplus ones are dropped, both without a sign: planLine with only a.conf and 4 gives "a.conf,
// Zeile 4: ".
std::string message(Message message, std::initializer_list<std::string_view> values)
{
    const std::string_view text = messageText(message);
    std::string filled;
    filled.reserve(text.size());
    const std::string_view* value = values.begin();
    std::size_t from = 0;
    for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", from)) {
        filled.append(text.substr(from, at - from));
        if (value != values.end()) {
            filled.append(*value++);
        }
        from = at + 2;
    }
    filled.append(text.substr(from));
    return filled;
}

void ProblemReporter::problem(std::string_view file, int line, std::string_view text)
{
    // max keeps a 2 set by wrongCall(): a later problem with a file must not lower the status of a
    // wrong call.
    status_ = std::max(status_, 1);
    if (file.empty()) {
        // A string_view need not end in a zero byte, so each is printed with its length, which
        // %.*s takes as an int.
        std::fprintf(err_, "%.*s: %.*s\n", static_cast<int>(program_.size()), program_.data(),
                     static_cast<int>(text.size()), text.data());
    } else if (line == 0) {
        std::fprintf(err_, "%.*s: %.*s: %.*s\n", static_cast<int>(program_.size()), program_.data(),
                     static_cast<int>(file.size()), file.data(), static_cast<int>(text.size()), text.data());
    } else {
        std::fprintf(err_, "%.*s: %.*s:%d: %.*s\n", static_cast<int>(program_.size()), program_.data(),
                     static_cast<int>(file.size()), file.data(), line, static_cast<int>(text.size()),
                     text.data());
    }
}

// 2 is the highest status set here, so it holds whether problem() is called before or after.
void ProblemReporter::wrongCall(std::string_view text)
{
    status_ = 2;
    notice(text);
}

// Leaves the status alone: a run with nothing but notices ends with the status it had.
void ProblemReporter::notice(std::string_view text)
{
    std::fprintf(err_, "%.*s: %.*s\n", static_cast<int>(program_.size()), program_.data(),
                 static_cast<int>(text.size()), text.data());
}

}  // namespace scalelist
