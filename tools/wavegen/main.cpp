// lumenfold-wavegen: synthesises every WAVE resource of the program.
//
//   lumenfold-wavegen OUTDIR
//
// Writes OUTDIR/wave_<id>.wav for each sound and OUTDIR/waves.list, the list
// that lumenfold-embed reads. The output is the same on every run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/wavegen/sounds.h"
#include "tools/wavegen/wave_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumenfold-wavegen OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);

    std::string list;
    auto emit = [&](int id, const std::vector<uint8_t>& image) {
        const std::string name = "wave_" + std::to_string(id) + ".wav";
        if (!wavegen::WriteFile((dir / name).string(), image)) {
            std::fprintf(stderr, "lumenfold-wavegen: cannot write %s\n", (dir / name).c_str());
            return false;
        }
        list += "wave " + std::to_string(id) + " " + name + "\n";
        return true;
    };
    for (const wavegen::SoundRecipe& sound : wavegen::MonoSounds()) {
        const auto samples = wavegen::ToUnsigned8(wavegen::MakeSound(sound));
        if (!emit(sound.id, wavegen::WaveFileImage(samples, 1, wavegen::kMonoRate))) return 1;
    }
    if (!emit(wavegen::kSplashId, wavegen::WaveFileImage(wavegen::SplashSound(), 2, wavegen::kSplashRate))) return 1;

    std::ofstream out(dir / "waves.list");
    out << list;
    return out ? 0 : 1;
}
