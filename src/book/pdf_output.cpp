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

struct Sink {
    int fd = -1;
    int error = 0;
};

cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length)
{
    Sink& sink = *static_cast<Sink*>(closure);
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

// Both passes into the descriptor; the reason when the PDF did not come out whole.
std::optional<std::string> render(const Document& document, int fd)
{
    Typesetter typesetter;
    const Layout layout = layOut(document, typesetter);
    Sink sink{fd};
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create_for_stream(writeTo, &sink, pageWidth, pageHeight));
    drawPages(document, layout, typesetter, surface.get());
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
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
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 6; ++i) {
            suffix += letters[pick(random)];
        }
        name = (directory / (target.filename().string() + ".tmp-" + suffix)).string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

std::optional<std::string> replace(const Document& document, const std::string& target)
{
    std::string temporary;
    const int fd = openTemporary(fs::path(target), temporary);
    if (fd < 0) {
        return systemErrorWords(errno);
    }
    std::optional<std::string> problem;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0) {
        problem = systemErrorWords(errno);
    }
    if (!problem) {
        problem = render(document, fd);
    }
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

}  // namespace

std::optional<std::string> writePdf(const Document& document, const std::string& target, int out)
{
    if (target == "-") {
        if (const auto problem = render(document, out)) {
            return "Standardausgabe: Buch nicht geschrieben: " + *problem;
        }
        return std::nullopt;
    }
    if (const auto problem = replace(document, target)) {
        return target + ": Buch nicht geschrieben: " + *problem;
    }
    return std::nullopt;
}

}  // namespace scalelist::book
