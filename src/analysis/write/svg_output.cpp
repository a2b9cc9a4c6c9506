/*
 * Keeps a picture from overwriting the lists it is drawn from, and writes its pages to disk or to
 * a stream. Names are reduced to a Place, so that links, other spellings and hard links can be
 * compared; svgTargetProblem and replacedInput both rest on that comparison. replaceFile does no
 * such check itself, so a caller has to ask first. SvgPages collects lists in two page buffers and
 * writes files through replaceFile; finish must follow the last add, since the pages still held
 * are written only there.
 */
#include "analysis/write/svg_output.h"

#include "analysis/text/messages.h"
#include "base/system_errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

namespace scalelist {
namespace {

namespace fs = std::filesystem;

// Where a name leads: its file (device and inode) when there is one, and
// the path it stands for, with every link followed and the directory
// resolved, also for a file that does not exist yet.
struct Place {
    // Empty when there is no file to identify; two empty values must not count as the same file.
    std::optional<std::pair<dev_t, ino_t>> file;
    // Empty for standard input, which therefore matches by `file` alone.
    fs::path path;
};

// Only the directory is resolved; the last component stays as given, so a link there is not
// followed. A directory that cannot be resolved falls back to the absolute path with "." and ".."
// removed textually.
fs::path resolvedDirectory(const fs::path& name)
{
    const fs::path directory = name.has_parent_path() ? name.parent_path() : fs::path(".");
    std::error_code error;
    fs::path resolved = fs::canonical(directory, error);
    if (error) {
        resolved = fs::absolute(directory, error).lexically_normal();
    }
    return resolved / name.filename();
}

// Regular files only: a terminal or pipe serving as both input and output is no conflict and
// yields nothing.
std::optional<std::pair<dev_t, ino_t>> fileOf(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return std::pair{status.st_dev, status.st_ino};
}

std::optional<std::pair<dev_t, ino_t>> fileOf(const fs::path& name)
{
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return std::pair{status.st_dev, status.st_ino};
}

// Follows links, also one to a file that does not exist (writing through
// it would create the file).
Place placeOf(const std::string& name)
{
    fs::path current(name);
    // The limit ends a cycle of links, which would otherwise loop forever.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) {
            break;
        }
        const fs::path target = fs::read_symlink(current, error);
        if (error) {
            break;
        }
        // A relative link counts from the directory of the link, not the working directory:
        // "a/x.svg" pointing to "b.svg" leads to "a/b.svg".
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return {fileOf(fs::path(name)), resolvedDirectory(current)};
}

// The path decides where no file exists yet, the inode where two paths are hard links to one file.
bool samePlace(const Place& a, const Place& b) { return (a.file && a.file == b.file) || a.path == b.path; }

// True for "bild-2.svg" .. of "bild.svg": the names its further pages get.
bool isPageName(const std::string& candidate, const std::string& firstPage)
{
    // Relies on firstPage ending in the four characters of ".svg", which svgTargetProblem has
    // checked before.
    const std::size_t stem = firstPage.size() - 4;
    const std::string_view ending = std::string_view(firstPage).substr(stem);
    // The length test guarantees at least one character between "-" and the ending, so
    // digits.front() below is valid.
    if (candidate.size() < firstPage.size() + 2 || !candidate.starts_with(firstPage.substr(0, stem) + "-") ||
        !candidate.ends_with(ending)) {
        return false;
    }
    // For "bild.svg" and "bild-12.svg" the stem is 4, so 11 - 8 - 1 = 2 characters from position 5
    // give "12". "bild-02.svg" and "bild-1.svg" are no page names, as numbering starts at 2
    // without leading zeros.
    const std::string_view digits =
        std::string_view(candidate).substr(stem + 1, candidate.size() - firstPage.size() - 1);
    return digits.front() != '0' && digits != "1" &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

std::optional<std::string> svgTargetProblem(const std::string& target, std::span<const std::string> inputs,
                                            std::FILE* out)
{
    std::vector<Place> places;
    for (const std::string& input : inputs) {
        places.push_back(input == "-" ? Place{fileOf(STDIN_FILENO), fs::path()} : placeOf(input));
    }
    if (target == "-") {
        const int fd = out == nullptr ? -1 : ::fileno(out);
        const auto file = fd < 0 ? std::nullopt : fileOf(fd);
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (file && places[i].file == file) {
                return message(Message::pictureStandardOutputIsInput, {quoted(inputs[i])});
            }
        }
        return std::nullopt;
    }
    if (!hasSvgEnding(target)) {
        return message(Message::pictureNoSvgEnding, {target});
    }
    // The picture replaces the name itself, a link too, but one into an
    // input is refused as well.
    const Place picture{fileOf(fs::path(target)), resolvedDirectory(fs::path(target))};
    // `picture` stands for the name that rename replaces, `through` for the file at the end of its
    // links; either may meet an input.
    const Place through = placeOf(target);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (samePlace(picture, places[i]) || samePlace(through, places[i])) {
            return message(Message::pictureWouldBeInput, {target, quoted(inputs[i])});
        }
    }
    const fs::path directory = picture.path.parent_path();
    const std::string firstPage = picture.path.filename().string();
    const auto pageProblem = [&](std::size_t i) {
        return message(Message::picturePageWouldBeInput, {target, quoted(inputs[i])});
    };
    // Compares by name, so it also finds an input that does not exist yet; the directory scan
    // below compares by inode.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (places[i].path.parent_path() == directory &&
            isPageName(places[i].path.filename().string(), firstPage)) {
            return pageProblem(i);
        }
    }
    // A page already there may be an input under another name (a hard link).
    std::error_code error;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!isPageName(entry->path().filename().string(), firstPage)) {
            continue;
        }
        const auto file = fileOf(entry->path());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (file && places[i].file == file) {
                return pageProblem(i);
            }
        }
    }
    return std::nullopt;
}

// Gives the index of the first input hit. Unlike svgTargetProblem it asks for no ending and looks
// at no further pages.
std::optional<std::size_t> replacedInput(const std::string& target, std::span<const std::string> inputs,
                                         std::FILE* out)
{
    if (target == "-") {
        const int fd = out == nullptr ? -1 : ::fileno(out);
        const auto file = fd < 0 ? std::nullopt : fileOf(fd);
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const auto input = inputs[i] == "-" ? fileOf(STDIN_FILENO) : placeOf(inputs[i]).file;
            if (file && input == file) {
                return i;
            }
        }
        return std::nullopt;
    }
    const Place written{fileOf(fs::path(target)), resolvedDirectory(fs::path(target))};
    const Place through = placeOf(target);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Place input = inputs[i] == "-" ? Place{fileOf(STDIN_FILENO), fs::path()} : placeOf(inputs[i]);
        if (samePlace(written, input) || samePlace(through, input)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> replaceFile(const std::string& name, std::string_view text)
{
    const fs::path path(name);
    const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
    struct stat old {};
    const bool existed = ::stat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A new name each time, created only if it is not there: never an input.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // In the same directory as the target, because rename cannot move a file across file
        // systems.
        temporary = (directory / ("." + path.filename().string() + "." + std::to_string(::getpid()) + "-" +
                                  std::to_string(stamp) + "-" + std::to_string(attempt)))
                        .string();
        // O_EXCL makes open fail on an existing name, even a dangling link; only that failure
        // leads to another attempt.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return systemErrorWords(errno);
        }
    }
    if (fd < 0) {
        return systemErrorWords(EEXIST);
    }
    int error = 0;
    // The new file takes over the old one's permission bits, which the rename would otherwise
    // lose.
    if (existed && ::fchmod(fd, old.st_mode & 07777) != 0) {
        error = errno;
    }
    for (std::size_t done = 0; error == 0 && done < text.size();) {
        // write may take only part of the text, so the loop goes on from `done`; an interrupted
        // call is simply repeated.
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno != EINTR) {
            error = errno;
        } else if (wrote > 0) {
            done += static_cast<std::size_t>(wrote);
        }
    }
    // Flushed before the rename, so that the name does not come to stand for data not yet on disk.
    // EINVAL means the file cannot be synchronised and is no failure.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), name.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return systemErrorWords(error);
    }
    return std::nullopt;
}

SvgPages::SvgPages(std::string target, std::FILE* out, PictureBasis basis)
    : target_(std::move(target)), out_(out), basis_(std::move(basis))
{
}

bool SvgPages::add(const ListAnalysis& analysis)
{
    // Page 1 keeps the first buffer to the end; later pages take turns in the second.
    Page* page = &pages_[number_ == 1 ? 0 : 1];
    if (page->count == curvesPerPage) {
        if (target_ == "-") {
            return false;
        }
        // The 13th list only opens page 2, as page 1 waits for finish; the 25th writes page 2 and
        // reuses its buffer for page 3. The count is passed as 0 because the total is not known
        // yet.
        if (number_ > 1) {
            write(pageFileName(target_, number_),
                  svgPage(page->shown(), {number_, 0, fs::path(target_).filename().string()}, basis_));
        }
        ++number_;
        page = &pages_[1];
        page->count = 0;
    }
    const std::size_t slot = page->count++;
    page->lists[slot] = *analysis.list;
    page->analyses[slot] = analysis;
    // The copied analysis still points to the caller's list; it must point to the copy in the same
    // slot, which stays put as SvgPages cannot be copied.
    page->analyses[slot].list = &page->lists[slot];
    // The picture names no file, and the name lent would not outlive it.
    page->analyses[slot].source = {};
    return true;
}

void SvgPages::write(const std::string& name, const std::string& text)
{
    // After the first failure nothing more is written, so the first page does not replace an old
    // one and name pages that are missing.
    if (problem_) {
        return;
    }
    if (const auto reason = replaceFile(name, text)) {
        problem_ = message(Message::pictureNotWritten, {name, *reason});
    }
}

std::optional<std::string> SvgPages::finish()
{
    const std::string firstName = target_ == "-" ? "" : fs::path(target_).filename().string();
    if (number_ > 1) {
        write(pageFileName(target_, number_), svgPage(pages_[1].shown(), {number_, 0, firstName}, basis_));
    }
    // Only now is number_ the total: 30 lists give pages of 12, 12 and 6, and a count of 3.
    const std::string first = svgPage(pages_[0].shown(), {1, number_, firstName}, basis_);
    if (target_ != "-") {
        // fflush brings out errors that buffering would hide from fwrite.
        write(target_, first);
    } else if (std::fwrite(first.data(), 1, first.size(), out_) != first.size() || std::fflush(out_) != 0) {
        problem_ = message(Message::pictureStandardOutputNotWritten, {systemErrorWords(errno)});
    }
    return problem_;
}

}  // namespace scalelist
