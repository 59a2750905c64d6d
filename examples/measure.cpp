// Takes one measurement and prints it: from the simulated head, or from a stored image pair.

#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

#include "Kalvora/Tarsel/Interop/Client.hpp"
#include "Kalvora/Tarsel/Interop/Offline.hpp"
#include "tarsel/experimental/switches.hpp"
#include "tarsel/simulator/simulated_head.hpp"
#include "wait_for.hpp"

using namespace Kalvora::Tarsel::Interop;

namespace {

std::vector<TargetInfo> measure_live() {
    std::puts("Measuring with the simulated head: these are not real cameras.");
    // This comes before connecting, since the camera list is read from the installed driver and is
    // empty without one.
    kv::ids::install_driver(kv::tarsel::simulator::simulated_head::create());

    Client client;
    // Each wait blocks until its operation has ended, so capture is not requested before the
    // connection stands. An error is thrown from here and ends up in the handler of main.
    wait_for(client.ConnectAsync());
    wait_for(client.StartCaptureAsync());
    const std::optional<Measurement> measurement = wait_for(client.AnalyzeNextAsync(nullptr));
    wait_for(client.DisconnectAsync());
    // A request may end without a value. The empty vector then makes main report that nothing was
    // measured.
    return measurement ? *measurement->Targets() : std::vector<TargetInfo>();
}

void print_rows(int reference, const char* kind, const std::vector<Sample>& samples) {
    // The index starts at 0 in each call, so dots and targets of one reference are numbered
    // separately.
    for (int index = 0; const Sample& sample : samples) {
        std::printf("%9d %-6s %5d %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f\n", reference, kind,
                    index++, sample.Master().X(), sample.Master().Y(), sample.Slave().X(),
                    sample.Slave().Y(), sample.Location().X(), sample.Location().Y(),
                    sample.Location().Z());
    }
}

void print_table(const std::vector<TargetInfo>& references) {
    std::printf("%9s %-6s %5s %9s %9s %9s %9s %9s %9s %9s\n", "reference", "kind", "index",
                "master_x", "master_y", "slave_x", "slave_y", "x", "y", "z");
    for (int index = 0; const TargetInfo& reference : references) {
        print_rows(index, "dot", *reference.Reference());
        // Only the second call advances the index, so both kinds of row carry the same reference
        // number: 0 for all rows of the first reference, 1 for those of the second.
        print_rows(index++, "target", *reference.Targets());
    }
}

}  // namespace

int main(int argc, char** argv) try {
    // An option such as `-h` or an empty argument gets the usage text and exit code 2, and is not
    // tried as a folder.
    if (argc > 2 || (argc == 2 && (argv[1][0] == '-' || argv[1][0] == '\0'))) {
        std::fputs(
            "Usage: measure [FOLDER]\n"
            "Measures master.png and slave.png in FOLDER, or else a scene on the simulated head.\n",
            stderr);
        return 2;
    }
    kv::tarsel::RecognizeReferenceOutput = false;

    const std::vector<TargetInfo> references =
        argc == 2 ? Offline().ConvertFilesToMeasurement(nullptr, argv[1]) : measure_live();
    // The offline analysis reports most failures itself and returns an empty vector, so they
    // arrive here and not in the handler below.
    if (references.empty()) {
        std::puts("");  // The library leaves its last line open.
        // Standard output may be buffered. Without the flush, the message on standard error could
        // overtake the line break when both go to the same place.
        std::fflush(stdout);
        std::fputs("Nothing was measured.\n", stderr);
        return 1;
    }
    print_table(references);
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "Nothing was measured: %s\n", error.what());
    return 1;
}
