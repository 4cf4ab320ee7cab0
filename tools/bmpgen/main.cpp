// lumenfold-bmpgen: draws every picture the program ships or embeds, but
// the machines dialog's pictures, which the machines render themselves
// (tools/machinepics).
//
//   lumenfold-bmpgen RESOURCE_DIR HOME_DIR
//
// RESOURCE_DIR receives bitmap_<id>.bmp for each bitmap resource,
// bitmap2x_<id>.bmp for the dialog pictures drawn at twice their size, and
// bitmaps.list for lumenfold-embed; HOME_DIR (the program directory)
// receives Panels/<machine>.bmp and Backdrops/<machine>.bmp.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/bmpgen/pictures.h"

namespace {

bool Save(const std::filesystem::path& path, const bmpgen::CCanvas& picture) {
    if (!bmpgen::WriteFile(path.string(), picture.BmpImage())) {
        std::fprintf(stderr, "lumenfold-bmpgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumenfold-bmpgen RESOURCE_DIR HOME_DIR\n");
        return 2;
    }
    const std::filesystem::path resources = argv[1], home = argv[2];
    std::error_code error;
    std::filesystem::create_directories(resources, error);
    std::filesystem::create_directories(home / "Panels", error);
    std::filesystem::create_directories(home / "Backdrops", error);

    for (const bmpgen::MachinePictureInfo& m : bmpgen::Machines()) {
        const std::string file = std::string(m.name) + ".bmp";
        if (!Save(home / "Panels" / file, bmpgen::PanelPicture(m))) return 1;
        if (!Save(home / "Backdrops" / file, bmpgen::Backdrop(m))) return 1;
    }

    std::vector<bmpgen::ResourcePicture> pictures = bmpgen::SmallPictures();
    for (bmpgen::ResourcePicture& p : bmpgen::DialogPictures(1)) pictures.push_back(std::move(p));
    pictures.push_back({301, bmpgen::PlaceholderPanel()});
    pictures.push_back({200, bmpgen::SplashPicture()});
    pictures.push_back({285, bmpgen::Banner()});
    std::string list;
    const auto add = [&](const char* kind, const bmpgen::ResourcePicture& p) {
        const std::string name = std::string(kind) + "_" + std::to_string(p.id) + ".bmp";
        list += std::string(kind) + " " + std::to_string(p.id) + " " + name + "\n";
        return Save(resources / name, p.picture);
    };
    for (const bmpgen::ResourcePicture& p : pictures) {
        if (!add("bitmap", p)) return 1;
    }
    for (const bmpgen::ResourcePicture& p : bmpgen::DialogPictures(2)) {
        if (!add("bitmap2x", p)) return 1;
    }
    std::ofstream out(resources / "bitmaps.list");
    out << list;
    return out ? 0 : 1;
}
