#pragma once
// views [--nodes N]: the three node views filled from a generated holder, and
// bare Qt widgets given the same texts in one batch, on the offscreen platform.
#include <QApplication>
#include <memory>
#include <string>
#include <vector>

namespace vrk::bench {

// The application of the window benches on the offscreen platform; null
// when one exists already.
std::unique_ptr<QApplication> offscreenApplication_();

int runViewsBench(const std::vector<std::string>& args);

}  // namespace vrk::bench
