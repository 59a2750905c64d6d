/// Calibrating the head: find the grid in a series of image pairs, then fit the cameras to them.
#pragma once

#include "tarsel/experimental/compute_stereo_calibration.hpp"
#include "tarsel/experimental/find_calibration_pattern.hpp"
