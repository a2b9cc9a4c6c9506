#include "base/error_reason.h"

#include "base/cp437.h"
#include "base/errors.h"
#include "base/system_errors.h"

#include <cerrno>

namespace scalelist {
namespace {

// Screen-safe CP437: no control bytes, which the screen would show as glyphs
// and a spooler may well write.
std::string printable(std::string_view utf8)
{
    std::string text = utf8ToCp437(utf8);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\t') {
            c = ' ';
        } else if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return text;
}

std::string cut(std::string text)
{
    if (text.size() > static_cast<std::size_t>(reasonWidth)) {
        text.resize(static_cast<std::size_t>(reasonWidth));
    }
    return text;
}

}  // namespace

std::string printerErrorWords(int errnoValue)
{
    std::string words = systemErrorWords(errnoValue);
    if (errnoValue == EACCES || errnoValue == EPERM) {
        words += " (Benutzer in der Gruppe lp?)";
    }
    return words;
}

std::string printerStatusWords(int error)
{
    switch (error) {
    case errors::paperOut:
        return "meldet Papierende";
    case errors::deviceIoError:
        return "meldet einen Fehler";
    case errors::deviceTimeout:
        return "ist nicht bereit (OFF LINE)";
    default:
        break;
    }
    return {};
}

std::string reasonLine(std::string_view subject, std::string_view name, std::string_view words)
{
    const std::string head = printable(subject) + " ";
    const std::string tail = ": " + printable(words);
    std::string shownName = printable(name);
    const std::size_t room = static_cast<std::size_t>(reasonWidth);
    const std::size_t fixed = head.size() + tail.size();
    if (fixed + shownName.size() > room) {
        // The end of a path names the file; its start is the least telling.
        // The cut falls on a "/", so that what is left reads as the end of
        // the path and not as a relative one; only a last component too long
        // for the line is cut inside.
        const std::string_view mark = "...";
        const std::size_t keep = fixed + mark.size() < room ? room - fixed - mark.size() : 0;
        std::size_t start = shownName.size() - std::min(keep, shownName.size());
        const std::size_t slash = shownName.find('/', start);
        if (slash != std::string::npos && slash + 1 < shownName.size()) {
            start = slash;
        }
        shownName = std::string(mark) + shownName.substr(start);
    }
    return cut(head + shownName + tail);
}

std::string reasonText(std::string_view prefix, std::string_view text)
{
    return cut(printable(prefix) + printable(text));
}

std::string shownPath(const std::filesystem::path& path, const std::filesystem::path& home)
{
    const std::string text = path.string();
    std::string start = home.string();
    while (start.size() > 1 && start.back() == '/') {
        start.pop_back();
    }
    if (start.empty() || start == "/" || !text.starts_with(start)) {
        return text;
    }
    if (text.size() == start.size()) {
        return "~";
    }
    if (text[start.size()] != '/') {
        return text;  // /home/orgel2 is not under /home/orgel
    }
    return "~" + text.substr(start.size());
}

std::string fileReason(std::string_view path, std::string_view words)
{
    return reasonLine("Datei", path, words);
}

std::string directoryReason(std::string_view path, std::string_view words)
{
    return reasonLine("Verzeichnis", path, words);
}

std::string backupReason(std::string_view path, std::string_view words)
{
    return reasonLine("Sicherung", path, words);
}

}  // namespace scalelist
