/// The process-wide switches and tolerances of the analysis. Set them while no analysis runs;
/// only `ShowImages` may be written at any time.
#pragma once

#include <atomic>

// One instance across the shared library and its host, whatever visibility the host builds with.
#pragma GCC visibility push(default)

namespace kv::tarsel {

/// Shows the stages of each search in the debug window. `find_pattern` turns it on when the debug
/// marker file exists; `find_calibration_pattern` turns it off.
inline std::atomic<bool> ShowImages = false;

/// Logs the frame search, the ellipse test and the reference recognition.
inline bool RecognizeReferenceOutput = true;
/// Logs the target recognition.
inline bool RecognizeTargetOutput = false;
/// Logs what `find_pattern` found.
inline bool FindPatternCout = false;
/// Logs the recognition of the calibration grid.
inline bool FindCalibrationOutput = false;
/// Logs the steps of a stereo measurement.
inline bool IdentifyPatternsOutput = false;

/// Width of the narrowest band in which a master and a slave target agree, in canonical pixels.
inline double TargetMatchTolerance = 30.0;
/// Targets less than this apart in angle (radians) are reported in the order of their radii.
inline double AngleSortTolerance = 0.15;

}  // namespace kv::tarsel

#pragma GCC visibility pop
