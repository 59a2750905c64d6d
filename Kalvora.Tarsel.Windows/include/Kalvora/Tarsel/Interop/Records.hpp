/// The results that a host receives. They are cheap to copy, because copies share their images and
/// collections. In a default-constructed record those are null and all numbers are zero.
#pragma once

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Kalvora/Legacy/Media.hpp"
#include "Kalvora/Legacy/Points.hpp"
#include "kv/date_time.hpp"

namespace Kalvora::Tarsel::Interop {

using kv::DateTime;
using BitmapImagePtr = std::shared_ptr<const Legacy::Media::IBitmapImage>;

/// A read-only view of an array that its maker may still hold.
template <typename T>
using IReadOnlyCollection = std::shared_ptr<const std::vector<T>>;

/// One frame of one camera, as the camera is mounted.
class IdsFrame {
public:
    IdsFrame() = default;
    IdsFrame(BitmapImagePtr image, DateTime timestamp)
        : image_(std::move(image)), timestamp_(timestamp) {}

    /// Views the camera's own memory: the pixels are valid only until the frame's handler returns.
    const BitmapImagePtr& Image() const { return image_; }
    /// Local time.
    DateTime Timestamp() const { return timestamp_; }

private:
    BitmapImagePtr image_;
    DateTime timestamp_;
};

/// One point that both cameras see.
class Sample {
public:
    Sample() = default;
    Sample(Legacy::Point2<double> master, Legacy::Point2<double> slave,
           Legacy::Point3<double> location)
        : master_(master), slave_(slave), location_(location) {}

    /// (column, row) in the master's upright image, which is its frame turned clockwise.
    Legacy::Point2<double> Master() const { return master_; }
    /// (column, row) in the slave's upright image, which is its frame turned counter-clockwise.
    Legacy::Point2<double> Slave() const { return slave_; }
    /// Millimetres in the frame of its reference, or on the calibration grid.
    Legacy::Point3<double> Location() const { return location_; }

private:
    Legacy::Point2<double> master_;
    Legacy::Point2<double> slave_;
    Legacy::Point3<double> location_;
};

/// One reference and the targets nearest to it, or one calibration grid.
class TargetInfo {
public:
    TargetInfo() = default;

    /// @throws std::invalid_argument if either is null.
    TargetInfo(IReadOnlyCollection<Sample> reference, IReadOnlyCollection<Sample> targets)
        : reference_(std::move(reference)), targets_(std::move(targets)) {
        if (!reference_ || !targets_) {
            throw std::invalid_argument("A TargetInfo needs both of its arrays.");
        }
    }

    /// The 7 dots of a reference by number, or the 117 of the grid row by row.
    const IReadOnlyCollection<Sample>& Reference() const { return reference_; }
    const IReadOnlyCollection<Sample>& Targets() const { return targets_; }

private:
    IReadOnlyCollection<Sample> reference_;
    IReadOnlyCollection<Sample> targets_;
};

/// One frame pair and what was found in it.
class Measurement {
public:
    Measurement() = default;
    Measurement(BitmapImagePtr masterImage, BitmapImagePtr slaveImage, DateTime timestamp,
                IReadOnlyCollection<TargetInfo> targets)
        : master_(std::move(masterImage)),
          slave_(std::move(slaveImage)),
          timestamp_(timestamp),
          targets_(std::move(targets)) {}

    /// Copies of the two frames that the record owns. They are not turned upright.
    const BitmapImagePtr& MasterImage() const { return master_; }
    const BitmapImagePtr& SlaveImage() const { return slave_; }
    /// The local time of the master's frame.
    DateTime Timestamp() const { return timestamp_; }
    const IReadOnlyCollection<TargetInfo>& Targets() const { return targets_; }

private:
    BitmapImagePtr master_;
    BitmapImagePtr slave_;
    DateTime timestamp_;
    IReadOnlyCollection<TargetInfo> targets_;
};

}  // namespace Kalvora::Tarsel::Interop
