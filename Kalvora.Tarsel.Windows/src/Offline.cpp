/*
 * Measures a stored image pair in one synchronous pass: convert the calibration, read and turn
 * both files, identify the targets and convert them to the host's records. Helpers report trouble
 * by throwing, and the public method turns what is thrown after the calibration step into one line
 * on standard error and an empty result.
 */
#include "Kalvora/Tarsel/Interop/Offline.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "calibration_conversions.hpp"
#include "pair_conversions.hpp"
#include "tarsel/experimental/identify_3d_targets_in_reference.hpp"

namespace Kalvora::Tarsel::Interop {
namespace {

/// The pixels as stored: a turn noted in the file's metadata would not fit the calibration.
cv::Mat read_colour(const std::filesystem::path& file) {
    // `imread` gives an empty image both for a file it cannot open and for one it cannot decode,
    // so opening it first tells the two apart.
    if (!std::ifstream(file)) throw std::runtime_error("Cannot open " + file.string());
    try {
        const cv::Mat image = cv::imread(file, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
        if (!image.empty()) return image;
    } catch (const cv::Exception&) {
        // A header that claims an absurd size. The error below names the file, which this does not.
    }
    throw std::runtime_error("Cannot read " + file.string() + " as an image");
}

kv::tarsel::analysis_image read_upright(const std::filesystem::path& file) {
    cv::Mat upright, grey;
    // A transpose and a vertical flip make a quarter turn counter-clockwise. In an image W wide,
    // the pixel at column c, row r lands at column r, row W-1-c, so the top right corner becomes
    // the top left.
    cv::flip(read_colour(file).t(), upright, /*flipCode=*/0);
    cv::cvtColor(upright, grey, cv::COLOR_BGR2GRAY);
    return kv::tarsel::to_analysis_image(grey);
}

void report_failure(std::string cause) {
    std::ranges::replace(cause, '\n', ' ');
    std::cerr << "Offline analysis failed: " + cause + '\n';
}

}  // namespace

std::vector<TargetInfo> Offline::ConvertFilesToMeasurement(const StereoCalibrationPtr& calibration,
                                                           const char* iImagePath) const {
    // Outside the `try`, so an incomplete calibration reaches the caller as an exception.
    const kv::tarsel::stereo_calibration head = to_unmanaged(calibration);
    try {
        if (!iImagePath) throw std::invalid_argument("The folder's path is null");
        const std::filesystem::path folder(iImagePath);
        // An empty folder would otherwise make the names relative to the current directory.
        if (folder.empty()) throw std::invalid_argument("The folder's path is empty");
        const auto master = read_upright(folder / "master.png");
        const auto slave = read_upright(folder / "slave.png");
        return ConvertToTargets(kv::tarsel::identify_3d_targets_in_reference(master, slave, head));
    } catch (const std::exception& error) {
        report_failure(error.what());
        return {};
    }
}

}  // namespace Kalvora::Tarsel::Interop
