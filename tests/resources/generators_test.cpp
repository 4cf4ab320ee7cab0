// The generators are deterministic, and what the program carries is exactly
// what they write: a fresh run gives the same bytes as the run of the build,
// which made the embedded resources and the shipped pictures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "resources/resources.h"

namespace {

namespace fs = std::filesystem;

// Reruns both generators into a scratch directory and compares what they write, byte for byte,
// with the embedded resources and the pictures in the build's home directory. The list file a
// generator leaves behind ties each output file to a kind and an id, and the id finds the embedded
// copy to compare with.
std::vector<uint8_t> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Listed {
    std::string kind;
    int id;
    std::string file;
};

std::vector<Listed> ReadList(const fs::path& path) {
    std::vector<Listed> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Listed e;
        // A line counts only if all three fields parse, so a blank line or a non-numeric id is
        // dropped.
        if (fields >> e.kind >> e.id >> e.file) entries.push_back(e);
    }
    return entries;
}

class GeneratorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        m_root = fs::temp_directory_path() / ("lumenfold_generators_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Runs a generator with its output directories; its exit status.
    static int Run(const char* tool, const std::vector<fs::path>& arguments) {
        std::ostringstream command;
        command << "'" << tool << "'";
        for (const fs::path& a : arguments) command << " '" << a.string() << "'";
        // On Linux this is a wait status, where exit code 1 appears as 256, so callers compare it
        // only with 0.
        return std::system(command.str().c_str());
    }

    fs::path m_root;
};

TEST_F(GeneratorsTest, WavegenWritesTheEmbeddedSoundsTheSameEveryTime) {
    ASSERT_EQ(Run(LUMENFOLD_WAVEGEN, {m_root}), 0);
    const std::vector<Listed> list = ReadList(m_root / "waves.list");
    // The loop checks only what is listed, so the count catches a sound missing from the list.
    ASSERT_EQ(list.size(), 65u);
    for (const Listed& e : list) {
        SCOPED_TRACE(e.file);
        EXPECT_EQ(e.kind, "wave");
        const auto embedded = resources::FindWaveResource(e.id);
        EXPECT_EQ(Bytes(m_root / e.file), std::vector<uint8_t>(embedded.begin(), embedded.end()));
    }
}

TEST_F(GeneratorsTest, BmpgenDrawsTheEmbeddedAndShippedPicturesTheSameEveryTime) {
    ASSERT_EQ(Run(LUMENFOLD_BMPGEN, {m_root / "res", m_root / "home"}), 0);
    const std::vector<Listed> list = ReadList(m_root / "res" / "bitmaps.list");
    ASSERT_FALSE(list.empty());
    for (const Listed& e : list) {
        SCOPED_TRACE(e.file);
        ASSERT_TRUE(e.kind == "bitmap" || e.kind == "bitmap2x") << e.kind;
        // One id can have a drawing in both tables, so the kind decides which one is searched.
        const auto embedded = e.kind == "bitmap" ? resources::FindBitmapResource(e.id)
                                                 : resources::FindDoubleSizeBitmapResource(e.id);
        EXPECT_EQ(Bytes(m_root / "res" / e.file), std::vector<uint8_t>(embedded.begin(), embedded.end()));
    }
    const fs::path shipped = fs::path(LUMENFOLD_BINARY_DIR) / "home";
    int pictures = 0;
    for (const char* dir : {"Panels", "Backdrops"}) {
        for (const auto& entry : fs::directory_iterator(m_root / "home" / dir)) {
            SCOPED_TRACE(entry.path().string());
            // A picture absent from the shipped directory reads as empty and so differs from the
            // fresh one.
            EXPECT_EQ(Bytes(entry.path()), Bytes(shipped / dir / entry.path().filename()));
            ++pictures;
        }
    }
    // Six machines with one panel and one backdrop each make 12; empty directories would otherwise
    // pass unnoticed.
    EXPECT_EQ(pictures, 12);
}

}  // namespace
