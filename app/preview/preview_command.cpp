/*
 * Runs the preview from description to picture: it reads the level and the look of its content
 * folder, builds the SVG in memory, and either writes it or has chromium turn it into a PNG. A
 * refused description returns 1, a failure in the steps after it 2, and success 0, with the reason
 * for a failure on standard error.
 */
#include "app/preview/preview_command.hpp"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "app/balance/child_process.hpp"
#include "app/preview/level_description.hpp"
#include "app/preview/track_picture.hpp"
#include "runtime/platform/atomic_file.hpp"

namespace {

constexpr const char* kName = "hexmarch preview: ";

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Chromium draws the SVG at its own size and saves the window.
int SvgToPng(const std::string& svg, const std::filesystem::path& png) {
    // mkdtemp overwrites the six X characters in place, so from then on folder holds the real
    // name.
    std::string folder = (std::filesystem::temp_directory_path() / "hexmarch-preview-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::cerr << kName << "cannot make a work folder for chromium\n";
        return 2;
    }
    // Removes the work folder on every return below, including the failures. The error_code form
    // is used so that the destructor does not throw.
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } cleanup{folder};
    const std::filesystem::path page = std::filesystem::path(folder) / "track.svg";
    if (rt::FileResult written = rt::ReplaceFileAtomically(page, svg); !written) {
        std::cerr << kName << written.error << '\n';
        return 2;
    }
    // The picture's own size, from its root element.
    int width = 1200, height = 400;
    // TrackSvg writes the root element first, so the first match is the picture's own size. The
    // leading space keeps stroke-width from matching, and %d stops at a decimal point, so 1152.5
    // is read as 1152.
    std::sscanf(svg.c_str() + svg.find(" width=\""), " width=\"%d", &width);
    std::sscanf(svg.c_str() + svg.find(" height=\""), " height=\"%d", &height);
    const std::string chromium =
        std::getenv("HEXMARCH_CHROMIUM") ? std::getenv("HEXMARCH_CHROMIUM") : "chromium";
    const std::filesystem::path target = std::filesystem::absolute(png);
    std::string error;
    std::optional<int> status =
        RunChild(chromium,
                 {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--no-sandbox", "--hide-scrollbars", "--user-data-dir=" + folder + "/profile",
                  "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                  "--screenshot=" + target.string(), "file://" + page.string()},
                 error);
    if (!status) {
        std::cerr << kName << "a PNG is drawn by chromium, which could not be started (" << error
                  << "); install chromium or write an .svg\n";
        return 2;
    }
    // An exit status of 0 is not enough; the picture must also exist at the target.
    if (*status != 0 || !std::filesystem::exists(target)) {
        std::cerr << kName << "chromium did not draw " << target.string() << " (exit status " << *status
                  << ")\n";
        return 2;
    }
    return 0;
}

}  // namespace

int RunPreview(const PreviewOptions& options) {
    DescriptionRead read = ReadLevelDescription(options.description);
    if (!read.level) {
        std::cerr << kName << read.error << '\n';
        return 1;
    }
    std::filesystem::path content = options.contentRoot;
    // The folder two levels up: content/levels/level_03.json gives content. The path is made
    // absolute first, because a bare file name has no parents to climb.
    if (content.empty()) content = std::filesystem::absolute(options.description).parent_path().parent_path();
    std::string error;
    std::optional<TrackLook> look = ReadTrackLook(content, error);
    if (!look) {
        std::cerr << kName << error << " (--content names the content folder)\n";
        return 2;
    }
    const std::string svg = TrackSvg(*read.level, *look);
    const std::string out = options.out.string();
    if (EndsWith(out, ".png")) return SvgToPng(svg, options.out);
    if (rt::FileResult written = rt::ReplaceFileAtomically(options.out, svg); !written) {
        std::cerr << kName << written.error << '\n';
        return 2;
    }
    return 0;
}
