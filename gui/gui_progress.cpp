/*
 * Maps 64-bit progress onto the bar's int range and lets pending repaints run, at most about every
 * 40 ms unless forced.
 */
#include "gui_progress.h"

#include <QCoreApplication>
#include <limits>

namespace tw::gui {

void GuiProgress::setMaximum(std::int64_t max) {
    constexpr std::int64_t kLimit = std::numeric_limits<int>::max();
    // A max of 4294967294 is twice the int limit: the scale becomes 0.5 and the bar's maximum
    // 2147483647. setValue uses the same scale.
    scale_ = max > kLimit ? static_cast<double>(kLimit) / static_cast<double>(max) : 1.0;
    if (!bar_) return Pump(true);
    bar_->setMinimum(0);
    bar_->setMaximum(static_cast<int>(max < 0 ? 0 : max * scale_));
    Pump(true);
}

void GuiProgress::setValue(std::int64_t value) {
    if (!bar_) return Pump(false);
    int v = static_cast<int>(value * scale_);
    if (v > bar_->maximum()) v = bar_->maximum();
    if (v < 0) v = 0;
    bar_->setValue(v);
    Pump(false);
}

void GuiProgress::Pump(bool force) {
    if (!force && timer_.elapsed() < 40) return;
    timer_.restart();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace tw::gui
