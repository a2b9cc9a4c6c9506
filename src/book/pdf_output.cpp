/*
 * Writes a book as a PDF, streaming what cairo produces through a callback into a file descriptor.
 * Both public entries go through one template, which renders straight into the given descriptor
 * for "-" and otherwise builds a temporary file beside the target and renames it over. The render
 * overloads run layout and drawing, and a Sink carries a write error from the callback back to
 * them. An empty optional means success; otherwise it holds the reason, to which the outermost
 * step adds the name of the target.
 */
#include "book/pdf_output.h"

#include "base/system_errors.h"
#include "book/layout.h"
#include "book/typesetter.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <random>

namespace scalelist::book {
namespace {

namespace fs = std::filesystem;

// The closure cairo hands back to writeTo. It keeps the errno of the failed write, because cairo's
// own status only says that writing failed, not why.
struct Sink {
    int fd = -1;
    int error = 0;
};

cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length)
{
    Sink& sink = *static_cast<Sink*>(closure);
    // One write may take fewer bytes than offered: if 1000 of 4096 go through, the next turn
    // offers the other 3096. EINTR matches no branch and is simply tried again. Once an error is
    // stored, later calls write nothing and fail at once.
    for (unsigned int done = 0; sink.error == 0 && done < length;) {
        const ssize_t wrote = ::write(sink.fd, data + done, length - done);
        if (wrote < 0 && errno != EINTR) {
            sink.error = errno;
        } else if (wrote == 0) {
            sink.error = EIO;
        } else if (wrote > 0) {
            done += static_cast<unsigned int>(wrote);
        }
    }
    return sink.error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

std::optional<std::string> finished(cairo_surface_t* surface, const Sink& sink);

// Both passes into the descriptor; the reason when the PDF did not come out whole.
std::optional<std::string> render(const Document& document, int fd)
{
    Typesetter typesetter;
    const Layout layout = layOut(document, typesetter);
    Sink sink{fd};
    // The surface holds the address of sink and can still write while being destroyed, so sink
    // must be declared first and outlive it.
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create_for_stream(writeTo, &sink, pageWidth, pageHeight));
    drawPages(document, layout, typesetter, surface.get());
    return finished(surface.get(), sink);
}

// The first pass lays every section out, one at a time, for the page
// count and the page of every heading; the second lays each out again and
// draws it.
std::optional<std::string> render(SectionedBook& book, int fd)
{
    Typesetter typesetter;
    const std::size_t count = book.sectionCount();
    std::vector<std::vector<std::size_t>> headingPages(count);
    std::size_t pages = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Document section = book.section(i, {});
        const Layout layout = layOut(section, typesetter);
        for (const HeadingPlace& place : layout.headings) {
            // Turned from a page of the section into a page of the whole book: after 3 earlier
            // pages, a heading on page 2 is stored as 5.
            headingPages[i].push_back(pages + place.page);
        }
        pages += layout.pages.size();
    }
    Sink sink{fd};
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create_for_stream(writeTo, &sink, pageWidth, pageHeight));
    setTitle(surface.get(), book.title());
    std::vector<OutlineEntry> outline;
    {
        const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                                         cairo_destroy);
        std::size_t first = 1;
        // A failed sink ends the loop early, since laying out the remaining sections could no
        // longer give a whole PDF.
        for (std::size_t i = 0; i < count && sink.error == 0; ++i) {
            const Document section = book.section(i, headingPages);
            const Layout layout = layOut(section, typesetter);
            drawSection(section, layout, typesetter, context.get(), first, pages, outline);
            first += layout.pages.size();
        }
    }
    addOutline(surface.get(), outline);
    return finished(surface.get(), sink);
}

std::optional<std::string> finished(cairo_surface_t* surface, const Sink& sink)
{
    // Finishing makes cairo write out what it still holds, so the sink and the status are read
    // only afterwards. The sink's errno is asked first because it names the cause.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    if (sink.error != 0) {
        return systemErrorWords(sink.error);
    }
    if (status == CAIRO_STATUS_NO_MEMORY) {
        return systemErrorWords(ENOMEM);
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        return std::string("Fehler beim Setzen (cairo: ") + cairo_status_to_string(status) + ")";
    }
    return std::nullopt;
}

// A name beside the target no one else has: created here or not at all,
// and never through a link someone put in its place.
int openTemporary(const fs::path& target, std::string& name)
{
    constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    // A bare "buch.pdf" has no parent path and gets "." instead. Staying in the target's directory
    // lets the later rename work within one directory.
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 6; ++i) {
            suffix += letters[pick(random)];
        }
        name = (directory / (target.filename().string() + ".tmp-" + suffix)).string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; on other failures the caller gets -1 and
        // reads errno.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Steps after the open run only while problem is empty, so the first failure is the one reported.
// The close is the exception: it runs in either case to release the descriptor.
template <typename Book>
std::optional<std::string> replace(Book& document, const std::string& target)
{
    std::string temporary;
    const int fd = openTemporary(fs::path(target), temporary);
    if (fd < 0) {
        return systemErrorWords(errno);
    }
    std::optional<std::string> problem;
    struct stat old {};
    // An existing regular file passes its permission bits on to its successor; a new file keeps
    // those that open gave it under the umask.
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0) {
        problem = systemErrorWords(errno);
    }
    if (!problem) {
        problem = render(document, fd);
    }
    // The data is flushed before the rename puts it in place of the old file. EINVAL means that
    // the descriptor does not support syncing and is not counted as a failure.
    if (!problem && ::fsync(fd) != 0 && errno != EINVAL) {
        problem = systemErrorWords(errno);
    }
    if (::close(fd) != 0 && !problem) {
        problem = systemErrorWords(errno);
    }
    if (!problem && ::rename(temporary.c_str(), target.c_str()) != 0) {
        problem = systemErrorWords(errno);
    }
    if (problem) {
        ::unlink(temporary.c_str());
    }
    return problem;
}

template <typename Book>
std::optional<std::string> writeBook(Book& book, const std::string& target, int out)
{
    // Nothing is staged here: bytes already sent to out stay sent when a later step fails, and out
    // is left open for the caller.
    if (target == "-") {
        if (const auto problem = render(book, out)) {
            return "Standardausgabe: Buch nicht geschrieben: " + *problem;
        }
        return std::nullopt;
    }
    if (const auto problem = replace(book, target)) {
        return target + ": Buch nicht geschrieben: " + *problem;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> writePdf(const Document& document, const std::string& target, int out)
{
    return writeBook(document, target, out);
}

std::optional<std::string> writePdf(SectionedBook& book, const std::string& target, int out)
{
    return writeBook(book, target, out);
}

}  // namespace scalelist::book
