#pragma once

#include "analysis/compare/list_analysis.h"
#include "analysis/write/svg.h"

#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace scalelist {

// The problem with writing the picture to `target` ("-": `out`) when
// `inputs` are read ("-": standard input), before either happens: a name
// that does not end in .svg, a picture or one of its further pages that
// would be one of the inputs (also through a link, another path or a hard
// link, also where the picture does not exist yet), standard output that is
// one of the inputs. Nothing when the picture can be written.
std::optional<std::string> svgTargetProblem(const std::string& target, std::span<const std::string> inputs,
                                            std::FILE* out);

// The input that writing to `target` would replace, also through a link,
// another path or a hard link, also where the target does not exist yet;
// for "-", the input that `out` is. Nothing when it replaces none.
std::optional<std::size_t> replacedInput(const std::string& target, std::span<const std::string> inputs,
                                         std::FILE* out);

// Puts the text in the file's place: written into a new file beside it and
// renamed over it only when whole, so that a failed write leaves the old
// file as it was. The reason when it could not be written.
std::optional<std::string> replaceFile(const std::string& name, std::string_view text);

// The pages of one picture, filled as the lists come: a full page is written
// at once, the first one last since it names the others, so that no more
// than two pages are ever held.
class SvgPages {
public:
    // "-" as target: standard output, with room for one page only.
    SvgPages(std::string target, std::FILE* out, PictureBasis basis = {});
    SvgPages(const SvgPages&) = delete;
    SvgPages& operator=(const SvgPages&) = delete;

    // Takes a copy of the list and its deviations; false when the picture
    // has no room for it.
    bool add(const ListAnalysis& analysis);
    // Writes the pages not yet written; the message of the first one that
    // could not be.
    std::optional<std::string> finish();

private:
    struct Page {
        std::array<StoredList, curvesPerPage> lists;
        std::array<ListAnalysis, curvesPerPage> analyses;
        std::size_t count = 0;
        std::span<const ListAnalysis> shown() const { return std::span(analyses).first(count); }
    };

    void write(const std::string& name, const std::string& text);

    std::string target_;
    std::FILE* out_;
    PictureBasis basis_;
    std::array<Page, 2> pages_;  // the first page, and the one being filled after it
    std::size_t number_ = 1;     // of the page being filled
    std::optional<std::string> problem_;
};

}  // namespace scalelist
