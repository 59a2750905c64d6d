#include <gmock/gmock.h>
#include <opencv2/core/utility.hpp>

#include "tarsel/experimental/switches.hpp"

int main(int argc, char** argv) {
#ifdef __SANITIZE_THREAD__
    cv::setNumThreads(0);  // OpenCV's thread pool is not instrumented and gives false reports.
#endif
    kv::tarsel::RecognizeReferenceOutput = false;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
