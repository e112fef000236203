#pragma once
// `hexmarch preview DESCRIPTION --out FILE`: the picture of a level's track,
// as SVG, or as PNG when FILE ends in .png (drawn by headless chromium).
#include <filesystem>

struct PreviewOptions {
    std::filesystem::path description;
    std::filesystem::path out;
    std::filesystem::path contentRoot;  // empty: the description's own content folder
};

int RunPreview(const PreviewOptions& options);
