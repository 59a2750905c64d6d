/// The stereo measurement: from an image pair to each target's position in its reference's frame.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include <Eigen/Geometry>

#include "tarsel/experimental/chain_references.hpp"
#include "tarsel/experimental/drop_impossible.hpp"
#include "tarsel/experimental/find_pattern.hpp"
#include "tarsel/experimental/log.hpp"
#include "tarsel/experimental/match_references.hpp"
#include "tarsel/experimental/reference_frame.hpp"
#include "tarsel/experimental/referenced_targets.hpp"
#include "tarsel/experimental/rigid_transform_mat.hpp"
#include "tarsel/experimental/select_targets.hpp"
#include "tarsel/experimental/sort_targets_per_reference.hpp"
#include "tarsel/experimental/triangulate.hpp"

namespace kv::tarsel {
namespace detail {

inline void log_findings(const char* banner, const char* image, const result& found) {
    measurement_log.banner(banner);
    measurement_log(image, " References found in image : ", found.references.size(), "\n");
    measurement_log(image, " Targets found in image : ", found.targets.size(), "\n");
}

inline void log_reference_matches(const std::vector<int>& reference_matches) {
    constexpr int none_as_logged = 99;
    for (std::size_t i = 0; i < reference_matches.size(); ++i) {
        const int partner = reference_matches[i];
        log_always("Master Ref : ", i,
                   " matches to Slave Ref : ", partner == no_match ? none_as_logged : partner,
                   "\n");
    }
}

inline void log_assignments(const std::vector<int>& target_references,
                            const target_table& chain_radii, const target_table& chain_angles) {
    for (std::size_t t = 0; t < target_references.size(); ++t) {
        if (const int r = target_references[t]; r == no_match) {
            measurement_log("Target ", t, " doesn't belong to any Reference\n");
        } else {
            measurement_log("Target ", t, " belongs to Reference ", r,
                            " distance: ", chain_radii[r][t], " angle: ", chain_angles[r][t], "\n");
        }
    }
}

/// Points that both cameras see: the dots of each reference of the chain, then the targets.
struct point_pairs {
    std::vector<Eigen::Vector2f> master;
    std::vector<Eigen::Vector2f> slave;
    int reference_count = 0;
};

/// Pairs the patterns of the two images and puts them in order. Nothing if no target is left.
inline std::optional<point_pairs> pair_patterns(const result& master, const result& slave) {
    constexpr char matching_banner[] = "Matching Master and Slave References";
    constexpr char exit_text[] = "EXIT - EXIT - EXIT - EXIT - EXIT - EXIT - EXIT - EXIT";

    int match_count = 0;
    target_table radii, angles;
    std::vector<int> target_matches(master.targets.size(), no_match);
    const std::vector<int> reference_matches =
        match_references(master, slave, match_count, radii, angles, target_matches);
    measurement_log.banner(matching_banner);
    if (match_count == 0 || master.targets.empty()) {
        log_always("No refrences were matched. EXIT.", exit_text);
        return std::nullopt;
    }
    log_reference_matches(reference_matches);

    std::vector<Eigen::Vector2f> master_points, slave_points;
    target_table chain_radii, chain_angles;
    chain_references(master, slave, radii, angles, master_points, slave_points, reference_matches,
                     match_count, chain_radii, chain_angles);
    measurement_log.banner(matching_banner);

    const std::vector<int> target_references =
        assign_targets(target_matches, chain_radii, match_count);
    measurement_log.banner(matching_banner);
    log_assignments(target_references, chain_radii, chain_angles);

    const int target_count =
        sort_targets_per_reference(master_points, slave_points, master, slave, target_matches,
                                   target_references, match_count, chain_radii, chain_angles);
    if (target_count == 0) {
        log_always(exit_text);
        return std::nullopt;
    }
    measurement_log.banner("Sort Targets per reference");
    log_assignments(target_references, chain_radii, chain_angles);

    return point_pairs{master_points, slave_points, match_count};
}

/// Fits each reference's frame to its dots, and gives each target to the reference whose origin
/// is nearest to it in space (the earliest on a tie). `points` are the triangulated `pairs`.
inline std::vector<referenced_targets> locate_in_references(
    const point_pairs& pairs, const std::vector<Eigen::Vector3f>& points) {
    std::vector<referenced_targets> records(pairs.reference_count);
    std::vector<Eigen::Isometry3d> frames;
    std::size_t next = 0;

    for (referenced_targets& record : records) {
        std::vector<Eigen::Vector3d> dots;
        for (int dot = 0; dot < dots_per_reference; ++dot, ++next) {
            dots.push_back(points[next].cast<double>());
            record.reference_master.push_back(pairs.master[next]);
            record.reference_slave.push_back(pairs.slave[next]);
        }
        frames.emplace_back(rigid_transform(dots, reference_model(dots)));
        for (const Eigen::Vector3d& dot : dots) {
            record.reference_locations.push_back(frames.back() * dot);
        }
    }

    for (; next < points.size(); ++next) {
        const Eigen::Vector3d target = points[next].cast<double>();
        const auto nearest = std::ranges::min_element(
            frames, {}, [&](const Eigen::Isometry3d& frame) { return (frame * target).norm(); });
        referenced_targets& record = records[nearest - frames.begin()];
        record.target_locations.push_back(*nearest * target);
        record.target_master.push_back(pairs.master[next]);
        record.target_slave.push_back(pairs.slave[next]);
    }
    return records;
}

}  // namespace detail

/// One record for each reference that both images show, in chain order, with the targets nearest
/// to it; a record may have none. References and targets whose rays cannot meet are left out. The
/// list is empty if nothing could be measured. Any number of measurements may run at once.
/// @throws std::invalid_argument if the calibration gives a reference no finite location.
inline std::vector<referenced_targets> identify_3d_targets_in_reference(
    const analysis_image& master, const analysis_image& slave,
    const stereo_calibration& calibration) {
    detail::measurement_log(
        "*********************** \n NEW MEASURMENT \n ********************** \n");
    const result in_master = find_pattern(master);
    detail::log_findings("Analaze Master", "MasterImage", in_master);
    const result in_slave = find_pattern(slave);
    detail::log_findings("Analaze Slave", "SlaveImage", in_slave);

    const auto pairs = detail::pair_patterns(in_master, in_slave);
    if (!pairs) return {};
    const auto points = triangulate(pairs->master, pairs->slave, calibration);
    return detail::drop_impossible(detail::locate_in_references(*pairs, points), calibration);
}

}  // namespace kv::tarsel
